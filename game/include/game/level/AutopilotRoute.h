#pragma once
// The route a level's autopilot plays (--autopilot): the AutopilotPoint
// components of this object's direct children, in child order, from the
// start to the finish. It is level content like the coins: it moves with
// the level when the level is edited, where a recorded replay would not.
// With --gizmos it draws itself: a line through the points, each point's
// reach as a sphere (yellow for a jump, red for a raccoon to jump on, cyan
// for a wait), labelled with its name.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class AutopilotPoint;

class AutopilotRoute : public Component {
public:
    // Seconds of game time the autopilot may spend on one point before it
    // gives the run up (a route the level no longer fits).
    float m_Timeout = 30.0f;

    static AutopilotRoute* GetInstance();

    // The points in order: the enabled AutopilotPoint of each direct child
    // that is active in the scene; children without one are passed over.
    std::vector<AutopilotPoint*> Points() const;

    void OnFrame() override;  // draws the route while gizmos are on

private:
    static inline Ref<AutopilotRoute> m_Instance;
};
