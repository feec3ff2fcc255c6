// What a timeline does to its objects at a given time: transform keys,
// activation spans at their edges, animator parameters and states, audio
// starts, parent changes and signals, once each and in order however far a
// frame jumps.
#include <gtest/gtest.h>

#include <cmath>

#include "TimelineTestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace {
// Three properties with key ranges of their own: position and rotation run from 1 s to 3 s, scale
// from 2 s to 3 s. A key is either a [time, value] pair or an object, which can also carry an
// interpolation.
Json BoxTrack() {
    return Json::parse(R"({"type": "Transform", "path": "Box",
        "position": [[1, [0, 0, 0]], [3, [4, 0, 0]]],
        "rotation": [[1, [0, 0, 0]], [3, [0, 90, 0]]],
        "scale": [[2, [1, 1, 1]], {"t": 3, "v": [2, 2, 2], "interp": "step"}]})");
}
}  // namespace

TEST(TimelineSampling, TransformKeysDriveTheirObjectOnlyFromFirstToLastKey) {
    // Time is reached by one or more Advance calls, as the result may depend on how far a single
    // step jumps.
    struct Case {
        const char* what;
        std::vector<double> steps;  // seconds each Advance moves on
        float x;
        float yaw;
    };
    // The x of 9 is the box's pose in the scene. Halfway is 2 s: (2 - 1) / (3 - 1) = 0.5, which
    // gives x 2 of 4 and 45 of 90 degrees.
    const Case cases[] = {
        {"before the first key the scene's pose stays", {0.5}, 9.0f, 0.0f},
        {"on the first key", {1.0}, 0.0f, 0.0f},
        {"halfway", {1.0, 1.0}, 2.0f, 45.0f},
        {"on the last key", {3.0}, 4.0f, 90.0f},
        {"a frame jumping over the whole stretch lands on the last key", {0.5, 4.0}, 4.0f, 90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimelineStage s;
        // The duration of 6 s keeps the timeline going past the track's last key at 3 s.
        s.Load(TimelineOf(Json::array({BoxTrack()}), 6.0f));
        s.director->Play();
        for (double dt : c.steps) s.director->Advance(dt);
        Transform& box = s.Obj("Box")->transform;
        EXPECT_NEAR(box.localPosition().x, c.x, 1e-4f);
        Vec3 forward = box.forward();
        // The yaw is read from the forward direction: 0 degrees along z, 90 along x.
        EXPECT_NEAR(std::atan2(forward.x, forward.z) * 180.0f / 3.14159265f, c.yaw, 1e-2f);
    }
}

TEST(TimelineSampling, PastItsLastKeyATrackLetsOthersMoveTheObject) {
    TimelineStage s;
    s.Load(TimelineOf(Json::array({BoxTrack()}), 6.0f));
    s.director->Play();
    // The step from 0 to 3.5 s crosses the last keys, so their values are written once here and
    // the track is then done.
    s.director->Advance(3.5);
    EXPECT_FLOAT_EQ(s.Obj("Box")->transform.localScale().x, 2.0f) << "a step key holds until the next";
    s.Obj("Box")->transform.SetLocalPosition(Vec3(-7, 0, 0));
    // At 4.5 s the timeline still plays, but the track no longer writes; otherwise x would be back
    // at 4.
    s.director->Advance(1.0);
    EXPECT_FLOAT_EQ(s.BoxX(), -7.0f);
}

TEST(TimelineSampling, ActivationSpansSwitchAtTheirEdges) {
    TimelineStage s;
    s.Load(TimelineOf(Json::parse(R"([{"type": "Activation", "path": "Lamp", "spans": [[1, 2], [3, 4]]}])")));
    GameObject* lamp = s.Obj("Lamp");
    ASSERT_TRUE(lamp->activeSelf());
    // Time 0 lies outside both spans, so Play itself switches off the lamp that the scene had on.
    s.director->Play();
    EXPECT_FALSE(lamp->activeSelf()) << "outside its spans from the first frame on";
    // (time reached, on?)
    const std::pair<double, bool> edges[] = {{0.999, false}, {1.0, true}, {1.999, true}, {2.0, false},
                                             {3.0, true},    {3.5, true}, {4.0, true}};
    double at = 0.0;
    for (auto [t, on] : edges) {
        // Advance takes a step, not a time, hence the difference to the last one. A span holds its
        // start and not its end: on at 1.0, off at 2.0. The end of the timeline is the exception,
        // as 4.0 shows.
        s.director->Advance(t - at);
        at = t;
        EXPECT_EQ(lamp->activeSelf(), on) << "at " << t << " s";
    }
    EXPECT_FALSE(s.director->IsPlaying()) << "4 s is the end: a span reaching it stays on";
}

TEST(TimelineSampling, AFrameSkippingAShortSpanEndsWithTheObjectOff) {
    TimelineStage s;
    s.Load(TimelineOf(Json::parse(R"([{"type": "Activation", "path": "Lamp", "spans": [[1, 1.1]]}])"), 5.0f));
    s.director->Play();
    s.Obj("Lamp")->SetActive(true);  // someone else switched it on: the track only writes at its edges
    s.director->Advance(0.5);
    EXPECT_TRUE(s.Obj("Lamp")->activeSelf());
    // This step, from 0.5 s to 2.5 s, contains the whole span from 1 s to 1.1 s. Comparing just
    // the states before and after it would find no change and leave the lamp on.
    s.director->Advance(2.0);
    EXPECT_FALSE(s.Obj("Lamp")->activeSelf());
}

TEST(TimelineSampling, AnimatorParametersAndStates) {
    TimelineStage s;
    s.Load(TimelineOf(Json::parse(R"([{"type": "Animator", "path": "Dancer",
        "floats": [{"parameter": "Speed", "keys": [[1, 0], [2, 1]]}],
        "keys": [{"time": 1.5, "set": "Grounded", "value": false},
                 {"time": 2, "trigger": "Hop"},
                 {"time": 2, "set": "Mood", "value": 3},
                 {"time": 2.5, "crossFade": "Run", "duration": 0.5},
                 {"time": 3, "play": "Idle", "normalizedTime": 0.25}]}])")));
    auto* a = s.Obj("Dancer")->GetComponent<Animator>();
    s.director->Play();
    // At 1.5 s the float curve is halfway between its keys at 1 s and 2 s, and a key exactly at
    // the time reached already counts.
    s.director->Advance(1.5);
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0.5f);
    EXPECT_FALSE(a->GetBool("Grounded"));
    EXPECT_FALSE(a->GetBool("Hop"));
    // Two keys share the time 2 s, and both take effect in this step.
    s.director->Advance(0.5);
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 1.0f);
    // No engine frame runs in this test, so the trigger is read as the key left it.
    EXPECT_TRUE(a->GetBool("Hop"));
    EXPECT_EQ(a->GetInteger("Mood"), 3);
    s.director->Advance(0.5);
    EXPECT_EQ(a->NextStateName(), "Run");
    // The cross-fade begun at 2.5 s would last until 3 s, where the play key switches straight to
    // "Idle" and ends the transition.
    s.director->Advance(0.5);
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_NEAR(a->CurrentNormalizedTime(), 0.25, 1e-6);
}

