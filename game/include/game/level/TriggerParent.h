#pragma once
// A passive trigger volume that other components poll: a coin's pick-up
// radius, an enemy's sight and attack volumes. It sits on the object that
// owns the trigger collider and remembers, by tag, three things that readers
// take in their OnFrame:
//
//   collided   a counted object entered since the last end of frame. A
//              one-frame pulse: set by an entry during the frame's physics
//              steps, seen by every OnFrame of that frame, cleared (with
//              hitObject) in OnLateFrame. A frame without a physics step
//              leaves it clear; an entry while nobody looks is not stored.
//   colliding  a counted object was reported inside by the last stay and has
//              not left. A counted leave clears it even when another counted
//              object is still inside; that one's next stay (one physics step
//              later) sets it again. With an empty tag list a leave clears
//              nothing, so it stays set once something has stayed.
//   hitObject  the object last reported: every entering object, counted or
//              not; a counted stay sets it, a counted leave and the end of a
//              frame with a pulse clear it.
//
// tagsToCheck lists the tags that count (exact, case-sensitive); empty means
// every object counts. The callbacks name the other collider's own object.
// A trigger collider of a child without a body of its own also reports to
// the body's object, so keep a TriggerParent on the volume's own object,
// never on a body's object that carries other colliders.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Collider;
class GameObject;

class TriggerParent : public Component {
public:
    std::vector<std::string> tagsToCheck;
    bool collided = false;
    bool colliding = false;
    Ref<GameObject> hitObject;

    void OnCreate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnLateFrame() override;

    // True when tagsToCheck names the tag (the first equal entry decides).
    bool Counts(const std::string& tag) const;
};
