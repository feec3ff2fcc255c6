/*
 * Keeps its object at a fixed offset from a target and turned towards a point relative to that
 * target. OnStart looks the target up by tag if none is assigned and jumps into place, after which
 * OnLateFrame eases the position; without a target nothing moves.
 */
#include "engine/render/FollowCamera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

HH_COMPONENT(FollowCamera)
    .Field("m_Target", &FollowCamera::m_Target)
    .Field("targetTag", &FollowCamera::targetTag)
    .Field("offset", &FollowCamera::offset)
    .Field("lookOffset", &FollowCamera::lookOffset)
    .Field("smoothing", &FollowCamera::smoothing);

void FollowCamera::OnStart() {
    if (!m_Target.Get() && !targetTag.empty())
        if (GameObject* target = FindWithTag(targetTag)) m_Target = &target->transform;
    Snap();
}

void FollowCamera::Snap() {
    Transform* target = m_Target.Get();
    if (!target) return;
    Vec3 focus = target->position() + lookOffset;
    transform().SetPosition(target->position() + offset);
    transform().SetRotation(math::LookRotation(focus - transform().position(), kUp));
}

void FollowCamera::OnLateFrame() {
    Transform* target = m_Target.Get();
    if (!target) return;
    Vec3 wanted = target->position() + offset;
    // Frame-rate independent easing: the same share of the gap per second.
    float t = smoothing > 0.0f ? 1.0f - std::exp(-smoothing * Time::unscaledDeltaTime()) : 1.0f;
    // With smoothing 5 and a frame of 0.1 s, t is 1 - e^-0.5, so about 39% of the gap is covered.
    // Smoothing of 0 or less gives t = 1, a jump.
    Vec3 p = transform().position() + (wanted - transform().position()) * t;
    transform().SetPosition(p);
    Vec3 look = target->position() + lookOffset - p;
    // A look vector of almost no length has no direction to turn to, so the old rotation stays.
    if (math::Magnitude(look) > 1e-4f) transform().SetRotation(math::LookRotation(look, kUp));
}
