// A hit enemy: sparks while it lives, then its death (counter, collider,
// animation, sound) and the dizzy stars that stay; a dead enemy hit again.
#include <gtest/gtest.h>

#include <string>

#include "EnemyScene.h"
#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/ui/Text.h"
#include "game/enemies/EnemyHealth.h"
#include "game/player/DealDamage.h"

namespace {
EnemyHealth* HealthOf(EnemyAI* e) { return e->gameObject()->GetComponent<EnemyHealth>(); }
Animator* Model(EnemyAI* e) { return e->transform().Find("Model")->gameObject()->GetComponent<Animator>(); }
// The player's bounce: one hit point, no push.
void Bounce(EnemyAI* e) {
    FindGameObject("StandIn")->GetComponent<DealDamage>()->Attack(e->gameObject(), 1, 0.0f, 0.0f);
}
int StarsOn(Transform& point) {
    int n = 0;
    for (Transform* c : point.children())
        if (c->gameObject()->name == "StunnedStars" && !c->gameObject()->IsDestroying()) ++n;
    return n;
}
int SparksNow() {
    int n = 0;
    for (ParticleSystem* p : FindObjectsOfType<ParticleSystem>())
        if (p->gameObject()->name == "Sparks") ++n;
    return n;
}
}  // namespace

TEST(EnemyHealth, ABounceKillsWithSparksThenTellsEveryoneThenStarsStay) {
    EnemyScene s(Json::array({RaccoonAt("Raccoon", {0, 0, 0}), StandIn({0, 1, -20})}));
    EnemyAI* e = EnemyScene::Enemy("Raccoon");
    EnemyHealth* h = HealthOf(e);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->m_CurrentHealth, 1);
    Transform& point = *e->transform().Find("EffectPoint");
    s.Frames(2);
    DialogEnemiesHud* counter = EnemyScene::Counter();
    ASSERT_EQ(counter->GetLevelEnemiesCount(), 1);

    // The test listens last: by then the counter, the collider, the
    // animation and the sound have had the death, and no stars are there.
    int deaths = 0;
    auto* capsule = e->gameObject()->GetComponent<CapsuleCollider>();
    h->m_OnDeath.AddListener([&] {
        ++deaths;
        EXPECT_EQ(counter->GetDefeatedEnemiesCount(), 1);
        EXPECT_FLOAT_EQ(capsule->height(), 1.35f);
        EXPECT_EQ(capsule->center(), Vec3(0.0f, 0.175f, 0.0f));
        EXPECT_TRUE(Model(e)->GetBool("Die"));
        EXPECT_EQ(StarsOn(point), 0);
    });
    Bounce(e);
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(e->IsDead());
    EXPECT_EQ(h->m_CurrentHealth, 0);
    EXPECT_EQ(counter->GetDefeatedEnemiesCount(), 1);
    EXPECT_FLOAT_EQ(counter->GetDefeatedEnemiesPercent(), 1.0f);
    EXPECT_EQ(FindGameObject("Hud/Panel/Count")->GetComponent<Text>()->text, "1/1");
    // Sparks at the effect point; stars on it, at its origin.
    GameObject* sparks = FindGameObject("Sparks");
    ASSERT_NE(sparks, nullptr);
    EXPECT_LT(glm::length(sparks->transform.position() - point.position()), 1e-4f);
    ASSERT_EQ(StarsOn(point), 1);
    EXPECT_EQ(point.GetChild(0)->localPosition(), Vec3(0.0f));

    s.Frames(1);
    EXPECT_TRUE(Model(e)->CurrentStateName() == "Die" || Model(e)->NextStateName() == "Die");
    EXPECT_EQ(s.rec.Sounds("R_RacoonDamage").size(), 1u);
    // Sparks go after 2 s; the stars stay.
    s.Frames(110);
    EXPECT_EQ(SparksNow(), 1);
    s.Frames(20);
    EXPECT_EQ(SparksNow(), 0);
    s.Frames(300);
    EXPECT_EQ(StarsOn(point), 1);

    // It never chases again, even with the player right in front of it.
    EnemyLog log(e);
    EnemyScene::Place({0, 1, 2});
    s.Frames(120);
    EXPECT_EQ(log.saw + log.moving + log.attack, 0);
    EXPECT_EQ(log.idle, 120);
}

TEST(EnemyHealth, ADeadEnemyHitAgainOnlyGetsMoreStars) {
    EnemyScene s(Json::array({RaccoonAt("Raccoon", {0, 0, 0}), StandIn({0, 1, -20})}));
    EnemyAI* e = EnemyScene::Enemy("Raccoon");
    EnemyHealth* h = HealthOf(e);
    Transform& point = *e->transform().Find("EffectPoint");
    s.Frames(2);
    Bounce(e);
    s.Frames(150);  // the first sparks are gone
    ASSERT_EQ(SparksNow(), 0);
    int deaths = 0, hits = 0;
    h->m_OnDeath.AddListener([&] { ++deaths; });
    h->m_OnReceiveDamage.AddListener([&] { ++hits; });

    Bounce(e);
    EXPECT_EQ(SparksNow(), 0);
    EXPECT_EQ(h->m_CurrentHealth, 0);
    EXPECT_EQ(deaths + hits, 0);
    EXPECT_EQ(StarsOn(point), 2);
    EXPECT_EQ(EnemyScene::Counter()->GetDefeatedEnemiesCount(), 1);
    s.Frames(1);
    EXPECT_EQ(s.rec.Sounds("R_RacoonDamage").size(), 1u);
}

TEST(EnemyHealth, TwoHitPointsTakeTwoBouncesEachWithSparks) {
    EnemyScene s(
        Json::array({RaccoonAt("Raccoon", {0, 0, 0}, 0.0f,
                               {{"components", {{{"type", "EnemyHealth"}, {"m_CurrentHealth", 2}}}}}),
                     StandIn({0, 1, -20})}));
    EnemyAI* e = EnemyScene::Enemy("Raccoon");
    Transform& point = *e->transform().Find("EffectPoint");
    s.Frames(2);
    Bounce(e);
    EXPECT_FALSE(e->IsDead());
    EXPECT_EQ(SparksNow(), 1);
    EXPECT_EQ(StarsOn(point), 0);
    EXPECT_EQ(EnemyScene::Counter()->GetDefeatedEnemiesCount(), 0);
    s.Frames(1);
    Bounce(e);
    EXPECT_TRUE(e->IsDead());
    s.Frames(1);
    EXPECT_EQ(s.rec.Effects("Sparks").size(), 2u);
    EXPECT_EQ(StarsOn(point), 1);
    EXPECT_EQ(EnemyScene::Counter()->GetDefeatedEnemiesCount(), 1);
}
