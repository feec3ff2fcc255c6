#pragma once
// Bullet's collision dispatcher, telling a listener which objects' contact
// manifolds it creates, clears or frees. Together with the objects that were
// awake at the narrow phase, that is every manifold a step can have changed:
// the others (both objects asleep or static) are as the last step left them,
// so their pairs need not be read again. Internal to the physics module.
#include <btBulletDynamicsCommon.h>

class ContactDispatcher : public btCollisionDispatcher {
public:
    struct Listener {
        virtual void ManifoldTouched(const btCollisionObject* a, const btCollisionObject* b) = 0;

    protected:
        ~Listener() = default;
    };

    ContactDispatcher(btCollisionConfiguration* config, Listener* listener)
        : btCollisionDispatcher(config), m_Listener(listener) {}

    void SetListener(Listener* listener) { m_Listener = listener; }

    btPersistentManifold* getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) override {
        if (m_Listener) m_Listener->ManifoldTouched(b0, b1);
        return btCollisionDispatcher::getNewManifold(b0, b1);
    }
    void releaseManifold(btPersistentManifold* manifold) override {
        if (m_Listener) m_Listener->ManifoldTouched(manifold->getBody0(), manifold->getBody1());
        btCollisionDispatcher::releaseManifold(manifold);
    }
    void clearManifold(btPersistentManifold* manifold) override {
        if (m_Listener) m_Listener->ManifoldTouched(manifold->getBody0(), manifold->getBody1());
        btCollisionDispatcher::clearManifold(manifold);
    }

private:
    Listener* m_Listener;
};
