/*
 * Plays a timeline on its object: loads and binds it on the first Play, then moves its time
 * forward once a frame. Play, Pause and Stop change the state, and OnFrame passes the frame's time
 * through Advance to MoveTo, which samples the binding and fires the moments in order. Handlers
 * may call back into the director, so each state change raises m_Generation, and MoveTo gives up
 * when the number is no longer the one it began with. A timeline that cannot be bound ends in the
 * onBroken signal and the stopped event instead of playback.
 */
#include "engine/anim/TimelineDirector.h"

#include <algorithm>

#include "TimelineBinding.h"
#include "engine/anim/Timeline.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace {
// Clears the target first, so null means no signal. Keys that begin with '_' are skipped as notes
// and other unknown keys throw. {"path": "A", "component": "B"} throws too, for want of an
// operation.
void ReadTarget(TimelineSignalTarget& out, const Json& j) {
    out = {};
    if (j.is_null()) return;
    if (!j.is_object())
        throw LoadError("expected {\"path\", \"component\", \"operation\"} (and maybe \"argument\")");
    for (auto& [key, value] : j.items()) {
        if (!key.empty() && key[0] == '_') continue;
        std::string* slot = key == "path"        ? &out.path
                            : key == "component" ? &out.component
                            : key == "operation" ? &out.operation
                            : key == "argument"  ? &out.argument
                                                 : nullptr;
        if (!slot) throw LoadError("unknown key '" + key + "' (path, component, operation, argument)");
        reflect::Read(value, *slot);
    }
    if (out.path.empty() || out.component.empty() || out.operation.empty())
        throw LoadError("a signal needs a path, a component and an operation");
}

// An unset target becomes null, which ReadTarget turns back into an unset one.
Json WriteTarget(const TimelineSignalTarget& t) {
    if (!t.IsSet()) return Json();
    Json j{{"path", t.path}, {"component", t.component}, {"operation", t.operation}};
    if (!t.argument.empty()) j["argument"] = t.argument;
    return j;
}

// The own scene goes first, so the same path in another loaded scene cannot win over it.
GameObject* FindFrom(const GameObject& from, const std::string& path) {
    if (Scene* own = from.scene())
        if (GameObject* go = own->Find(path)) return go;
    return FindGameObject(path);
}
}  // namespace

HH_COMPONENT(TimelineDirector)
    .Field("timeline", &TimelineDirector::timeline)
    .Field("playOnAwake", &TimelineDirector::playOnAwake)
    .Field("useUnscaledTime", &TimelineDirector::useUnscaledTime)
    .Property(
        "onBroken", [](TimelineDirector& d, const Json& j) { ReadTarget(d.onBroken, j); },
        [](const TimelineDirector& d) { return WriteTarget(d.onBroken); });

// Defined here, where TimelineBinding is a complete type, which the unique_ptr needs to delete it.
TimelineDirector::TimelineDirector() = default;
TimelineDirector::~TimelineDirector() = default;

double TimelineDirector::duration() const { return m_Timeline ? m_Timeline->duration : 0.0; }

bool TimelineDirector::EnsureBound() {
    if (m_Bound) return !m_Broken;
    // Set before loading, so a failure is logged once and later calls return the same answer
    // without trying again.
    m_Bound = true;
    std::string error;
    m_Timeline = Timeline::Load(timeline, error);
    if (!m_Timeline) {
        Log::Error(
            "TimelineDirector: " + (timeline.empty() ? error : error + " (timeline '" + timeline + "')"),
            this);
        m_Broken = true;
        return false;
    }
    m_Binding = std::make_unique<TimelineBinding>();
    std::vector<std::string> problems;
    if (!m_Binding->Bind(*m_Timeline, *gameObject(), problems)) {
        Log::Error(m_Timeline->source + ": " + FirstProblems(problems), this);
        m_Binding.reset();
        m_Broken = true;
        return false;
    }
    return true;
}

void TimelineDirector::Play() {
    if (m_State == State::Playing) return;
    ++m_Generation;
    m_PlayFrame = Time::frameCount();
    // Resuming keeps m_Time and m_NextMoment, so nothing already fired fires again.
    if (m_State == State::Paused) {
        m_State = State::Playing;
        return;
    }
    if (!EnsureBound()) {
        // The signal waits for the next OnFrame rather than running inside the caller's Play, and
        // is not queued again once sent.
        m_BrokenPending = !m_BrokenSent;
        return;
    }
    m_State = State::Playing;
    m_Time = 0.0;
    m_NextMoment = 0;
    m_Binding->Restart();
    // Shows time 0 and fires the moments placed there within this call.
    MoveTo(0.0);
}

