/*
 * Puts a player into small built scenes and checks how it steers, jumps, finds ground, bounces on
 * enemies, rides platforms, slides and stops. A test loads its scene, usually lets the player
 * settle, sets the stick or a button, runs frames and then reads the body, the player's fields or
 * the logged events. The stick is read in the frame update and drives the body in a later physics
 * step, so the order and number of frames matter. Default frames last 1/60 s against steps of 0.02
 * s; where steps must be counted, frames of 0.02 s are used so that one frame holds one step.
 */
#include <gtest/gtest.h>

#include "engine/core/Json.h"
#include "PlayerTestSupport.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"
#include "game/level/MovingPlatform.h"
#include "game/player/CharacterMotor.h"
#include "game/player/Health.h"

namespace {
constexpr float kDt = 1.0f / 60.0f;

// Lets the player settle on the ground, then holds the device axes.
void Settle(TestEngine& te) { te.Frames(30); }
// Sets both axes of the stick. The values stay until they are set again, and they may exceed 1:
// the tests use 100 for a stick pushed to its full radius.
void Hold(float h, float v) {
    Input::SetDeviceAxis("Horizontal", h);
    Input::SetDeviceAxis("Vertical", v);
}
// Drops the vertical part, so that falling or settling does not count as running speed.
Vec3 Horizontal(Vec3 v) { return Vec3(v.x, 0.0f, v.z); }
}  // namespace

TEST(PlayerMove, CreationTakesCheckersCameraAndHalfHeight) {
    TestEngine te;
    LoadPlayerScene(te, Vec3(0, 1, 0));
    PlayerMove* pm = PlayerMove::GetInstance();
    ASSERT_NE(pm, nullptr);
    // Asserted before the list is indexed below. The names at both ends pin the order of the
    // checkers, with the centre one first.
    ASSERT_EQ(pm->floorCheckers.size(), 5u);
    EXPECT_EQ(pm->floorCheckers[0]->gameObject()->name, "Centre");
    EXPECT_EQ(pm->floorCheckers[4]->gameObject()->name, "Right");
    // The pivot sits in the middle of the capsule, so a player standing on ground at 0 has its
    // pivot at height 1.
    EXPECT_FLOAT_EQ(pm->m_DistanceFromPivotToGround, 1.0f);
    ASSERT_TRUE(pm->m_Camera);
    EXPECT_EQ(pm->m_Camera->gameObject()->name, "Main Camera");
    EXPECT_TRUE(pm->m_Motor && pm->m_RigidBody && pm->m_Damage && pm->m_Health);
    EXPECT_EQ(pm->moveDirection, Vec3(0, 1, 0)) << "aims where it stands until the stick is read";
}

TEST(PlayerMove, StandsStillWithoutInputAndNeverJumpsByItself) {
    TestEngine te;
    LoadPlayerScene(te, Vec3(3, 1, -2));
    // Attached before the first frame runs, since the first ground contact is one of the events
    // counted below.
    EventLog log(PlayerMove::GetInstance());
    te.Seconds(1.0);
    Vec3 p = PlayerMove::GetInstance()->transform().position();
    EXPECT_NEAR(p.x, 3.0f, 1e-3f);
    EXPECT_NEAR(p.z, -2.0f, 1e-3f);
    EXPECT_EQ(log.Count("jump"), 0);
    EXPECT_EQ(log.Count("land"), 1) << "the first ground contact is a landing";
    EXPECT_TRUE(PlayerMove::GetInstance()->grounded);
}

