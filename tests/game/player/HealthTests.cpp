/*
 * Checks how Health takes a hit and how DealDamage delivers one. DealDamage.Attack first changes
 * the victim's Rigidbody velocity, then calls ReceiveDamage on its Health, which announces the
 * hit, lowers the hit points and runs Death when they are used up. The tests fix that order by
 * logging from listeners and from overriding subclasses. Pushes are read after one physics frame,
 * while the cancelling of upward speed is visible at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/DealDamage.h"
#include "game/player/Health.h"
#include "support/TestEngine.h"

namespace {
struct Creature {
    GameObject* go;
    Health* health;
    std::vector<std::string> events;
};

// The listeners hold a reference to the Creature, so it must stay where it is and outlive any
// event its Health raises.
void Watch(Creature& c) {
    c.health->m_OnReceiveDamage.AddListener([&c] { c.events.push_back("damage"); });
    c.health->m_OnDeath.AddListener([&c] { c.events.push_back("death"); });
}

void EmptyScene(TestEngine& te) {
    te->RegisterScene("Empty", Json::parse(R"({"objects":[]})"));
    te->LoadSceneNow("Empty");
}
}  // namespace

TEST(Health, MaxHealthIsCopiedWhenCreated) {
    TestEngine te;
    // Only the current hit points are authored; the maximum of 4 has to come from them.
    te->RegisterScene("H", Json::parse(R"({"objects":[{"name":"A","components":[{"type":"Health","m_CurrentHealth":4}]}]})"));
    ASSERT_TRUE(te->LoadSceneNow("H"));
    auto* h = FindGameObject("A")->GetComponent<Health>();
    EXPECT_EQ(h->m_MaxHealth, 4);
    EXPECT_FALSE(h->IsDead());
}

TEST(Health, ReceiveDamageCases) {
    struct Case {
        // Starting hit points. A hit of 5 on 3 ends at 0, not -2, and a hit of 0 is still
        // announced. The last case is dead with 2 points left, so it is the flag, not the count,
        // that stops the hit.
        int hp;
        bool dead;
        int damage;
        int hpAfter;
        std::vector<std::string> events;
    } cases[] = {
        {3, false, 5, 0, {"damage", "death"}},
        {3, false, 3, 0, {"damage", "death"}},
        {3, false, 1, 2, {"damage"}},
        {3, false, 0, 3, {"damage"}},
        {2, true, 1, 2, {}},  // the dead take no more hits
    };
    for (const Case& c : cases) {
        TestEngine te;
        EmptyScene(te);
        Creature cr{CreateGameObject("C"), nullptr, {}};
        cr.health = cr.go->AddComponent<Health>();
        cr.health->m_CurrentHealth = c.hp;
        cr.health->m_IsDead = c.dead;
        Watch(cr);
        cr.health->ReceiveDamage(c.damage, nullptr);
        EXPECT_EQ(cr.health->m_CurrentHealth, c.hpAfter) << c.hp << " hit for " << c.damage;
        EXPECT_EQ(cr.events, c.events) << c.hp << " hit for " << c.damage;
        EXPECT_EQ(cr.health->IsDead(), c.dead || c.hpAfter == 0);
    }
}

namespace {
// Stands in for PlayerHealth and EnemyHealth: records the hit points at each step.
struct RecordingHealth : Health {
    // Has to be set before the first killing hit, since Death writes through it without a check.
    std::vector<std::string>* log = nullptr;
    void Death() override {
        // Logged before the base version runs, so the entry holds the hit points as they were when
        // Death was entered.
        log->push_back("death@" + std::to_string(m_CurrentHealth));
        Health::Death();
    }
};
}  // namespace

TEST(Health, HitIsAnnouncedBeforeTheHitPointsDropAndTheOverridingDeathRuns) {
    TestEngine te;
    EmptyScene(te);
    auto* h = CreateGameObject("C")->AddComponent<RecordingHealth>();
    std::vector<std::string> log;
    h->log = &log;
    h->m_CurrentHealth = 3;
    // The listener reads the hit points at the moment of the event: still 3 here, then 3 - 5 = -2
    // inside Death, and 0 once ReceiveDamage has returned.
    h->m_OnReceiveDamage.AddListener([&] { log.push_back("damage@" + std::to_string(h->m_CurrentHealth)); });
    h->m_OnDeath.AddListener([&] { log.push_back("onDeath"); });
    h->ReceiveDamage(5, nullptr);
    // Death comes before the hit points are floored at 0.
    EXPECT_EQ(log, (std::vector<std::string>{"damage@3", "death@-2", "onDeath"}));
    EXPECT_EQ(h->m_CurrentHealth, 0);
    EXPECT_TRUE(h->IsDead());
}

namespace {
struct AttackRig {
    // Declared first so that the engine exists before the constructor makes objects in its scene.
    TestEngine te;
    GameObject* attacker;
    GameObject* victim;
    Rigidbody* body;
    Health* health;
    DealDamage* damage;
    AttackRig(Vec3 attackerAt, bool kinematic) {
        EmptyScene(te);
        attacker = CreateGameObject("Attacker");
        attacker->transform.SetPosition(attackerAt);
        damage = attacker->AddComponent<DealDamage>();
        victim = CreateGameObject("Victim");
        victim->transform.SetPosition(Vec3(0, 10, 0));
        body = victim->AddComponent<Rigidbody>();
        // With no gravity, a velocity read after a frame shows just the starting speed and the
        // push.
        body->useGravity = false;
        body->isKinematic = kinematic;
        victim->AddComponent<BoxCollider>();
        health = victim->AddComponent<Health>();
        health->m_CurrentHealth = 3;
        // Puts the victim's body into the physics world before a test sets its velocity or attacks
        // it.
        te.Frames(1, 0.02f);
    }
};
}  // namespace

TEST(DealDamage, PushHeightCancelsNoFallButAddsUpwardSpeed) {
    AttackRig r(Vec3(-5, 10, 0), false);
    // The fall is kept and the push added to it: -3 + 10 = 7.
    r.body->SetVelocity(Vec3(0, -3, 0));
    r.damage->Attack(r.victim, 1, 10.0f, 0.0f);
    r.te.Frames(1, 0.02f);
    EXPECT_NEAR(r.body->velocity().y, 7.0f, 1e-4f);
    EXPECT_EQ(r.health->m_CurrentHealth, 2);
}

TEST(DealDamage, UpwardSpeedIsCancelledBeforeThePushAndTheDamage) {
    AttackRig r(Vec3(-5, 10, 0), false);
    r.body->SetVelocity(Vec3(1, 4, 0));
    // A value the body never has, so the check below fails if the listener was not called.
    Vec3 seenByHit(-1.0f);
    DealDamage* seenDealer = nullptr;
    r.health->m_OnReceiveDamage.AddListener([&] { seenByHit = r.body->velocity(); });
    // Replaces the damage handling altogether: it stores the dealer and leaves the hit points
    // alone.
    struct DealerProbe : Health {
        DealDamage** out;
        void ReceiveDamage(int, DealDamage* d) override { *out = d; }
    };
    // Damage 0 still raises the event, which lets the listener see the velocity at the time of the
    // hit.
    r.damage->Attack(r.victim, 0, 0.0f, 0.0f);
    // Read with no frame in between: the upward 4 is removed from the velocity directly, and the
    // sideways 1 stays.
    EXPECT_EQ(r.body->velocity(), Vec3(1, 0, 0));
    EXPECT_EQ(seenByHit, Vec3(1, 0, 0)) << "the knock-back comes first";
    // The victim's Health is told who hit it.
    Destroy(r.health);
    // Lets the removal finish, so the next Attack finds the probe and not the old Health.
    r.te.Frames(1, 0.02f);
    auto* probe = r.victim->AddComponent<DealerProbe>();
    probe->out = &seenDealer;
    r.damage->Attack(r.victim, 1, 0.0f, 0.0f);
    EXPECT_EQ(seenDealer, r.damage);
}

TEST(DealDamage, PushForceAwayFromAttackerTiltedByPushHeight) {
    AttackRig r(Vec3(-4, 10, 0), false);  // level with the victim, 4 units to its left
    r.damage->Attack(r.victim, 1, 2.0f, 8.0f);
    r.te.Frames(1, 0.02f);
    // The height tilts the direction by 2 * 0.05 = 0.1 and is also added as upward speed: (4, 0.1,
    // 0) scaled to length 8 is about (8.0, 0.2, 0), and with the extra 2 the result is about (8.0,
    // 2.2, 0).
    Vec3 push = math::Normalized(Vec3(4.0f, 2.0f * 0.05f, 0.0f)) * 8.0f + Vec3(0, 2.0f, 0);
    Vec3 v = r.body->velocity();
    EXPECT_NEAR(v.x, push.x, 1e-4f);
    EXPECT_NEAR(v.y, push.y, 1e-4f);
    EXPECT_NEAR(v.z, 0.0f, 1e-5f);
}

TEST(DealDamage, KinematicVictimIsNotPushedButStillHurt) {
    AttackRig r(Vec3(-4, 10, 0), true);
    Vec3 before = r.victim->transform.position();
    r.damage->Attack(r.victim, 2, 5.0f, 8.0f);
    r.te.Frames(3, 0.02f);
    EXPECT_EQ(r.victim->transform.position(), before);
    EXPECT_EQ(r.health->m_CurrentHealth, 1);
}

TEST(DealDamage, KillingHitAlsoPushesAndOneArgumentAttackUsesTheFields) {
    AttackRig r(Vec3(-4, 10, 0), false);
    // Equal to the victim's hit points, so this single hit kills, and the push must still arrive.
    r.damage->m_Damage = 3;
    r.damage->m_PushForce = 5.0f;
    r.damage->Attack(r.victim);
    r.te.Frames(1, 0.02f);
    EXPECT_TRUE(r.health->IsDead());
    EXPECT_NEAR(r.body->velocity().x, 5.0f, 1e-4f);
}

TEST(DealDamage, VictimWithoutBodyOrHealthIsLeftAlone) {
    TestEngine te;
    EmptyScene(te);
    auto* attacker = CreateGameObject("Attacker")->AddComponent<DealDamage>();
    // Has neither a Rigidbody nor a Health, so both halves of Attack have nothing to act on. The
    // null victim below must likewise be ignored.
    GameObject* rock = CreateGameObject("Rock");
    attacker->Attack(rock, 5, 1, 1);
    attacker->Attack(nullptr, 5, 1, 1);
    EXPECT_EQ(rock->transform.position(), Vec3(0.0f));
}
