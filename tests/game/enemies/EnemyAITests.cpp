// The enemy's mind, on a stand-in player the test places: seeing, chasing,
// one swipe per entry into the attack volume, the pause after it, and
// standing still once the player is dead.
#include <gtest/gtest.h>

#include <cmath>

#include "EnemyScene.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/TriggerParent.h"

namespace {
Rigidbody* Body(EnemyAI* e) { return e->gameObject()->GetComponent<Rigidbody>(); }
Animator* Model(EnemyAI* e) { return e->transform().Find("Model")->gameObject()->GetComponent<Animator>(); }
int StandInHealth() { return FindGameObject("StandIn")->GetComponent<Health>()->m_CurrentHealth; }
bool InState(Animator* a, std::string_view state) {
    return a->CurrentStateName() == state || a->NextStateName() == state;
}
bool Still(EnemyAI* e) { return Body(e)->velocity() == Vec3(0.0f); }
}  // namespace

TEST(EnemyAI, SeesOnceChasesSwipesOnceThenStandsASecondAndChasesAgain) {
    // Facing +z; the stand-in first waits out of sight, then steps in to its right.
    EnemyScene s(Json::array({RaccoonAt("Raccoon", {0, 0, 0}), StandIn({0, 1, -20})}));
    EnemyAI* e = EnemyScene::Enemy("Raccoon");
    ASSERT_NE(e, nullptr);
    EnemyLog log(e);
    s.Frames(20);
    EXPECT_EQ(log.saw, 0);
    EXPECT_EQ(log.moving, 0);
    EXPECT_EQ(log.idle, 20);
    EXPECT_TRUE(Still(e));

    EnemyScene::Place({4, 1, 0});
    int idleWhenSeen = -1;
    for (int frames = 0; log.attack == 0 && frames < 180; ++frames) {
        s.Frames(1);
        if (log.saw == 0) continue;
        if (idleWhenSeen < 0) idleWhenSeen = log.idle;
        if (log.attack == 0) {
            EXPECT_TRUE(Model(e)->GetBool("Moving"));
        }
    }
    ASSERT_EQ(log.attack, 1) << "no swipe within 3 s";
    // One sighting, then a chasing frame every frame up to the swipe.
    EXPECT_EQ(log.saw, 1);
    EXPECT_EQ(log.idle, idleWhenSeen);
    EXPECT_EQ(log.moving, int(log.attackFrame - log.sawFrame) + 1);
    EXPECT_EQ(s.rec.Sounds("R_RacoonSpoted").size(), 1u);
    // It turned to face what it chased.
    Vec3 toTarget =
        glm::normalize(FindGameObject("StandIn")->transform.position() - e->transform().position());
    EXPECT_GT(glm::dot(e->transform().forward(), Vec3(toTarget.x, 0, toTarget.z)), 0.9f);
    // The swipe: damage through DealDamage, the attack animation and sound.
    EXPECT_EQ(StandInHealth(), 2);
    s.Frames(1);
    EXPECT_TRUE(InState(Model(e), "Attack"));
    auto swipes = s.rec.Sounds("R_RacoonAttack");
    ASSERT_EQ(swipes.size(), 1u);
    EXPECT_GE(swipes[0].volume, 0.5f);
    EXPECT_LE(swipes[0].volume, 1.0f);

    // It stands (velocity zeroed every frame, "Moving" off) until the pause
    // is over, then sights the player again and chases.
    int standing = 1;  // the frame just run
    EXPECT_TRUE(Still(e));
    while (log.saw == 1 && standing < 120) {
        s.Frames(1);
        if (log.saw == 1) {
            ++standing;
            EXPECT_TRUE(Still(e)) << "standing frame " << standing;
            EXPECT_FALSE(Model(e)->GetBool("Moving"));
        }
    }
    // 1 s at 60 frames a second: the sixtieth decrement leaves a sliver
    // above zero in single precision, so one more frame stands.
    EXPECT_GE(standing, 60);
    EXPECT_LE(standing, 61);
    EXPECT_EQ(log.saw, 2);
    EXPECT_EQ(s.rec.Sounds("R_RacoonSpoted").size(), 2u);

    // Still inside the attack volume after the pause: no second swipe.
    TriggerParent* attack = e->attackTrigger.Get();
    s.Frames(120);
    EXPECT_TRUE(attack->colliding) << "the stand-in should still be in reach";
    EXPECT_EQ(log.attack, 1);
    EXPECT_EQ(StandInHealth(), 2);

    // Out of reach (still seen) and back: the chase brings it in again.
    Vec3 p = e->transform().position() + e->transform().forward() * 4.0f;
    EnemyScene::Place({p.x, 1, p.z});
    for (int i = 0; i < 180 && log.attack == 1; ++i) s.Frames(1);
    EXPECT_EQ(log.attack, 2);
    EXPECT_EQ(StandInHealth(), 1);
}

TEST(EnemyAI, AnEntryDuringThePauseIsMissed) {
    EnemyScene s(Json::array({RaccoonAt("Raccoon", {0, 0, 0}), StandIn({0, 1, 3})}));
    EnemyAI* e = EnemyScene::Enemy("Raccoon");
    EnemyLog log(e);
    for (int i = 0; i < 180 && log.attack == 0; ++i) s.Frames(1);
    ASSERT_EQ(log.attack, 1);
    // Out and straight back to where it was hit, while the enemy stands.
    s.Frames(10);
    const Vec3 hit = FindGameObject("StandIn")->transform.position();
    EnemyScene::Place(hit + Vec3(0, 0, 3));
    s.Frames(3);
    EnemyScene::Place(hit);
    s.Frames(3);
    ASSERT_TRUE(e->attackTrigger->colliding);
    EXPECT_EQ(log.attack, 1);
    // The pause ends with the stand-in inside: nothing new entered.
    s.Frames(120);
    EXPECT_EQ(log.attack, 1);
    EXPECT_EQ(StandInHealth(), 2);
}

TEST(EnemyAI, EveryEnemyStandsFromTheFrameAfterThePlayerDies) {
    EnemyScene s(Json::array({RaccoonAt("A", {-3, 0, 0}), RaccoonAt("B", {3, 0, 0}), StandIn({0, 1, 5})}));
    EnemyAI* a = EnemyScene::Enemy("A");
    EnemyAI* b = EnemyScene::Enemy("B");
    EnemyLog la(a), lb(b);
    s.Frames(15);
    ASSERT_EQ(la.saw, 1);
    ASSERT_EQ(lb.saw, 1);
    ASSERT_EQ(la.attack + lb.attack, 0);
    // A level volume takes the player's last hit point.
    FindGameObject("StandIn")->GetComponent<Health>()->ReceiveDamage(3, nullptr);
    const int movingA = la.moving, movingB = lb.moving;
    for (int i = 0; i < 120; ++i) {
        s.Frames(1);
        EXPECT_TRUE(Still(a) && Still(b)) << "frame " << i;
    }
    EXPECT_EQ(la.moving, movingA);
    EXPECT_EQ(lb.moving, movingB);
    EXPECT_EQ(la.saw + lb.saw, 2);
    EXPECT_EQ(la.attack + lb.attack, 0);
}
