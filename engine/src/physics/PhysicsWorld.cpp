/*
 * Keeps each moving body's index by slot as bodies are added, and uses it to remove them without a
 * search.
 */
#include "PhysicsWorld.h"

// Bullet appends, so the length before the add is the new body's index. An unchanged length means
// it was not put on the list.
void PhysicsWorld::Listed(btRigidBody* body, int before) {
    if (m_nonStaticRigidBodies.size() == before) return;
    int slot = body->getUserIndex();
    if (slot < 0) return;  // not one of ours: the linear search finds it
    if (slot >= int(m_PlaceBySlot.size())) m_PlaceBySlot.resize(std::size_t(slot) + 1, -1);
    m_PlaceBySlot[std::size_t(slot)] = before;
}

void PhysicsWorld::addRigidBody(btRigidBody* body) {
    int before = m_nonStaticRigidBodies.size();
    btDiscreteDynamicsWorld::addRigidBody(body);
    Listed(body, before);
}

void PhysicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    int before = m_nonStaticRigidBodies.size();
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    Listed(body, before);
}

void PhysicsWorld::removeRigidBody(btRigidBody* body) {
    int slot = body->getUserIndex();
    int place = slot >= 0 && slot < int(m_PlaceBySlot.size()) ? m_PlaceBySlot[std::size_t(slot)] : -1;
    // An index is used only if the body really stands there; otherwise Bullet's own search does
    // the work.
    if (place < 0 || place >= m_nonStaticRigidBodies.size() || m_nonStaticRigidBodies[place] != body) {
        btDiscreteDynamicsWorld::removeRigidBody(body);
        return;
    }
    m_PlaceBySlot[std::size_t(slot)] = -1;
    int last = m_nonStaticRigidBodies.size() - 1;
    if (place != last) {
        // Removing B from A, B, C, D moves D to place 1, and D's entry must follow.
        btRigidBody* moved = m_nonStaticRigidBodies[last];
        m_nonStaticRigidBodies[place] = moved;
        int movedSlot = moved->getUserIndex();
        if (movedSlot >= 0 && movedSlot < int(m_PlaceBySlot.size()))
            m_PlaceBySlot[std::size_t(movedSlot)] = place;
    }
    m_nonStaticRigidBodies.pop_back();
    // The dynamics world's version would call removeRigidBody again, so the base one is named.
    btCollisionWorld::removeCollisionObject(body);
}
