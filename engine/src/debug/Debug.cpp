/*
 * Forwards debug drawing to the running engine's DebugDrawSystem; without an engine or that system
 * the draw calls do nothing, so callers need not ask Enabled first.
 */
#include "engine/debug/Debug.h"

#include "engine/debug/DebugDrawSystem.h"

bool Debug::Enabled() { return DebugDrawSystem::Current() != nullptr; }

void Debug::DrawLine(const Vec3& from, const Vec3& to, const Color& color) {
    if (auto* s = DebugDrawSystem::Current()) s->AddLine(from, to, color);
}

void Debug::DrawSphere(const Vec3& center, float radius, const Color& color) {
    if (auto* s = DebugDrawSystem::Current()) s->AddSphere(center, radius, color);
}

void Debug::DrawLabel(const Vec3& position, const std::string& text, const Color& color) {
    if (auto* s = DebugDrawSystem::Current()) s->AddLabel(position, text, color);
}
