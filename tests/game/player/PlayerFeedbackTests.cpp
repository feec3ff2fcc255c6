// The player's effects and sounds in small scenes: what a jump, a hop, a
// long fall, a bounce on an enemy, running and a hit leave in the scene.
#include <gtest/gtest.h>

#include "FeedbackRecorder.h"
#include "PlayerTestSupport.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/player/Health.h"
#include "game/player/PlayerEffects.h"
#include "game/player/PlayerSounds.h"

namespace {
constexpr float kDt = 1.0f / 60.0f;

// Scene objects for the sound and the particle manager, added to the player's scene by default.
// Passing an empty array instead gives a scene without both.
Json Managers() {
    return Json::array(
        {{{"name", "SoundManager"},
          {"components",
           {{{"type", "SoundManager"}, {"m_Parameters", "Sounds"}, {"m_AudioShot", "AudioShot"}}}}},
         {{"name", "ParticleManager"},
          {"components", {{{"type", "ParticleManager"}, {"m_Parameters", "Particles"}}}}}});
}

// A loaded player scene together with a recorder of what appears in it. Members are destroyed in
// reverse order, so the recorder goes before the engine whose objects it watches.
struct PlayerRun {
    TestEngine te;
    FeedbackRecorder rec;
    PlayerMove* pm = nullptr;
    // The player is looked up after the load, since it comes from the scene. Camera yaw is 0 and
    // pitch 20.
    explicit PlayerRun(Vec3 at, Json extra = Managers()) {
        LoadPlayerScene(te, at, 0.0f, 20.0f, std::move(extra));
        pm = PlayerMove::GetInstance();
    }
    void Frames(int n) {
        // Runs and scans frame by frame, so that the recorder can note the exact frame in which an
        // object appears or goes. Calling te.Frames directly would leave gaps in those records.
        for (int i = 0; i < n; ++i) {
            te.Frames(1, kDt);
            rec.Scan();
        }
    }
    // Frames until the player has landed again (after leaving the ground).
    void UntilLanded(int limit = 400) {
        // A player already in the air counts as having left. From the ground it must first be seen
        // airborne, because the ground rays still reach the floor just after a take-off and would
        // otherwise pass for a landing.
        bool left = !pm->grounded;
        for (int i = 0; i < limit; ++i) {
            Frames(1);
            if (!pm->grounded) left = true;
            if (left && pm->grounded) return;
        }
        // Marks the test as failed but returns normally, so the caller's remaining checks still
        // run.
        ADD_FAILURE() << "never landed";
    }
    // The air time the landing of `landing` counted: from the take-off to
    // the physics step it was heard in.
    float AirTime(const SeenObject& landing) const {
        // The take-off time is read from the live player, so this has to be called before another
        // take-off replaces it.
        return static_cast<float>(landing.fixedTime) - pm->ofGroundTime;
    }
};
}  // namespace