TEST(TimelineSampling, AudioStartsAtItsKeysWithTheClipAndVolumeGiven) {
    TimelineStage s;
    s.Load(TimelineOf(Json::parse(R"([{"type": "Audio", "path": "Speaker",
        "keys": [{"time": 1, "clip": "L_Coin", "volume": 0.5}]}])"),
                      3.0f));
    auto* speaker = s.Obj("Speaker")->GetComponent<AudioSource>();
    s.director->Play();
    s.te.Frames(1);
    s.director->Advance(0.9);
    EXPECT_FALSE(speaker->isPlaying());
    // The source has no clip of its own before the key, so the clip found later must come from the
    // track.
    EXPECT_EQ(speaker->clip(), nullptr);
    // The 0.9 s before stayed short of the key at 1 s; this step carries the time across it.
    s.director->Advance(0.2);
    ASSERT_NE(speaker->clip(), nullptr);
    EXPECT_GT(speaker->clip()->Length(), 0.0f);
    EXPECT_TRUE(speaker->isPlaying());
    EXPECT_FLOAT_EQ(speaker->volume, 0.5f);
}

TEST(TimelineSampling, ParentKeysMoveAnObjectUnderAnother) {
    TimelineStage s;
    s.Load(TimelineOf(Json::parse(R"([{"type": "Parent", "path": "Hat", "keys": [
        {"time": 1, "parent": "Hand"},
        {"time": 2, "parent": null, "keepWorldPose": true},
        {"time": 3, "parent": "Box", "keepWorldPose": true}]}])")));
    Transform& hat = s.Obj("Hat")->transform;
    s.director->Play();
    // Without keepWorldPose the local pose is kept, so the hat moves in the world: its local x
    // stays 1 and its height becomes 2 through the hand.
    s.director->Advance(1.0);
    EXPECT_EQ(hat.parent(), &s.Obj("Hand")->transform);
    EXPECT_FLOAT_EQ(hat.localPosition().x, 1.0f) << "its own local pose, now under the hand";
    EXPECT_FLOAT_EQ(hat.position().y, 2.0f);
    s.director->Advance(1.0);
    EXPECT_EQ(hat.parent(), nullptr);
    EXPECT_FLOAT_EQ(hat.position().y, 2.0f) << "it stayed where it was";
    // The world pose holds at x 1 although the box stands at x 9; keeping the local pose instead
    // would have carried the hat along.
    s.director->Advance(1.0);
    EXPECT_EQ(hat.parent(), &s.Obj("Box")->transform);
    EXPECT_FLOAT_EQ(hat.position().x, 1.0f);
    EXPECT_FLOAT_EQ(hat.position().y, 2.0f);
}

