#pragma once
// Base of the value tweens: a component that drives one property of its
// object from a start value to an end value over a duration, after a delay.
// It keeps the time; a kind adds its values and writes the property in
// OnUpdate.
//
// A run advances in OnFrame, on unscaled time by default (ignoreTimeScale),
// so dialogs and fades move while the game is paused at time scale 0. Time
// counts from the frame a run is started in: its first step is taken in the
// next frame, whatever the order of the frame list.
//
// A run in style Once ends by sampling its end value, then calling the
// finished callback once (it is cleared first), then disabling the tween --
// unless the callback started a new run on it, which then goes on. Loop and
// PingPong runs never end and never call it. Begin clears the callback, so a
// run it replaces never calls back; Play and ResetToBeginning keep it.
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Easing.h"

class Tweener : public Component {
public:
    using Method = TweenMethod;
    using Style = TweenStyle;

    Method method = Method::Linear;
    Style style = Style::Once;
    float delay = 0.0f;           // seconds before the run moves
    float duration = 1.0f;        // seconds of one run; 0 or less: straight to the end
    bool ignoreTimeScale = true;  // unscaled real time; false: game time
    Callback onFinished;          // called once when a run in style Once ends

    // The share of the run's time so far (0..1, before easing); it runs
    // down from 1 while playing backwards.
    float tweenFactor() const { return static_cast<float>(m_Factor); }
    bool playingForward() const { return m_Direction > 0; }

    // Applies the eased factor at once (it does not move the run).
    void Sample(float factor, bool isFinished);
    // Restarts from the start of the chosen direction (0 forwards, 1
    // backwards) and enables the tween.
    void Play(bool forward);
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    // Back to the start of the current direction, sampled there; the delay
    // is waited again.
    void ResetToBeginning();
    // Moves the run by seconds of its clock (OnFrame does this with the
    // frame's time); tests and callers without a frame loop may too.
    void Advance(double seconds);

    // The generic start: the tween of kind T on go (added if missing) with
    // this duration, restarted from the start moving forwards, style Once,
    // no finished callback, enabled. The easing method and the delay stay
    // as they were, so a re-used tween keeps the last ones unless the
    // caller sets them. Null for a missing object.
    template <class T>
    static T* Begin(GameObject* go, float duration) {
        static_assert(std::is_base_of_v<Tweener, T>);
        if (!go) return nullptr;
        T* comp = go->GetComponent<T>();
        if (!comp) comp = go->AddComponent<T>();
        comp->duration = duration;
        comp->style = Style::Once;
        comp->onFinished = nullptr;
        comp->Restart(true);
        comp->SetEnabled(true);
        return comp;
    }

    void OnFrame() override;

protected:
    // Writes the property for an eased factor (0..1 for the curves here).
    virtual void OnUpdate(float factor, bool isFinished) = 0;

private:
    void Restart(bool forward);
    void Finish();

    double m_Factor = 0.0;
    int m_Direction = 1;
    bool m_Started = false;  // the delay of this run has been taken up
    double m_DelayLeft = 0.0;
    long long m_StartFrame = -1;   // no step in the frame a run starts in
    unsigned long long m_Run = 0;  // counts restarts, so a callback's new run survives
};
