#pragma once
// The finish volume at the end of a level. When the player walks in, its
// control is switched off for good (the next scene load ends the level), the
// screen fades to black, and then the game camera goes off, "LevelFinish"
// is added over the level and the screen fades back in for its dialog.
// Anything else that enters is ignored, and so is a hero without hit
// points (its fail flow goes on). A second entry is not guarded against:
// the player can no longer move after the first.
#include "engine/core/Component.h"

class Collider;

class FinishTrigger : public Component {
public:
    void OnTriggerEnter(Collider& other) override;

private:
    static void AfterCover();
};
