// The menu's settings drawer: the stored music and sound switches, the
// unfolding, and the drawer folding away whenever the menu hides.
#include "MenuScene.h"
#include "engine/core/Settings.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/BackButtonManager.h"
#include "game/ui/DialogSettings.h"

namespace {
// Checks the settings drawer that the cog folds out of the menu, and the music and sound switches
// inside it. OpenMenuWithDrawer must run first, as it fetches the pointer the other helpers use.
// The switches live as integers in Settings, where 1 means on, and an off mark shows over a switch
// that is off. The drawer's state is read from its width, 80 folded and 360 open, and from its
// buttons, which appear only once it is fully open.
class MenuSettingsTest : public MenuScene {
protected:
    void OpenMenuWithDrawer() {
        OpenMenu();
        settings = DialogSettings::GetInstance();
        ASSERT_NE(settings, nullptr);
    }
    void TapCog() { Tap("Canvas/Hud/Settings/Button"); }
    float Width() { return settings->m_Background->GetComponent<RectTransform>()->Size().x; }
    DialogSettings* settings = nullptr;
};
}  // namespace

TEST_F(MenuSettingsTest, TheOffMarksFollowTheStoredSwitchesWhileTheDrawerIsClosed) {
    Settings::SetInt("MusicEnabled", 0);
    // Any value but 1 counts as off, and applying it stores a plain 0 in its place.
    Settings::SetInt("AudioEnabled", 2);  // only 1 is on
    OpenMenuWithDrawer();
    EXPECT_FALSE(settings->m_Dialog->activeSelf());
    // activeSelf ignores the parents, so the marks can be checked although the closed drawer hides
    // them.
    EXPECT_TRUE(settings->m_MusicBan->activeSelf());
    EXPECT_TRUE(settings->m_SoundBan->activeSelf());
    EXPECT_EQ(Settings::GetInt("AudioEnabled", -1), 0) << "applied, and so stored as off";
}

TEST_F(MenuSettingsTest, AFreshPlayerHasBothOnAndTheyAreStoredOnceApplied) {
    OpenMenuWithDrawer();
    EXPECT_FALSE(settings->m_MusicBan->activeSelf());
    EXPECT_FALSE(settings->m_SoundBan->activeSelf());
    // The fallback of -1 proves that the value was really stored; a missing key would give -1 and
    // not 1.
    EXPECT_EQ(Settings::GetInt("MusicEnabled", -1), 1);
    EXPECT_EQ(Settings::GetInt("AudioEnabled", -1), 1);
}

TEST_F(MenuSettingsTest, TheCogUnfoldsTheDrawerAndTheSwitchesComeAtTheEnd) {
    OpenMenuWithDrawer();
    TapCog();
    EXPECT_TRUE(settings->m_Dialog->activeSelf());
    EXPECT_TRUE(BackButtonManager::GetInstance()->IsRegistered(settings));
    // Caught halfway, between 80 and 360 wide. The 20 frames further down complete the unfolding.
    te.Frames(15);
    EXPECT_GT(Width(), 80.0f);
    EXPECT_LT(Width(), 360.0f);
    EXPECT_FALSE(settings->m_Buttons->activeSelf()) << "not before it is open";
    te.Frames(20);
    EXPECT_FLOAT_EQ(Width(), 360.0f);
    EXPECT_TRUE(settings->m_Buttons->activeSelf());

    Tap("Canvas/Hud/Settings/Drawer/s_Background/Buttons/Music");
    EXPECT_TRUE(settings->m_MusicBan->activeSelf());
    EXPECT_EQ(Settings::GetInt("MusicEnabled", -1), 0);
    Tap("Canvas/Hud/Settings/Drawer/s_Background/Buttons/Sounds");
    EXPECT_EQ(Settings::GetInt("AudioEnabled", -1), 0);
    Tap("Canvas/Hud/Settings/Drawer/s_Background/Buttons/Music");
    EXPECT_FALSE(settings->m_MusicBan->activeSelf());
    EXPECT_EQ(Settings::GetInt("MusicEnabled", -1), 1);

    TapCog();
    EXPECT_FALSE(settings->m_Buttons->activeSelf()) << "hidden at once";
    EXPECT_FALSE(BackButtonManager::GetInstance()->IsRegistered(settings));
    // The buttons vanish with the tap, but the drawer itself stays active until it has folded back
    // to 80.
    te.Frames(35);
    EXPECT_FALSE(settings->m_Dialog->activeSelf());
    EXPECT_FLOAT_EQ(Width(), 80.0f);
}

TEST_F(MenuSettingsTest, ClosedWhileItOpensItTurnsRoundAndTheSwitchesStayAway) {
    OpenMenuWithDrawer();
    TapCog();
    te.Frames(12);
    TapCog();
    float w = Width();
    EXPECT_GT(w, 80.0f);
    EXPECT_LT(w, 360.0f);
    te.Frames(2);
    EXPECT_LT(Width(), w) << "from where it was, back";
    // Longer than a full unfolding, so if the interrupted opening still showed the buttons at its
    // end, that would be seen here.
    te.Frames(40);
    EXPECT_FALSE(settings->m_Buttons->activeSelf());
    EXPECT_FALSE(settings->m_Dialog->activeSelf());
}

TEST_F(MenuSettingsTest, OpeningADialogFoldsTheDrawerWithASecondClick) {
    OpenMenuWithDrawer();
    TapCog();
    te.Frames(35);
    // The drawer must really be open first: folded, it clicks as well when the menu hides, so the
    // click count alone would not prove that it was closed.
    ASSERT_TRUE(settings->m_IsOpened);
    int clicks = Clicks();
    Tap("Canvas/Hud/Info");
    EXPECT_EQ(Clicks(), clicks + 2) << "the panel's click and the drawer's";
    EXPECT_FALSE(settings->m_IsOpened);
    EXPECT_FALSE(settings->m_Buttons->activeSelf());
}

TEST_F(MenuSettingsTest, TheBackKeyFoldsAnOpenDrawer) {
    OpenMenuWithDrawer();
    TapCog();
    te.Frames(35);
    // An open drawer is registered for the back key, so the key folds it just as the cog does.
    PressBackKey();
    EXPECT_FALSE(settings->m_IsOpened);
    te.Frames(35);
    EXPECT_FALSE(settings->m_Dialog->activeSelf());
}
