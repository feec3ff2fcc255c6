/*
 * Spins an object to match the distance it has travelled since the last frame, so that it seems to
 * roll.
 */
#include "game/enemies/RollingLook.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

HH_COMPONENT(RollingLook).Field("radius", &RollingLook::radius).Field("axis", &RollingLook::axis);

void RollingLook::OnStart() { m_Last = transform().position(); }

void RollingLook::OnFrame() {
    const Vec3 p = transform().position();
    const Vec3 moved = p - m_Last;
    // Updated before the early return, so setting a valid radius later does not cause a jump.
    m_Last = p;
    if (!(radius > 0.0f) || math::SqrMagnitude(axis) <= 0.0f) return;
    const Transform* parent = transform().parent();
    // The axis is given in the parent's space. Level travel of 0.5 square to it, with radius 0.25,
    // turns 2 radians.
    const Vec3 worldAxis = glm::normalize(parent ? parent->rotation() * axis : axis);
    // Rolling along d turns about up x d: the top goes the way it travels.
    const float radians = glm::dot(glm::cross(kUp, moved), worldAxis) / radius;
    if (radians == 0.0f) return;
    transform().SetLocalRotation(math::AngleAxis(glm::degrees(radians), glm::normalize(axis)) *
                                 transform().localRotation());
}
