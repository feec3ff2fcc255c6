#pragma once
// Runs a state machine (AnimatorController, a file of content/anim/) on the
// objects below its own: parameters set by game code pick the state through
// the transitions, the state's clips (or a blend of them) give the pose, and
// a transition cross-fades from the old state to the new one.
//
// The controller is read the first time it is needed and the clips' paths
// are resolved once, when the animator first runs; the pose the objects have
// then is their rest pose, which any property no playing clip animates goes
// back to. A controller that cannot be read logs one error and the animator
// stays still. Names of parameters it does not have are ignored, with one
// warning per name.
//
// Time: a state's normalized time counts its plays (0.5 = halfway through
// the first, 2 = twice through); a blend's clips share it, so their cycles
// stay in step while the blend weights change.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationPlayer.h"

class AnimatorController;
class PoseBinding;

class Animator : public AnimationPlayer {
public:
    Animator();
    ~Animator() override;

    std::string controller;  // path under content/anim/ without ".json" ("Hero")
    float speed = 1.0f;      // multiplies the time every state plays at

    // Parameters. By name, or by the index ParameterIndex gives (cheaper in
    // code that sets a value every step).
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const;        // also whether a trigger is set
    int ParameterIndex(std::string_view name) const;  // -1 when there is none
    void SetFloat(int id, float value);
    void SetBool(int id, bool value);

    // The state machine as it runs.
    bool HasController() const;  // read and valid
    const AnimatorController* Controller() const;
    std::string_view CurrentStateName() const;  // the state faded from during a fade
    std::string_view NextStateName() const;     // the state faded to; empty when not fading
    bool IsInState(std::string_view state) const { return CurrentStateName() == state; }
    bool IsInTransition() const { return m_Fading; }
    float TransitionProgress() const;  // 0 at the start of a fade, 1 at its end
    double CurrentNormalizedTime() const { return m_Current.normalizedTime; }
    // Share of the pose the state gives now (0 when it is not playing).
    float StateWeight(std::string_view state) const;

    // Jumps to a state at once (normalized time within it), or fades to it.
    void Play(std::string_view state, float normalizedTime = 0.0f);
    void CrossFade(std::string_view state, float duration);
    // Uses another controller from the next frame on (parameters start from its defaults).
    void SetController(const std::string& path);
    // Resolves the clips' paths again at the next frame, with the pose the
    // objects have then as the rest pose (after the hierarchy changed).
    void Rebind();

    void Advance(float dt) override;

private:
    struct Playing {
        int state = -1;
        double normalizedTime = 0.0;
    };
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    bool EnsureController() const;
    void Bind();
    int Find(std::string_view name, int type, const char* what) const;
    void StateAdvance(Playing& p, float dt);
    float StateDuration(const Playing& p);
    void AddState(const Playing& p, float weight);
    bool ConditionsHold(std::size_t transition) const;
    void CheckTransitions();
    void StartFade(int state, float duration, float offset);

    std::shared_ptr<const AnimatorController> m_Controller;
    mutable bool m_Loaded = false;
    std::vector<Value> m_Values;
    Playing m_Current, m_Next;
    bool m_Fading = false;
    bool m_FadeFromSnapshot = false;  // an interrupted fade fades out of the pose it had reached
    float m_FadeElapsed = 0.0f;
    float m_FadeDuration = 0.0f;
    std::unique_ptr<PoseBinding> m_Binding;
    std::vector<float> m_BlendWeights;
    mutable std::vector<std::string> m_Warned;
};