// Compares three stick lengths around the stop distance: 0.5 must turn the player without moving
// it, while 0.8 and 100 must do both.
TEST(PlayerMove, StickLengthAtOrBelowStopDistanceOnlyTurns) {
    struct Case {
        float length;
        bool moves;
    } cases[] = {{0.5f, false}, {0.8f, true}, {100.0f, true}};
    float speeds[3] = {};
    for (int i = 0; i < 3; ++i) {
        TestEngine te;
        LoadPlayerScene(te, Vec3(0, 1, 0));
        // Frames as long as a physics step keep the count exact, so that all three cases are
        // measured after the same single driven step.
        te.Frames(30, 0.02f);
        Hold(cases[i].length, 0.0f);
        te.Frames(2, 0.02f);  // the first frame reads the stick, the next step drives
        speeds[i] = glm::length(Horizontal(PlayerBody()->velocity()));
        if (cases[i].moves) {
            EXPECT_GT(speeds[i], 0.5f) << cases[i].length;
        } else {
            EXPECT_LT(speeds[i], 1e-4f) << cases[i].length;
        }
        te.Frames(20, 0.02f);
        float yaw = math::EulerAngles(PlayerBody()->rotation()).y;
        // The stick points along +x, a yaw of 90. More than 30 degrees after these frames shows
        // the turn is under way without fixing its speed.
        EXPECT_GT(yaw, 30.0f) << "turns towards the stick at length " << cases[i].length;
    }
    // Exact equality is intended: the drive does not grow with the stick's length, so both runs go
    // through the same arithmetic.
    EXPECT_EQ(speeds[1], speeds[2]) << "any drive beyond the stop distance is the full acceleration";
}

TEST(PlayerMove, ShortStickKeepsDrivingAtFullAccelerationWhileRunning) {
    // At 60 frames a second against 50 steps the transform shows a pose
    // between steps, behind the running body; the target must still lie the
    // stick's length ahead of where the motor measures from.
    const float lengths[2] = {0.8f, 100.0f};
    float speeds[2] = {};
    for (int i = 0; i < 2; ++i) {
        TestEngine te;
        LoadPlayerScene(te, Vec3(0, 1, 0));
        Settle(te);
        PlayerMove* pm = PlayerMove::GetInstance();
        Hold(0.0f, lengths[i]);
        te.Frames(60);
        speeds[i] = glm::length(Horizontal(PlayerBody()->velocity()));
        // If the target were laid from the lagging transform, the distance would fall short of 0.8
        // while running and could drop to the stop distance, which would cut the drive.
        EXPECT_NEAR(pm->m_Motor->m_DisatanceToTarget, lengths[i], 1e-3f);
    }
    // Makes sure both runs have got near top speed, where a lagging target would show the most.
    EXPECT_GT(speeds[1], 8.5f);
    EXPECT_NEAR(speeds[0], speeds[1], 1e-3f) << "a stick of 0.8 runs exactly as the full radius does";
}

TEST(PlayerMove, TargetFollowsATeleportMadeBeforeTheFrameUpdate) {
    TestEngine te;
    LoadPlayerScene(te, Vec3(0, 1, 0));
    Settle(te);
    PlayerMove* pm = PlayerMove::GetInstance();
    Hold(0.0f, 0.8f);
    te.Frames(1);
    pm->transform().SetPosition(Vec3(5, 1, 5));  // the body follows at the next step
    // Called by hand, so that no physics step comes between the teleport and the update. The
    // transform already has the new place while the body is still at the old one, and the target
    // must be 5 + 0.8 = 5.8 along z.
    pm->OnFrame();
    EXPECT_NEAR(glm::length(pm->moveDirection - Vec3(5, 1, 5.8f)), 0.0f, 1e-4f);
}

