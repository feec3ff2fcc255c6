#pragma once
// Test-ground helper: an object whose Health runs out leaves the scene a
// moment later (after the bounce that finished it), so a player sees the
// result. Real enemies die through their own behaviour.
#include "engine/core/Component.h"

class HideWhenDefeated : public Component {
public:
    float delay = 0.3f;  // seconds of game time

    void OnStart() override;

private:
    Routine HideLater();
};
