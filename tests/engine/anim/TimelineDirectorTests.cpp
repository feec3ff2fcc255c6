// The director as scenes use it: playing from the first frame, paused,
// stopped, disabled and destroyed, interrupted by its own signals, and
// faced with broken timelines.
#include <gtest/gtest.h>

#include "TimelineTestSupport.h"
#include "engine/core/Reflection.h"

namespace {
// Notes in the receiver's call list when its own OnStart runs, so a test can compare that moment
// with other calls. The scene must hold a "Receiver" with a TimelineProbe, as neither lookup is
// checked.
class TimelineStartProbe : public Component {
public:
    void OnStart() override {
        FindGameObject("Receiver")->GetComponent<TimelineProbe>()->calls.push_back("LateStart");
    }
};
}  // namespace
// Stands outside the unnamed namespace, which is closed before it and opened again after. A scene
// below names this type by its string.
HH_COMPONENT(TimelineStartProbe);

namespace {
// Box moves 1 unit a second for 4 s; the receiver hears a signal each second.
Json FourSeconds(const Json& extraSignals = Json::array()) {
    Json signals = Json::parse(R"([{"time": 1, "operation": "Ping"}, {"time": 2, "operation": "Ping"},
                                   {"time": 3, "operation": "Ping"}, {"time": 4, "operation": "Pong"}])");
    // Each extra one goes in after those not later than it, so the list stays in time order.
    for (const Json& extra : extraSignals) {
        // The list is rebuilt for each extra signal and then replaces the old one, so a later
        // extra is placed among those already merged.
        Json ordered = Json::array();
        bool placed = false;
        for (const Json& s : signals) {
            // The strict comparison puts an extra signal behind a fixed one of the same time: one
            // at 2 s would follow the ping at 2 s.
            if (!placed && s["time"].get<float>() > extra["time"].get<float>()) {
                ordered.push_back(extra);
                placed = true;
            }
            ordered.push_back(s);
        }
        // Reached with nothing placed when no signal is later than the extra one, for example at 5
        // s; it then goes last.
        if (!placed) ordered.push_back(extra);
        signals = ordered;
    }
    return TimelineOf(Json::array(
        {Json::parse(R"({"type": "Transform", "path": "Box", "position": [[0, [0, 0, 0]], [4, [4, 0, 0]]]})"),
         ProbeSignals(signals)}));
}
}  // namespace

TEST(TimelineDirector, PlaysFromTheFirstFrameOnGameTime) {
    TimelineStage s;
    s.Load(FourSeconds(), /*playOnAwake=*/true);
    s.te.Frames(1, 0.25f);
    EXPECT_DOUBLE_EQ(s.director->time(), 0.0) << "the first frame shows time 0";
    EXPECT_FLOAT_EQ(s.BoxX(), 0.0f);
    // Only these four frames move the time, 4 * 0.25 = 1 s, as the frame before showed time 0.
    // Quarters add up exactly in binary, so the exact comparison holds.
    s.te.Frames(4, 0.25f);
    EXPECT_DOUBLE_EQ(s.director->time(), 1.0);
    // The number after the @ is the x of the object the probe watches, here the box, and not the
    // time. The two agree because the box moves 1 unit a second.
    EXPECT_EQ(s.probe->calls, std::vector<std::string>({"Ping@1.00"}));
    Time::SetTimeScale(0.0f);
    s.te.Frames(4, 0.25f);
    EXPECT_DOUBLE_EQ(s.director->time(), 1.0) << "a paused game holds the cut-scene";
    Time::SetTimeScale(1.0f);
    // Ten seconds of frames for the three that are left: the time stops at the end, 4, and does
    // not run on.
    s.te.Frames(40, 0.25f);
    EXPECT_FALSE(s.director->IsPlaying());
    EXPECT_DOUBLE_EQ(s.director->time(), 4.0);
    EXPECT_EQ(s.probe->calls.back(), "Pong@4.00");
}

TEST(TimelineDirector, UnscaledTimeRunsThroughAPausedGame) {
    TimelineStage s;
    Timeline::Register("T", FourSeconds());
    // The scene is built by hand because the flag has to be in its JSON before loading. This
    // relies on StageScene putting the director last, with the director component first on it.
    Json scene = StageScene(true);
    scene["objects"].back()["components"][0]["useUnscaledTime"] = true;
    s.te->RegisterScene("Stage", scene);
    ASSERT_TRUE(s.te->LoadSceneNow("Stage"));
    Time::SetTimeScale(0.0f);
    // The first frame shows time 0 and the other four add 0.25 s each, although the time scale is
    // 0.
    s.te.Frames(5, 0.25f);
    EXPECT_DOUBLE_EQ(FindObjectOfType<TimelineDirector>()->time(), 1.0);
}