// The stick is pushed up in each case and only the camera differs. The two cases at yaw 90 share
// one expected direction, so a pitch of 70 must not bend or weaken the steering.
TEST(PlayerMove, SteeringFollowsTheCameraHeadingNotItsPitch) {
    struct Case {
        float yaw, pitch;
        Vec3 expected;
    } cases[] = {
        {0.0f, 20.0f, {0, 0, 1}},
        {90.0f, 20.0f, {1, 0, 0}},
        {90.0f, 70.0f, {1, 0, 0}},
        {-90.0f, 0.0f, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        TestEngine te;
        LoadPlayerScene(te, Vec3(0, 1, 0), c.yaw, c.pitch);
        Settle(te);
        Hold(0.0f, 1.0f);  // stick pushed up
        te.Frames(30);
        Vec3 dir = math::Normalized(Horizontal(PlayerBody()->velocity()));
        // A dot product above 0.999 allows about 2.5 degrees between the two directions.
        EXPECT_GT(glm::dot(dir, c.expected), 0.999f) << "yaw " << c.yaw << " pitch " << c.pitch;
    }
}

namespace {
// Drops the player from a height and reports the frame of the first frame
// update after the ground test found ground.
int LandingFrame(float height, int pressAt, EventLog** logOut, TestEngine& te) {
    LoadPlayerScene(te, Vec3(0, height, 0));
    PlayerMove* pm = PlayerMove::GetInstance();
    // The log has to outlive this call, because the caller reads it afterwards. The next call
    // deletes it, so the pointer handed out is good only until then.
    static EventLog* log = nullptr;
    delete log;
    log = new EventLog(pm);
    *logOut = log;
    int landed = -1;
    for (int f = 1; f <= 200; ++f) {
        // Pressed before frame f runs, so that this frame reads it. Frames count from 1, and a
        // pressAt of -1 therefore means no press at all.
        if (f == pressAt) Input::PressDeviceButton("Jump");
        te.Frames(1);
        // Keeps the first frame with ground and goes on to frame 200, so that a jump or landing
        // after it is logged too. The result stays -1 if no ground is found.
        if (landed < 0 && pm->grounded) landed = f;
    }
    return landed;
}
}  // namespace

TEST(PlayerMove, JumpPressedShortlyBeforeLandingIsHonoured) {
    EventLog* log = nullptr;
    int landing;
    {
        // A first drop without a press measures the landing frame, and the cases below place their
        // press relative to it. The block ends this engine before the next one starts.
        TestEngine te;
        landing = LandingFrame(6.0f, -1, &log, te);
        // Ensures that a press 12 frames early still falls well inside the drop.
        ASSERT_GT(landing, 40);
        EXPECT_EQ(log->Count("jump"), 0);
    }
    struct Case {
        int framesEarly;
        int jumps;
    } cases[] = {{6, 1}, {12, 0}};  // 0.1 s and 0.2 s before landing
    for (const Case& c : cases) {
        TestEngine te;
        int f = LandingFrame(6.0f, landing - c.framesEarly, &log, te);
        // The press must not change the fall itself. Otherwise the distance in frames between
        // press and landing would not be what the case says.
        EXPECT_EQ(f, landing);
        EXPECT_EQ(log->Count("jump"), c.jumps) << c.framesEarly << " frames early";
        if (c.jumps) {
            EXPECT_EQ(log->events[0], "land") << "lands first, then jumps";
        }
    }
}

// The second press comes two frames after the first, about 0.03 s. The rays still find ground
// then, so the guard is what holds back the second jump.
TEST(PlayerMove, ReJumpGuardDropsASecondPressWithinATenthOfASecond) {
    TestEngine te;
    LoadPlayerScene(te, Vec3(0, 1, 0));
    PlayerMove* pm = PlayerMove::GetInstance();
    Settle(te);
    EventLog log(pm);
    Input::PressDeviceButton("Jump");
    te.Frames(1);
    ASSERT_EQ(log.Count("jump"), 1);
    te.Frames(1);
    ASSERT_TRUE(pm->grounded) << "still within ray reach of the ground";
    Input::PressDeviceButton("Jump");
    te.Frames(1);
    EXPECT_EQ(log.Count("jump"), 1);
    // A stored press would be honoured at the next landing, and the dropped one would come back as
    // an unwanted jump.
    EXPECT_FLOAT_EQ(pm->airPressTime, 0.0f) << "a press on the ground is not stored";
}

TEST(PlayerMove, NoJumpFromSteepGroundAndThePressIsNotStored) {
    TestEngine te;
    Json ramp = Json::array({{{"name", "Steep"},
                              {"position", {0, 2, 0}},
                              {"rotation", {-45, 0, 0}},
                              {"components", {{{"type", "BoxCollider"}, {"size", {6, 0.5, 8}}}}}}});
    LoadPlayerScene(te, Vec3(0, 4, 0), 0, 20, ramp);
    PlayerMove* pm = PlayerMove::GetInstance();
    EventLog log(pm);
    // Runs until the ramp is first touched, for at most 2 s, and stops there before the player
    // slides away.
    for (int i = 0; i < 120 && !pm->grounded; ++i) te.Frames(1);
    ASSERT_TRUE(pm->grounded);
    // Confirms the premise: the refusal below is due to the slope and not to missing ground.
    ASSERT_NEAR(pm->slope, 45.0f, 0.5f);
    Input::PressDeviceButton("Jump");
    te.Frames(1);
    EXPECT_EQ(log.Count("jump"), 0);
    // As on flat ground, a refused press must not wait for the next landing, where it would turn
    // into a jump.
    EXPECT_FLOAT_EQ(pm->airPressTime, 0.0f);
}

TEST(PlayerMove, JumpDropsVerticalSpeedKeepsHorizontalAndGivesTheFullImpulse) {
    TestEngine te;
    LoadPlayerScene(te, Vec3(0, 5, 0));
    te.Frames(10);
    PlayerMove* pm = PlayerMove::GetInstance();
    Rigidbody* rb = PlayerBody();
    // Falling at 4 while moving sideways. The jump must cancel the fall, or it would rise less the
    // faster the player was falling, and keep the other two parts.
    rb->SetVelocity(Vec3(3, -4, 1));
    pm->Jump(pm->jumpForce);
    // Read straight after the call: the vertical speed is already 0, while the impulse takes
    // effect in the next physics step.
    EXPECT_EQ(rb->velocity(), Vec3(3, 0, 1));
    EXPECT_FLOAT_EQ(pm->airPressTime, 0.0f);
    EXPECT_FLOAT_EQ(pm->jumpedTime, static_cast<float>(Time::time()));
    float g = rb->mass > 0 ? 9.81f : 0.0f;
    te.Frames(1, 0.02f);
    // One step later the speed is the impulse of 13 divided by the mass, less one step of gravity,
    // 9.81 * 0.02 = 0.196.
    EXPECT_NEAR(rb->velocity().y, 13.0f / rb->mass - g * 0.02f, 0.05f);
}

TEST(PlayerMove, EnemyBounceRaisesJumpThenEnemyHitThenLanding) {
    TestEngine te;
    Json enemy = Json::array({{{"name", "Enemy"},
                               {"tag", "Enemy"},
                               {"position", {0, 0.75, 0}},
                               {"components",
                                {{{"type", "BoxCollider"}, {"size", {2, 1.5, 2}}},
                                 {{"type", "Health"}, {"m_CurrentHealth", 3}}}}}});
    LoadPlayerScene(te, Vec3(0, 5, 0), 0, 20, enemy);
    PlayerMove* pm = PlayerMove::GetInstance();
    EventLog log(pm);
    Health* h = FindGameObject("Enemy")->GetComponent<Health>();
    // Stops at the first event, so the speed read below is that of the bounce before gravity has
    // worn it down.
    for (int i = 0; i < 120 && log.events.empty(); ++i) te.Frames(1);
    // The three events come from one contact. Listeners may rely on this order, with the jump
    // first and the landing last.
    ASSERT_EQ(log.events, (std::vector<std::string>{"jump", "enemy", "land"}));
    EXPECT_EQ(h->m_CurrentHealth, 2);
    EXPECT_NEAR(PlayerBody()->velocity().y, 6.5f / PlayerBody()->mass - 9.81f * 0.02f, 0.02f)
        << "half the jump impulse";
}

// Each case removes one condition of a bounce: a living enemy, a falling player, or a Health to
// hit. The enemy must then act as plain ground, without events or damage.
TEST(PlayerMove, EnemyThatCannotBeBouncedStillCountsAsGround) {
    struct Case {
        const char* what;
        bool withHealth;
        bool dead;
        float fallSpeed;
    } cases[] = {
        {"dead enemy", true, true, -3.0f},
        {"not falling", true, false, 0.0f},
        {"enemy without Health", false, false, -3.0f},
    };
    for (const Case& c : cases) {
        TestEngine te;
        Json comps = Json::array({{{"type", "BoxCollider"}, {"size", {2, 1.5, 2}}}});
        if (c.withHealth) comps.push_back({{"type", "Health"}, {"m_CurrentHealth", 3}, {"m_IsDead", c.dead}});
        Json enemy = Json::array(
            {{{"name", "Enemy"}, {"tag", "Enemy"}, {"position", {0, 0.75, 0}}, {"components", comps}}});
        // Feet 0.1 above the enemy's top: within ray reach.
        LoadPlayerScene(te, Vec3(0, 2.6f, 0), 0, 20, enemy);
        PlayerMove* pm = PlayerMove::GetInstance();
        te.Frames(1);
        // Attached after the setup frame, so that events from that frame are not counted against
        // the direct call below.
        EventLog log(pm);
        // With gravity off and the speed set by hand, the player falls exactly as the case says
        // when the ground test runs.
        pm->m_RigidBody->useGravity = false;
        pm->m_RigidBody->SetVelocity(Vec3(0, c.fallSpeed, 0));
        // The ground test is called directly and not from a physics step, so the clock is marked
        // as being in one. The mark is cleared right after the call, before other code reads it.
        Time::Current().inFixedStep = true;
        bool ground = pm->IsGrounded();
        Time::Current().inFixedStep = false;
        EXPECT_TRUE(ground) << c.what;
        EXPECT_EQ(log.Count("jump"), 0) << c.what;
        EXPECT_EQ(log.Count("enemy"), 0) << c.what;
        if (c.withHealth) {
            EXPECT_EQ(FindGameObject("Enemy")->GetComponent<Health>()->m_CurrentHealth, 3);
        }
    }
}

// The volume fills heights 0 to 0.1 over the floor, so the rays meet it first. The nearest hit
// decides: a trigger is no ground, and the test does not look past it to the floor.
TEST(PlayerMove, TriggerInTheRayHidesTheGroundBehindIt) {
    TestEngine te;
    Json trigger = Json::array({{{"name", "Volume"},
                                 {"position", {0, 0.05, 0}},
                                 {"components", {{{"type", "BoxCollider"}, {"size", {4, 0.1, 4}}, {"isTrigger", true}}}}}});
    LoadPlayerScene(te, Vec3(0, 1, 0), 0, 20, trigger);
    te.Frames(30);
    EXPECT_FALSE(PlayerMove::GetInstance()->grounded);
}

TEST(PlayerMove, PlatformCarryTakesTheHorizontalVelocityAndRaisesTheLimit) {
    TestEngine te;
    Json platform = Json::array({{{"name", "Lift"},
                                  {"tag", "MovingPlatform"},
                                  {"position", {0, 5, 0}},
                                  {"components",
                                   {{{"type", "Rigidbody"}, {"useGravity", false}},
                                    {{"type", "BoxCollider"}, {"size", {3, 0.4, 3}}}}}}});
    // The player starts well away from the lift, so the carry comes from the hand-made hit below
    // and not from touching it.
    LoadPlayerScene(te, Vec3(0, 10, 8), 0, 20, platform);
    te.Frames(1, 0.02f);
    PlayerMove* pm = PlayerMove::GetInstance();
    Rigidbody* rb = PlayerBody();
    rb->useGravity = false;
    rb->SetVelocity(Vec3(0.0f));
    auto* lift = FindGameObject("Lift");
    lift->GetComponent<Rigidbody>()->SetVelocity(Vec3(2, 1, 0));
    // Filled in by hand, so that the platform rule can be tested without a real ray.
    RaycastHit hit;
    hit.collider = lift->GetComponent<Collider>();
    hit.rigidbody = lift->GetComponent<Rigidbody>();
    hit.transform = &lift->transform;
    pm->ProcessMovingPlatform(hit);
    // The lift moves by (2, 1, 0) and its upward part is dropped. Carrying that as well would push
    // the player off a rising platform.
    EXPECT_EQ(pm->movingObjSpeed, Vec3(2, 0, 0));
    te.Frames(1, 0.02f);
    // With gravity off and no other speed, one step leaves just the carry: 2 * 7.7 * 0.02 = 0.308.
    EXPECT_NEAR(rb->velocity().x, 2.0f * 7.7f * 0.02f, 1e-4f);

    // A velocity probe replaces the body's velocity.
    auto* probe = lift->AddComponent<MovingPlatform>();
    // The probe holds a displacement and the time it took, not a speed: 0.06 / 0.02 = 3 units a
    // second. The body itself still moves at 2, which tells the two sources apart.
    probe->m_Velocity = Vec3(0.06f, 0.5f, 0.0f);
    probe->m_MeasuredTime = 0.02f;
    pm->ProcessMovingPlatform(hit);
    EXPECT_NEAR(pm->movingObjSpeed.x, 3.0f, 1e-4f);
    EXPECT_EQ(pm->movingObjSpeed.y, 0.0f);

    // Untagged ground stops the carry.
    lift->tag = "Untagged";
    pm->ProcessMovingPlatform(hit);
    // The carry must be cleared and not merely left alone, or the player would go on drifting
    // after stepping onto still ground.
    EXPECT_EQ(pm->movingObjSpeed, Vec3(0.0f));
}

TEST(PlayerMove, SpeedLimitGrowsByThePlatformSpeed) {
    // Grounded on a platform tagged "MovingPlatform" moving at 2 units/s:
    // a speed of 10.5 is under the raised limit (11) and is braked once.
    Json platform = Json::array({{{"name", "Lift"},
                                  {"tag", "MovingPlatform"},
                                  {"position", {0, 0.2, 0}},
                                  {"components",
                                   {{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                                    {{"type", "BoxCollider"}, {"size", {20, 0.4, 20}}},
                                    {{"type", "MovingPlatform"}}}}}});
    struct Case {
        bool moving;
        // How many times braking is taken off in the one measured step: once as usual, and a
        // second time when the speed is above the limit.
        int brakes;
    } cases[] = {{true, 1}, {false, 2}};
    for (const Case& c : cases) {
        TestEngine t2;
        LoadPlayerScene(t2, Vec3(0, 1.4f, 0), 0, 20, platform);
        t2.Frames(30, 0.02f);
        PlayerMove* pm = PlayerMove::GetInstance();
        auto* probe = FindGameObject("Lift")->GetComponent<MovingPlatform>();
        probe->SetEnabled(false);  // the test sets the measured displacement itself
        probe->m_Velocity = c.moving ? Vec3(0.04f, 0.0f, 0.0f) : Vec3(0.0f);
        probe->m_MeasuredTime = 0.02f;
        Rigidbody* rb = PlayerBody();
        rb->SetVelocity(Vec3(10.5f, 0, 0));
        // Exactly one physics step, so that the brakes can be counted from the speed that is left.
        t2.Frames(1, 0.02f);
        ASSERT_TRUE(pm->grounded);
        EXPECT_NEAR(glm::length(pm->movingObjSpeed), c.moving ? 2.0f : 0.0f, 1e-4f);
        float carry = c.moving ? 2.0f * 7.7f * 0.02f : 0.0f;
        // One brake takes 10.5 * 7.6 * 0.02 = 1.596. Moving gives 10.5 - 1.596 + 0.308, about
        // 9.21, and still gives 10.5 - 3.192, about 7.31. The tolerance of 0.1 keeps the two
        // clearly apart.
        float expected = 10.5f - c.brakes * 10.5f * 7.6f * 0.02f + carry;
        EXPECT_NEAR(rb->velocity().x, expected, 0.1f) << (c.moving ? "moving" : "still");
    }
}

// The same steep ramp is used twice and only its tag differs, so a difference in the drop comes
// from the slide force on pushable ground.
TEST(PlayerMove, PushableSteepGroundPushesDownUntaggedDoesNot) {
    float drop[2];
    const char* tags[2] = {"Pushable", "Untagged"};
    for (int i = 0; i < 2; ++i) {
        TestEngine te;
        Json ramp = Json::array({{{"name", "Steep"},
                                  {"tag", tags[i]},
                                  {"position", {0, 2, 0}},
                                  {"rotation", {-50, 0, 0}},
                                  {"components", {{{"type", "BoxCollider"}, {"size", {6, 0.5, 10}}}}}}});
        LoadPlayerScene(te, Vec3(0, 4, 0), 0, 20, ramp);
        PlayerMove* pm = PlayerMove::GetInstance();
        for (int f = 0; f < 120 && !pm->grounded; ++f) te.Frames(1);
        ASSERT_TRUE(pm->grounded);
        EXPECT_GT(pm->slope, 40.0f);
        // Measured from the first frame with ground, so the fall onto the ramp is left out of both
        // drops.
        float y0 = pm->transform().position().y;
        te.Frames(15);
        drop[i] = y0 - pm->transform().position().y;
    }
    EXPECT_GT(drop[0], drop[1] + 0.05f) << "the slide force speeds the fall down pushable ground";
}

TEST(PlayerMove, TakeOffTimeIsTheFirstStepWithoutGround) {
    TestEngine te;
    LoadPlayerScene(te, Vec3(0, 1, 0));
    Settle(te);
    PlayerMove* pm = PlayerMove::GetInstance();
    double firstAirStep = -1;
    pm->m_OnAnimationUpdate.AddListener([&](float, bool g, float) {
        // Keeps the first physics step that reports no ground. That is later than the press,
        // because the rays still reach the floor just after the take-off.
        if (!g && firstAirStep < 0) firstAirStep = Time::fixedTime();
    });
    Input::PressDeviceButton("Jump");
    te.Frames(30);
    ASSERT_GT(firstAirStep, 0);
    // The take-off time is taken from the physics clock, so it must match the time of that step
    // and not the time of a frame.
    EXPECT_FLOAT_EQ(pm->ofGroundTime, static_cast<float>(firstAirStep));
    float a = pm->GetAirTime();
    te.Frames(6);
    // Six frames of 1/60 s add 0.1 s: air time runs on with the frames, not just from one ground
    // test to the next.
    EXPECT_NEAR(pm->GetAirTime() - a, 0.1f, 1e-4f);
}

TEST(PlayerMove, DisabledMovementKeepsMomentumAndReportsTheLastDistance) {
    TestEngine te;
    LoadPlayerScene(te, Vec3(0, 1, 0));
    Settle(te);
    PlayerMove* pm = PlayerMove::GetInstance();
    Hold(0, 100);
    te.Frames(30);
    float speed = PlayerBody()->velocity().z;
    ASSERT_GT(speed, 5.0f);
    // Kept before control is taken away, since the motor is not driven afterwards and this is the
    // distance that must go on being reported.
    float lastDistance = pm->m_Motor->m_DisatanceToTarget;
    std::vector<float> reported;
    pm->m_OnAnimationUpdate.AddListener([&](float d, bool, float) { reported.push_back(d); });
    pm->DisableMovement(true);
    te.Frames(3);
    EXPECT_EQ(pm->direction, Vec3(0.0f));
    ASSERT_FALSE(reported.empty());
    // Compared exactly: the value is repeated and not worked out again from a player that is still
    // moving.
    for (float d : reported) EXPECT_EQ(d, lastDistance);
    // Only friction slows it now (the motor's braking would take ~15 % a step).
    EXPECT_GT(PlayerBody()->velocity().z, speed - 0.2f);
}

TEST(PlayerMove, FreezeRaisesTheAnimationUpdateTwiceTheSecondWithZero) {
    TestEngine te;
    LoadPlayerScene(te, Vec3(0, 1, 0));
    Settle(te);
    PlayerMove* pm = PlayerMove::GetInstance();
    Hold(0, 100);
    te.Frames(10);
    std::vector<float> reported;
    pm->m_OnAnimationUpdate.AddListener([&](float d, bool, float) { reported.push_back(d); });
    pm->FreezeCharacter(true);
    // One frame of 0.02 s holds a single physics step, so exactly two reports must come from it.
    te.Frames(1, 0.02f);
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_GT(reported[0], 0.7f);
    EXPECT_EQ(reported[1], 0.0f);
}

TEST(PlayerMove, DeadPlayerTakesNoInput) {
    TestEngine te;
    LoadPlayerScene(te, Vec3(0, 1, 0));
    Settle(te);
    PlayerMove* pm = PlayerMove::GetInstance();
    // Set directly and not through damage, so that the effects of a hit cannot be what stops the
    // player.
    pm->m_Health->m_IsDead = true;
    EventLog log(pm);
    Hold(0, 100);
    Input::PressDeviceButton("Jump");
    te.Frames(20);
    EXPECT_EQ(log.Count("jump"), 0);
    // The whole velocity is checked, so neither the held stick nor the pressed jump may have moved
    // the body.
    EXPECT_LT(glm::length(PlayerBody()->velocity()), 1e-3f);
}

TEST(PlayerMove, GetInstanceFindsTheNewPlayerAfterASceneChange) {
    TestEngine te;
    LoadPlayerScene(te, Vec3(0, 1, 0));
    PlayerMove* first = PlayerMove::GetInstance();
    ASSERT_TRUE(te->LoadSceneNow("Sandbox"));
    PlayerMove* second = PlayerMove::GetInstance();
    ASSERT_NE(second, nullptr);
    // The first pointer is compared but not followed, because its player belonged to the scene
    // that was replaced. Code that keeps such a pointer across a scene change has to ask for the
    // instance again.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->gameObject()->scene()->name, "Sandbox");
}
