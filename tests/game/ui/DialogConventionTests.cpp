// The slide-dialog conventions: click sound, back registration, the open
// and closed positions, the slides and when the panel is hidden.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/GameSounds.h"
#include "game/flow/BackButtonManager.h"
#include "game/ui/UIHelpers.h"
#include "support/TestEngine.h"

namespace {
// A dialog as the dialogs of the game are written.
struct SlideDialog : Component {
    Ref<GameObject> m_Dialog;
    // Plain members, not registered as scene fields below. A dialog with other positions has to be
    // given them in code after loading, as the fixture does for the store.
    Vec3 open = UIHelpers::kDialogOpenPosition;
    Vec3 closed = UIHelpers::kDialogClosedPosition;
    // The close action handed over captures `this`, so a press of the back key goes through the
    // same CloseDialog as a direct call. The component itself is the key under which the action is
    // registered.
    void OpenDialog() {
        UIHelpers::OpenDialog(
            this, m_Dialog, [this] { CloseDialog(); }, open);
    }
    void CloseDialog() { UIHelpers::CloseDialog(this, m_Dialog, closed); }
};
// Makes the type name usable in scene text and lets `m_Dialog` be filled from an object path.
HH_COMPONENT(SlideDialog).Field("m_Dialog", &SlideDialog::m_Dialog);

class Dialogs : public ::testing::Test {
protected:
    // Each panel starts inactive at its closed position, while its SlideDialog sits on a separate
    // object that stays active. The component can thus be found and called while its panel is
    // hidden.
    Dialogs() {
        te->RegisterScene("Menu", Json::parse(R"({"objects":[
            {"name":"Back","components":[{"type":"BackButtonManager"}]},
            {"name":"SoundManager","components":[{"type":"SoundManager","m_Parameters":"Sounds","m_AudioShot":"AudioShot"}]},
            {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
              {"name":"Select","active":false,"components":[{"type":"RectTransform","anchoredPosition":[0,1080],
                                                             "sizeDelta":[1400,900]},{"type":"Image"}]},
              {"name":"Store","active":false,"components":[{"type":"RectTransform","anchoredPosition":[-1028,-26],
                                                            "sizeDelta":[1400,900]},{"type":"Image"}]},
              {"name":"Settings","active":false,"components":[{"type":"RectTransform","anchoredPosition":[0,1080],
                                                               "sizeDelta":[600,400]},{"type":"Image"}]}]},
            {"name":"LevelSelect","components":[{"type":"SlideDialog","m_Dialog":"Canvas/Select"}]},
            {"name":"StoreDialog","components":[{"type":"SlideDialog","m_Dialog":"Canvas/Store"}]},
            {"name":"SettingsDialog","components":[{"type":"SlideDialog","m_Dialog":"Canvas/Settings"}]}]})"));
        EXPECT_TRUE(te->LoadSceneNow("Menu"));
        select = FindGameObject("LevelSelect")->GetComponent<SlideDialog>();
        settings = FindGameObject("SettingsDialog")->GetComponent<SlideDialog>();
        store = FindGameObject("StoreDialog")->GetComponent<SlideDialog>();
        store->open = UIHelpers::kStoreOpenPosition;
        store->closed = UIHelpers::kStoreClosedPosition;
        back = BackButtonManager::GetInstance();
        // Gives the loaded components their first frame before a test opens a dialog.
        te.Frames(1);
    }
    ~Dialogs() override { Time::SetTimeScale(1.0f); }
    static Vec2 At(SlideDialog* d) { return d->m_Dialog->GetComponent<RectTransform>()->anchoredPosition; }
    // Counts the sources that hold the click clip at this moment, not the clicks made so far. A
    // source may have no clip, hence the null check. Tests that click more than once compare with
    // a count taken just before.
    static int Clicks() {
        int n = 0;
        for (AudioSource* s : FindObjectsOfType<AudioSource>())
            if (s->clip() && s->clip()->Name() == GameSounds::GUIButtonClick) ++n;
        return n;
    }
    // The press is handled during the frame in between. Releasing the key afterwards lets the next
    // call count as a new press.
    void PressBackKey() {
        Input::KeyDown(Input::kBackKey);
        te.Frames(1);
        Input::KeyUp(Input::kBackKey);
    }

    TestEngine te;
    SlideDialog* select = nullptr;
    SlideDialog* settings = nullptr;
    SlideDialog* store = nullptr;
    BackButtonManager* back = nullptr;
};
}  // namespace

