#pragma once
// Plays a Timeline (content/timelines/) on the objects of its scene. It reads
// and binds the timeline when it first plays: every track's object by path
// (from the roots of its own scene, then of the other loaded scenes), the
// components the tracks drive, the signals' operations and objects, the
// clips. A timeline that cannot be read or bound logs one error naming the
// file and the field, and is not played at all (half a cut-scene would leave
// its objects anywhere); instead, in the director's next frame hook (the
// first frame's, when it plays on awake), it calls `onBroken` (so a
// cut-scene still leads on to what follows it) and raises `stopped`. Not at
// once: the scene's own start-up (such as a fader's opening fade) has run by
// then and does not undo what the call starts.
//
// Time runs on game time (or unscaled time) in the frame hooks, from the
// frame after Play. Each frame the continuous tracks (transforms,
// activation, animator floats) are sampled at the new time; keys and
// signals whose time the frame passed happen once each, in time order,
// each with the continuous tracks sampled at its own time first, so a
// frame that jumps past several sees each at its moment. At the end of the
// timeline the director stops (the last pose stays) and raises `stopped`.
// A key or signal that pauses, stops, disables or destroys the director
// holds back the ones after it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

class Timeline;
class TimelineBinding;

// A signal given in a scene file instead of a timeline (the director's
// onBroken): {"path": "Director", "component": "Receiver", "operation": "Skip",
// "argument": "Door"}; resolved when it is sent.
struct TimelineSignalTarget {
    std::string path;
    std::string component;
    std::string operation;
    std::string argument;
    bool IsSet() const { return !operation.empty(); }
};

class TimelineDirector : public Component {
public:
    TimelineDirector();
    ~TimelineDirector() override;

    std::string timeline;          // name under content/timelines/ without ".json"
    bool playOnAwake = true;       // play from before the first frame
    bool useUnscaledTime = false;  // run through pauses (time scale 0)
    TimelineSignalTarget onBroken;

    // Raised when the timeline reaches its end, when Stop ends a play, and
    // after onBroken for a timeline that cannot be played.
    Event<> stopped;

    // From the start when stopped (samples time 0 at once: keys at 0
    // happen now), on from where it was when paused.
    void Play();
    void Pause();
    // Back to the start without playing; objects keep the poses they have.
    void Stop();
    bool IsPlaying() const { return m_State == State::Playing; }
    bool IsPaused() const { return m_State == State::Paused; }
    // Whether the timeline failed to read or bind (known once it was played).
    bool IsBroken() const { return m_Broken; }
    double time() const { return m_Time; }
    double duration() const;
    const Timeline* Asset() const { return m_Timeline.get(); }

    // Moves the time on by dt seconds, as a frame does (tests, tools).
    void Advance(double dt);

    void OnStart() override;
    void OnFrame() override;

private:
    enum class State : std::uint8_t { Stopped, Playing, Paused };
    bool EnsureBound();
    // Moves the time to t: fires what lies on the way, then samples at t.
    void MoveTo(double t);
    bool Interrupted(std::uint64_t generation) const;
    void SendBrokenSignal();

    std::shared_ptr<const Timeline> m_Timeline;
    std::unique_ptr<TimelineBinding> m_Binding;
    State m_State = State::Stopped;
    bool m_Bound = false;
    bool m_Broken = false;
    bool m_BrokenPending = false;
    bool m_BrokenSent = false;
    double m_Time = 0.0;
    std::size_t m_NextMoment = 0;  // the first key or signal still to happen
    long long m_PlayFrame = -1;
    std::uint64_t m_Generation = 0;  // changes with every Play, Pause and Stop
};