void TimelineDirector::Pause() {
    if (m_State != State::Playing) return;
    m_State = State::Paused;
    ++m_Generation;
}

void TimelineDirector::Stop() {
    bool wasRunning = m_State != State::Stopped;
    m_State = State::Stopped;
    m_Time = 0.0;
    m_NextMoment = 0;
    if (m_Binding) m_Binding->Restart();
    ++m_Generation;
    // Comes last, so a listener that calls Play starts from a finished stop. Stopping a stopped
    // director raises no event.
    if (wasRunning) stopped.Invoke();
}

bool TimelineDirector::Interrupted(std::uint64_t generation) const {
    return generation != m_Generation || IsDestroying() || !isActiveAndEnabled();
}

// Steps through each moment up to t, sampling at its own time before firing it, so a handler sees
// the scene as it is then. From 1.0 to 1.5 with a moment at 1.2: Sample(1.2), Fire, Sample(1.5).
void TimelineDirector::MoveTo(double t) {
    const std::uint64_t generation = m_Generation;
    const std::size_t count = m_Binding->MomentCount();
    while (m_NextMoment < count && m_Binding->MomentTime(m_NextMoment) <= t) {
        const double at = m_Binding->MomentTime(m_NextMoment);
        m_Binding->Sample(at);
        m_Time = at;
        // The index moves on before the call, so a handler that pauses here does not get the same
        // moment again on resume, and one that restarts has its new index left alone.
        m_Binding->Fire(m_NextMoment++, this);
        if (Interrupted(generation)) return;
    }
    m_Binding->Sample(t);
    m_Time = t;
    // The state is Stopped before the event goes out, otherwise a listener's Play would return at
    // once as already playing.
    if (t >= m_Timeline->duration) {
        m_State = State::Stopped;
        ++m_Generation;
        stopped.Invoke();
    }
}

void TimelineDirector::Advance(double dt) {
    if (m_State != State::Playing || !m_Binding) return;
    // Negative steps count as zero, and the end is clamped so MoveTo meets its end test exactly:
    // at 1.9 of 2.0 with dt 0.5, t is 2.0.
    MoveTo(std::min(m_Time + std::max(dt, 0.0), static_cast<double>(m_Timeline->duration)));
}

void TimelineDirector::OnStart() {
    if (playOnAwake) Play();
}

void TimelineDirector::OnFrame() {
    if (m_BrokenPending) {
        m_BrokenPending = false;
        SendBrokenSignal();
        return;
    }
    // The frame that started it has shown time 0.
    if (m_State != State::Playing || Time::frameCount() == m_PlayFrame) return;
    Advance(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void TimelineDirector::SendBrokenSignal() {
    if (m_BrokenSent) return;
    m_BrokenSent = true;
    if (onBroken.IsSet()) {
        const std::string what =
            "TimelineDirector: onBroken (" + onBroken.component + "." + onBroken.operation + ")";
        GameObject* go = FindFrom(*gameObject(), onBroken.path);
        const TypeInfo* type = ComponentRegistry::Find(onBroken.component);
        Component* receiver = nullptr;
        // Takes the first live component of the type or one derived from it. Without the object or
        // the type the receiver stays null, and the checks below report it.
        if (go && type)
            for (const auto& c : go->components())
                if (!c->IsDestroying() && c->Type() && c->Type()->IsA(type)) {
                    receiver = c.get();
                    break;
                }
        const OperationInfo* op = receiver ? receiver->Type()->FindOperation(onBroken.operation) : nullptr;
        GameObject* argument =
            onBroken.argument.empty() ? nullptr : FindFrom(*gameObject(), onBroken.argument);
        if (!go) {
            Log::Error(what + ": no object at '" + onBroken.path + "'", this);
        } else if (!receiver) {
            Log::Error(what + ": the object '" + onBroken.path + "' has no " + onBroken.component, this);
        } else if (!op) {
            Log::Error(what + ": " + onBroken.component + " has no operation '" + onBroken.operation + "'",
                       this);
        } else if (!onBroken.argument.empty() && (!argument || !op->takesObject)) {
            Log::Error(what + ": the argument '" + onBroken.argument + "' cannot be handed over", this);
        } else {
            Log::Info("TimelineDirector: the timeline is not played; " + onBroken.operation + " instead",
                      this);
            op->call(*receiver, argument);
        }
    }
    // Sent whether or not the signal could be delivered, so listeners waiting for the end are
    // still told.
    stopped.Invoke();
}
