#pragma once
// A small stage for the timeline tests: a scene with a box to move, a lamp
// to switch, a dancer with a state machine, a speaker, a hat and a hand, a
// receiver of signals that writes down every call, and a director.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/Timeline.h"
#include "engine/anim/TimelineDirector.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "support/TestEngine.h"

// Whether a line of the given level holds part.
inline bool Logged(const LogCapture& log, LogLevel level, const std::string& part) {
    for (const LogEntry& e : log.Entries())
        if (e.level == level && e.text.find(part) != std::string::npos) return true;
    return false;
}

// Writes down each call with the object handed over and where the box
// stood then ("Take(Hat)@2.00"), so a test sees the order and that the
// continuous tracks were sampled at the signal's own time.
class TimelineProbe : public Component {
public:
    Ref<Transform> watch;
    float level = 0.0f;
    std::vector<std::string> calls;

    void Ping() { Record("Ping", nullptr); }
    void Pong() { Record("Pong", nullptr); }
    void Take(GameObject* g) { Record("Take", g); }
    void StopDirector() {
        Record("StopDirector", nullptr);
        FindObjectOfType<TimelineDirector>()->Stop();
    }
    void PauseDirector() {
        Record("PauseDirector", nullptr);
        FindObjectOfType<TimelineDirector>()->Pause();
    }
    void DestroyDirector() {
        Record("DestroyDirector", nullptr);
        Destroy(FindObjectOfType<TimelineDirector>()->gameObject());
    }
    void HideDirector() {
        Record("HideDirector", nullptr);
        FindObjectOfType<TimelineDirector>()->gameObject()->SetActive(false);
    }

private:
    void Record(const std::string& what, GameObject* g) {
        char x[32];
        std::snprintf(x, sizeof x, "%.2f", watch ? watch->position().x : 0.0f);
        calls.push_back(what + (g ? "(" + g->name + ")" : "") + "@" + x);
    }
};

// The same receiver under another type name: its operations come from the base.
class TimelineProbeChild : public TimelineProbe {};

inline Json StageScene(bool playOnAwake, const std::string& timeline = "T", const Json& onBroken = nullptr) {
    Json director{{"type", "TimelineDirector"}, {"timeline", timeline}, {"playOnAwake", playOnAwake}};
    if (!onBroken.is_null()) director["onBroken"] = onBroken;
    Json scene = Json::parse(R"({"objects": [
        {"name": "Box", "position": [9, 0, 0]},
        {"name": "Lamp"},
        {"name": "Dancer", "components": [{"type": "Animator", "controller": "T/Dancer"}],
         "children": [{"name": "Arm"}]},
        {"name": "Speaker", "components": [{"type": "AudioSource", "playOnAwake": false}]},
        {"name": "Hand", "position": [0, 2, 0]},
        {"name": "Hat", "position": [1, 0, 0]},
        {"name": "Receiver", "components": [{"type": "TimelineProbe", "watch": "Box"}]},
        {"name": "Child", "components": [{"type": "TimelineProbeChild", "watch": "Box"}]}]})");
    scene["objects"].push_back({{"name", "Director"}, {"components", Json::array({director})}});
    return scene;
}

struct TimelineStage {
    TestEngine te;
    TimelineDirector* director = nullptr;
    TimelineProbe* probe = nullptr;

    TimelineStage() {
        AnimationLibrary::RegisterClip("T/Still", Json::parse(R"({"length": 1, "wrap": "Loop", "curves": [
                {"path": "Arm", "property": "position", "keys": [[0, [0, 0, 0]]]}]})"));
        AnimationLibrary::RegisterController("T/Dancer", Json::parse(R"({
            "parameters": [{"name": "Speed", "type": "Float"}, {"name": "Grounded", "type": "Bool", "default": true},
                           {"name": "Hop", "type": "Trigger"}, {"name": "Mood", "type": "Int"}],
            "states": [{"name": "Idle", "clip": "T/Still"}, {"name": "Run", "clip": "T/Still"}]})"));
    }
    // Loads the stage with the timeline given as "T".
    void Load(const Json& timeline, bool playOnAwake = false, const Json& onBroken = nullptr) {
        Timeline::Register("T", timeline);
        te->RegisterScene("Stage", StageScene(playOnAwake, "T", onBroken));
        ASSERT_TRUE(te->LoadSceneNow("Stage"));
        director = FindObjectOfType<TimelineDirector>();
        probe = FindGameObject("Receiver")->GetComponent<TimelineProbe>();
        ASSERT_NE(director, nullptr);
    }
    GameObject* Obj(const std::string& path) const { return FindGameObject(path); }
    float BoxX() const { return Obj("Box")->transform.position().x; }
};

// A timeline of the given tracks (or one track), with a duration when one is given.
inline Json TimelineOf(const Json& tracks, float duration = 0.0f) {
    Json t{{"tracks", tracks.is_object() ? Json::array({tracks}) : tracks}};
    if (duration > 0.0f) t["duration"] = duration;
    return t;
}

inline Json ProbeSignals(const Json& signals, const std::string& path = "Receiver",
                         const std::string& component = "TimelineProbe") {
    return {{"type", "Signal"}, {"path", path}, {"component", component}, {"signals", signals}};
}
