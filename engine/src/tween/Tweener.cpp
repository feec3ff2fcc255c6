#include "engine/tween/Tweener.h"

#include <cmath>

#include "engine/core/Json.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"

namespace {
template <class E, std::size_t N>
E ReadNamed(const Json& j, const char* const (&names)[N], const char* what) {
    if (j.is_number_integer()) {
        long long v = j.get<long long>();
        if (v >= 0 && v < static_cast<long long>(N)) return static_cast<E>(v);
    } else if (j.is_string()) {
        for (std::size_t i = 0; i < N; ++i)
            if (j.get<std::string>() == names[i]) return static_cast<E>(i);
    }
    throw LoadError(std::string("unknown ") + what + " " + j.dump());
}

constexpr const char* kMethodNames[] = {"Linear", "EaseIn", "EaseOut", "EaseInOut", "BounceIn", "BounceOut"};
constexpr const char* kStyleNames[] = {"Once", "Loop", "PingPong"};
}  // namespace

HH_COMPONENT(Tweener)
    .Property(
        "method",
        [](Tweener& t, const Json& j) {
            t.method = ReadNamed<TweenMethod>(j, kMethodNames, "easing method");
        },
        [](const Tweener& t) { return Json(kMethodNames[static_cast<int>(t.method)]); })
    .Property(
        "style",
        [](Tweener& t, const Json& j) { t.style = ReadNamed<TweenStyle>(j, kStyleNames, "play style"); },
        [](const Tweener& t) { return Json(kStyleNames[static_cast<int>(t.style)]); })
    .Field("delay", &Tweener::delay)
    .Field("duration", &Tweener::duration)
    .Field("ignoreTimeScale", &Tweener::ignoreTimeScale);

void Tweener::Sample(float factor, bool isFinished) { OnUpdate(easing::Ease(method, factor), isFinished); }

void Tweener::Restart(bool forward) {
    m_Direction = forward ? 1 : -1;
    m_Factor = forward ? 0.0 : 1.0;
    m_Started = false;
    m_DelayLeft = 0.0;
    m_StartFrame = Time::frameCount();
    ++m_Run;
}

void Tweener::Play(bool forward) {
    Restart(forward);
    SetEnabled(true);
}

void Tweener::ResetToBeginning() {
    Restart(m_Direction > 0);
    Sample(static_cast<float>(m_Factor), false);
}

void Tweener::OnFrame() {
    if (Time::frameCount() == m_StartFrame) return;
    Advance(ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void Tweener::Advance(double dt) {
    if (!(dt >= 0.0)) dt = 0.0;
    if (!m_Started) {
        // The delay is read when the run first moves, so a caller may set
        // it after starting the run in the same frame.
        m_Started = true;
        m_DelayLeft = delay > 0.0f ? delay : 0.0;
    }
    if (m_DelayLeft > 0.0) {
        m_DelayLeft -= dt;
        if (m_DelayLeft > 0.0) return;
        dt = -m_DelayLeft;  // the rest of this frame already moves the run
        m_DelayLeft = 0.0;
    }
    if (duration <= 0.0f) {
        m_Factor = m_Direction > 0 ? 1.0 : 0.0;
        if (style == Style::Once) {
            Finish();
        } else {
            Sample(static_cast<float>(m_Factor), false);
        }
        return;
    }
    m_Factor += m_Direction * dt / duration;
    switch (style) {
        case Style::Once:
            if (m_Direction > 0 ? m_Factor >= 1.0 : m_Factor <= 0.0) {
                m_Factor = m_Direction > 0 ? 1.0 : 0.0;
                Finish();
                return;
            }
            break;
        case Style::Loop:
            if (m_Factor > 1.0 || m_Factor < 0.0) m_Factor -= std::floor(m_Factor);
            break;
        case Style::PingPong:
            // Reflect at both ends, as often as this step crosses them.
            if (m_Factor > 1.0 || m_Factor < 0.0) {
                double cycle = std::fmod(m_Factor, 2.0);
                if (cycle < 0.0) cycle += 2.0;
                bool firstHalf = cycle <= 1.0;
                m_Factor = firstHalf ? cycle : 2.0 - cycle;
                // The fold runs with the step in the first half of a cycle
                // and against it in the second.
                if (!firstHalf) m_Direction = -m_Direction;
            }
            break;
    }
    Sample(static_cast<float>(m_Factor), false);
}

void Tweener::Finish() {
    unsigned long long run = m_Run;
    Sample(static_cast<float>(m_Factor), true);
    Callback done = std::move(onFinished);
    onFinished = nullptr;
    if (done) done();
    // The callback may have started a new run on this tween: that one goes on.
    if (m_Run == run) SetEnabled(false);
}
