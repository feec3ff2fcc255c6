// The level templates in play: the patrolling raccoon walks its square and
// breaks off to chase; the rolling log slides its path, rolls its look the
// way it travels and hurts the hero it runs into.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EnemyScene.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/MoveToPoints.h"

TEST(Templates, APatrollingRaccoonWalksItsSquareThenBreaksOffToChase) {
    EnemyScene s(
        Json::array({{{"template", "PatrolEnemy"}, {"position", {-2, 0, -2}}}, StandIn({0, 1, -30})}));
    EnemyAI* e = EnemyScene::Enemy("PatrolEnemy/Raccoon");
    ASSERT_NE(e, nullptr);
    auto* patrol = e->gameObject()->GetComponent<MoveToPoints>();
    EnemyLog log(e);
    std::vector<int> visited;
    bool was = patrol->arrived;
    double t = 0.0;
    while (visited.size() < 5 && t < 60.0) {
        s.Frames(1);
        t += kEnemyDt;
        if (patrol->arrived && !was) visited.push_back(patrol->currentWp);
        was = patrol->arrived;
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 0}));
    EXPECT_EQ(log.saw, 0);
    EXPECT_LT(t, 40.0) << "a slow patrol";
    const Vec3 w0 = FindGameObject("PatrolEnemy/Waypoints/W0")->transform.position();
    EXPECT_LT(glm::length(e->transform().position() - w0), 0.3f);

    // The hero comes into sight: the chase starts, towards it.
    const Vec3 from = e->transform().position();
    EnemyScene::Place(from + Vec3(-5, 0.5f, 0));
    s.Frames(60);
    EXPECT_EQ(log.saw, 1);
    EXPECT_LT(e->transform().position().x, from.x - 1.5f);
}

TEST(Templates, TheLogRollsItsLookTheWayItTravels) {
    EnemyScene s(Json::array({{{"template", "LogHazard"}, {"position", {0, 0, 0}}}}));
    GameObject* log = FindGameObject("LogHazard/Log");
    Transform* look = log->transform.Find("Look");
    auto* mover = log->GetComponent<MoveToPoints>();
    const float r = 0.45f;
    const float z0 = log->transform.position().z;
    s.Frames(75);  // the rest at A, then on
    // On its way to B (+z): the look's top has turned forward by the
    // distance over the radius.
    ASSERT_EQ(mover->currentWp, 1);
    const float angle = (log->transform.position().z - z0) / r;
    ASSERT_GT(angle, 0.5f);
    const Vec3 up = look->rotation() * kUp;
    EXPECT_NEAR(up.y, std::cos(angle), 0.02f);
    EXPECT_NEAR(up.z, std::sin(angle), 0.02f);
    // Back the other way: it turns back.
    int frames = 0;
    while (mover->currentWp == 1 && frames++ < 600) s.Frames(1);
    s.Frames(60);
    ASSERT_EQ(mover->currentWp, 0);
    const float back = (log->transform.position().z - z0) / r;
    const Vec3 upBack = look->rotation() * kUp;
    EXPECT_NEAR(upBack.y, std::cos(back), 0.05f);
    EXPECT_NEAR(upBack.z, std::sin(back), 0.05f);
}

TEST(Templates, TheRollingLogHurtsTheHeroInItsPath) {
    // A weighty ball tagged as the hero, resting on the log's path.
    Json hero = {{"name", "Hero"},
                 {"tag", "Player"},
                 {"position", {0, 0.5, 0}},
                 {"components",
                  {{{"type", "Rigidbody"}, {"mass", 2}},
                   {{"type", "SphereCollider"}, {"radius", 0.5}},
                   {{"type", "Health"}, {"m_CurrentHealth", 3}}}}};
    EnemyScene s(Json::array({{{"template", "LogHazard"}, {"position", {0, 0, 0}}}, hero}));
    s.Frames(120);
    EXPECT_EQ(FindGameObject("Hero")->GetComponent<Health>()->m_CurrentHealth, 2);
}
