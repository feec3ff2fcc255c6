#pragma once
// Turns the set of collider pairs touching after each step into enter / stay /
// exit transitions, once per pair, in a stable order (by the colliders'
// creation serials). Knows nothing of components: pairs are keyed by serial
// and carry handles.
#include <cstdint>
#include <map>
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
    // (serialA, serialB). Only trigger pairs get Stay and Exit.
    std::vector<PairTransition> EndStep();
    // Forgets every pair involving serial; returns them (for exits on removal).
    std::vector<TrackedPair> Remove(uint64_t serial);
    std::size_t PairCount() const { return m_Pairs.size(); }
    void Clear() {
        m_Pairs.clear();
        m_Found.clear();
    }

private:
    using Key = std::pair<uint64_t, uint64_t>;
    std::map<Key, TrackedPair> m_Pairs;
    std::vector<TrackedPair> m_Found;
};
