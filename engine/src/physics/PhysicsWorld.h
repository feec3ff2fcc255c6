#pragma once
// Bullet's dynamics world with constant-time body removal: Bullet finds a
// removed body in its list of moving bodies by a linear search, so removing
// N bodies cost N^2. Here each body's place in that list is kept (by the
// body's slot, its user index); the list changes exactly as Bullet changes
// it (swap with the last, then shrink), so the bodies' order, and with it the
// simulation, is the same. Internal to the physics module.
#include <btBulletDynamicsCommon.h>

#include <vector>

class PhysicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;

private:
    void Listed(btRigidBody* body, int before);
    std::vector<int> m_PlaceBySlot;  // place in m_nonStaticRigidBodies, -1 when absent
};
