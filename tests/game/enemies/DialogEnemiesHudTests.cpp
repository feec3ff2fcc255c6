// The enemy counter: what it counts at its first frame, what a defeat
// changes, its label, and how it is found.
#include <gtest/gtest.h>

#include "EnemyScene.h"
#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "game/player/DealDamage.h"

namespace {
// The raccoons here die from one bounce, and the counter follows within the call, with no frame in
// between. Needs a StandIn in the scene.
void Bounce(GameObject* enemy) {
    FindGameObject("StandIn")->GetComponent<DealDamage>()->Attack(enemy, 1, 0.0f, 0.0f);
}
std::string Label() { return FindGameObject("Hud/Panel/Count")->GetComponent<Text>()->text; }
}  // namespace

TEST(DialogEnemiesHud, CountsOnlyEnabledEnemiesInPlayAtItsFirstFrame) {
    Json late = RaccoonAt("Late", {10, 0, 10});
    late["active"] = false;
    // Four raccoons, two counted: Late is inactive and Off has its EnemyAI disabled.
    EnemyScene s(Json::array(
        {RaccoonAt("A", {-8, 0, 8}), RaccoonAt("B", {8, 0, 8}), late,
         RaccoonAt("Off", {-8, 0, -8}, 0.0f, {{"components", {{{"type", "EnemyAI"}, {"enabled", false}}}}}),
         StandIn({0, 1, -30})}));
    s.Frames(1);
    DialogEnemiesHud* counter = EnemyScene::Counter();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->GetLevelEnemiesCount(), 2);
    EXPECT_EQ(counter->GetDefeatedEnemiesCount(), 0);
    EXPECT_FLOAT_EQ(counter->GetDefeatedEnemiesPercent(), 0.0f);
    EXPECT_EQ(Label(), "0/2");
    EXPECT_TRUE(FindGameObject("Hud/Panel")->activeSelf());

    // Into play after the count: switched on, spawned, switched on again.
    FindGameObject("Late")->SetActive(true);
    GameObject* spawned = Engine::Get().InstantiateTemplate("Enemy");
    spawned->transform.SetPosition({8, 0.5f, -8});
    FindGameObject("Off")->GetComponent<EnemyAI>()->SetEnabled(true);
    // Lets the three newcomers run before they are hit, so that only their late arrival can keep
    // them out of the count.
    s.Frames(2);
    for (GameObject* go : {FindGameObject("Late"), spawned, FindGameObject("Off")}) {
        Bounce(go);
        ASSERT_TRUE(go->GetComponent<EnemyAI>()->IsDead());
    }
    // The total is fixed at the first frame, and enemies outside it are not credited when they
    // die; otherwise this level could end at 5/2.
    EXPECT_EQ(counter->GetLevelEnemiesCount(), 2);
    EXPECT_EQ(counter->GetDefeatedEnemiesCount(), 0);
    EXPECT_EQ(Label(), "0/2");

    Bounce(FindGameObject("A"));
    EXPECT_EQ(counter->GetDefeatedEnemiesCount(), 1);
    // A fraction from 0 to 1 despite the name: 1 of 2 is 0.5.
    EXPECT_FLOAT_EQ(counter->GetDefeatedEnemiesPercent(), 0.5f);
    EXPECT_EQ(Label(), "1/2");
    // A death told twice (the enemy hit again) counts once.
    counter->EnemyDefeated(FindGameObject("A")->GetComponent<EnemyAI>());
    EXPECT_EQ(counter->GetDefeatedEnemiesCount(), 1);
    Bounce(FindGameObject("B"));
    EXPECT_EQ(counter->GetDefeatedEnemiesCount(), 2);
    EXPECT_FLOAT_EQ(counter->GetDefeatedEnemiesPercent(), 1.0f);
    EXPECT_EQ(Label(), "2/2");
}

TEST(DialogEnemiesHud, ALevelWithoutEnemiesHidesThePanelAndHasNothingLeft) {
    EnemyScene s(Json::array({StandIn({0, 1, -30})}));
    s.Frames(1);
    DialogEnemiesHud* counter = EnemyScene::Counter();
    EXPECT_EQ(counter->GetLevelEnemiesCount(), 0);
    EXPECT_EQ(counter->GetDefeatedEnemiesCount(), 0);
    // Not 0 / 0: nothing is left to defeat.
    EXPECT_FLOAT_EQ(counter->GetDefeatedEnemiesPercent(), 1.0f);
    EXPECT_FALSE(FindGameObject("Hud/Panel")->activeSelf());
    // Still written, and still found by its path, although the panel above it is inactive.
    EXPECT_EQ(Label(), "0/0");
}

TEST(DialogEnemiesHud, FoundOnFirstUseAndAgainAfterASceneChangeNeverBySelfRegistration) {
    EnemyScene s(Json::array({RaccoonAt("A", {0, 0, 5}), StandIn({0, 1, -30})}), "First");
    s.Frames(1);
    // Has to come before GetInstance, which fills m_Instance; the counter has already run a frame
    // here without registering itself.
    EXPECT_FALSE(DialogEnemiesHud::m_Instance);
    DialogEnemiesHud* first = DialogEnemiesHud::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(DialogEnemiesHud::m_Instance.Get(), first);

    // A level without a counter: a death tells nobody and breaks nothing.
    Json objects = Json::array();
    // push_back copies each object, and the temporary array lives until the loop ends.
    for (Json& o : EnemySceneBase())
        if (o["name"] != "Hud") objects.push_back(o);
    objects.push_back(RaccoonAt("B", {0, 0, 5}));
    objects.push_back(StandIn({0, 1, -30}));
    s.te->RegisterScene("NoCounter", Json{{"objects", objects}});
    // Replaces the scene and with it the first counter, so `first` must not be used from here on.
    // GetInstance must notice that its stored reference is dead and, finding no other counter,
    // return null.
    ASSERT_TRUE(s.te->LoadSceneNow("NoCounter"));
    s.Frames(1);
    EXPECT_EQ(DialogEnemiesHud::GetInstance(), nullptr);
    Bounce(FindGameObject("B"));
    EXPECT_TRUE(FindGameObject("B")->GetComponent<EnemyAI>()->IsDead());

    // The EnemyScene constructor registered First, so it can be loaded by name again; its fresh
    // counter sees its one raccoon.
    ASSERT_TRUE(s.te->LoadSceneNow("First"));
    s.Frames(1);
    DialogEnemiesHud* again = DialogEnemiesHud::GetInstance();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetLevelEnemiesCount(), 1);
}
