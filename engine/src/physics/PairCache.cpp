#include "PairCache.h"

#include <algorithm>

int PairCache::KeyOf(const btBroadphaseProxy* proxy) {
    auto [it, added] = m_KeyOfUid.try_emplace(proxy->m_uniqueId, 0);
    if (added) {
        if (!m_FreeKeys.empty()) {
            it->second = m_FreeKeys.back();
            m_FreeKeys.pop_back();
        } else {
            it->second = int(m_Lists.size());
            m_Lists.emplace_back();
        }
    }
    return it->second;
}

int PairCache::PairCountOf(const btBroadphaseProxy* proxy) const {
    auto it = m_KeyOfUid.find(proxy->m_uniqueId);
    return it == m_KeyOfUid.end() ? -1 : int(m_Lists[it->second].size());
}

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
    int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    if (!pair || getNumOverlappingPairs() == before) return pair;
    // A new pair always goes to the end of the array.
    int k0 = KeyOf(pair->m_pProxy0), k1 = KeyOf(pair->m_pProxy1);
    m_Slots.push_back({k0, k1, int(m_Lists[k0].size()), int(m_Lists[k1].size())});
    m_Lists[k0].push_back(before);
    m_Lists[k1].push_back(before);
    return pair;
}

void PairCache::Unlist(int key, int at) {
    std::vector<int>& list = m_Lists[key];
    int moved = list.back();
    list.pop_back();
    if (at == int(list.size())) return;
    list[at] = moved;
    PairSlot& s = m_Slots[moved];
    (s.key0 == key ? s.at0 : s.at1) = at;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                       btDispatcher* dispatcher) {
    btBroadphasePair* pair = findPair(proxy0, proxy1);
    if (!pair) return nullptr;
    int index = int(pair - &getOverlappingPairArray()[0]);
    int last = getNumOverlappingPairs() - 1;
    void* user = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    // Bullet moved the last pair into the freed place.
    Unlist(m_Slots[index].key0, m_Slots[index].at0);
    Unlist(m_Slots[index].key1, m_Slots[index].at1);
    if (last != index) {
        const PairSlot s = m_Slots[last];
        m_Lists[s.key0][s.at0] = index;
        m_Lists[s.key1][s.at1] = index;
        m_Slots[index] = s;
    }
    m_Slots.pop_back();
    return user;
}

void PairCache::SortedPairsOf(int key) {
    m_Order.assign(m_Lists[key].begin(), m_Lists[key].end());
    std::sort(m_Order.begin(), m_Order.end());
}

void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    auto it = m_KeyOfUid.find(proxy->m_uniqueId);
    if (it == m_KeyOfUid.end()) return;
    int key = it->second;
    // Bullet walks the array from the front, removing as it goes; each removal
    // moves the last pair into the hole, where the walk looks again. The same
    // removals in the same order: the lowest index first, and when the pair
    // moved into the hole is one of this proxy's (the highest of its
    // indices), that one next.
    SortedPairsOf(key);
    std::size_t k = 0;
    while (k < m_Order.size()) {
        int index = m_Order[k];
        int last = getNumOverlappingPairs() - 1;
        btBroadphasePair& pair = getOverlappingPairArray()[index];
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
        if (last != index && m_Order.back() == last)
            m_Order.pop_back();
        else
            ++k;
    }
    // The proxy is going away (uids are never reused): its key is free.
    m_KeyOfUid.erase(it);
    m_FreeKeys.push_back(key);
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    auto it = m_KeyOfUid.find(proxy->m_uniqueId);
    if (it == m_KeyOfUid.end()) return;
    // In array order, as Bullet's walk does: freeing the algorithms releases
    // their manifolds, whose order the dispatcher keeps.
    SortedPairsOf(it->second);
    for (int index : m_Order) cleanOverlappingPair(getOverlappingPairArray()[index], dispatcher);
}