TEST(TimelineDirector, PauseHoldsEverythingAndPlayGoesOnFromThere) {
    TimelineStage s;
    s.Load(FourSeconds());
    s.director->Play();
    s.director->Advance(1.5);
    s.director->Pause();
    EXPECT_TRUE(s.director->IsPaused());
    // A paused director ignores both ways of moving on, a direct Advance and the engine's frames.
    s.director->Advance(2.0);
    s.te.Frames(30);
    EXPECT_DOUBLE_EQ(s.director->time(), 1.5);
    EXPECT_FLOAT_EQ(s.BoxX(), 1.5f);
    EXPECT_EQ(s.probe->calls.size(), 1u);
    s.director->Play();
    // From 1.5 s to 2.5 s only the signal at 2 s is crossed. The one at 1 s fired before the pause
    // and does not come again.
    s.director->Advance(1.0);
    EXPECT_DOUBLE_EQ(s.director->time(), 2.5);
    EXPECT_EQ(s.probe->calls, std::vector<std::string>({"Ping@1.00", "Ping@2.00"}));
}

TEST(TimelineDirector, StopRewindsAndPlayingAgainFiresEverythingAgain) {
    TimelineStage s;
    s.Load(FourSeconds());
    int stops = 0;
    s.director->stopped.AddListener([&] { ++stops; });
    s.director->Play();
    s.director->Advance(2.5);
    // Stop sets the time to 0 but does not pose the objects for it, so the box stays at 2.5 until
    // the next Play.
    s.director->Stop();
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(s.director->IsPlaying());
    EXPECT_DOUBLE_EQ(s.director->time(), 0.0);
    EXPECT_FLOAT_EQ(s.BoxX(), 2.5f) << "objects keep the pose they had";
    s.director->Advance(1.0);
    s.te.Frames(30);
    EXPECT_EQ(s.probe->calls.size(), 2u) << "nothing happens while stopped";
    s.director->Stop();
    EXPECT_EQ(stops, 1) << "stopping a stopped director raises nothing";
    // Play poses the objects for time 0 itself: the box is back at 0 before any Advance.
    s.director->Play();
    EXPECT_FLOAT_EQ(s.BoxX(), 0.0f);
    // One step past the end fires all four signals. With the two from the first run that makes six
    // calls, and the end raises the second stop.
    s.director->Advance(9.0);
    EXPECT_EQ(s.probe->calls, std::vector<std::string>({"Ping@1.00", "Ping@2.00", "Ping@1.00", "Ping@2.00",
                                                        "Ping@3.00", "Pong@4.00"}));
    EXPECT_EQ(stops, 2) << "raised once at the end";
}