TEST_F(Dialogs, OpeningClicksRegistersActivatesAndSlidesInEasingOut) {
    select->OpenDialog();
    EXPECT_EQ(Clicks(), 1);
    EXPECT_TRUE(back->IsRegistered(select));
    EXPECT_TRUE(select->m_Dialog->activeSelf());
    te.Frames(21);  // 0.35 s of 0.7
    // Half-way in time the slide has already covered sin(pi/4) = 0.707 of its way, which leaves y
    // at about 316; a linear slide would be at 540.
    EXPECT_NEAR(At(select).y, 1080.0f * (1.0f - std::sin(0.25f * 3.14159265f)), 1.0f) << "EaseOut";
    te.Frames(21);
    EXPECT_EQ(At(select), Vec2(0, 0));
}

TEST_F(Dialogs, OpeningTwiceRegistersOneBackAction) {
    // The second call finds the dialog already registered. A second entry would leave a back
    // action behind after the first press had closed the dialog.
    select->OpenDialog();
    select->OpenDialog();
    EXPECT_EQ(back->Count(), 1u);
    te.Frames(43);
    back->PressBack();
    EXPECT_FALSE(back->IsRegistered(select));
    EXPECT_EQ(back->Count(), 0u);
}

TEST_F(Dialogs, ClosingSlidesOutEasingInAndHidesThePanelOnlyAtTheEnd) {
    select->OpenDialog();
    te.Frames(43);
    // The opening click may or may not still have a source by now, so the close is measured
    // against this count and not against a fixed number.
    int clicks = Clicks();
    select->CloseDialog();
    EXPECT_EQ(Clicks(), clicks + 1);
    // The back action is gone as soon as closing starts, while the panel is still on screen for
    // the length of the slide.
    EXPECT_FALSE(back->IsRegistered(select));
    te.Frames(21);
    EXPECT_TRUE(select->m_Dialog->activeSelf()) << "visible while it slides out";
    EXPECT_NEAR(At(select).y, 1080.0f * (1.0f - std::cos(0.25f * 3.14159265f)), 1.0f) << "EaseIn";
    // This makes 41 frames, or 0.683 s of 0.7, so the panel must still be shown. The two frames
    // that follow pass the end, and the callback of the slide hides it.
    te.Frames(20);
    EXPECT_TRUE(select->m_Dialog->activeSelf());
    te.Frames(2);
    EXPECT_FALSE(select->m_Dialog->activeSelf());
    EXPECT_EQ(At(select), Vec2(0, 1080));
}

TEST_F(Dialogs, OpenedAgainWhileClosingItTurnsBackAndStaysShown) {
    select->OpenDialog();
    te.Frames(43);
    select->CloseDialog();
    te.Frames(21);
    // About 316, half-way through the closing slide. The new opening slide must start here: the
    // first eased frame moves it by roughly 12, so the bound of 100 below catches a jump to either
    // end.
    float y = At(select).y;
    select->OpenDialog();
    te.Frames(1);
    EXPECT_LT(At(select).y, y) << "back down from where it was";
    EXPECT_GT(At(select).y, y - 100.0f);
    // The interrupted closing slide had 21 frames left. Running 60 goes well past the moment it
    // would have hidden the panel.
    te.Frames(60);
    EXPECT_TRUE(select->m_Dialog->activeSelf()) << "the closing slide's hiding was dropped";
    EXPECT_EQ(At(select), Vec2(0, 0));
    EXPECT_TRUE(back->IsRegistered(select));
}

TEST_F(Dialogs, BackClosesTheTopDialogThenTheOneBelow) {
    select->OpenDialog();
    te.Frames(10);
    // Opened while the first dialog is still sliding in. The order of opening decides which one
    // the back key closes, so settings goes first and the level select stays.
    settings->OpenDialog();
    te.Frames(43);
    PressBackKey();
    te.Frames(43);
    EXPECT_FALSE(settings->m_Dialog->activeSelf());
    EXPECT_TRUE(select->m_Dialog->activeSelf());
    PressBackKey();
    te.Frames(43);
    EXPECT_FALSE(select->m_Dialog->activeSelf());
    EXPECT_EQ(back->Count(), 0u) << "closing after the back press unregisters harmlessly";
}

TEST_F(Dialogs, TheStoreSlidesSidewaysBetweenItsOwnPositions) {
    store->OpenDialog();
    te.Frames(43);
    // The store's open and closed positions share y = -26, so just x changes, from -1028 to -65
    // and back.
    EXPECT_EQ(At(store), Vec2(-65, -26));
    store->CloseDialog();
    te.Frames(43);
    EXPECT_EQ(At(store), Vec2(-1028, -26));
    EXPECT_FALSE(store->m_Dialog->activeSelf());
}

TEST_F(Dialogs, DialogsSlideWhileTheGameIsPaused) {
    // Both slides must run on real time here. Hiding the panel depends on it too, because it waits
    // for the closing slide to end.
    Time::SetTimeScale(0.0f);
    select->OpenDialog();
    te.Frames(43);
    EXPECT_EQ(At(select), Vec2(0, 0));
    select->CloseDialog();
    te.Frames(43);
    EXPECT_FALSE(select->m_Dialog->activeSelf());
}
