// The back-button table: the slot order rule, handlers that register again,
// stale entries, and the back key itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "game/flow/BackButtonManager.h"
#include "support/TestEngine.h"

namespace {
// Carries no data: the table uses an owner only as the key of its entry, so an empty component is
// enough.
struct Owner : Component {};

// Starts from a scene that holds just the manager. Tests register owners from `Make` with handlers
// from `Says`, then compare `ran` with the expected order.
class BackButtons : public ::testing::Test {
protected:
    BackButtons() {
        te->RegisterScene("Start", Json::parse(R"({"objects":[{"name":"Back","components":[
            {"type":"BackButtonManager"}]}]})"));
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // load is only reported here.
        EXPECT_TRUE(te->LoadSceneNow("Start"));
        back = BackButtonManager::GetInstance();
    }
    Owner* Make(const std::string& name) {
        Owner* o = te->CreateObject(name)->AddComponent<Owner>();
        owners.push_back(o);
        return o;
    }
    // A handler that records its owner's name.
    Callback Says(const std::string& what) {
        // The name is captured by value because the argument is gone by the time the handler runs.
        return [this, what] { ran.push_back(what); };
    }
    // The release gets a frame of its own, so that a second call counts as a new press and not as
    // the key still being held.
    void PressKey() {
        Input::KeyDown(Input::kBackKey);
        te.Frames(1);
        Input::KeyUp(Input::kBackKey);
        te.Frames(1);
    }

    TestEngine te;
    BackButtonManager* back = nullptr;
    std::vector<Owner*> owners;
    std::vector<std::string> ran;
};
}  // namespace

// Both ways in are tried, the direct call and the key.
TEST_F(BackButtons, EmptyTableBackDoesNothingAndLogsNothing) {
    ASSERT_NE(back, nullptr);
    LogCapture log;
    back->PressBack();
    PressKey();
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(back->Count(), 0u);
}

// Running a handler also removes its entry, which uncovers the one below for the next press. The
// third press finds an empty table.
TEST_F(BackButtons, LastRegisteredRunsFirstOneHandlerPerPress) {
    Owner* x = Make("X");
    Owner* y = Make("Y");
    back->RegisterButton(x, Says("X"));
    back->RegisterButton(y, Says("Y"));
    back->PressBack();
    EXPECT_EQ(ran, std::vector<std::string>{"Y"});
    back->PressBack();
    EXPECT_EQ(ran, (std::vector<std::string>{"Y", "X"}));
    back->PressBack();
    EXPECT_EQ(ran.size(), 2u) << "the entries are gone once run";
}

TEST_F(BackButtons, ANewOwnerTakesTheSlotVacatedMostRecently) {
    // A (slot 1), B (slot 2); A leaves; C takes slot 1, so B is still last.
    Owner* a = Make("A");
    Owner* b = Make("B");
    Owner* c = Make("C");
    back->RegisterButton(a, Says("A"));
    back->RegisterButton(b, Says("B"));
    back->Unregister(a);
    back->RegisterButton(c, Says("C"));
    back->PressBack();
    back->PressBack();
    EXPECT_EQ(ran, (std::vector<std::string>{"B", "C"}));

    // Vacated slots are reused last-vacated-first.
    ran.clear();
    // The two presses above vacated slot 2 (B) and then slot 1 (C). Reuse starts with the latest,
    // so A gets 1 and B gets 2; with no vacated slot left, C opens slot 3.
    Owner* d = Make("D");
    Owner* e = Make("E");
    back->RegisterButton(a, Says("A"));  // slot 1
    back->RegisterButton(b, Says("B"));  // slot 2
    back->RegisterButton(c, Says("C"));  // slot 3
    back->Unregister(c);                 // vacated: 3
    back->Unregister(a);                 // vacated: 3, 1
    back->RegisterButton(d, Says("D"));  // takes 1
    back->RegisterButton(e, Says("E"));  // takes 3: last
    // The slots now hold D, B and E in that order, and presses run from the highest slot down.
    for (int i = 0; i < 3; ++i) back->PressBack();
    EXPECT_EQ(ran, (std::vector<std::string>{"E", "B", "D"}));
}

