#include "ContactTracker.h"

#include <algorithm>

void ContactTracker::Found(uint64_t serialA, PhysicsHandle a, uint64_t serialB, PhysicsHandle b,
                           bool trigger) {
    if (serialA == serialB) return;
    if (serialB < serialA) {
        std::swap(serialA, serialB);
        std::swap(a, b);
    }
    TrackedPair p;
    p.serialA = serialA;
    p.serialB = serialB;
    p.a = a;
    p.b = b;
    p.trigger = trigger;
    p.found = int(m_Found.size());
    m_Found.push_back(p);
}

std::vector<PairTransition> ContactTracker::EndStep() {
    // Several contact points and manifolds report the same pair: keep the first
    // report of each, which sorting by key with a stable sort makes repeatable.
    std::stable_sort(m_Found.begin(), m_Found.end(), [](const TrackedPair& x, const TrackedPair& y) {
        return std::tie(x.serialA, x.serialB) < std::tie(y.serialA, y.serialB);
    });
    m_Found.erase(std::unique(m_Found.begin(), m_Found.end(),
                              [](const TrackedPair& x, const TrackedPair& y) {
                                  return x.serialA == y.serialA && x.serialB == y.serialB;
                              }),
                  m_Found.end());

    std::vector<PairTransition> out;
    std::map<Key, TrackedPair> next;
    auto old = m_Pairs.begin();
    auto cur = m_Found.begin();
    // Merge of two sorted sequences.
    while (old != m_Pairs.end() || cur != m_Found.end()) {
        bool takeOld =
            cur == m_Found.end() || (old != m_Pairs.end() && old->first < Key(cur->serialA, cur->serialB));
        bool same = !takeOld && old != m_Pairs.end() && old->first == Key(cur->serialA, cur->serialB);
        if (takeOld) {
            if (old->second.trigger) {
                TrackedPair p = old->second;
                p.found = -1;
                out.push_back({p, PairPhase::Exit});
            }
            ++old;
        } else if (same) {
            if (cur->trigger) out.push_back({*cur, PairPhase::Stay});
            next.emplace(Key(cur->serialA, cur->serialB), *cur);
            ++old;
            ++cur;
        } else {
            out.push_back({*cur, PairPhase::Enter});
            next.emplace(Key(cur->serialA, cur->serialB), *cur);
            ++cur;
        }
    }
    m_Pairs = std::move(next);
    m_Found.clear();
    return out;
}

std::vector<TrackedPair> ContactTracker::Remove(uint64_t serial) {
    std::vector<TrackedPair> removed;
    for (auto it = m_Pairs.begin(); it != m_Pairs.end();) {
        if (it->second.serialA == serial || it->second.serialB == serial) {
            removed.push_back(it->second);
            removed.back().found = -1;
            it = m_Pairs.erase(it);
        } else {
            ++it;
        }
    }
    return removed;
}
