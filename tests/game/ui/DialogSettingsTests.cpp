// The settings drawer on the pause panel and the two stored switches:
// their marks, the unfolding, and the switches holding from the very start
// of the next run.
#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Settings.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/BackButtonManager.h"
#include "game/flow/LevelFlowWorld.h"
#include "game/ui/DialogPause.h"
#include "game/ui/DialogSettings.h"

using flow_test::World;

namespace {
const char* kPauseButton = "LevelFlow/Canvas/PauseButton";
const char* kGear = "LevelFlow/Canvas/Panel/Board/Settings/SettingsButton";
const char* kDrawer = "LevelFlow/Canvas/Panel/Board/Settings/Drawer";
const char* kButtons = "LevelFlow/Canvas/Panel/Board/Settings/Drawer/s_Background/Buttons";
const char* kMusic = "LevelFlow/Canvas/Panel/Board/Settings/Drawer/s_Background/Buttons/Music";
const char* kSounds = "LevelFlow/Canvas/Panel/Board/Settings/Drawer/s_Background/Buttons/Sounds";
DialogSettings* Drawer() { return DialogSettings::GetInstance(); }
// Reads the object's own flag, not its parents', so a mark inside the drawer can be checked while
// the drawer itself is inactive.
bool Shown(const std::string& path) { return World::Find(path)->activeSelf(); }
// Measured on the background strip, which runs from 80 when folded to 360 when fully open.
float Width() {
    return World::Find(std::string(kDrawer) + "/s_Background")->GetComponent<RectTransform>()->Size().x;
}
float Db(const char* param) {
    // The start value matches no level expected below, so a parameter that GetFloat leaves unset
    // fails the comparison instead of passing by chance.
    float db = 123.0f;
    AudioSystem::Get()->Mixer().GetFloat(param, db);
    return db;
}
// Into the paused level, the drawer unfolded.
void OpenDrawer(World& w) {
    w.Uncover();
    // ASSERT macros return from the enclosing function without a value: this helper has to stay
    // void, and a failure here ends the helper but not the test that called it.
    ASSERT_TRUE(w.Tap(kPauseButton));
    // Lets the pause panel finish its slide, so the gear is at its resting place when tapped.
    w.Step(45);
    ASSERT_TRUE(w.Tap(kGear));
    // With the tap's own two frames this makes 34, just past the 32 after which the switches are
    // expected.
    w.Step(32);
    ASSERT_TRUE(Shown(kButtons));
}
}  // namespace

TEST(SettingsDrawer, TheOffMarksFollowTheStoredSwitchesWhileTheDrawerIsStillClosed) {
    // A switch is on only when stored as exactly 1 (absent reads as on).
    struct Case {
        int music, sound;  // -1: not stored
        bool musicOn, soundOn;
    } cases[] = {{-1, -1, true, true}, {0, 1, false, true}, {1, 0, true, false}, {2, 0, false, false}};
    for (const Case& c : cases) {
        // The callback plants the stored switches as an earlier run would have left them. In the
        // last case music is stored as 2, which reads as off and is then written back as 0.
        World w(AdFill::Fill, Json::array(), 3, "", [&] {
            if (c.music >= 0) Settings::SetInt("MusicEnabled", c.music);
            if (c.sound >= 0) Settings::SetInt("AudioEnabled", c.sound);
        });
        ASSERT_TRUE(w.ok);
        EXPECT_FALSE(Shown(kDrawer)) << "closed";
        EXPECT_EQ(Shown(std::string(kMusic) + "/Ban"), !c.musicOn) << c.music;
        EXPECT_EQ(Shown(std::string(kSounds) + "/Ban"), !c.soundOn) << c.sound;
        EXPECT_EQ(Drawer()->m_MusicEnabled, c.musicOn);
        EXPECT_EQ(Drawer()->m_SoundEnabled, c.soundOn);
        // Applied, so from now on stored as 1 or 0.
        EXPECT_EQ(Settings::GetInt("MusicEnabled", 7), c.musicOn ? 1 : 0);
        // The fallback 7 is neither 1 nor 0, so a key that was never written fails too. For the
        // case with nothing stored, this shows that both keys get created.
        EXPECT_EQ(Settings::GetInt("AudioEnabled", 7), c.soundOn ? 1 : 0);
    }
}