TEST(PlayerFeedback, ATakeOffGivesTheJumpSoundTheRingAndTheTrail) {
    PlayerRun r(Vec3(2, 1, -3));
    r.Frames(30);
    // The drop into the level has already made a landing sound, so the jump's own landing is
    // counted as one more than this.
    const int landingsBefore = static_cast<int>(r.rec.Sounds("P_Land").size());
    Input::PressDeviceButton("Jump");
    r.Frames(1);
    // Read after the frame has run, so it is the number of the frame in which the press was
    // handled and the objects were recorded.
    const long long takeOff = Time::frameCount();
    auto jumps = r.rec.Sounds("P_Jump");
    auto rings = r.rec.Effects("JumpCircle");
    auto trails = r.rec.Effects("JumpTrail");
    ASSERT_EQ(jumps.size(), 1u);
    ASSERT_EQ(rings.size(), 1u);
    ASSERT_EQ(trails.size(), 1u);
    for (const SeenObject* s : {&jumps[0], &rings[0], &trails[0]}) EXPECT_EQ(s->frame, takeOff) << s->what;
    Transform* player = &r.pm->transform();
    EXPECT_EQ(jumps[0].parent.Get(), player) << "the jump sound follows the player";
    EXPECT_EQ(rings[0].parent.Get(), nullptr) << "the ring stays where the jump began";
    // The pivot stands at height 1 on flat ground, and 1 - 0.95 = 0.05.
    EXPECT_NEAR(glm::length(rings[0].position - Vec3(2, 0.05f, -3)), 0.0f, 1e-3f)
        << "0.95 below the pivot of a character standing on the ground";
    ASSERT_EQ(trails[0].parent.Get(), player) << "the trail rides along";
    Transform& trail = trails[0].object->transform;
    EXPECT_NEAR(glm::length(trail.localPosition() - Vec3(0, -0.95f, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(math::Angle(trail.localRotation(), kQuatIdentity), 0.0f, 1e-3f);
    EXPECT_EQ(trail.localScale(), Vec3(1.0f));
    // Both go after 2 s; a jump from standing lasts more than half a second,
    // so its landing raises dust.
    r.UntilLanded();
    ASSERT_EQ(static_cast<int>(r.rec.Sounds("P_Land").size()), landingsBefore + 1);
    EXPECT_EQ(r.rec.Effects("HitGround").size(), 1u);
    while (Time::frameCount() < takeOff + 125) r.Frames(1);
    // The recorder's entry outlives the effect. Its object handle turns false once the effect is
    // gone.
    EXPECT_FALSE(r.rec.Effects("JumpCircle")[0].object);
    EXPECT_FALSE(r.rec.Effects("JumpTrail")[0].object);
    // 2 s at 60 frames a second are 120 frames. The loop above waited for 125, beyond the
    // tolerance of two.
    EXPECT_NEAR(static_cast<double>(r.rec.Effects("JumpTrail")[0].goneFrame - takeOff), 2.0 / kDt, 2.0);
}

TEST(PlayerFeedback, AShortHopLandsQuietlyAndRaisesNoDust) {
    PlayerRun r(Vec3(0, 1, 0));
    r.pm->jumpForce = Vec3(0, 6.0f, 0);  // a hop of about 0.4 s
    r.Frames(30);
    Input::PressDeviceButton("Jump");
    r.Frames(1);
    r.UntilLanded();
    auto landings = r.rec.Sounds("P_Land");
    ASSERT_EQ(landings.size(), 2u) << "the level's first contact, then the hop's landing";
    // Read right after the landing, while the player still holds this hop's take-off time.
    const float air = r.AirTime(landings[1]);
    // Checks the premise first: below half a second no dust is due, and below one second the
    // volume is not yet capped, so it can be compared with the air time directly.
    ASSERT_GT(air, 0.3f);
    ASSERT_LT(air, 0.5f);
    EXPECT_NEAR(landings[1].volume, air, 1e-5f) << "as loud as the time in the air";
    EXPECT_EQ(landings[1].parent.Get(), &r.pm->transform());
    EXPECT_TRUE(r.rec.Effects("HitGround").empty());
    EXPECT_EQ(r.rec.Sounds("P_Jump").size(), 1u);
}

// The pivot starts 19.9 above its standing height, and the square root of 2 * 19.9 / 9.81 is about
// 2.0 s. That is well past the point where the volume stops growing at 1.
TEST(PlayerFeedback, ALongFallLandsAtFullVolumeWithDustUnderThePivot) {
    // Dropped from high up: the level's first contact counts from time 0,
    // about two seconds of falling.
    PlayerRun r(Vec3(1, 20.9f, 2));
    r.UntilLanded();
    auto landings = r.rec.Sounds("P_Land");
    ASSERT_EQ(landings.size(), 1u);
    EXPECT_GT(r.AirTime(landings[0]), 1.9f);
    EXPECT_EQ(landings[0].volume, 1.0f);
    auto dust = r.rec.Effects("HitGround");
    ASSERT_EQ(dust.size(), 1u);
    EXPECT_EQ(dust[0].frame, landings[0].frame);
    EXPECT_EQ(dust[0].parent.Get(), nullptr);
    // One unit below the pivot, which the ground rays catch within a
    // quarter unit of touching down.
    EXPECT_NEAR(dust[0].position.x, 1.0f, 1e-3f);
    EXPECT_NEAR(dust[0].position.z, 2.0f, 1e-3f);
    EXPECT_GT(dust[0].position.y, -0.05f);
    EXPECT_LT(dust[0].position.y, 0.3f);
    EXPECT_TRUE(r.rec.Sounds("P_Jump").empty());
}

// One ground test finds the enemy and has to yield the jump, the enemy hit and the landing, in
// that order and in one frame. Feet at 6.65 fall 5.15 to the enemy's top at 1.5, which takes about
// 1.02 s.
TEST(PlayerFeedback, ABounceOnAnEnemyAfterAFallSoundsJumpBounceLandingAndShowsAllThreeEffects) {
    Json extra = Managers();
    extra.push_back(
        {{"name", "Enemy"},
         {"tag", "Enemy"},
         {"position", {0, 0.75, 0}},
         {"components",
          {{{"type", "BoxCollider"}, {"size", {2, 1.5, 2}}}, {{"type", "Health"}, {"m_CurrentHealth", 3}}}}});
    PlayerRun r(Vec3(0, 7.65f, 0), extra);  // about a second above the enemy's top
    // Stops at the contact with the enemy, which counts as ground. The later landing from the
    // bounce is therefore not in the records.
    r.UntilLanded();
    ASSERT_FALSE(r.rec.sounds.empty());
    std::vector<std::string> order;
    for (const SeenObject& s : r.rec.sounds) order.push_back(s.what);
    EXPECT_EQ(order, (std::vector<std::string>{"P_Jump", "L_BounceOnEnemy", "P_Land"}));
    // An equal frame number rules out sounds gathered from two separate contacts.
    for (const SeenObject& s : r.rec.sounds) EXPECT_EQ(s.frame, r.rec.sounds[0].frame) << s.what;
    EXPECT_EQ(r.rec.Sounds("P_Land")[0].volume, 1.0f);
    EXPECT_EQ(r.rec.Effects("JumpCircle").size(), 1u);
    EXPECT_EQ(r.rec.Effects("JumpTrail").size(), 1u);
    EXPECT_EQ(r.rec.Effects("HitGround").size(), 1u) << "a second in the air";
    EXPECT_EQ(FindGameObject("Enemy")->GetComponent<Health>()->m_CurrentHealth, 2);
}

TEST(PlayerFeedback, FootstepsFollowOneAnotherWhileRunningOnTheGround) {
    // Starts in one corner, so that the diagonal run has level ground ahead of it.
    PlayerRun r(Vec3(-12, 1, -12));
    r.Frames(30);
    EXPECT_TRUE(r.rec.Sounds("P_Step").empty()) << "no steps standing still";
    Input::SetDeviceAxis("Horizontal", 1.0f);
    Input::SetDeviceAxis("Vertical", 1.0f);
    for (int f = 0; f < 150; ++f) {
        r.Frames(1);
        ASSERT_LE(r.rec.AliveNow("P_Step"), 1) << "one footstep at a time, frame " << f;
    }
    Input::SetDeviceAxis("Horizontal", 0.0f);
    Input::SetDeviceAxis("Vertical", 0.0f);
    // Lets the last footstep finish, so that even the final entry can have a frame in which it
    // went.
    r.Frames(60);
    auto steps = r.rec.Sounds("P_Step");
    ASSERT_GE(steps.size(), 15u) << "2.5 s of running with steps of 0.08 s";
    for (std::size_t i = 1; i < steps.size(); ++i) {
        // The gap below makes sense only if the previous step has a recorded end, so this is
        // asserted first.
        ASSERT_GE(steps[i - 1].goneFrame, 0);
        const long long gap = steps[i].frame - steps[i - 1].goneFrame;
        EXPECT_GE(gap, 1) << "step " << i << " only once the previous one is gone";
        // Physics steps are 0.02 s apart and frames about 0.0167 s, so the next step falls within
        // two frames.
        EXPECT_LE(gap, 2) << "step " << i << " at the next physics step after it";
        EXPECT_EQ(steps[i].parent.Get(), &r.pm->transform());
    }
    // The steps cycle through the table's three clips.
    EXPECT_NE(steps[0].what, steps[1].what);
    const std::size_t stepsWhenStopped = steps.size();
    r.Frames(60);
    EXPECT_EQ(r.rec.Sounds("P_Step").size(), stepsWhenStopped) << "standing still again: no more steps";
}

TEST(PlayerFeedback, AFrozenCharacterPushedByTheStickStillStartsFootsteps) {
    // Each frozen step reports twice; the first report still carries the
    // motor's distance to the target (the second is 0), so steps play.
    PlayerRun r(Vec3(0, 1, 0));
    r.Frames(30);
    r.pm->FreezeCharacter(true);
    Input::SetDeviceAxis("Vertical", 1.0f);
    r.Frames(60);
    Input::SetDeviceAxis("Vertical", 0.0f);
    EXPECT_GE(r.rec.Sounds("P_Step").size(), 5u);
}

TEST(PlayerFeedback, AHitThePlayersHealthTakesSoundsTheHurtVoice) {
    PlayerRun r(Vec3(0, 1, 0));
    r.Frames(10);
    // No dealer is given: the voice must follow from the damage itself, whoever caused it.
    r.pm->gameObject()->GetComponent<Health>()->ReceiveDamage(1, nullptr);
    r.Frames(1);
    auto hurt = r.rec.Sounds("E_FallLanded");
    ASSERT_EQ(hurt.size(), 1u);
    EXPECT_EQ(hurt[0].parent.Get(), &r.pm->transform());
}

TEST(PlayerFeedback, WithoutASoundPlayerOrParticleManagerTheCharacterPlaysOnInSilence) {
    LogCapture log;
    PlayerRun r(Vec3(0, 3, 0), Json::array());
    // A fall of 2 takes about 0.64 s, or 38 frames, so the player is on the ground when the jump
    // is pressed.
    r.Frames(40);
    Input::PressDeviceButton("Jump");
    r.Frames(1);
    r.UntilLanded();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_TRUE(r.rec.sounds.empty());
    EXPECT_TRUE(r.rec.effects.empty());
    EXPECT_TRUE(r.pm->grounded);
}

TEST(PlayerFeedback, FeedbackTakenOffThePlayerStopsListening) {
    PlayerRun r(Vec3(0, 1, 0));
    r.Frames(10);
    // Counted once both components have had frames to subscribe. Each holds one listener on this
    // event, hence the difference of two below.
    const std::size_t listeners = r.pm->m_OnJumped.ListenerCount();
    Destroy(r.pm->gameObject()->GetComponent<PlayerSounds>());
    Destroy(r.pm->gameObject()->GetComponent<PlayerEffects>());
    r.Frames(1);
    EXPECT_EQ(r.pm->m_OnJumped.ListenerCount(), listeners - 2);
    // The first contact with the ground has already left its sound, so the later checks compare
    // against this count instead of zero.
    const std::size_t sounds = r.rec.sounds.size();
    Input::PressDeviceButton("Jump");
    r.Frames(1);
    r.UntilLanded();
    EXPECT_EQ(r.rec.sounds.size(), sounds) << "no sound from a component that has gone";
    EXPECT_TRUE(r.rec.effects.empty());
    // The hurt voice comes through the health and not the jump event, so leaving that one is
    // checked separately.
    r.pm->gameObject()->GetComponent<Health>()->ReceiveDamage(1, nullptr);
    r.Frames(1);
    EXPECT_EQ(r.rec.sounds.size(), sounds);
}
