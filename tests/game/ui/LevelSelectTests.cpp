// The level selection of the real menu: the buttons made from the stored
// progress, locks, pages, and what a tap on a level starts.
#include <string>

#include "MenuScene.h"
#include "engine/ui/Text.h"
#include "game/flow/BackButtonManager.h"
#include "game/flow/LevelManager.h"

namespace {
// Drives the level selection through taps on the canvas and checks what the buttons show and which
// scene a tap leads to. The buttons take their locks and stars from the stored progress when the
// menu starts, so a test stores its progress before OpenMenu. OpenSelection then brings the dialog
// up, and only after that can levels and page buttons be tapped. A chosen level loads at the end
// of a fade, which WaitForLoad sits out. Every test has its own fixture, and with it its own
// engine.
class LevelSelect : public MenuScene {
protected:
    // Needs OpenMenu first, which sets select. Settle lets the slide finish, because a later tap
    // is aimed at where its target is drawn at that moment.
    void OpenSelection() {
        Tap("Canvas/Hud/Play");
        Settle();
        ASSERT_TRUE(select->m_Dialog->activeSelf());
    }
    GameObject* Level(int i) { return select->LevelButton(i); }
    // False both for a hidden child and for one that does not exist. Where the difference matters,
    // a test has to ask Find itself.
    static bool Shown(GameObject* button, const char* child) {
        Transform* t = button->transform.Find(child);
        return t && t->gameObject()->activeSelf();
    }
    static std::string Number(GameObject* button) {
        return button->transform.Find("Number")->gameObject()->GetComponent<Text>()->text;
    }
    // Horizontal place of the strip that carries the pages: 0 on the first page, negative further
    // on.
    float StripX() { return Anchored(select->m_Parent).x; }
    // Frames until a scene change asked for at the end of a fade (0.7 s) has happened.
    void WaitForLoad() { te.Frames(50); }
};
}  // namespace

// Nothing is stored beforehand, so this is the state of an empty progress record: level 1 open, 2
// to 10 locked.
TEST_F(LevelSelect, ANewPlayerSeesLevelOneOpenWithEmptyStarsAndTheRestLocked) {
    OpenMenu();
    for (int i = 1; i <= 10; ++i) {
        GameObject* b = Level(i);
        ASSERT_NE(b, nullptr) << i;
        EXPECT_TRUE(b->activeSelf()) << i;
        EXPECT_EQ(b->transform.parent()->gameObject()->name, "Pos" + std::to_string(i));
        EXPECT_EQ(Anchored(b), Vec2(0.0f)) << "centred on its slot";
        EXPECT_EQ(Number(b), std::to_string(i));
        EXPECT_EQ(Shown(b, "Lock"), i > 1) << i;
    }
    GameObject* first = Level(1);
    for (const char* s : {"Star1Empty", "Star2Empty", "Star3Empty"}) EXPECT_TRUE(Shown(first, s)) << s;
    for (const char* s : {"Star1Active", "Star2Active", "Star3Active"}) EXPECT_FALSE(Shown(first, s)) << s;
    // Asks Find and not Shown, because the star objects must be absent from a locked button, not
    // merely hidden.
    EXPECT_EQ(Level(2)->transform.Find("Star1Empty"), nullptr) << "a locked level shows no stars";
    EXPECT_FALSE(select->m_ActiveLevel->activeSelf()) << "the templates stay hidden";
    EXPECT_FALSE(select->m_LockedLevel->activeSelf());
}

TEST_F(LevelSelect, EachOpenLevelShowsItsStoredStars) {
    // Finishing level n opens level n + 1; level 4 is open with no stars yet.
    ProgressManager::SetLevelScore(1, 10, 3);
    // The last argument is the number of stars: 3, 2 and 1 here give the first three rows of the
    // table below.
    ProgressManager::SetLevelScore(2, 6, 2);
    ProgressManager::SetLevelScore(3, 1, 1);
    OpenMenu();
    struct Case {
        int level;
        bool star1, star2, star3;
    };
    for (const Case& c : {Case{1, true, true, true}, Case{2, true, true, false}, Case{3, true, false, false},
                          Case{4, false, false, false}}) {
        GameObject* b = Level(c.level);
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(Shown(b, "Lock")) << c.level;
        EXPECT_EQ(Shown(b, "Star1Active"), c.star1) << c.level;
        EXPECT_EQ(Shown(b, "Star2Active"), c.star2) << c.level;
        EXPECT_EQ(Shown(b, "Star3Active"), c.star3) << c.level;
        // Together with the checks above, this demands that each star shows exactly one of its two
        // pictures, never both and never neither.
        EXPECT_NE(Shown(b, "Star1Empty"), c.star1) << c.level;
        EXPECT_NE(Shown(b, "Star2Empty"), c.star2) << c.level;
        EXPECT_NE(Shown(b, "Star3Empty"), c.star3) << c.level;
    }
    for (int i = 5; i <= 10; ++i) EXPECT_TRUE(Shown(Level(i), "Lock")) << i;
}

TEST_F(LevelSelect, TheButtonsShowTheProgressOfWhenTheMenuStarted) {
    OpenMenu();
    // The buttons already exist by now. Finishing level 1 would open level 2 and fill three stars,
    // yet both must look as they did when the menu was built.
    ProgressManager::SetLevelScore(1, 10, 3);  // a change while the menu is up
    OpenSelection();
    EXPECT_TRUE(Shown(Level(2), "Lock"));
    EXPECT_TRUE(Shown(Level(1), "Star1Empty"));
}

