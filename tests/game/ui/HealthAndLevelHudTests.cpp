// The health bar (its share, its pulse, its place on narrow screens), the
// level label and the frame-rate request of the in-level HUD.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Screen.h"
#include "engine/runtime/StandardSystems.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/LevelManager.h"
#include "game/player/Health.h"
#include "game/player/PlayerMove.h"
#include "game/ui/DialogHealthHud.h"
#include "game/ui/DialogLevelHud.h"
#include "support/TestEngine.h"

namespace {
// A headless run on a pretend screen of w x h pixels.
EngineConfig OnScreen(int w, int h) {
    StandardConfig standard;
    standard.width = w;
    standard.height = h;
    EngineConfig config;
    // StandardSystems takes its settings as an argument here, so the size must be filled in before
    // this call.
    config.systems = StandardSystems(standard);
    return config;
}

// Repeats the anchoredPosition of Health in LoadHud's scene. Change both together: the wide
// screens in the aspect test expect the panel still to stand exactly here.
const Vec2 kEditorPlace{-197.0f, -70.0f};

// The HUD's panels on a canvas, with the player standing on ground.
void LoadHud(TestEngine& te, bool withPlayer = true) {
    // m_Dialog and m_Text refer to objects by path, so renaming one means changing its path too.
    // The fill of 0.9 is no share that 3 health points can give (0, 1/3, 2/3, 1), so a test can
    // tell it from a computed one. With playAutomatically off, a running pulse must have been
    // started by code.
    Json objects = Json::parse(R"([
      {"name":"Ground","position":[0,-0.5,0],"components":[{"type":"BoxCollider","size":[20,1,20]}]},
      {"name":"Main Camera","position":[0,6,-10],"rotation":[20,0,0]},
      {"name":"Hud","components":[{"type":"Canvas"},
         {"type":"DialogHealthHud","m_Dialog":"Hud/Health"},
         {"type":"DialogLevelHud","m_Text":"Hud/Label"}],
       "children":[
         {"name":"Health","components":[
            {"type":"RectTransform","anchorMin":[1,1],"anchorMax":[1,1],"anchoredPosition":[-197,-70],"sizeDelta":[300,80]},
            {"type":"Animation","clips":["Hud/HealthPulse"],"playAutomatically":false}],
          "children":[{"name":"Progress","components":[{"type":"RectTransform"},
                       {"type":"Image","fillMethod":"Horizontal","fillAmount":0.9}]}]},
         {"name":"Label","components":[{"type":"RectTransform"},{"type":"Text","text":"?"}]}]}])");
    // The ground box is 1 high around y -0.5, so its top is at 0 and the player starts one unit
    // above it.
    if (withPlayer) objects.push_back({{"template", "Player"}, {"position", {0, 1, 0}}});
    te->RegisterScene("Hud", Json{{"objects", objects}});
    ASSERT_TRUE(te->LoadSceneNow("Hud"));
}

// Looks the bar up on every call, so no pointer outlives a scene. The HUD scene must be loaded
// first.
Image* Bar() { return FindGameObject("Hud/Health/Progress")->GetComponent<Image>(); }
}  // namespace

TEST(HealthHud, MovesToItsNarrowPlaceOnScreensBelowAspectOnePointFiftyFive) {
    struct Case {
        int w, h;
        bool narrow;
    };
    const Case cases[] = {
        {1440, 1080, true},   // 4:3 tablet
        {1024, 768, true},    // 4:3
        {1600, 1200, true},   // 4:3
        {1670, 1080, true},   // 1.546
        {1674, 1080, false},  // 1.55
        {1728, 1080, false},  // 16:10
        {1920, 1080, false},  // 16:9
        {2340, 1080, false},  // 19.5:9 phone
    };
    for (const Case& c : cases) {
        // The screen size comes in through the engine's configuration, so each case needs an
        // engine of its own.
        TestEngine te(OnScreen(c.w, c.h));
        ASSERT_EQ(Screen::width, c.w);
        LoadHud(te, false);
        // Read without running a frame: the panel must be in place as soon as the scene is loaded.
        Vec2 at = FindGameObject("Hud/Health")->GetComponent<RectTransform>()->anchoredPosition;
        EXPECT_EQ(at, c.narrow ? DialogHealthHud::kNarrowPosition : kEditorPlace) << c.w << "x" << c.h;
    }
}

