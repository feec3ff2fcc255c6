// The hero's health: what a hit does to its control and to the health bar,
// its death into the fail flow, and its return after a continue.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Image.h"
#include "game/flow/LevelFlowWorld.h"
#include "game/enemies/EnemyAI.h"
#include "game/flow/LevelFailManager.h"
#include "game/player/PlayerHealth.h"
#include "game/ui/DialogHealthHud.h"

using flow_test::World;

namespace {
PlayerHealth* Hero() { return World::Player()->gameObject()->GetComponent<PlayerHealth>(); }
float Bar() { return DialogHealthHud::GetInstance()->m_Progress->fillAmount; }
struct Counts {
    int hurt = 0, deaths = 0;
    explicit Counts(PlayerHealth* h) {
        h->m_OnReceiveDamage.AddListener([this] { ++hurt; });
        h->m_OnDeath.AddListener([this] { ++deaths; });
    }
};
}  // namespace

TEST(PlayerHealth, AHitTakesHitPointsRedrawsTheBarAndTakesControlAwayUntilTheHeroLands) {
    // A damage volume's blows (no dealer), on a hero standing on the ground.
    struct Case {
        int damage;
        int left;
        bool dead;
    } cases[] = {{0, 3, false}, {1, 2, false}, {3, 0, true}, {5, 0, true}};
    for (const Case& c : cases) {
        World w;
        ASSERT_TRUE(w.ok);
        PlayerHealth* h = Hero();
        Counts counts(h);
        h->ReceiveDamage(c.damage, nullptr);
        EXPECT_EQ(counts.hurt, 1) << c.damage;
        EXPECT_EQ(counts.deaths, c.dead ? 1 : 0) << c.damage;
        EXPECT_EQ(h->m_CurrentHealth, c.left) << c.damage;
        EXPECT_EQ(h->IsDead(), c.dead) << c.damage;
        EXPECT_FLOAT_EQ(Bar(), c.left / 3.0f) << c.damage;
        // Control is off for the 0.2 s grace, then back at the first ground
        // test that finds ground (the hero never left it).
        EXPECT_TRUE(World::Player()->m_DisabledMovement) << c.damage;
        w.Step(11);
        EXPECT_TRUE(World::Player()->m_DisabledMovement) << c.damage;
        w.Step(2);
        EXPECT_FALSE(World::Player()->m_DisabledMovement) << c.damage;
        // A death asks for the fail dialog: it comes behind the fade.
        w.Seconds(0.7f);
        EXPECT_EQ(SceneManager::IsSceneLoaded("LevelFail"), c.dead) << c.damage;
    }
}

TEST(PlayerHealth, AKnockBackRunsItsCourseWithTheStickHeldAndControlReturnsOnLanding) {
    World w;
    ASSERT_TRUE(w.ok);
    w.Uncover();
    Input::SetDeviceAxis("Vertical", 1.0f);  // at the spikes, and held all along
    int f = 0;
    while (Hero()->m_CurrentHealth == 3 && f++ < 300) w.Step(1);
    ASSERT_EQ(Hero()->m_CurrentHealth, 2);
    PlayerMove* pm = World::Player();
    EXPECT_TRUE(pm->m_DisabledMovement);
    int air = 0, landedAt = -1;
    bool leftGround = false;
    for (int i = 0; i < 300 && landedAt < 0; ++i) {
        w.Step(1);
        const bool grounded = pm->grounded;
        leftGround = leftGround || !grounded;
        if (pm->m_DisabledMovement) {
            ++air;
            // Thrown back against the stick: nothing steers it.
            EXPECT_EQ(pm->direction, Vec3(0.0f)) << i;
            EXPECT_LT(pm->m_RigidBody->velocity().z, 0.0f) << "still flying back, frame " << i;
        } else {
            landedAt = i;
            EXPECT_TRUE(grounded) << "control returns with the ground under it";
        }
    }
    EXPECT_TRUE(leftGround);
    EXPECT_GT(air, 30) << "the whole flight, not only the grace";
    ASSERT_GE(landedAt, 0);
    // The held stick drives it again at once.
    w.Step(10);
    EXPECT_GT(pm->m_RigidBody->velocity().z, 1.0f);
    Input::SetDeviceAxis("Vertical", 0.0f);
}

TEST(PlayerHealth, HitsWhileDeadChangeNoHitPointsButStillTakeControlAndRedraw) {
    World w;
    ASSERT_TRUE(w.ok);
    PlayerHealth* h = Hero();
    h->ReceiveDamage(3, nullptr);
    ASSERT_TRUE(h->IsDead());
    w.Seconds(0.5f);
    World::Player()->m_DisabledMovement = false;
    DialogHealthHud::GetInstance()->m_Progress->fillAmount = 0.9f;
    Counts counts(h);
    h->ReceiveDamage(1, nullptr);
    EXPECT_EQ(counts.hurt, 0);
    EXPECT_EQ(counts.deaths, 0);
    EXPECT_EQ(h->m_CurrentHealth, 0);
    EXPECT_TRUE(World::Player()->m_DisabledMovement);
    EXPECT_FLOAT_EQ(Bar(), 0.0f) << "redrawn";
}

TEST(PlayerHealth, RecoveringGivesHalfTheMaximumInWholeHitPoints) {
    struct Case {
        int max;
        int back;
    } cases[] = {{4, 2}, {5, 2}, {3, 1}, {1, 0}};
    for (const Case& c : cases) {
        World w(AdFill::Fill, Json::array(), 3, std::to_string(c.max));
        ASSERT_TRUE(w.ok);
        PlayerHealth* h = Hero();
        ASSERT_EQ(h->m_MaxHealth, c.max);
        h->ReceiveDamage(c.max, nullptr);
        ASSERT_TRUE(h->IsDead());
        h->RecoverFromFail();
        EXPECT_FALSE(h->IsDead()) << c.max;
        EXPECT_EQ(h->m_CurrentHealth, c.back) << c.max;
        EXPECT_FLOAT_EQ(Bar(), static_cast<float>(c.back) / c.max) << c.max;
        // With nothing left, the next blow, even one of no damage, ends it.
        Counts counts(h);
        h->ReceiveDamage(c.back == 0 ? 0 : c.back, nullptr);
        EXPECT_TRUE(h->IsDead()) << c.max;
        EXPECT_EQ(counts.deaths, 1) << c.max;
    }
}

TEST(PlayerHealth, ARaccoonsBlowMakesItTheLastAttackerAndAHazardsOrAVolumesDoesNot) {
    World w(AdFill::Fill, Json::array({{{"template", "Enemy"}, {"name", "Raccoon"}, {"position", {-20, 0.5, 20}}}}));
    ASSERT_TRUE(w.ok);
    LevelFailManager* fail = LevelFailManager::GetInstance();
    EXPECT_EQ(fail->m_LastAttacker.Get(), nullptr) << "none at the start";
    GameObject* hero = World::Player()->gameObject();
    World::Find("Raccoon")->GetComponent<DealDamage>()->Attack(hero, 0, 0, 0);
    EnemyAI* raccoon = World::Find("Raccoon")->GetComponent<EnemyAI>();
    EXPECT_EQ(fail->m_LastAttacker.Get(), raccoon);
    // The spikes deal through their own DealDamage, but they have no mind.
    World::Find("Spikes")->GetComponent<DealDamage>()->Attack(hero, 0, 0, 0);
    Hero()->ReceiveDamage(0, nullptr);
    EXPECT_EQ(fail->m_LastAttacker.Get(), raccoon);
}
