// The real player, driven by the stick and the jump button, against a
// raccoon and a spiked block: a bounce defeats the raccoon, a raccoon's swipe
// hurts and pushes, the player outruns a chase, spikes knock it back.
#include <gtest/gtest.h>

#include "EnemyScene.h"
#include "engine/input/Input.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/enemies/EnemyHealth.h"
#include "game/player/PlayerTestSupport.h"

namespace {
// The player scene (ground, camera facing +z, Player template at the origin)
// with the sound player, particle manager, enemy counter and `extra`.
void Load(TestEngine& te, Json extra) {
    Json objects = EnemySceneBase();
    objects.erase(0);  // the player scene has its own ground
    objects.erase(0);  // and camera
    for (auto& o : extra) objects.push_back(o);
    LoadPlayerScene(te, {0, 1, 0}, 0.0f, 20.0f, objects);
}
Health* PlayerHealth() { return PlayerMove::GetInstance()->gameObject()->GetComponent<Health>(); }
Vec3 PlayerAt() { return PlayerMove::GetInstance()->transform().position(); }
void Frame(TestEngine& te, float vertical, bool jump = false) {
    Input::SetDeviceAxis("Vertical", vertical);
    if (jump) Input::PressDeviceButton("Jump");
    te.Frames(1, kEnemyDt);
}
}  // namespace

TEST(PlayerMeetsEnemy, JumpingOnARaccoonDefeatsItAndBouncesThePlayer) {
    TestEngine te;
    Load(te, Json::array({RaccoonAt("Raccoon", {0, 0, 6}, 180.0f)}));
    EnemyAI* e = EnemyScene::Enemy("Raccoon");
    FeedbackRecorder rec;
    EventLog ev(PlayerMove::GetInstance());
    float riseAfterBounce = 0.0f;
    // Run at it, jump early, let go of the stick in the air.
    for (int f = 1; f <= 150; ++f) {
        const int before = ev.Count("enemy");
        Frame(te, f < 14 ? 1.0f : 0.0f, f == 10);
        rec.Scan();
        if (ev.Count("enemy") > before) {
            te.Frames(1, kEnemyDt);  // the bounce's impulse is applied at the next step
            riseAfterBounce = PlayerBody()->velocity().y;
        }
    }
    ASSERT_TRUE(e->IsDead()) << "the landing missed the raccoon";
    EXPECT_EQ(e->gameObject()->GetComponent<EnemyHealth>()->m_CurrentHealth, 0);
    EXPECT_EQ(ev.Count("enemy"), 1);
    EXPECT_EQ(ev.Count("jump"), 2);  // its own jump and the bounce
    EXPECT_GT(riseAfterBounce, 1.0f);
    EXPECT_EQ(PlayerHealth()->m_CurrentHealth, 3) << "a clean landing is not a swipe";
    EXPECT_EQ(EnemyScene::Counter()->GetDefeatedEnemiesCount(), 1);
    EXPECT_FLOAT_EQ(e->gameObject()->GetComponent<CapsuleCollider>()->height(), 1.35f);
    EXPECT_EQ(rec.Effects("Sparks").size(), 1u);
    auto stars = rec.Effects("StunnedStars");
    ASSERT_EQ(stars.size(), 1u);
    EXPECT_TRUE(stars[0].object) << "the stars stay";
    EXPECT_EQ(stars[0].parent.Get(), e->transform().Find("EffectPoint"));
    EXPECT_EQ(rec.Sounds("L_BounceOnEnemy").size(), 1u);
    EXPECT_EQ(rec.Sounds("R_RacoonDamage").size(), 1u);
}

TEST(PlayerMeetsEnemy, ARaccoonSwipesAPlayerWhoStandsStillAndPushesItAway) {
    TestEngine te;
    Load(te, Json::array({RaccoonAt("Raccoon", {0, 0, 5}, 180.0f)}));
    EnemyAI* e = EnemyScene::Enemy("Raccoon");
    EnemyLog log(e);
    FeedbackRecorder rec;
    for (int f = 0; log.attack == 0 && f < 180; ++f) {
        Frame(te, 0.0f);
        rec.Scan();
    }
    ASSERT_EQ(log.attack, 1) << "the raccoon never reached the player";
    EXPECT_EQ(log.saw, 1);
    EXPECT_EQ(PlayerHealth()->m_CurrentHealth, 2);
    // Knocked away from the raccoon (towards -z) and up.
    Frame(te, 0.0f);
    rec.Scan();
    EXPECT_LT(PlayerBody()->velocity().z, -3.0f);
    EXPECT_GT(PlayerBody()->velocity().y, 2.0f);
    EXPECT_EQ(rec.Sounds("R_RacoonSpoted").size(), 1u);
    EXPECT_EQ(rec.Sounds("R_RacoonAttack").size(), 1u);
    EXPECT_EQ(rec.Sounds("E_FallLanded").size(), 1u) << "the hero's hurt sound";
}

TEST(PlayerMeetsEnemy, AHeroRunningAwayOutrunsTheChase) {
    TestEngine te;
    Load(te, Json::array({RaccoonAt("Raccoon", {0, 0, 5}, 180.0f)}));
    EnemyAI* e = EnemyScene::Enemy("Raccoon");
    EnemyLog log(e);
    auto gap = [&] { return glm::length(PlayerAt() - e->transform().position()); };
    const float start = gap();
    for (int i = 0; i < 60; ++i) Frame(te, -1.0f);
    const float after1s = gap();
    for (int i = 0; i < 60; ++i) Frame(te, -1.0f);
    EXPECT_EQ(log.saw, 1);
    EXPECT_GT(log.moving, 30) << "the raccoon did not chase";
    EXPECT_EQ(log.attack, 0);
    EXPECT_GT(after1s, start);
    EXPECT_GT(gap(), after1s + 2.0f) << "the raccoon kept up with a running hero";
    EXPECT_EQ(PlayerHealth()->m_CurrentHealth, 3);
}

TEST(PlayerMeetsEnemy, RunningIntoSpikesCostsAHitPointAndKnocksThePlayerBack) {
    TestEngine te;
    Load(te, Json::array({{{"template", "SpikeHazard"}, {"position", {0, 0, 4}}}}));
    // Run at it, and let go of the stick once hurt.
    bool knocked = false;
    for (int f = 1; f <= 120; ++f) {
        Frame(te, PlayerHealth()->m_CurrentHealth == 3 ? 1.0f : 0.0f);
        const Vec3 v = PlayerBody()->velocity();
        if (PlayerHealth()->m_CurrentHealth < 3 && v.z < -4.0f && v.y > 3.0f) knocked = true;
    }
    EXPECT_EQ(PlayerHealth()->m_CurrentHealth, 2);
    EXPECT_TRUE(knocked);
    EXPECT_LT(PlayerAt().z, 3.0f) << "the player ended up on the spikes";
}