TEST(TimelineDirector, ASignalThatInterruptsTheDirectorHoldsBackTheOnesAfterIt) {
    // One way for a signal's own handler to interrupt the director in the middle of a frame that
    // still has signals to send.
    struct Case {
        const char* operation;
        std::vector<std::string> calls;  // after one frame jumping past everything
        bool resumes;                    // whether the held-back ones come on Play / re-activation
    };
    const Case cases[] = {
        {"PauseDirector", {"Ping@1.00", "PauseDirector@1.50"}, true},
        {"StopDirector", {"Ping@1.00", "StopDirector@1.50"}, false},
        {"HideDirector", {"Ping@1.00", "HideDirector@1.50"}, true},
        {"DestroyDirector", {"Ping@1.00", "DestroyDirector@1.50"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        TimelineStage s;
        // The interrupting signal goes in at 1.5 s, so one ping comes before it and three signals
        // after it. A new stage for each case keeps the calls apart.
        s.Load(FourSeconds(Json::array({{{"time", 1.5}, {"operation", c.operation}}})), true);
        // This frame shows time 0; without it the long frame would be the first one and would not
        // move the time.
        s.te.Frames(1);
        s.te.Frames(1, 10.0f);  // one long frame past every signal
        EXPECT_EQ(s.probe->calls, c.calls);
        // Here the held-back signals are dropped for good. Leaving the loop body early also keeps
        // the checks below from using the director, which one of these cases has destroyed.
        if (!c.resumes) {
            s.te.Frames(5);
            EXPECT_EQ(s.probe->calls, c.calls);
            continue;
        }
        // The time stands at the interrupting signal, not at the 10 s the frame asked for; that is
        // what lets the rest come later.
        EXPECT_DOUBLE_EQ(s.director->time(), 1.5);
        // Each interruption has its own way back: a hidden director goes on when its object is
        // active again, a paused one when Play is called.
        if (std::string(c.operation) == "HideDirector")
            s.Obj("Director")->SetActive(true);
        else
            s.director->Play();
        s.te.Frames(1);
        s.te.Frames(1, 10.0f);
        // The three are the pings at 2 s and 3 s and the pong at 4 s, so 2 + 3 = 5 calls. Neither
        // the ping at 1 s nor the interrupting signal is repeated.
        EXPECT_EQ(s.probe->calls.size(), c.calls.size() + 3) << "the rest, once each";
        EXPECT_EQ(s.probe->calls.back(), "Pong@4.00");
    }
}

TEST(TimelineDirector, ADestroyedDirectorOrTargetIsPassedBy) {
    TimelineStage s;
    s.Load(FourSeconds(), true);
    s.te.Frames(1);
    s.te.Frames(1, 1.0f);
    Destroy(s.Obj("Box"));
    // The ping at 2 s must come although the transform track of the same timeline has lost its
    // object.
    s.te.Frames(1, 1.0f);
    EXPECT_EQ(s.probe->calls.size(), 2u) << "signals go on without the box";
    Destroy(s.Obj("Director"));
    // Five seconds would cover the signals at 3 s and 4 s, but they went with their director.
    s.te.Frames(5, 1.0f);
    EXPECT_EQ(s.probe->calls.size(), 2u);
}

TEST(TimelineDirector, AGoneReceiverIsWarnedOfOnceAndSkipped) {
    TimelineStage s;
    s.Load(FourSeconds(), true);
    s.te.Frames(1);
    // From here on s.probe belongs to a destroyed object, so the checks below read the log and the
    // director instead.
    Destroy(s.Obj("Receiver"));
    LogCapture log;
    // This frame passes four signals for the same gone receiver, yet one warning is expected, and
    // the timeline still runs to its end.
    s.te.Frames(1, 10.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(Logged(log, LogLevel::Warning, "is gone"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_FALSE(s.director->IsPlaying());
}

TEST(TimelineDirector, EachSignalIsLoggedWithItsTime) {
    TimelineStage s;
    s.Load(
        TimelineOf(ProbeSignals(Json::parse(R"([{"time": 0.5, "operation": "Take", "argument": "Hat"}])"))));
    LogCapture log;
    s.director->Play();
    s.director->Advance(1.0);
    // The line names the timeline's file, the operation with its argument in brackets, and the
    // signal's own time, 0.50, though the step went on to 1 s.
    EXPECT_TRUE(Logged(log, LogLevel::Info, "timelines/T.json: signal Take(Hat) at 0.50 s"));
}

TEST(TimelineDirector, ABrokenTimelineLogsOneErrorAndSendsItsFallbackAtTheFirstFrame) {
    // One way to break a timeline, with pieces of text that the error must contain.
    struct Case {
        const char* what;
        Json timeline;  // null: no timeline registered (a missing file)
        std::vector<std::string> mentions;
    };
    // Wraps a signal list in a track for the default receiver, for the cases where only the
    // signals are wrong.
    auto signals = [](const char* s) { return TimelineOf(Json::array({ProbeSignals(Json::parse(s))})); };
    // A valid track that would put the box at 0. It stands beside a broken one, so a box still at
    // 9 shows that the good part of a broken timeline is not played either.
    const Json box = Json::parse(R"({"type": "Transform", "path": "Box", "position": [[0, [0, 0, 0]]]})");
    // The cases go from the file itself, through its shape and values, to names that need the
    // loaded scene to settle. Places in the messages count from 0: in the span [0, 9] with a
    // duration of 5 s, the 9 is spans[0][1].
    const Case cases[] = {
        {"missing file", nullptr, {"missing file timelines/Missing.json"}},
        {"not an object", Json::array(), {"timelines/T.json", "expected a JSON object"}},
        {"unknown track type",
         TimelineOf(Json::parse(R"([{"type": "Camera", "path": "Box"}])")),
         {"timelines/T.json", "tracks[0].type", "unknown track type 'Camera'"}},
        {"unknown field",
         TimelineOf(Json::parse(R"([{"type": "Transform", "path": "Box", "postion": []}])")),
         {"tracks[0].postion", "unknown field"}},
        {"keys going back",
         TimelineOf(Json::parse(
             R"([{"type": "Transform", "path": "Box", "position": [[1, [0,0,0]], [0.5, [1,0,0]]]}])")),
         {"tracks[0].position[1]", "must increase"}},
        {"a time past the duration",
         TimelineOf(Json::parse(R"([{"type": "Activation", "path": "Lamp", "spans": [[0, 9]]}])"), 5.0f),
         {"tracks[0].spans[0][1]", "past the timeline's duration"}},
        {"overlapping spans",
         TimelineOf(Json::parse(R"([{"type": "Activation", "path": "Lamp", "spans": [[0, 2], [1, 3]]}])")),
         {"tracks[0].spans[1]", "overlapping"}},
        {"a key doing two things",
         TimelineOf(Json::parse(
             R"([{"type": "Animator", "path": "Dancer", "keys": [{"time": 1, "trigger": "Hop", "play": "Run"}]}])")),
         {"tracks[0].keys[0]"}},
        {"missing object",
         TimelineOf(Json::array(
             {box, Json::parse(R"({"type": "Transform", "path": "Nobody", "scale": [[0, [1,1,1]]]})")})),
         {"timelines/T.json", "tracks[1].path", "no object at 'Nobody'"}},
        {"unknown component type",
         TimelineOf(Json::array(
             {ProbeSignals(Json::parse(R"([{"time": 1, "operation": "Ping"}])"), "Receiver", "Nope")})),
         {"tracks[0].component", "unknown component type 'Nope'"}},
        {"receiver without the component",
         TimelineOf(Json::array({ProbeSignals(Json::parse(R"([{"time": 1, "operation": "Ping"}])"), "Box")})),
         {"tracks[0].component", "has no TimelineProbe"}},
        {"unknown operation",
         signals(R"([{"time": 1, "operation": "Dance"}])"),
         {"tracks[0].signals[0].operation", "no operation 'Dance'"}},
        {"an object for an operation without one",
         signals(R"([{"time": 1, "operation": "Ping", "argument": "Hat"}])"),
         {"tracks[0].signals[0].argument", "takes no object"}},
        {"a missing argument",
         signals(R"([{"time": 1, "operation": "Take", "argument": "Nobody"}])"),
         {"tracks[0].signals[0].argument", "no object at 'Nobody'"}},
        {"unknown parameter",
         TimelineOf(Json::parse(
             R"([{"type": "Animator", "path": "Dancer", "keys": [{"time": 1, "trigger": "Jump"}]}])")),
         {"tracks[0].keys[0].trigger", "no parameter 'Jump'"}},
        {"a parameter of the wrong type",
         TimelineOf(Json::parse(
             R"([{"type": "Animator", "path": "Dancer", "floats": [{"parameter": "Grounded", "keys": [[0, 1]]}]}])")),
         {"tracks[0].floats[0].parameter", "is a bool"}},
        {"unknown state",
         TimelineOf(Json::parse(
             R"([{"type": "Animator", "path": "Dancer", "keys": [{"time": 1, "play": "Fly"}]}])")),
         {"tracks[0].keys[0].play", "no state 'Fly'"}},
        {"an animator track on an object without one",
         TimelineOf(Json::parse(
             R"([{"type": "Animator", "path": "Box", "keys": [{"time": 1, "trigger": "Hop"}]}])")),
         {"tracks[0].path", "has no Animator"}},
        {"missing sound",
         TimelineOf(Json::parse(
             R"([{"type": "Audio", "path": "Speaker", "keys": [{"time": 1, "clip": "NoSuchSound"}]}])")),
         {"tracks[0].keys[0].clip", "NoSuchSound"}},
        {"unknown field",
         TimelineOf(Json::parse(
             R"([{"type": "Field", "path": "Receiver", "component": "TimelineProbe", "keys": [{"time": 1, "field": "volume", "value": 1}]}])")),
         {"tracks[0].keys[0].field", "no field 'volume'"}},
        {"a parent inside the object",
         TimelineOf(Json::parse(
             R"([{"type": "Parent", "path": "Dancer", "keys": [{"time": 1, "parent": "Dancer/Arm"}]}])")),
         {"tracks[0].keys[0].parent", "lies inside it"}},
    };
    // Sent in place of the broken timeline. Its argument is an object path, so the call also shows
    // that the path is looked up: it is recorded as "Take(Lamp)".
    const Json fallback =
        Json::parse(R"({"path": "Receiver", "component": "TimelineProbe", "operation": "Take",
                                          "argument": "Lamp"})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimelineStage s;
        Log::SetEcho(false);
        LogCapture log;
        // Nothing may be registered in this case, so the scene names a timeline that does not
        // exist, and the probe and director are fetched by hand instead of by Load.
        if (c.timeline.is_null()) {
            s.te->RegisterScene("Stage", StageScene(true, "Missing", fallback));
            ASSERT_TRUE(s.te->LoadSceneNow("Stage"));
            s.probe = FindGameObject("Receiver")->GetComponent<TimelineProbe>();
            s.director = FindObjectOfType<TimelineDirector>();
        } else {
            s.Load(c.timeline, true, fallback);
        }
        // The listener is added after loading and before the first frame, which is when the
        // fallback and the stop come; later it would miss them.
        int stops = 0;
        s.director->stopped.AddListener([&] { ++stops; });
        s.te.Frames(1);
        Log::SetEcho(true);
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << ::testing::PrintToString(log.Texts());
        for (const std::string& m : c.mentions) EXPECT_TRUE(Logged(log, LogLevel::Error, m)) << m;
        EXPECT_TRUE(s.director->IsBroken());
        // The @9.00 is the box's place in the scene, so the fallback came with the box unmoved.
        EXPECT_EQ(s.probe->calls, std::vector<std::string>({"Take(Lamp)@9.00"}))
            << "nothing of it played; the fallback was sent";
        EXPECT_FLOAT_EQ(s.BoxX(), 9.0f);
        EXPECT_EQ(stops, 1);
        s.te.Frames(30);
        // Playing a broken director again must not check it, report it or send the fallback a
        // second time.
        s.director->Play();
        s.te.Frames(2);
        EXPECT_EQ(s.probe->calls.size(), 1u) << "sent once";
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << "reported once";
    }
}

TEST(TimelineDirector, TheFallbackComesAfterEveryStartOfTheFirstFrame) {
    // An object after the director starts later in the same frame; what it
    // starts there (a fader's opening fade) must not undo the fallback.
    TimelineStage s;
    Log::SetEcho(false);
    LogCapture log;
    Json scene = StageScene(true, "Missing", Json::parse(R"({"path": "Receiver", "component": "TimelineProbe",
                                                             "operation": "Ping"})"));
    // Added behind the director, which is last in the stage's scene, so this object's OnStart runs
    // after the director's.
    scene["objects"].push_back(
        {{"name", "Late"}, {"components", Json::array({{{"type", "TimelineStartProbe"}}})}});
    s.te->RegisterScene("Stage", scene);
    ASSERT_TRUE(s.te->LoadSceneNow("Stage"));
    auto* probe = FindGameObject("Receiver")->GetComponent<TimelineProbe>();
    EXPECT_TRUE(probe->calls.empty()) << "not while the scene loads";
    s.te.Frames(1);
    Log::SetEcho(true);
    // The order is the point: were the fallback sent from the director's own start, "Ping" would
    // stand before "LateStart". The 9.00 is the box's untouched x.
    EXPECT_EQ(probe->calls, std::vector<std::string>({"LateStart", "Ping@9.00"}));
}

TEST(TimelineDirector, ABrokenFallbackIsReportedAndTheDirectorStillStops) {
    TimelineStage s;
    Log::SetEcho(false);
    LogCapture log;
    s.te->RegisterScene("Stage", StageScene(true, "Missing", Json::parse(R"({"path": "Receiver",
                                 "component": "TimelineProbe", "operation": "Fly"})")));
    ASSERT_TRUE(s.te->LoadSceneNow("Stage"));
    auto* director = FindObjectOfType<TimelineDirector>();
    int stops = 0;
    director->stopped.AddListener([&] { ++stops; });
    // The second frame would show an error or a stop raised twice.
    s.te.Frames(2);
    Log::SetEcho(true);
    // One error is for the missing timeline and one for the fallback, whose operation the receiver
    // does not have. The stop is still raised, so whoever waits for the end is not left hanging.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(Logged(log, LogLevel::Error, "no operation 'Fly'"));
    EXPECT_EQ(stops, 1);
}

TEST(TimelineDirector, ABadFallbackInTheSceneFileFailsTheLoadNamingTheField) {
    TimelineStage s;
    Log::SetEcho(false);
    LogCapture log;
    // An operation that is a number is wrong in the scene file itself, so the load fails. An
    // unknown name such as 'Fly' is well formed and is found out only when the fallback is to be
    // sent.
    s.te->RegisterScene("Stage",
                        StageScene(true, "T", Json::parse(R"({"path": "Receiver", "operation": 3})")));
    EXPECT_FALSE(s.te->LoadSceneNow("Stage"));
    Log::SetEcho(true);
    EXPECT_TRUE(Logged(log, LogLevel::Error, "onBroken"));
}
