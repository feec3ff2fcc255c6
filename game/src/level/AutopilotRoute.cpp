/*
 * Collects the autopilot points placed directly below its object and, while debugging is on, draws
 * them as a connected route. The order of the children is the order of the route.
 */
#include "game/level/AutopilotRoute.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Singleton.h"
#include "engine/debug/Debug.h"
#include "game/level/AutopilotPoint.h"

HH_COMPONENT(AutopilotRoute).Field("m_Timeout", &AutopilotRoute::m_Timeout);

namespace {
constexpr Color kLine{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kPlain{0.3f, 1.0f, 0.4f, 1.0f};
constexpr Color kJump{1.0f, 0.9f, 0.2f, 1.0f};
constexpr Color kStomp{1.0f, 0.3f, 0.3f, 1.0f};
constexpr Color kWait{0.0f, 1.0f, 1.0f, 1.0f};

// The first match wins, so a point that has both a stomp target and the jump flag shows the stomp
// colour.
Color PointColor(const AutopilotPoint& p) {
    if (p.stompOn.Get()) return kStomp;
    if (p.jump) return kJump;
    if (p.wait > 0.0f || p.waitFor.Get()) return kWait;
    return kPlain;
}
}  // namespace

AutopilotRoute* AutopilotRoute::GetInstance() { return GetInstanceOf(m_Instance); }

// Built afresh on every call, so points switched on or off count at once. The pointers are plain
// ones and should not be kept across frames.
std::vector<AutopilotPoint*> AutopilotRoute::Points() const {
    std::vector<AutopilotPoint*> points;
    for (Transform* child : transform().children()) {
        GameObject* go = child->gameObject();
        if (!go->activeInHierarchy()) continue;
        if (auto* p = go->GetComponent<AutopilotPoint>(); p && p->enabled()) points.push_back(p);
    }
    return points;
}

void AutopilotRoute::OnFrame() {
    if (!Debug::Enabled()) return;
    const AutopilotPoint* last = nullptr;
    for (const AutopilotPoint* p : Points()) {
        if (last) Debug::DrawLine(last->Target(), p->Target(), kLine);
        Debug::DrawSphere(p->Target(), p->radius, PointColor(*p));
        // The label sits 0.3 above the top of the sphere: with radius 0.5 it is 0.8 above the
        // target.
        Debug::DrawLabel(p->Target() + Vec3(0.0f, p->radius + 0.3f, 0.0f), p->gameObject()->name);
        last = p;
    }
}
