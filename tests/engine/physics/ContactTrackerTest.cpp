// The pair tracker on its own: order, duplicates and phases must not depend
// on how large the serials are (small ones are packed into one sort key,
// huge ones are compared as they are), nor on how removals find the pairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../../../engine/src/physics/ContactTracker.h"

namespace {
struct Report {
    uint64_t a, b;
    int slotA;  // tells which report of a pair was kept
    bool trigger;
};

std::string StepWith(ContactTracker& t, uint64_t offset, const std::vector<Report>& reports) {
    for (const Report& r : reports)
        t.Found(r.a + offset, PhysicsHandle{r.slotA, 0}, r.b + offset, PhysicsHandle{-1, 0}, r.trigger);
    std::string out;
    for (const PairTransition& p : t.EndStep()) {
        const char* phase = p.phase == PairPhase::Enter  ? "enter"
                            : p.phase == PairPhase::Stay ? "stay"
                                                         : "exit";
        out += std::to_string(p.pair.serialA - offset) + "-" + std::to_string(p.pair.serialB - offset) + " " +
               phase + " " + std::to_string(p.pair.a.slot == -1 ? p.pair.b.slot : p.pair.a.slot) + ";";
    }
    return out;
}

class ContactTrackerTest : public ::testing::TestWithParam<uint64_t> {};

TEST_P(ContactTrackerTest, SortedOncePerPairFirstReportKept) {
    ContactTracker t;
    uint64_t off = GetParam();
    // Pairs in scrambled order, reported both ways round and several times.
    // Serials far apart (4000) so a packed key needs several radix passes;
    // more reports than the tracker sorts directly, so they take that path.
    std::vector<Report> step1 = {
        {9, 3, 1, true},  {2, 5, 2, false},   {3, 9, 3, true},  {2, 1000, 4, true}, {5, 2, 5, false},
        {2, 5, 6, false}, {2, 1000, 7, true}, {5, 1, 12, true}, {3, 2, 13, true},   {7, 4000, 14, true},
    };
    for (int i = 0; i < 30; ++i) step1.push_back({i % 2 ? 5u : 2u, i % 2 ? 2u : 5u, 20 + i, false});
    EXPECT_EQ(StepWith(t, off, step1),
              "1-5 enter 12;2-3 enter 13;2-5 enter 2;2-1000 enter 4;3-9 enter 1;7-4000 enter 14;");
    EXPECT_EQ(t.PairCount(), 6u);
    // 2-5 (solid) stays silent, 3-9 stays, 4-7 arrives, the others leave.
    std::vector<Report> step2 = {{7, 4, 8, true}, {3, 9, 9, true}, {2, 5, 10, false}, {9, 3, 11, true}};
    EXPECT_EQ(StepWith(t, off, step2),
              "1-5 exit 12;2-3 exit 13;2-1000 exit 4;3-9 stay 9;4-7 enter 8;7-4000 exit 14;");
    EXPECT_EQ(StepWith(t, off, {}), "3-9 exit 9;4-7 exit 8;");
    EXPECT_EQ(t.PairCount(), 0u);
}

// The tracker as a plain map: Remove scans every pair, EndStep compares the
// whole set. What the real one must match, however it finds the pairs.
struct ReferenceTracker {
    std::map<std::pair<uint64_t, uint64_t>, TrackedPair> pairs, found;
    void Found(TrackedPair p) {
        if (p.serialB < p.serialA) {
            std::swap(p.serialA, p.serialB);
            std::swap(p.a, p.b);
        }
        found.emplace(std::make_pair(p.serialA, p.serialB), p);  // first report wins
    }
    std::vector<PairTransition> EndStep() {
        std::vector<PairTransition> out;
        auto old = pairs.begin();
        auto cur = found.begin();
        while (old != pairs.end() || cur != found.end()) {
            if (cur == found.end() || (old != pairs.end() && old->first < cur->first)) {
                if (old->second.trigger) out.push_back({old->second, PairPhase::Exit});
                ++old;
            } else if (old != pairs.end() && old->first == cur->first) {
                if (cur->second.trigger) out.push_back({cur->second, PairPhase::Stay});
                ++old;
                ++cur;
            } else {
                out.push_back({(cur++)->second, PairPhase::Enter});
            }
        }
        pairs.swap(found);
        found.clear();
        return out;
    }
    std::vector<TrackedPair> Remove(uint64_t serial) {
        std::vector<TrackedPair> out;
        for (auto it = pairs.begin(); it != pairs.end();) {
            if (it->second.serialA == serial || it->second.serialB == serial) {
                out.push_back(it->second);
                it = pairs.erase(it);
            } else {
                ++it;
            }
        }
        return out;
    }
};

using PairView = std::tuple<uint64_t, uint64_t, int, int, bool>;
PairView View(const TrackedPair& p) { return {p.serialA, p.serialB, p.a.slot, p.b.slot, p.trigger}; }
std::vector<std::pair<PairView, PairPhase>> View(const std::vector<PairTransition>& ts) {
    std::vector<std::pair<PairView, PairPhase>> out;
    for (const PairTransition& t : ts) out.push_back({View(t.pair), t.phase});
    return out;
}

TEST_P(ContactTrackerTest, RemovingManySerialsMatchesFullScan) {
    ContactTracker t;
    ReferenceTracker ref;
    uint64_t off = GetParam();
    std::mt19937 rng(7);
    constexpr int kSerials = 60;
    auto serial = [&] { return off + uint64_t(rng() % kSerials); };
    std::vector<TrackedPair> got;
    for (int step = 0; step < 300; ++step) {
        // Mostly the same pairs step to step (stays), some churn, some
        // reported twice; serials outlive their removal and come back.
        int reports = int(rng() % 150);
        for (int i = 0; i < reports; ++i) {
            TrackedPair p;
            p.serialA = serial();
            p.serialB = serial();
            if (p.serialA == p.serialB) continue;
            p.a = PhysicsHandle{int(rng() % 1000), 0};
            p.b = PhysicsHandle{-1, 0};
            p.trigger = std::min(p.serialA, p.serialB) % 3 != 0;
            t.Found(p.serialA, p.a, p.serialB, p.b, p.trigger);
            ref.Found(p);
        }
        // None, one (the scan) or many (the lookup) removals, repeats and
        // serials without pairs included; some before more reports arrive.
        int removals = step % 3 == 0 ? 0 : step % 3 == 1 ? 1 : int(rng() % 40);
        for (int i = 0; i < removals; ++i) {
            uint64_t s = serial();
            got.clear();
            t.Remove(s, got);
            std::vector<TrackedPair> want = ref.Remove(s);
            ASSERT_EQ(got.size(), want.size()) << "step " << step << " serial " << s - off;
            for (std::size_t k = 0; k < got.size(); ++k) {
                EXPECT_EQ(View(got[k]), View(want[k])) << "step " << step;
                EXPECT_EQ(got[k].found, -1);
            }
            ASSERT_EQ(t.PairCount(), ref.pairs.size()) << "step " << step;
            if (i == removals / 2) {
                TrackedPair again;
                again.serialA = s;
                again.serialB = serial();
                again.a = PhysicsHandle{int(rng() % 1000), 0};
                again.b = PhysicsHandle{-1, 0};
                again.trigger = true;
                if (again.serialA == again.serialB) continue;
                t.Found(again.serialA, again.a, again.serialB, again.b, again.trigger);
                ref.Found(again);
            }
        }
        ASSERT_EQ(View(t.EndStep()), View(ref.EndStep())) << "step " << step;
        ASSERT_EQ(t.PairCount(), ref.pairs.size()) << "step " << step;
    }
}

TEST(ContactTrackerRemoveTest, ExitsOnceInKeyOrderAndNeverStays) {
    ContactTracker t;
    for (uint64_t s = 1; s <= 5; ++s) t.Found(s, PhysicsHandle{int(s), 0}, 10, PhysicsHandle{10, 0}, true);
    t.Found(10, PhysicsHandle{10, 0}, 12, PhysicsHandle{12, 0}, true);
    t.Found(10, PhysicsHandle{10, 0}, 11, PhysicsHandle{11, 0}, false);
    t.EndStep();
    std::vector<TrackedPair> out;
    t.Remove(3, out);   // first removal in the step
    t.Remove(10, out);  // the rest of 10's pairs, (x, 10) before (10, y)
    t.Remove(10, out);  // nothing left
    std::string order;
    for (const TrackedPair& p : out)
        order += std::to_string(p.serialA) + "-" + std::to_string(p.serialB) + ";";
    EXPECT_EQ(order, "3-10;1-10;2-10;4-10;5-10;10-11;10-12;");
    EXPECT_EQ(t.PairCount(), 0u);
    // Still touching in the physics world this step: new pairs, not stays.
    t.Found(1, PhysicsHandle{1, 0}, 10, PhysicsHandle{10, 0}, true);
    const std::vector<PairTransition>& ts = t.EndStep();
    ASSERT_EQ(ts.size(), 1u);
    EXPECT_EQ(ts[0].phase, PairPhase::Enter);
    EXPECT_EQ(t.EndStep().size(), 1u);  // and its own exit later
}

// A step that reports only pairs with a live side (the others' contacts
// cannot have changed) must end exactly as a step that reports everything,
// apart from which report of a kept pair is named.
TEST_P(ContactTrackerTest, ReportingOnlyLivePairsMatchesReportingAll) {
    ContactTracker partial, full;
    uint64_t off = GetParam();
    std::mt19937 rng(5);
    constexpr int kSlots = 40;
    std::vector<uint32_t> stamps(kSlots, 0);
    // The world: which pairs touch now. Serial = slot + 1 + offset.
    std::map<std::pair<int, int>, bool> touching;  // (slotA < slotB) -> trigger
    auto serialOf = [&](int slot) { return off + uint64_t(slot) + 1; };
    auto view = [](const std::vector<PairTransition>& ts) {
        std::vector<std::pair<PairView, PairPhase>> out;
        for (const PairTransition& t : ts) out.push_back({View(t.pair), t.phase});
        return out;
    };
    for (uint32_t epoch = 1; epoch < 400; ++epoch) {
        // Some colliders are live this step; only their pairs may change.
        int mode = int(rng() % 4);  // 0: nothing live (a world at rest)
        for (int s = 0; s < kSlots; ++s)
            if (mode != 0 && rng() % 5 == 0) stamps[std::size_t(s)] = epoch;
        auto live = [&](int s) { return stamps[std::size_t(s)] == epoch; };
        for (auto it = touching.begin(); it != touching.end();)
            if ((live(it->first.first) || live(it->first.second)) && rng() % 3 == 0)
                it = touching.erase(it);
            else
                ++it;
        if (mode != 0)
            for (int k = 0; k < 10; ++k) {
                int a = int(rng() % kSlots), b = int(rng() % kSlots);
                if (a == b || !(live(a) || live(b))) continue;
                touching[{std::min(a, b), std::max(a, b)}] = (a + b) % 3 != 0;
            }
        for (const auto& [key, trigger] : touching) {
            auto [a, b] = key;
            // Reported both ways round and sometimes twice, as manifolds do.
            for (int rep = 0; rep < 1 + int(rng() % 2); ++rep) {
                full.Found(serialOf(b), PhysicsHandle{b, 0}, serialOf(a), PhysicsHandle{a, 0}, trigger);
                if (live(a) || live(b))
                    partial.Found(serialOf(a), PhysicsHandle{a, 0}, serialOf(b), PhysicsHandle{b, 0},
                                  trigger);
            }
        }
        auto want = view(full.EndStep());
        auto got =
            view(mode == 0 ? partial.EndStepUnchanged() : partial.EndStep(ContactLiveness{&stamps, epoch}));
        ASSERT_EQ(got, want) << "step " << epoch << " mode " << mode;
        ASSERT_EQ(partial.PairCount(), full.PairCount());
    }
}

INSTANTIATE_TEST_SUITE_P(SerialSizes, ContactTrackerTest,
                         ::testing::Values(uint64_t(1), (uint64_t(1) << 40)));
}  // namespace
