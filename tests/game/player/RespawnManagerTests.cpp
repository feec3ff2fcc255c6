/*
 * Checks that a RespawnManager resets its registered objects in registration order, keeps
 * duplicates, passes over destroyed entries and starts empty in a new scene. Each test builds a
 * Registry, which loads a scene holding the manager, then registers objects with AddObject and
 * calls ResetElements. Resettable components append their object's name to g_Resets, so comparing
 * that list checks both who was reset and in what order. The list is global and outlives a test,
 * so building a Registry clears it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Reflection.h"
#include "game/flow/IResetState.h"
#include "game/flow/RespawnManager.h"
#include "support/TestEngine.h"

namespace {
std::vector<std::string> g_Resets;

struct Resettable : Component, IResetState {
    void Reset() override { g_Resets.push_back(gameObject()->name); }
};

struct Registry {
    TestEngine te;
    RespawnManager* rm;
    Registry() {
        g_Resets.clear();
        te->RegisterScene("R", Json::parse(R"({"objects":[{"name":"Respawn","components":[{"type":"RespawnManager"}]}]})"));
        te->LoadSceneNow("R");
        rm = RespawnManager::GetInstance();
    }
    // Creates the object without registering it: tests call AddObject themselves, so registration
    // order can differ from creation order.
    Resettable* Make(const std::string& name) { return CreateGameObject(name)->AddComponent<Resettable>(); }
};
}  // namespace

TEST(RespawnManager, EmptyRegistryResetsNothing) {
    Registry r;
    ASSERT_NE(r.rm, nullptr);
    r.rm->ResetElements();
    EXPECT_TRUE(g_Resets.empty());
}

// A is created first but B is registered first, so the expected B, A, B can only come from the
// order of the AddObject calls. The list is not cleared between the two resets, hence 3 + 3 = 6
// entries.
TEST(RespawnManager, ResetsInRegistrationOrderIncludingDuplicates) {
    Registry r;
    Resettable* a = r.Make("A");
    Resettable* b = r.Make("B");
    r.rm->AddObject(b);
    r.rm->AddObject(a);
    r.rm->AddObject(b);
    r.rm->ResetElements();
    EXPECT_EQ(g_Resets, (std::vector<std::string>{"B", "A", "B"}));
    r.rm->ResetElements();
    EXPECT_EQ(g_Resets.size(), 6u) << "usable any number of times";
}

// Resets once while B's destruction is pending and once after a frame has carried it out. B is
// left out both times, yet its entry still counts, so Count() stays at 3.
TEST(RespawnManager, DestroyedEntriesAreSkipped) {
    Registry r;
    Resettable* a = r.Make("A");
    Resettable* b = r.Make("B");
    Resettable* c = r.Make("C");
    r.rm->AddObject(a);
    r.rm->AddObject(b);
    r.rm->AddObject(c);
    Destroy(b->gameObject());
    r.rm->ResetElements();  // destroy asked for, not yet done
    EXPECT_EQ(g_Resets, (std::vector<std::string>{"A", "C"}));
    g_Resets.clear();
    r.te.Frames(1);  // now gone for good
    r.rm->ResetElements();
    EXPECT_EQ(g_Resets, (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(r.rm->Count(), 3u) << "never pruned";
}

TEST(RespawnManager, NewLevelStartsWithAnEmptyRegistry) {
    Registry r;
    r.rm->AddObject(r.Make("A"));
    r.te->RegisterScene("R2", Json::parse(R"({"objects":[{"name":"Respawn","components":[{"type":"RespawnManager"}]}]})"));
    ASSERT_TRUE(r.te->LoadSceneNow("R2"));
    RespawnManager* fresh = RespawnManager::GetInstance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, r.rm);
    EXPECT_EQ(fresh->Count(), 0u);
}

TEST(RespawnManager, PlainObjectsAndObjectsRegisteredDuringAResetAreHandled) {
    Registry r;
    struct Plain : IResetState {
        int resets = 0;
        void Reset() override { ++resets; }
    } plain;
    // Registers a newcomer from inside its own Reset: the walk must survive
    // the list growing under it.
    struct Recruiter : Component, IResetState {
        IResetState* recruit = nullptr;
        void Reset() override {
            g_Resets.push_back("Recruiter");
            // The exchange empties recruit as it registers it, so the second reset does not add
            // Late again and the final list holds it once.
            if (recruit) RespawnManager::GetInstance()->AddObject(std::exchange(recruit, nullptr));
        }
    };
    auto* recruiter = CreateGameObject("R")->AddComponent<Recruiter>();
    Resettable* late = r.Make("Late");
    recruiter->recruit = late;
    r.rm->AddObject(nullptr);  // nothing to reset: not kept
    r.rm->AddObject(recruiter);
    r.rm->AddObject(&plain);
    EXPECT_EQ(r.rm->Count(), 2u);
    r.rm->ResetElements();
    EXPECT_EQ(plain.resets, 1);
    EXPECT_EQ(g_Resets, (std::vector<std::string>{"Recruiter"})) << "a newcomer waits for the next reset";
    r.rm->ResetElements();
    EXPECT_EQ(plain.resets, 2);
    EXPECT_EQ(g_Resets, (std::vector<std::string>{"Recruiter", "Recruiter", "Late"}));
}
