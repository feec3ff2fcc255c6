/*
 * Runs a controller's states and transitions and poses the objects from them. EnsureController
 * reads the controller on first use, fills m_Values with the defaults and enters the default
 * state. Values set from outside wait in m_Values until Advance, which moves the clocks, ends a
 * finished fade, tries the transitions and then blends what is playing into the binding. m_Current
 * is the playing state; m_Next has a meaning only while m_Fading is set.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "PoseBinding.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

HH_COMPONENT(Animator).Field("controller", &Animator::controller).Field("speed", &Animator::speed);

namespace {
// Lets Find accept a parameter of any type.
constexpr int kAnyType = -1;
}

Animator::Animator() : m_Binding(std::make_unique<PoseBinding>()) {}
Animator::~Animator() = default;

bool Animator::EnsureController() const {
    if (!m_Loaded) {
        // Reading the file is a cache filled on first use, also from a getter.
        auto* self = const_cast<Animator*>(this);
        // Set first, so a controller that failed to load is not asked for again until
        // SetController. An empty path leaves the animator without one and logs nothing.
        self->m_Loaded = true;
        if (!controller.empty()) self->m_Controller = AnimationLibrary::Controller(controller, this);
        if (const AnimatorController* c = self->m_Controller.get()) {
            // One value for each parameter, in the same order, so a parameter's index is also its
            // index here.
            self->m_Values.assign(c->parameters.size(), Value{});
            for (std::size_t i = 0; i < c->parameters.size(); ++i) {
                self->m_Values[i].f = c->parameters[i].defaultFloat;
                self->m_Values[i].i = c->parameters[i].defaultInt;
                self->m_Values[i].b = c->parameters[i].defaultBool;
            }
            self->m_Current = {c->defaultState, 0.0};
            self->m_Fading = false;
            // Room for the state with the most motions, made once, so working out blend weights
            // each frame allocates nothing.
            std::size_t most = 1;
            for (const AnimatorState& s : c->states) most = std::max(most, s.motions.size());
            self->m_BlendWeights.assign(most, 0.0f);
        }
    }
    return m_Controller != nullptr;
}

bool Animator::HasController() const { return EnsureController(); }
const AnimatorController* Animator::Controller() const {
    return EnsureController() ? m_Controller.get() : nullptr;
}

// Nothing is read here; the next call that needs the controller does that, then resets the values
// and enters the default state. Parameter ids belong to one controller and must be looked up
// again.
void Animator::SetController(const std::string& path) {
    controller = path;
    m_Controller.reset();
    m_Loaded = false;
    m_Binding = std::make_unique<PoseBinding>();
}

// The next Advance binds the clips to the objects afresh. State, fade and parameter values are
// kept, so this suits a change in the objects below.
void Animator::Rebind() { m_Binding = std::make_unique<PoseBinding>(); }

// ---- parameters ------------------------------------------------------------

int Animator::ParameterIndex(std::string_view name) const {
    return EnsureController() ? m_Controller->FindParameter(name) : -1;
}

// Gives the index only if the type fits as well: SetBool on a trigger warns and changes nothing.
// Each name is warned about once, so a call made every frame does not fill the log.
int Animator::Find(std::string_view name, int type, const char* what) const {
    if (!EnsureController()) return -1;  // nothing to drive; the reason was logged once
    int id = m_Controller->FindParameter(name);
    bool fits = id >= 0 && (type == kAnyType || static_cast<int>(m_Controller->parameters[id].type) == type);
    if (!fits && std::find(m_Warned.begin(), m_Warned.end(), name) == m_Warned.end()) {
        m_Warned.emplace_back(name);
        Log::Warning("Animator: " + m_Controller->source + " has no " + what + " parameter '" +
                         std::string(name) + "'",
                     this);
    }
    return fits ? id : -1;
}

void Animator::SetFloat(std::string_view name, float value) {
    SetFloat(Find(name, static_cast<int>(AnimatorParameterType::Float), "float"), value);
}
// Takes an id from ParameterIndex and skips the search by name. The -1 of a failed lookup is
// ignored, which the overload by name relies on.
void Animator::SetFloat(int id, float value) {
    if (id >= 0 && static_cast<std::size_t>(id) < m_Values.size()) m_Values[id].f = value;
}
void Animator::SetInteger(std::string_view name, int value) {
    int id = Find(name, static_cast<int>(AnimatorParameterType::Int), "int");
    if (id >= 0) m_Values[id].i = value;
}
void Animator::SetBool(std::string_view name, bool value) {
    SetBool(Find(name, static_cast<int>(AnimatorParameterType::Bool), "bool"), value);
}
void Animator::SetBool(int id, bool value) {
    if (id >= 0 && static_cast<std::size_t>(id) < m_Values.size()) m_Values[id].b = value;
}
// A trigger is kept in the same flag as a bool. It stays raised until a transition that tests it
// is taken or ResetTrigger lowers it.
void Animator::SetTrigger(std::string_view name) {
    int id = Find(name, static_cast<int>(AnimatorParameterType::Trigger), "trigger");
    if (id >= 0) m_Values[id].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    int id = Find(name, static_cast<int>(AnimatorParameterType::Trigger), "trigger");
    if (id >= 0) m_Values[id].b = false;
}
float Animator::GetFloat(std::string_view name) const {
    int id = Find(name, static_cast<int>(AnimatorParameterType::Float), "float");
    return id >= 0 ? m_Values[id].f : 0.0f;
}
int Animator::GetInteger(std::string_view name) const {
    int id = Find(name, static_cast<int>(AnimatorParameterType::Int), "int");
    return id >= 0 ? m_Values[id].i : 0;
}
// Reads bools and triggers alike. A float or int parameter gives false without a warning, since
// Find accepts any type here.
bool Animator::GetBool(std::string_view name) const {
    int id = Find(name, kAnyType, "bool or trigger");
    if (id < 0) return false;
    auto type = m_Controller->parameters[id].type;
    return (type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger) && m_Values[id].b;
}

// ---- states ----------------------------------------------------------------

std::string_view Animator::CurrentStateName() const {
    if (!EnsureController() || m_Current.state < 0) return {};
    return m_Controller->states[m_Current.state].name;
}

std::string_view Animator::NextStateName() const {
    if (!m_Fading || !m_Controller || m_Next.state < 0) return {};
    return m_Controller->states[m_Next.state].name;
}

// Goes from 0 to 1 over the fade, and is 0 when there is none.
float Animator::TransitionProgress() const {
    if (!m_Fading) return 0.0f;
    return m_FadeDuration > 0.0f ? std::min(1.0f, m_FadeElapsed / m_FadeDuration) : 1.0f;
}

// A quarter of the way from one state to another, the first weighs 0.75 and the second 0.25. After
// an interrupted fade the old share belongs to the snapshot and to no state, so the weights add up
// to less than 1 until the fade ends. A fade from a state to itself adds both shares.
float Animator::StateWeight(std::string_view state) const {
    if (!EnsureController()) return 0.0f;
    int s = m_Controller->FindState(state);
    if (s < 0) return 0.0f;
    if (!m_Fading) return m_Current.state == s ? 1.0f : 0.0f;
    float w = TransitionProgress();
    float weight = m_Next.state == s ? w : 0.0f;
    if (!m_FadeFromSnapshot && m_Current.state == s) weight += 1.0f - w;
    return weight;
}

// Cuts to the state and drops any running fade; the objects change at the next Advance. The time
// is in cycles, so 0.5 starts halfway through.
void Animator::Play(std::string_view state, float normalizedTime) {
    if (!EnsureController()) return;
    int s = m_Controller->FindState(state);
    if (s < 0) {
        Log::Warning("Animator: " + m_Controller->source + " has no state '" + std::string(state) + "'",
                     this);
        return;
    }
    m_Current = {s, normalizedTime};
    m_Fading = false;
}

void Animator::CrossFade(std::string_view state, float duration) {
    if (!EnsureController()) return;
    int s = m_Controller->FindState(state);
    if (s < 0) {
        Log::Warning("Animator: " + m_Controller->source + " has no state '" + std::string(state) + "'",
                     this);
        return;
    }
    StartFade(s, duration, 0.0f);
}

void Animator::StartFade(int state, float duration, float offset) {
    // Written this way round so that NaN, like zero and negative durations, means an immediate
    // cut.
    if (!(duration > 0.0f)) {
        m_Current = {state, offset};
        m_Fading = false;
        return;
    }
    if (m_Fading) {
        // Interrupted: fade out of the pose reached so far rather than jump.
        if (m_Binding->Bound()) m_Binding->TakeSnapshot();
        m_FadeFromSnapshot = true;
        // If a fade from A to B is interrupted by C, B moves here and C becomes m_Next. B's clock
        // still runs, but Advance shows the snapshot in its place.
        m_Current = m_Next;
    } else {
        m_FadeFromSnapshot = false;
    }
    m_Next = {state, offset};
    m_Fading = true;
    m_FadeElapsed = 0.0f;
    m_FadeDuration = duration;
}

// ---- running ---------------------------------------------------------------

void Animator::Bind() {
    std::vector<const AnimationClip*> clips;
    // Kept in the controller's order, because motions name their clips by that index and AddState
    // passes it to the binding.
    for (auto& c : m_Controller->clips) clips.push_back(c.get());
    std::vector<std::string> missing;
    m_Binding->Bind(transform(), clips, missing);
    if (!missing.empty()) {
        std::string list;
        for (const std::string& m : missing) list += (list.empty() ? "'" : ", '") + m + "'";
        Log::Warning("Animator: " + m_Controller->source + " animates objects missing below '" +
                         transform().Path() + "': " + list,
                     this);
    }
}

// Seconds that one cycle of the state takes. For a blend this also fills m_BlendWeights, a scratch
// array shared with AddState.
float Animator::StateDuration(const Playing& p) {
    const AnimatorState& s = m_Controller->states[p.state];
    if (s.blendParameter < 0) return m_Controller->clips[s.motions[0].clip]->Duration();
    // A blend lasts the weighted mean of its clips, so its cycle follows the mix.
    AnimatorController::BlendWeights(s.motions, m_Values[s.blendParameter].f, m_BlendWeights.data());
    // Clips of 1 and 2 seconds weighted 0.25 and 0.75 give 1.75 seconds. The lower limit at the
    // end keeps StateAdvance from dividing by zero.
    float d = 0.0f;
    for (std::size_t i = 0; i < s.motions.size(); ++i)
        d += m_BlendWeights[i] * m_Controller->clips[s.motions[i].clip]->Duration();
    return std::max(d, 1e-4f);
}

// Time is counted in cycles: a step of 0.1 s at speed 2 in a 0.8 s cycle adds 0.25. It is not
// wrapped at 1, so exit times can look past the first cycle. A state speed of zero or below holds
// the state still.
void Animator::StateAdvance(Playing& p, float dt) {
    if (p.state < 0) return;
    float rate = m_Controller->states[p.state].speed;
    if (rate > 0.0f) p.normalizedTime += static_cast<double>(dt * rate) / StateDuration(p);
}

void Animator::AddState(const Playing& p, float weight) {
    if (p.state < 0 || weight <= 0.0f) return;
    const AnimatorState& s = m_Controller->states[p.state];
    auto add = [&](int clip, float w) {
        const AnimationClip& c = *m_Controller->clips[clip];
        // Cycles are turned into each clip's own seconds, which keeps blended clips in step. At
        // 1.25 cycles, looping clips of 1 and 2 seconds stand at 0.25 and 0.5 s, both a quarter
        // through.
        double played = p.normalizedTime * static_cast<double>(c.length);
        m_Binding->AddClip(clip, c.LocalTime(static_cast<float>(played)), w);
    };
    if (s.blendParameter < 0) {
        add(s.motions[0].clip, weight);
        return;
    }
    AnimatorController::BlendWeights(s.motions, m_Values[s.blendParameter].f, m_BlendWeights.data());
    // Each clip takes its share of the state's weight: a state at 0.5 with a clip at 0.25 adds it
    // at 0.125. Clips without a share are left out.
    for (std::size_t i = 0; i < s.motions.size(); ++i)
        if (m_BlendWeights[i] > 0.0f) add(s.motions[i].clip, weight * m_BlendWeights[i]);
}

// All conditions must hold. A transition with none passes at once, so one with just an exit time
// fires when that time is reached.
bool Animator::ConditionsHold(std::size_t transition) const {
    for (const AnimatorCondition& c : m_Controller->transitions[transition].conditions) {
        const Value& v = m_Values[c.parameter];
        bool isInt = m_Controller->parameters[c.parameter].type == AnimatorParameterType::Int;
        // Greater and Less work on ints and floats alike through this number. Equals and NotEqual
        // compare the int value with the threshold cut to a whole number, so 2.9 counts as 2.
        float number = isInt ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If:
                ok = v.b;
                break;
            case ConditionMode::IfNot:
                ok = !v.b;
                break;
            case ConditionMode::Greater:
                ok = number > c.threshold;
                break;
            case ConditionMode::Less:
                ok = number < c.threshold;
                break;
            case ConditionMode::Equals:
                ok = v.i == static_cast<int>(c.threshold);
                break;
            case ConditionMode::NotEqual:
                ok = v.i != static_cast<int>(c.threshold);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// The list order is the priority: the first transition that may run and whose conditions hold is
// taken.
void Animator::CheckTransitions() {
    const auto& transitions = m_Controller->transitions;
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& t = transitions[i];
        if (t.from == AnimatorController::kAnyState) {
            // Transitions from any state may interrupt a fade, so the state being faded to counts
            // as the playing one. Without this test a condition that stays true would start the
            // same fade again every frame.
            int playing = m_Fading ? m_Next.state : m_Current.state;
            if (!t.canTransitionToSelf && t.to == playing) continue;
        } else {
            // A fade runs to its end before its destination's own transitions are tried.
            if (m_Fading || t.from != m_Current.state) continue;
            // Exit time is in cycles since the start of the state: 0.75 waits for three quarters
            // of the first one. Once passed it stays passed, because the time is not wrapped.
            if (t.hasExitTime && m_Current.normalizedTime < static_cast<double>(t.exitTime)) continue;
        }
        if (!ConditionsHold(i)) continue;
        // Only the triggers of the transition taken are used up; others stay raised for a later
        // frame.
        for (const AnimatorCondition& c : t.conditions)
            if (m_Controller->parameters[c.parameter].type == AnimatorParameterType::Trigger)
                m_Values[c.parameter].b = false;
        StartFade(t.to, t.duration, t.offset);
        return;  // one transition a frame
    }
}

// The order matters: a fade that ends in this step is closed before the transitions are tried, so
// its destination can leave in the same frame. The pose comes last and so already reflects a cut
// made by a transition.
void Animator::Advance(float dt) {
    if (!EnsureController()) return;
    if (!m_Binding->Bound()) Bind();
    // A negative speed counts as zero. With a step of zero, transitions are still tried and the
    // pose is still applied.
    dt = dt > 0.0f ? dt * std::max(speed, 0.0f) : 0.0f;
    StateAdvance(m_Current, dt);
    if (m_Fading) {
        StateAdvance(m_Next, dt);
        // Uses the scaled step, so the animator's speed also shortens or stretches fades; the
        // speed of a single state does not.
        m_FadeElapsed += dt;
        if (m_FadeElapsed >= m_FadeDuration) {
            // The destination has been advancing during the fade, so it carries on from its own
            // time rather than from the start.
            m_Current = m_Next;
            m_Fading = false;
        }
    }
    CheckTransitions();

    m_Binding->Begin();
    if (m_Fading) {
        // The two shares add up to 1. In the frame a fade starts w is 0, so the old pose or state
        // is shown whole and AddState skips the new state.
        float w = TransitionProgress();
        if (m_FadeFromSnapshot)
            m_Binding->AddSnapshot(1.0f - w);
        else
            AddState(m_Current, 1.0f - w);
        AddState(m_Next, w);
    } else {
        AddState(m_Current, 1.0f);
    }
    m_Binding->Apply(true);
}