TEST_F(BackButtons, AHandlerThatRegistersItsOwnerAgainGetsTheSlotItJustLeft) {
    Owner* a = Make("A");
    Owner* b = Make("B");
    Owner* c = Make("C");
    Owner* d = Make("D");
    back->RegisterButton(a, Says("A"));
    back->RegisterButton(b, Says("B"));
    back->RegisterButton(c, [&] {
        ran.push_back("C");
        EXPECT_FALSE(back->IsRegistered(c)) << "the entry is gone before its handler runs";
        // This works only because the entry is already gone: an owner that is still registered
        // would have its new handler ignored. The vacated slots are 2 and then 3, so C takes 3
        // back. Had it taken 2, D would land in 3 and run before it.
        back->RegisterButton(c, Says("C again"));
    });
    back->Unregister(b);  // slot 2 vacated before C's press
    back->PressBack();
    EXPECT_TRUE(back->IsRegistered(c));
    // D takes B's old slot, below C, which sits in its own slot again.
    back->RegisterButton(d, Says("D"));
    back->PressBack();
    back->PressBack();
    back->PressBack();
    EXPECT_EQ(ran, (std::vector<std::string>{"C", "C again", "D", "A"}));
}

// The first handler wins, and a null owner adds no entry, so the count stays at 1 throughout.
TEST_F(BackButtons, RegisteringTwiceKeepsTheFirstHandlerAndUnknownOwnersAreIgnored) {
    Owner* a = Make("A");
    back->RegisterButton(a, Says("first"));
    back->RegisterButton(a, Says("second"));
    EXPECT_EQ(back->Count(), 1u);
    back->Unregister(Make("Stranger"));
    back->Unregister(nullptr);
    back->RegisterButton(nullptr, Says("nobody"));
    EXPECT_EQ(back->Count(), 1u);
    back->PressBack();
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
}

TEST_F(BackButtons, AStaleLastEntryBlocksTheKeyAndSaysSoOnEveryPress) {
    Owner* below = Make("Below");
    Owner* gone = Make("Gone");
    back->RegisterButton(below, Says("Below"));
    back->RegisterButton(gone, Says("Gone"));
    // The `Ref` turns empty once the object is destroyed, while the raw pointer `gone` keeps its
    // address and still serves as the key for unregistering.
    Ref<Owner> watch = gone;
    Destroy(gone->gameObject());
    te.Frames(1);
    ASSERT_FALSE(watch);

    LogCapture log;
    PressKey();
    PressKey();
    EXPECT_TRUE(ran.empty()) << "neither the stale handler nor the one below runs";
    int lines = 0;
    // Only lines with this exact text and level are counted, one for each of the two presses.
    for (const LogEntry& e : log.Entries())
        if (e.level == LogLevel::Info && e.text == "Null object at pressing back") ++lines;
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(back->Count(), 2u) << "the stale entry stays";

    // Unregistered at last (by identity), the key works again.
    back->Unregister(gone);
    PressKey();
    EXPECT_EQ(ran, std::vector<std::string>{"Below"});
}

TEST_F(BackButtons, TheEscapeKeyRunsOneHandlerPerPress) {
    Owner* a = Make("A");
    Owner* b = Make("B");
    back->RegisterButton(a, Says("A"));
    back->RegisterButton(b, Says("B"));
    Input::KeyDown(Input::kBackKey);
    // Holding the key must not run A as well, though it becomes the last entry as soon as B has
    // run.
    te.Frames(5);  // held: one press
    EXPECT_EQ(ran, std::vector<std::string>{"B"});
    Input::KeyUp(Input::kBackKey);
    te.Frames(1);
    PressKey();
    EXPECT_EQ(ran, (std::vector<std::string>{"B", "A"}));
}

TEST(BackButtonManagerInPreloader, ItSurvivesSceneLoadsWithItsTable) {
    TestEngine te;
    ASSERT_TRUE(te->LoadSceneNow("Preloader"));
    BackButtonManager* back = BackButtonManager::GetInstance();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(BackButtonManager::m_Instance.Get(), back) << "it registers itself";
    EXPECT_TRUE(back->gameObject()->scene()->IsPersistent());
    GameObject* keeper = te->CreateObject("Keeper");
    // The owner has to outlive the scene change too; otherwise its entry would go stale and block
    // the key.
    DontDestroyOnLoad(keeper);
    auto* owner = keeper->AddComponent<Owner>();
    int runs = 0;
    back->RegisterButton(owner, [&] { ++runs; });
    te.Seconds(0.6);
    ASSERT_EQ(te->ActiveSceneName(), "Menu");
    EXPECT_EQ(BackButtonManager::GetInstance(), back);
    // Pressed in the new scene, the key still reaches the handler registered before the change, so
    // the table came along with the manager.
    Input::KeyDown(Input::kBackKey);
    te.Frames(1);
    EXPECT_EQ(runs, 1);
}