TEST_F(LevelSelect, TappingALockedLevelOnlyShrinksItsButton) {
    OpenMenu();
    OpenSelection();
    GameObject* locked = Level(2);
    int clicks = Clicks();
    std::size_t backEntries = BackButtonManager::GetInstance()->Count();
    // Down and up are sent apart, unlike in Tap, so that the scale can be read while the button is
    // held.
    Pointer(PointerEvent::Type::Down, locked);
    te.Frames(12);
    EXPECT_FLOAT_EQ(Scale(locked), 0.85f) << "pressed";
    Pointer(PointerEvent::Type::Up, locked);
    te.Frames(12);
    EXPECT_FLOAT_EQ(Scale(locked), 1.0f) << "let go";
    // Long enough for a wrongly requested load to have happened, so the checks below do not pass
    // merely by being early.
    WaitForLoad();
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Menu");
    EXPECT_EQ(Clicks(), clicks) << "no click sound";
    EXPECT_EQ(BackButtonManager::GetInstance()->Count(), backEntries);
    EXPECT_TRUE(select->m_Dialog->activeSelf()) << "the selection stays open";
}

TEST_F(LevelSelect, LevelOneStartsWithTheIntro) {
    OpenMenu();
    OpenSelection();
    Tap(Level(1));
    // Checked before WaitForLoad, while the menu that select belongs to is still loaded.
    EXPECT_FALSE(BackButtonManager::GetInstance()->IsRegistered(select))
        << "the back key no longer closes it";
    WaitForLoad();
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Intro");
    EXPECT_EQ(LevelManager::m_LevelIndex.Get(), 0) << "the intro sets the level when it ends";
    EXPECT_EQ(LevelManager::m_SceneName.Get(), "Intro");
}

TEST_F(LevelSelect, AnyOtherOpenLevelLoadsDirectlyBehindTheFade) {
    // Both scores are needed: finishing level 1 opens level 2, and finishing level 2 opens level
    // 3.
    ProgressManager::SetLevelScore(1, 5, 1);
    ProgressManager::SetLevelScore(2, 5, 1);
    OpenMenu();
    OpenSelection();
    Tap("Canvas/LevelSelect/NextPage");  // level 3 is on every page; page 1 for a change
    te.Frames(20);
    Tap(Level(3));
    // With the two frames of the tap this is about 22 frames, or 0.37 s at 60 a second, well
    // inside the fade of 0.7 s.
    te.Frames(20);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Menu") << "still fading out";
    WaitForLoad();
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Level3");
    EXPECT_EQ(LevelManager::m_LevelIndex.Get(), 3);
}

TEST_F(LevelSelect, ThePageButtonsStopAtBothEnds) {
    OpenMenu();
    OpenSelection();
    // The count is also the last page index: the pages run from 0 to 2, and the steps below rely
    // on that.
    ASSERT_EQ(select->m_PageCount, 2);
    struct Step {
        const char* button;
        int page;
        float x;
    };
    // Back at the first page and on past the last: a click and no move.
    for (const Step& s : {Step{"PrevPage", 0, 0}, Step{"NextPage", 1, -437}, Step{"NextPage", 2, -875},
                          Step{"NextPage", 2, -875}, Step{"PrevPage", 1, -437}, Step{"PrevPage", 0, 0},
                          Step{"PrevPage", 0, 0}}) {
        int clicks = Clicks();
        Tap(std::string("Canvas/LevelSelect/") + s.button);
        EXPECT_EQ(Clicks(), clicks + 1) << s.button;
        te.Frames(20);  // the strip slides for 0.3 s
        EXPECT_EQ(select->m_CurrentPage, s.page) << s.button;
        EXPECT_FLOAT_EQ(StripX(), s.x) << s.button << " to page " << s.page;
    }
}

TEST_F(LevelSelect, ThePageSurvivesClosingAndStartsAtZeroInTheNextMenu) {
    OpenMenu();
    OpenSelection();
    Tap("Canvas/LevelSelect/NextPage");
    Tap("Canvas/LevelSelect/NextPage");
    // Longer than both the strip's slide and the dialog's, so Close is tapped where it comes to
    // rest.
    Settle();
    Tap("Canvas/LevelSelect/Close");
    Settle();
    EXPECT_FALSE(select->m_Dialog->activeSelf());
    OpenSelection();
    EXPECT_EQ(select->m_CurrentPage, 2);
    EXPECT_FLOAT_EQ(StripX(), -875.0f);

    // Within one menu the page is remembered, but it belongs to the dialog object: a newly loaded
    // menu starts at page 0.
    SceneManager::LoadScene("Menu");
    te.Frames(2);
    // The old pointer belongs to the menu that was just replaced, so it must be fetched again
    // before use.
    select = DialogLevelSelect::GetInstance();
    EXPECT_EQ(select->m_CurrentPage, 0);
    EXPECT_FLOAT_EQ(StripX(), 0.0f);
}

TEST_F(LevelSelect, TheBackKeyClosesItAndBringsTheMenuBack) {
    OpenMenu();
    OpenSelection();
    PressBackKey();
    Settle();
    EXPECT_FALSE(select->m_Dialog->activeSelf());
    // The closed dialog is parked 1080 units up, while the wallet and the play button are back at
    // their shown place and size.
    EXPECT_EQ(Anchored(select->m_Dialog), Vec2(0, 1080));
    EXPECT_EQ(Anchored(hud->m_GoldBar), Vec2(-250, -100));
    EXPECT_FLOAT_EQ(Scale(hud->m_PlayButton), 1.0f);
}
