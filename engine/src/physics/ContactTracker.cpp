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

void ContactTracker::SortFound() {
    uint64_t maxSerial = 0;
    for (const TrackedPair& p : m_Found) maxSerial = std::max(maxSerial, p.serialB);
    if (maxSerial >= (uint64_t(1) << 32) || m_Found.size() >= (std::size_t(1) << 32)) {
        // Serials too large to pack into one key: compare them as they are.
        std::sort(m_Found.begin(), m_Found.end(), [](const TrackedPair& x, const TrackedPair& y) {
            return std::tie(x.serialA, x.serialB, x.found) < std::tie(y.serialA, y.serialB, y.found);
        });
        return;
    }
    // Both serials packed into one key (serialA * (max + 1) + serialB keeps
    // the order), then a stable radix sort: equal keys stay in report order,
    // in linear time and without allocating once the buffers have grown.
    uint64_t base = maxSerial + 1;
    std::size_t n = m_Found.size();
    m_Keys.resize(n);
    m_KeysTmp.resize(n);
    uint64_t maxKey = 0;
    for (std::size_t i = 0; i < n; ++i) {
        uint64_t k = m_Found[i].serialA * base + m_Found[i].serialB;
        m_Keys[i] = {k, uint32_t(i)};
        maxKey = std::max(maxKey, k);
    }
    constexpr int kBits = 11;
    constexpr std::size_t kBuckets = std::size_t(1) << kBits;
    m_Counts.resize(kBuckets);
    for (int shift = 0; shift < 64 && (maxKey >> shift) != 0; shift += kBits) {
        std::fill(m_Counts.begin(), m_Counts.end(), 0u);
        for (const SortKey& k : m_Keys) ++m_Counts[(k.key >> shift) & (kBuckets - 1)];
        uint32_t sum = 0;
        for (uint32_t& c : m_Counts) {
            uint32_t here = c;
            c = sum;
            sum += here;
        }
        for (const SortKey& k : m_Keys) m_KeysTmp[m_Counts[(k.key >> shift) & (kBuckets - 1)]++] = k;
        m_Keys.swap(m_KeysTmp);
    }
    m_Next.resize(n);
    for (std::size_t i = 0; i < n; ++i) m_Next[i] = m_Found[m_Keys[i].index];
    m_Found.swap(m_Next);
}

const std::vector<PairTransition>& ContactTracker::EndStep() {
    // Several contact points and manifolds report the same pair: keep the first
    // report of each; the sort keeps reports of one pair in report order.
    SortFound();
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
