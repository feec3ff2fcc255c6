#include "ContactTracker.h"

#include <algorithm>
#include <tuple>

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

namespace {
bool KeyLess(const TrackedPair& x, const TrackedPair& y) {
    return std::tie(x.serialA, x.serialB) < std::tie(y.serialA, y.serialB);
}
bool SameKey(const TrackedPair& x, const TrackedPair& y) {
    return x.serialA == y.serialA && x.serialB == y.serialB;
}
}  // namespace

const std::vector<PairTransition>& ContactTracker::EndStep() {
    // Several contact points and manifolds report the same pair: keep the first
    // report of each. Ties are broken by report order (found), which makes the
    // plain sort as repeatable as a stable one without its buffer.
    std::sort(m_Found.begin(), m_Found.end(), [](const TrackedPair& x, const TrackedPair& y) {
        return std::tie(x.serialA, x.serialB, x.found) < std::tie(y.serialA, y.serialB, y.found);
    });
    m_Found.erase(std::unique(m_Found.begin(), m_Found.end(), SameKey), m_Found.end());

    m_Out.clear();
    m_Next.clear();
    auto old = m_Pairs.begin();
    auto cur = m_Found.begin();
    // Merge of two sorted sequences.
    while (old != m_Pairs.end() || cur != m_Found.end()) {
        bool takeOld = cur == m_Found.end() || (old != m_Pairs.end() && KeyLess(*old, *cur));
        bool same = !takeOld && old != m_Pairs.end() && SameKey(*old, *cur);
        if (takeOld) {
            if (old->trigger) {
                TrackedPair p = *old;
                p.found = -1;
                m_Out.push_back({p, PairPhase::Exit});
            }
            ++old;
        } else if (same) {
            if (cur->trigger) m_Out.push_back({*cur, PairPhase::Stay});
            m_Next.push_back(*cur);
            ++old;
            ++cur;
        } else {
            m_Out.push_back({*cur, PairPhase::Enter});
            m_Next.push_back(*cur);
            ++cur;
        }
    }
    m_Pairs.swap(m_Next);
    m_Found.clear();
    return m_Out;
}

void ContactTracker::Remove(uint64_t serial, std::vector<TrackedPair>& out) {
    auto keep = m_Pairs.begin();
    for (auto it = m_Pairs.begin(); it != m_Pairs.end(); ++it) {
        if (it->serialA == serial || it->serialB == serial) {
            out.push_back(*it);
            out.back().found = -1;
        } else {
            if (keep != it) *keep = *it;
            ++keep;
        }
    }
    m_Pairs.erase(keep, m_Pairs.end());
}
