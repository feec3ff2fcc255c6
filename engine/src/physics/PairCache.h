#pragma once
// Bullet's hashed pair cache, plus an index of each proxy's pairs. Bullet
// finds the pairs of a proxy that leaves the world (or whose shape changed)
// by walking every pair in the world, so unloading N objects among P pairs
// cost N * P; here it costs the object's own pairs. The pair array itself is
// left to Bullet and changes exactly as it would without the index (same
// removals, in the same order), since the order of the pairs is the order of
// the narrow phase and so of the solver: simulation results stay the same.
// Internal to the physics module.
#include <btBulletDynamicsCommon.h>

#include <unordered_map>
#include <vector>

class PairCache : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

    // Pairs of a proxy (tests); -1 for a proxy the index does not know.
    int PairCountOf(const btBroadphaseProxy* proxy) const;

private:
    // Per pair (same position as in the pair array): the index key of each
    // proxy and the pair's place in each proxy's list.
    struct PairSlot {
        int key0, key1;
        int at0, at1;
    };
    int KeyOf(const btBroadphaseProxy* proxy);
    void Unlist(int key, int at);
    // The proxy's pairs in ascending array order, in m_Order.
    void SortedPairsOf(int key);

    std::vector<PairSlot> m_Slots;
    std::vector<std::vector<int>> m_Lists;  // by key: pair indices
    std::unordered_map<int, int> m_KeyOfUid;
    std::vector<int> m_FreeKeys;
    std::vector<int> m_Order;
};
