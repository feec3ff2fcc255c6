#include "ContactTracker.h"

#include <algorithm>
#include <tuple>

void ContactTracker::Found(uint64_t serialA, PhysicsHandle a, uint64_t serialB, PhysicsHandle b,
                           bool trigger) {
    if (serialA == serialB) return;
    m_OutAllStay = false;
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
    // Serials too large to pack into one key: compare them as they are. So
    // too for a handful of pairs, where the radix passes' fixed cost over
    // every bucket would outweigh the sort.
    if (m_Found.size() <= 32 || maxSerial >= (uint64_t(1) << 32) ||
        m_Found.size() >= (std::size_t(1) << 32)) {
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

template <class Keep>
const std::vector<PairTransition>& ContactTracker::Merge(Keep keep) {
    // Several contact points and manifolds report the same pair: keep the first
    // report of each; the sort keeps reports of one pair in report order.
    SortFound();
    m_Found.erase(std::unique(m_Found.begin(), m_Found.end(), SameKey), m_Found.end());

    m_Out.clear();
    m_OutAllStay = false;
    m_Reused = false;
    if (m_Found.empty() && m_RemovedCount == 0) {
        // Nothing reported (a world at rest): the kept pairs stay where they are.
        std::size_t w = 0;
        for (const TrackedPair& p : m_Pairs) {
            if (!keep(p)) {
                if (p.trigger) {
                    TrackedPair e = p;
                    e.found = -1;
                    m_Out.push_back({e, PairPhase::Exit});
                }
                continue;
            }
            TrackedPair& kept = m_Pairs[w++];
            kept = p;
            kept.found = -1;
            if (kept.trigger) m_Out.push_back({kept, PairPhase::Stay});
        }
        m_Pairs.resize(w);
        ResetRemovals();
        return m_Out;
    }
    m_Next.clear();
    auto old = m_Pairs.begin();
    auto cur = m_Found.begin();
    // Merge of two sorted sequences.
    while (old != m_Pairs.end() || cur != m_Found.end()) {
        // Removed pairs had their exit then; found again, they enter anew.
        if (old != m_Pairs.end() && old->removed) {
            ++old;
            continue;
        }
        bool takeOld = cur == m_Found.end() || (old != m_Pairs.end() && KeyLess(*old, *cur));
        bool same = !takeOld && old != m_Pairs.end() && SameKey(*old, *cur);
        if (takeOld) {
            TrackedPair p = *old;
            p.found = -1;
            if (keep(p)) {
                if (p.trigger) m_Out.push_back({p, PairPhase::Stay});
                m_Next.push_back(p);
            } else if (p.trigger) {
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
    ResetRemovals();
    return m_Out;
}

const std::vector<PairTransition>& ContactTracker::EndStep() {
    return Merge([](const TrackedPair&) { return false; });
}

const std::vector<PairTransition>& ContactTracker::EndStep(const ContactLiveness& live) {
    return Merge([&](const TrackedPair& p) { return !live.Live(p.a) && !live.Live(p.b); });
}

const std::vector<PairTransition>& ContactTracker::EndStepUnchanged() {
    bool nothing = m_Found.empty() && m_RemovedCount == 0;
    if (nothing && m_OutAllStay) {
        m_Reused = true;
        return m_Out;
    }
    Merge([](const TrackedPair&) { return true; });
    m_OutAllStay = nothing;
    return m_Out;
}

void ContactTracker::Take(TrackedPair& p, std::vector<TrackedPair>& out) {
    m_OutAllStay = false;
    p.removed = true;
    ++m_RemovedCount;
    out.push_back(p);
    out.back().removed = false;
    out.back().found = -1;
}

void ContactTracker::BuildSerialBIndex() {
    m_BySerialB.resize(m_Pairs.size());
    for (std::size_t i = 0; i < m_Pairs.size(); ++i) m_BySerialB[i] = {m_Pairs[i].serialB, uint32_t(i)};
    std::sort(m_BySerialB.begin(), m_BySerialB.end());
}

void ContactTracker::Remove(uint64_t serial, std::vector<TrackedPair>& out) {
    if (m_RemovesSinceStep++ == 0 || m_Pairs.size() >= (std::size_t(1) << 32)) {
        for (TrackedPair& p : m_Pairs)
            if (!p.removed && (p.serialA == serial || p.serialB == serial)) Take(p, out);
        return;
    }
    if (m_BySerialB.size() != m_Pairs.size()) BuildSerialBIndex();
    // Key order: pairs (x, serial) have x < serial and so come first, by x,
    // which is position order; then the run of pairs (serial, y).
    auto b = std::lower_bound(m_BySerialB.begin(), m_BySerialB.end(), std::make_pair(serial, uint32_t(0)));
    for (; b != m_BySerialB.end() && b->first == serial; ++b)
        if (!m_Pairs[b->second].removed) Take(m_Pairs[b->second], out);
    auto a = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), serial,
                              [](const TrackedPair& p, uint64_t s) { return p.serialA < s; });
    for (; a != m_Pairs.end() && a->serialA == serial; ++a)
        if (!a->removed) Take(*a, out);
}
