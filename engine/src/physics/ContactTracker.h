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
    int found = 0;  // index into the step's found list (enter/stay only), else -1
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
    // Forgets every pair involving serial; appends them to out (for exits on
    // removal), in key order.
    void Remove(uint64_t serial, std::vector<TrackedPair>& out);
    std::size_t PairCount() const { return m_Pairs.size(); }
    void Clear() {
        m_Pairs.clear();
        m_Found.clear();
        m_Out.clear();
    }

private:
    struct SortKey {
        uint64_t key;
        uint32_t index;
    };
    void SortFound();

    std::vector<TrackedPair> m_Pairs;  // sorted by (serialA, serialB), unique
    std::vector<TrackedPair> m_Found;
    std::vector<TrackedPair> m_Next;
    std::vector<PairTransition> m_Out;
    std::vector<SortKey> m_Keys, m_KeysTmp;  // radix sort scratch
    std::vector<uint32_t> m_Counts;
};