TEST(SettingsDrawer, TheSwitchesAppearOnlyOnceItIsFullyOpenAndAFoldDuringTheOpeningDropsThem) {
    World w;
    ASSERT_TRUE(w.ok);
    w.Uncover();
    ASSERT_TRUE(w.Tap(kPauseButton));
    w.Step(45);
    ASSERT_TRUE(w.Tap(kGear));  // a tap is two frames
    EXPECT_TRUE(Shown(kDrawer));
    EXPECT_TRUE(Drawer()->m_IsOpened);
    // 2 frames of the tap and 26 here make 28, when the width is still moving; the 4 below bring
    // it to 32, when it is open.
    w.Step(26);
    EXPECT_FALSE(Shown(kButtons)) << "still unfolding";
    EXPECT_GT(Width(), 80.0f);
    EXPECT_LT(Width(), 360.0f);
    w.Step(4);
    EXPECT_TRUE(Shown(kButtons));
    EXPECT_FLOAT_EQ(Width(), 360.0f);
    // Fold, then unfold again and fold half-way through.
    ASSERT_TRUE(w.Tap(kGear));
    EXPECT_FALSE(Shown(kButtons)) << "hidden at once";
    w.Step(31);
    EXPECT_FALSE(Shown(kDrawer));
    ASSERT_TRUE(w.Tap(kGear));
    // 15 frames into the opening, counting the tap, and 17 once the next tap has folded it: about
    // half-way.
    w.Step(13);
    ASSERT_TRUE(w.Tap(kGear));
    const float atFold = Width();
    // Bounds the turning point well away from both ends; otherwise the check for a smooth reversal
    // below would prove little.
    ASSERT_GT(atFold, 100.0f);
    ASSERT_LT(atFold, 300.0f);
    w.Step(5);
    EXPECT_LT(Width(), atFold) << "it turns round from where it was";
    EXPECT_GT(Width(), 80.0f);
    // Runs far beyond the frame at which the interrupted opening would have shown its switches, so
    // a leftover delayed step would be caught.
    w.Step(40);
    EXPECT_FALSE(Shown(kButtons)) << "the opening's pending switches never came";
    EXPECT_FALSE(Shown(kDrawer));
    EXPECT_FLOAT_EQ(Width(), 80.0f);
}

TEST(SettingsDrawer, TheBackKeyFoldsTheDrawerFirstThenResumes) {
    World w;
    ASSERT_TRUE(w.ok);
    OpenDrawer(w);
    // The drawer answers the key ahead of the pause dialog beneath it, so time stays stopped until
    // the second press.
    w.PressBack();
    EXPECT_FALSE(Drawer()->m_IsOpened);
    EXPECT_TRUE(DialogPause::GetInstance()->IsOpen());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    w.PressBack();
    EXPECT_FALSE(DialogPause::GetInstance()->IsOpen());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST(SettingsDrawer, SwitchesTurnedOffHoldFromTheStartOfTheNextRun) {
    World w;
    ASSERT_TRUE(w.ok);
    OpenDrawer(w);
    ASSERT_TRUE(w.Tap(kMusic));
    ASSERT_TRUE(w.Tap(kSounds));
    EXPECT_TRUE(Shown(std::string(kMusic) + "/Ban"));
    EXPECT_TRUE(Shown(std::string(kSounds) + "/Ban"));
    // Two switches govern three mixer parameters, and -80 dB is the level all of them hold when
    // off.
    EXPECT_FLOAT_EQ(Db("Volume-Loop"), -80.0f);
    EXPECT_FLOAT_EQ(Db("Volume-Effects"), -80.0f);
    EXPECT_FLOAT_EQ(Db("Volume-Ambient"), -80.0f);
    EXPECT_EQ(Settings::GetInt("MusicEnabled", 7), 0);
    EXPECT_EQ(Settings::GetInt("AudioEnabled", 7), 0);

    // The next run: before any drawer exists (only the start-up scene), the
    // mixer already holds both switches; the level's fade-in stays silent.
    w.te.Restart();
    ASSERT_TRUE(w.te->LoadSceneNow("Preloader"));
    EXPECT_FLOAT_EQ(Db("Volume-Effects"), -80.0f);
    EXPECT_FLOAT_EQ(Db("Volume-Ambient"), -80.0f);
    EXPECT_FLOAT_EQ(Db("Volume-Loop"), -80.0f);
    w.Restart();
    ASSERT_TRUE(w.ok);
    // Long enough for the music's fade-in to raise the level if it ignored the stored switch.
    w.Seconds(1.0f);
    EXPECT_FLOAT_EQ(Db("Volume-Loop"), -80.0f) << "the level's music fade-in is silent";
    EXPECT_FLOAT_EQ(Db("Volume-Effects"), -80.0f);
    EXPECT_TRUE(Shown(std::string(kMusic) + "/Ban"));
    EXPECT_TRUE(Shown(std::string(kSounds) + "/Ban"));
    // And back on: the music returns with the next fade.
    OpenDrawer(w);
    ASSERT_TRUE(w.Tap(kMusic));
    ASSERT_TRUE(w.Tap(kSounds));
    EXPECT_FLOAT_EQ(Db("Volume-Effects"), 0.0f);
    // The ambient sound comes back to its own level, not to 0 dB like the effects.
    EXPECT_NEAR(Db("Volume-Ambient"), -9.12f, 0.01f);
    EXPECT_EQ(Settings::GetInt("MusicEnabled", 7), 1);
    EXPECT_EQ(Settings::GetInt("AudioEnabled", 7), 1);
}
