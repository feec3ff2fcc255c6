// The widget gallery driven by input scripts, as a child uses it: taps,
// swipes and two fingers at once, read back from the gallery's record of
// what happened.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGallery.h"
#include "support/TestEngine.h"

namespace {
// Plays recorded pointer scripts against the UiGallery scene and checks what the gallery counted
// and logged. Each test gets a fresh engine with the scene loaded by SetUp. Play then checks the
// script's presses against the canvas, hands the script to the input system and runs a fixed
// number of frames. The tests read the outcome through the gallery's click counts and event log,
// so the frame count has to cover the script's last event and whatever settling is checked after
// it.
class Gallery : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests use gallery without a
    // null check.
    void SetUp() override {
        ASSERT_TRUE(engine->LoadSceneNow("UiGallery"));
        // Play's conversion to canvas units has 720 written into it, so a change of size here has
        // to be made there too.
        Screen::SetSize(1280, 720);  // as a headless run of the game has it
        gallery = FindObjectOfType<UiGallery>();
        ASSERT_NE(gallery, nullptr);
    }
    // Runs a script of tests/fixtures/input for `frames` frames.
    void Play(const std::string& name, int frames) {
        std::string error;
        auto script = InputScript::Load(std::string(HATHEIST_TEST_FIXTURES) + "/input/" + name, error);
        ASSERT_TRUE(script) << error;
        // Every press of the script lands where it is meant to.
        engine.Frames(1);
        // All presses are checked against the screen as it stands before the script starts, and
        // before the script is moved away below.
        for (const InputScriptLine& l : script->Lines()) {
            if (l.action != "pointer" || l.args[0] != "down") continue;
            // Script positions count y down in 720 lines, the canvas counts y up in 1080: a press
            // at (640, 200) becomes (640, 520), then (960, 780).
            Vec2 reference(l.pointer.position.x, 720.0f - l.pointer.position.y);
            reference *= 1080.0f / 720.0f;
            GameObject* hit = engine->GetSystem<CanvasSystem>()->Raycast(reference);
            ASSERT_NE(hit, nullptr) << name << ": frame " << l.frame << " presses nothing";
        }
        engine->GetSystem<InputSystem>()->SetScript(std::move(*script));
        engine.Frames(frames);
    }
    bool Logged(const std::string& event) const {
        const auto& e = gallery->Events();
        return std::find(e.begin(), e.end(), event) != e.end();
    }
    // A string literal such as "page" picks this overload, since it becomes a const char* without
    // building a std::string. Only a std::string argument reaches the exact match above.
    std::vector<std::string> Logged(const char* prefix) const {
        std::vector<std::string> out;
        for (const std::string& e : gallery->Events())
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }

    TestEngine engine;
    UiGallery* gallery = nullptr;
};

TEST_F(Gallery, EveryButtonIsBigEnoughForASmallFinger) {
    engine.Frames(1);
    int buttons = 0;
    for (Button* b : FindObjectsOfType<Button>(true)) {
        Vec2 size = b->gameObject()->GetComponent<RectTransform>()->GetRect().Size();
        EXPECT_GE(size.y, 150.0f) << b->gameObject()->name;
        EXPECT_GE(size.x, 150.0f) << b->gameObject()->name;
        ++buttons;
    }
    // Without the count, a search that found no buttons would pass. A button added to the scene
    // changes this number.
    EXPECT_EQ(buttons, 18) << "every button of the scene was looked at";
}

TEST_F(Gallery, TapsClickWhatTheyLandOnAndNothingElse) {
    Play("gallery-taps.txt", 80);
    EXPECT_EQ(gallery->Clicks("Play"), 2) << "dragged off before the lift: no third click";
    EXPECT_EQ(gallery->Clicks("Music"), 1);
    EXPECT_FALSE(gallery->MusicOn());
    EXPECT_TRUE(FindGameObject("Canvas/Middle/Buttons/Switches/Music/Off")->activeSelf())
        << "its off mark shows";
    EXPECT_EQ(gallery->Clicks("Sound"), 2);
    EXPECT_TRUE(gallery->SoundOn());
    EXPECT_EQ(gallery->Clicks("Disabled"), 0);
    EXPECT_EQ(gallery->Clicks("Button"), 0) << "the faded button's group is not interactable";
    EXPECT_EQ(gallery->Clicks("Level1"), 1);
    EXPECT_EQ(gallery->Clicks("Pause"), 1);
    EXPECT_EQ(Logged("Pointer"), (std::vector<std::string>{"PointerEnter 0", "PointerDown 0", "PointerUp 0",
                                                           "PointerClick 0", "PointerExit 0"}));
    // 2 Play, 1 Music, 2 Sound, 1 Level1 and 1 Pause make 7, so no other button was clicked.
    EXPECT_EQ(gallery->TotalClicks(), 7);
    EXPECT_EQ(FindGameObject("Canvas/Coins/Count")->GetComponent<Text>()->text, "7");
}

TEST_F(Gallery, AFlickTurnsThePageAndThePageButtonsStopAtTheEnds) {
    Play("gallery-swipe.txt", 200);
    auto* levels = FindGameObject("Canvas/Middle/Levels")->GetComponent<ScrollView>();
    // The flick and two NextPage clicks ask three times to go forward, yet only two turns to page
    // 1 are logged: a request at the last page logs nothing.
    EXPECT_EQ(Logged("page"), (std::vector<std::string>{"page 1", "page 0", "page 1"}));
    EXPECT_EQ(gallery->Clicks("Level7"), 1) << "the second page's first level, where the first level was";
    EXPECT_EQ(gallery->Clicks("Level1"), 0) << "the flick itself is no tap";
    EXPECT_EQ(gallery->Clicks("NextPage"), 2);
    EXPECT_EQ(levels->CurrentPage(), 1);
    EXPECT_TRUE(levels->IsSettled());
    EXPECT_EQ(levels->content->anchoredPosition, levels->PagePosition(1));
}

TEST_F(Gallery, TwoFingersNeverStealOrDropEachOthersPresses) {
    Play("gallery-fingers.txt", 120);
    EXPECT_EQ(gallery->Clicks("Sound"), 1);
    EXPECT_EQ(gallery->Clicks("Music"), 1) << "the second finger's tap on the held switch is no click";
    EXPECT_EQ(gallery->Clicks("Play"), 1) << "a tap with one finger while the other swipes";
    auto* levels = FindGameObject("Canvas/Middle/Levels")->GetComponent<ScrollView>();
    EXPECT_EQ(levels->CurrentPage(), 1) << "the strip followed the swiping finger, not the other one";
    EXPECT_EQ(Logged("page"), (std::vector<std::string>{"page 1"}));
}
}  // namespace
