// The pair tracker on its own: order, duplicates and phases must not depend
// on how large the serials are (small ones are packed into one sort key,
// huge ones are compared as they are).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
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
    // Serials far apart (4000) so a packed key needs several radix passes.
    std::vector<Report> step1 = {
        {9, 3, 1, true},  {2, 5, 2, false},   {3, 9, 3, true},  {2, 1000, 4, true}, {5, 2, 5, false},
        {2, 5, 6, false}, {2, 1000, 7, true}, {5, 1, 12, true}, {3, 2, 13, true},   {7, 4000, 14, true},
    };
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

INSTANTIATE_TEST_SUITE_P(SerialSizes, ContactTrackerTest,
                         ::testing::Values(uint64_t(1), (uint64_t(1) << 40)));
}  // namespace
