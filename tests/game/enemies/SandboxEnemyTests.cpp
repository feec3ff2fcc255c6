// The Sandbox's patrolling raccoon and spiked block, played through scripts:
// the old runs never wake the raccoon, a jump on its head defeats it, and a
// hero who runs away outruns it.
#include <gtest/gtest.h>

#include "EnemyScene.h"
#include "engine/ui/Text.h"
#include "game/enemies/EnemyHealth.h"
#include "game/level/MoveToPoints.h"
#include "game/player/PlayerTestSupport.h"

namespace {
EnemyAI* Raccoon() { return EnemyScene::Enemy("PatrolRaccoon/Raccoon"); }
// The label reads defeated, slash, total: "0/1" before the raccoon falls and "1/1" after.
std::string CounterLabel() { return FindGameObject("LevelHud/EnemyPanel/Count")->GetComponent<Text>()->text; }
int PlayerHitPoints() {
    return PlayerMove::GetInstance()->gameObject()->GetComponent<Health>()->m_CurrentHealth;
}
}  // namespace

// Each script plays in a fresh engine, and both the log and the damage listener are attached
// before the first frame, so the whole 600-frame run is watched. The listener counts damage of
// whatever source, not just from the spikes.
TEST(SandboxEnemies, TheOldScriptedRunsNeverWakeTheRaccoonNorTouchTheSpikes) {
    for (const char* script : {"dummy.txt", "platform.txt", "ramp30.txt", "step.txt"}) {
        TestEngine te;
        LoadSandbox(te, script);
        // Stops the test here if the raccoon is missing, before its pointer is handed to the log
        // and dereferenced below.
        ASSERT_NE(Raccoon(), nullptr);
        EnemyLog log(Raccoon());
        int hits = 0;
        PlayerMove::GetInstance()->gameObject()->GetComponent<Health>()->m_OnReceiveDamage.AddListener(
            [&] { ++hits; });
        te.Frames(600);
        EXPECT_EQ(log.saw, 0) << script;
        EXPECT_EQ(hits, 0) << script;
        // Meanwhile it walked its square.
        EXPECT_GT(Raccoon()->gameObject()->GetComponent<MoveToPoints>()->currentWp, 0) << script;
    }
}

TEST(SandboxEnemies, TheHudCountsThePatrollingRaccoonButNotTheDummy) {
    TestEngine te;
    LoadSandbox(te);
    te.Frames(2);
    DialogEnemiesHud* counter = DialogEnemiesHud::GetInstance();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->gameObject()->name, "LevelHud");
    EXPECT_EQ(counter->GetLevelEnemiesCount(), 1);
    EXPECT_EQ(CounterLabel(), "0/1");
    EXPECT_TRUE(FindGameObject("LevelHud/EnemyPanel")->activeInHierarchy());
}

// The script alone steers the hero. Frames run singly so that the recorder scans after each one
// instead of only once at the end.
TEST(SandboxEnemies, AJumpOnThePatrollingRaccoonsHeadDefeatsIt) {
    TestEngine te;
    LoadSandbox(te, "raccoon.txt");
    EnemyAI* e = Raccoon();
    EnemyLog log(e);
    FeedbackRecorder rec;
    for (int i = 0; i < 360; ++i) {
        te.Frames(1);
        rec.Scan();
    }
    EXPECT_EQ(log.saw, 1);
    // The raccoon noticed the hero but was beaten before it could swipe, which is why the hit
    // points below are still at 3.
    EXPECT_EQ(log.attack, 0);
    EXPECT_TRUE(e->IsDead());
    EXPECT_EQ(e->gameObject()->GetComponent<EnemyHealth>()->m_CurrentHealth, 0);
    EXPECT_EQ(PlayerHitPoints(), 3);
    auto stars = rec.Effects("StunnedStars");
    ASSERT_EQ(stars.size(), 1u);
    EXPECT_TRUE(stars[0].object);
    EXPECT_EQ(rec.Sounds("R_RacoonDamage").size(), 1u);
    EXPECT_EQ(DialogEnemiesHud::GetInstance()->GetDefeatedEnemiesCount(), 1);
    EXPECT_EQ(CounterLabel(), "1/1");
    // Defeated, it stays where it fell: its patrol stopped.
    const Vec3 fell = e->transform().position();
    te.Frames(180);
    // The small tolerance leaves room for settling; a patrol still walking for 180 frames would go
    // well past it.
    EXPECT_LT(glm::length(e->transform().position() - fell), 0.05f);
    EXPECT_FALSE(e->gameObject()->GetComponent<MoveToPoints>()->enabled());
}

// The gap is measured twice, 60 frames apart, and has to widen by more than 3 units in between.
TEST(SandboxEnemies, TheRaccoonChasesAHeroWhoRunsAwayAndFallsBehind) {
    TestEngine te;
    LoadSandbox(te, "raccoon-chase.txt");
    EnemyAI* e = Raccoon();
    EnemyLog log(e);
    auto gap = [&] {
        return glm::length(PlayerMove::GetInstance()->transform().position() - e->transform().position());
    };
    te.Frames(150);
    EXPECT_EQ(log.saw, 1);
    // Without this check a raccoon that merely stood still would pass too, since the gap would
    // grow just the same.
    EXPECT_GT(log.moving, 20);
    const float close = gap();
    te.Frames(60);
    EXPECT_GT(gap(), close + 3.0f);
    EXPECT_EQ(log.attack, 0);
    EXPECT_EQ(PlayerHitPoints(), 3);
}
