#pragma once
// Turns the set of collider pairs touching after each step into enter / stay /
// exit transitions, once per pair, in a stable order (by the colliders'
// creation serials). Knows nothing of components: pairs are keyed by serial
// and carry handles. Runs every step over every touching pair, so it keeps
// flat sorted vectors and reuses their storage instead of allocating.
#include <cstdint>
#include <utility>
#include <vector>

#include "PhysicsHandle.h"

enum class PairPhase { Enter, Stay, Exit };

struct TrackedPair {
    uint64_t serialA = 0, serialB = 0;  // serialA < serialB
    PhysicsHandle a, b;
    bool trigger = false;
    bool removed = false;  // tracker-internal: forgotten by Remove, dropped at the next EndStep
    // Index into the step's found list (enter/stay only); -1 for exits and
    // for stays kept without a report (see ContactLiveness).
    int found = 0;
};

// Which colliders (by slot) may have had their contacts changed in a step:
// a pair of two that may not (both asleep or static) still touches if it
// touched before, whether the step reported it or not.
struct ContactLiveness {
    const std::vector<uint32_t>* stamps = nullptr;  // by slot: equal to epoch means it may have
    uint32_t epoch = 0;
    bool Live(const PhysicsHandle& h) const {
        return h.slot < 0 || std::size_t(h.slot) >= stamps->size() || (*stamps)[std::size_t(h.slot)] == epoch;
    }
};

struct PairTransition {
    TrackedPair pair;
    PairPhase phase;
};

class ContactTracker {
public:
    // A pair touching in this step. Duplicates (several points, several
    // manifolds) are fine; order does not matter. Returns the index to pass
    // back through TrackedPair::found.
    void Found(uint64_t serialA, PhysicsHandle a, uint64_t serialB, PhysicsHandle b, bool trigger);
    // Ends the step: compares with the previous step. The result is sorted by
    // (serialA, serialB). Only trigger pairs get Stay and Exit. The list stays
    // valid until the next EndStep.
    const std::vector<PairTransition>& EndStep();
    // The same, for a step that reported only the pairs that may have
    // changed: a tracked pair of two colliders that may not have stays.
    const std::vector<PairTransition>& EndStep(const ContactLiveness& live);
    // The same, for a step in which no collider's contacts can have changed
    // (nothing reported): every pair stays. Two such steps in a row give the
    // same list, which is then not built again.
    const std::vector<PairTransition>& EndStepUnchanged();
    // Whether the last EndStepUnchanged gave the list of the step before as it was.
    bool ReusedLast() const { return m_Reused; }
    // Forgets every pair involving serial; appends them to out (for exits on
    // removal), in key order. A level unloading removes thousands of colliders
    // in one go, so after the first removal in a step this looks the pairs up
    // instead of scanning them all.
    void Remove(uint64_t serial, std::vector<TrackedPair>& out);
    std::size_t PairCount() const { return m_Pairs.size() - m_RemovedCount; }
    void Clear() {
        m_Pairs.clear();
        m_Found.clear();
        m_Out.clear();
        m_OutAllStay = false;
        ResetRemovals();
    }

private:
    struct SortKey {
        uint64_t key;
        uint32_t index;
    };
    void SortFound();
    template <class Keep>
    const std::vector<PairTransition>& Merge(Keep keep);
    void Take(TrackedPair& p, std::vector<TrackedPair>& out);
    void BuildSerialBIndex();
    void ResetRemovals() {
        m_RemovedCount = 0;
        m_RemovesSinceStep = 0;
        m_BySerialB.clear();
    }

    std::vector<TrackedPair> m_Pairs;  // sorted by (serialA, serialB), unique
    std::vector<TrackedPair> m_Found;
    std::vector<TrackedPair> m_Next;
    std::vector<PairTransition> m_Out;
    bool m_OutAllStay = false;               // m_Out is a stay for every trigger pair in m_Pairs
    bool m_Reused = false;                   // the last EndStepUnchanged changed nothing
    std::vector<SortKey> m_Keys, m_KeysTmp;  // radix sort scratch
    std::vector<uint32_t> m_Counts;
    // Removed pairs stay in m_Pairs, marked, until EndStep rebuilds it, so
    // positions hold and removal never shifts the vector.
    std::size_t m_RemovedCount = 0;
    int m_RemovesSinceStep = 0;
    // (serialB, position in m_Pairs) sorted; built at the second removal in a
    // step (one removal a step is common and a scan is cheaper then), valid
    // until EndStep. Pairs by serialA need no index: m_Pairs is sorted by it.
    std::vector<std::pair<uint64_t, uint32_t>> m_BySerialB;
};