TEST(TimelineSampling, SignalsFireOnceEachInTimeOrderEvenWhenAFrameSkipsPastSeveral) {
    TimelineStage s;
    // Two tracks, not in time order between them; the tie at 2 s keeps file order.
    s.Load(TimelineOf(Json::array(
        {Json::parse(R"({"type": "Transform", "path": "Box", "position": [[0, [0, 0, 0]], [4, [4, 0, 0]]]})"),
         ProbeSignals(Json::parse(R"([{"time": 2, "operation": "Take", "argument": "Hat"},
                                      {"time": 3, "operation": "Ping"}])")),
         ProbeSignals(Json::parse(R"([{"time": 0, "operation": "Pong"},
                                      {"time": 1, "operation": "Ping"},
                                      {"time": 2, "operation": "Take"}])"))})));
    s.director->Play();
    EXPECT_EQ(s.probe->calls, std::vector<std::string>({"Pong@0.00"})) << "a signal at 0 fires at Play";
    // One step crosses four signals in two tracks. They are merged by time, and the objects are
    // posed for a signal's time before it is sent: the box is at 1, 2, 2 and 3 for the calls, then
    // at 3.5 when the step is over.
    s.director->Advance(3.5);
    // Each saw the box where the timeline has it at that signal's moment.
    EXPECT_EQ(s.probe->calls, std::vector<std::string>(
                                  {"Pong@0.00", "Ping@1.00", "Take(Hat)@2.00", "Take@2.00", "Ping@3.00"}));
    EXPECT_FLOAT_EQ(s.BoxX(), 3.5f);
    s.director->Advance(10.0);
    EXPECT_EQ(s.probe->calls.size(), 5u) << "none fires twice";
}

TEST(TimelineSampling, ASignalAtTheVeryEndFiresAsTheTimelineStops) {
    TimelineStage s;
    s.Load(TimelineOf(ProbeSignals(Json::parse(R"([{"time": 2, "operation": "Ping"}])")), 2.0f));
    int stops = 0;
    s.director->stopped.AddListener([&] { ++stops; });
    s.director->Play();
    s.director->Advance(1.99);
    EXPECT_TRUE(s.probe->calls.empty());
    // The step would reach 6.99 s but is cut to the end at 2 s, which still counts as reaching the
    // signal there.
    s.director->Advance(5.0);
    // No track moves the box in this timeline, so the probe reports its scene position, 9, and not
    // the time.
    EXPECT_EQ(s.probe->calls, std::vector<std::string>({"Ping@9.00"}));
    EXPECT_DOUBLE_EQ(s.director->time(), 2.0);
    EXPECT_EQ(stops, 1);
}

TEST(TimelineSampling, OperationsOfABaseTypeAreFoundThroughADerivedReceiver) {
    TimelineStage s;
    // The track asks for "TimelineProbe" on an object whose component is of a derived type; both
    // the lookup and the operation must accept it.
    s.Load(TimelineOf(ProbeSignals(Json::parse(R"([{"time": 1, "operation": "Take", "argument": "Lamp"}])"),
                                   "Child", "TimelineProbe")));
    s.director->Play();
    s.director->Advance(1.0);
    EXPECT_FALSE(s.director->IsBroken());
    EXPECT_EQ(FindGameObject("Child")->GetComponent<TimelineProbe>()->calls,
              std::vector<std::string>({"Take(Lamp)@9.00"}));
}

TEST(TimelineSampling, FieldKeysSetAComponentsFieldAsASceneFileWould) {
    TimelineStage s;
    s.Load(TimelineOf(
        Json::parse(R"({"type": "Field", "path": "Receiver", "component": "TimelineProbe", "keys": [
        {"time": 1, "field": "level", "value": 2.5},
        {"time": 2, "field": "watch", "value": "Hat"},
        {"time": 3, "field": "level", "value": "loud"},
        {"time": 4, "field": "level", "value": 7}]})")));
    s.director->Play();
    s.director->Advance(1.0);
    EXPECT_FLOAT_EQ(s.probe->level, 2.5f);
    // The second key has not come yet, so the probe still watches the box, as the scene set it up.
    EXPECT_EQ(s.probe->watch.Get(), &s.Obj("Box")->transform);
    s.director->Advance(1.0);
    EXPECT_EQ(s.probe->watch.Get(), &s.Obj("Hat")->transform) << "a path is looked up when the key comes";
    Log::SetEcho(false);
    LogCapture log;
    // From 2 s to 4 s two keys are crossed: "loud" does not fit a number and gives one warning,
    // then 7 is set. An unknown field name breaks the whole timeline at the start, whereas an
    // unfit value costs just its own key.
    s.director->Advance(2.0);
    Log::SetEcho(true);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(Logged(log, LogLevel::Warning, "tracks[0].keys[2].value"));
    EXPECT_FLOAT_EQ(s.probe->level, 7.0f) << "a bad value is passed by; the next key still comes";
}

TEST(TimelineSampling, ASignalSeesWhatTheOtherKeysOfItsMomentSetUp) {
    TimelineStage s;
    // The signal track comes first in the file; the field key of the same
    // moment still happens before the signal.
    s.Load(TimelineOf(
        Json::array({ProbeSignals(Json::parse(R"([{"time": 1, "operation": "Ping"}])")),
                     Json::parse(R"({"type": "Field", "path": "Receiver", "component": "TimelineProbe",
                         "keys": [{"time": 1, "field": "watch", "value": "Hat"}]})")})));
    s.director->Play();
    s.director->Advance(2.0);
    // The 1.00 is the hat's x. Had the signal gone first, the probe would still have watched the
    // box and recorded 9.00.
    EXPECT_EQ(s.probe->calls, std::vector<std::string>({"Ping@1.00"}))
        << "it watched the hat, set at the same moment";
}