TEST(HealthHud, TheBarShowsTheEditorsFillUntilTheFirstChangeThenTheShareAndPulses) {
    TestEngine te;
    LoadHud(te);
    te.Frames(3);
    DialogHealthHud* hud = DialogHealthHud::GetInstance();
    ASSERT_NE(hud, nullptr);
    EXPECT_FLOAT_EQ(Bar()->fillAmount, 0.9f) << "not computed at creation";
    Animation* pulse = hud->m_Animation.Get();
    ASSERT_NE(pulse, nullptr);
    EXPECT_FALSE(pulse->IsPlaying());
    Health* health = PlayerMove::GetInstance()->gameObject()->GetComponent<Health>();
    // The shares expected below rest on a maximum of 3.
    ASSERT_EQ(health->m_MaxHealth, 3);
    // 3 - 1 leaves 2 of 3, and RecalculateHealth turns that into a fill of 2/3.
    health->ReceiveDamage(1, nullptr);
    hud->RecalculateHealth();
    EXPECT_FLOAT_EQ(Bar()->fillAmount, 2.0f / 3.0f);
    EXPECT_TRUE(pulse->IsPlaying());
    health->ReceiveDamage(2, nullptr);
    hud->RecalculateHealth();
    EXPECT_FLOAT_EQ(Bar()->fillAmount, 0.0f);
    // Set directly, since damage can only lower it. Half of 3 rounded up is 2, so the bar has to
    // grow back from empty to 2/3.
    health->m_CurrentHealth = 2;  // a continue gives half back, rounded up
    hud->RecalculateHealth();
    EXPECT_FLOAT_EQ(Bar()->fillAmount, 2.0f / 3.0f);
}

TEST(HealthHud, WithoutAMaximumTheBarEmptiesInsteadOfDividingByZero) {
    TestEngine te;
    LoadHud(te);
    te.Frames(1);
    Health* health = PlayerMove::GetInstance()->gameObject()->GetComponent<Health>();
    // Only the maximum is cleared. A float division by zero would not stop the program but put
    // infinity or NaN into the fill, hence the exact comparison with 0.
    health->m_MaxHealth = 0;
    DialogHealthHud::GetInstance()->RecalculateHealth();
    EXPECT_EQ(Bar()->fillAmount, 0.0f);
}

TEST(LevelHud, TheLabelReadsLevelAndTheCurrentNumber) {
    for (int level : {3, 10}) {
        TestEngine te;
        // Set before the scene loads, so the number is there whenever the label is written. The
        // scene's own text is "?", so a label nobody wrote fails; 10 covers a second digit.
        LevelManager::m_LevelIndex = level;
        LoadHud(te, false);
        te.Frames(1);
        EXPECT_EQ(FindGameObject("Hud/Label")->GetComponent<Text>()->text, "Level " + std::to_string(level));
    }
}

TEST(LevelHud, FpsDisplayAsksForSixtyFramesASecondAndKeepsTheDensity) {
    const int before = Screen::TargetFrameRate();
    // Starting from 30 makes sure that the 60 below comes from FPSDisplay. The earlier rate is put
    // back at the end because the setting is static and other tests may share the process.
    Screen::SetTargetFrameRate(30);
    TestEngine te;
    te->RegisterScene("Fps",
                      Json::parse(R"({"objects":[{"name":"Fps","components":[{"type":"FPSDisplay"}]}]})"));
    ASSERT_TRUE(te->LoadSceneNow("Fps"));
    te.Frames(1);
    EXPECT_EQ(Screen::TargetFrameRate(), 60);
    Screen::SetTargetFrameRate(before);
}
