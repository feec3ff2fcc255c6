#include "game/level/TriggerParent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"

HH_COMPONENT(TriggerParent)
    .Field("tagsToCheck", &TriggerParent::tagsToCheck)
    .Field("collided", &TriggerParent::collided)
    .Field("colliding", &TriggerParent::colliding)
    .Field("hitObject", &TriggerParent::hitObject);

void TriggerParent::OnCreate() {
    // A level-building fault; the component stays and works as far as
    // callbacks arrive (a trigger added later, or one on a child of a body).
    auto* c = gameObject()->GetComponent<Collider>();
    if (!c || !c->isTrigger())
        Log::Error("'TriggerParent' script attached to object which does not have a trigger collider",
                   &transform());
}

bool TriggerParent::Counts(const std::string& tag) const {
    for (const std::string& t : tagsToCheck)
        if (t == tag) return true;
    return false;
}

void TriggerParent::OnTriggerEnter(Collider& other) {
    GameObject* go = other.gameObject();
    if (tagsToCheck.empty() || collided || Counts(go->tag)) collided = true;
    // Counted or not: an enemy walking into a volume for the player becomes
    // hitObject, and with no pulse the end of the frame leaves it there.
    hitObject = go;
}

void TriggerParent::OnTriggerStay(Collider& other) {
    GameObject* go = other.gameObject();
    if (!tagsToCheck.empty() && !Counts(go->tag)) return;
    hitObject = go;
    colliding = true;
}

void TriggerParent::OnTriggerExit(Collider& other) {
    if (tagsToCheck.empty() || !Counts(other.gameObject()->tag)) return;
    hitObject = nullptr;
    colliding = false;
}

void TriggerParent::OnLateFrame() {
    if (!collided) return;
    collided = false;
    hitObject = nullptr;
}
