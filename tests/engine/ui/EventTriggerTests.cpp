// Pointer-event triggers: every kind of event, in the order things happen,
// and entries in the order they were added.
#include <array>

#include "UiTestKit.h"
#include "engine/ui/EventTrigger.h"

namespace {
// Indexed by the numeric value of EventTriggerType, so the order here must match the enum's; a
// mismatch would log events under wrong names.
constexpr std::array<const char*, 8> kNames = {"down", "up",    "click", "enter",
                                               "exit", "begin", "drag",  "end"};

// Adds a shared log to the UI fixture, so that events from several triggers can be compared as one
// sequence.
class EventTriggerTest : public UiTest {
protected:
    // A trigger with an entry for every kind, each noting "kind:pointer".
    EventTrigger* Recording(GameObject* go) {
        auto* t = go->AddComponent<EventTrigger>();
        for (std::size_t k = 0; k < kNames.size(); ++k)
            t->Add(static_cast<EventTriggerType>(k), [this, k](const PointerEventData& e) {
                // The callback writes to the fixture's log through this, and k is captured by
                // value because the loop variable is gone by the time an event fires.
                log.push_back(std::string(kNames[k]) + ":" + std::to_string(e.pointerId));
            });
        return t;
    }
    std::vector<std::string> log;
};

TEST_F(EventTriggerTest, EveryKindOfEventInTheOrderThingsHappen) {
    GameObject* pad = Element("Pad", nullptr, {960, 540}, {300, 300});
    Recording(pad);
    Down({960, 540});
    Drag({980, 540});   // a move on it
    Drag({1500, 540});  // off it
    Drag({990, 550});   // back on
    Up({990, 550});
    // Leaving or returning is reported before the drag of the same move. Begin comes once,
    // although the pointer leaves and comes back. The release is on the pad, so it clicks even
    // after a drag, and the touch ending brings the final exit.
    EXPECT_EQ(log, (std::vector<std::string>{"enter:0", "down:0", "begin:0", "drag:0", "exit:0", "drag:0",
                                             "enter:0", "drag:0", "up:0", "click:0", "end:0", "exit:0"}));

    log.clear();
    Down({960, 540}, 3);
    // A single move both leaves the pad and starts the drag, so exit precedes begin here.
    Drag({1500, 540}, 3);
    Up({1500, 540}, 3);
    EXPECT_EQ(log,
              (std::vector<std::string>{"enter:3", "down:3", "exit:3", "begin:3", "drag:3", "up:3", "end:3"}))
        << "released off it: an up but no click, and no second exit";
}

TEST_F(EventTriggerTest, EntriesRunInTheOrderTheyWereAddedAtRunTime) {
    GameObject* pad = Element("Pad", nullptr, {960, 540}, {300, 300});
    auto* t = pad->AddComponent<EventTrigger>();
    t->Add(EventTriggerType::PointerDown, [&](const PointerEventData&) { log.push_back("A"); });
    t->Add(EventTriggerType::PointerClick, [&](const PointerEventData&) { log.push_back("B"); });
    // Add returns the new entry, which lets a second listener be attached to the same entry; both
    // run in the order attached.
    EventTrigger::Entry& c = t->Add(EventTriggerType::PointerDown, [&](const PointerEventData&) {
        log.push_back("C");
        // The count is 3 just during the first tap, so D is added once and later taps leave the
        // list alone.
        if (t->EntryCount() == 3)  // an entry added while one runs waits for the next event
            t->Add(EventTriggerType::PointerDown, [&](const PointerEventData&) { log.push_back("D"); });
    });
    c.callback.AddListener([&](const PointerEventData&) { log.push_back("C2"); });
    Tap({960, 540});
    // B was added second but runs last, because the click comes after the whole press.
    EXPECT_EQ(log, (std::vector<std::string>{"A", "C", "C2", "B"}));
    log.clear();
    Tap({960, 540});
    EXPECT_EQ(log, (std::vector<std::string>{"A", "C", "C2", "D", "B"}));
    ASSERT_EQ(t->EntryCount(), 4u);
    EXPECT_EQ(t->EntryAt(3).eventID, EventTriggerType::PointerDown);
}

TEST_F(EventTriggerTest, ATriggerTakesOnlyTheKindsItHasEntriesFor) {
    GameObject* panel = Element("Panel", nullptr, {960, 540}, {800, 800});
    Recording(panel);
    GameObject* inner = Child("Inner", panel, {0, 0}, {200, 200});
    // Having a click entry is enough for the inner trigger to claim the press, while drags still
    // pass to the panel, which has entries for them.
    auto* t = inner->AddComponent<EventTrigger>();
    std::vector<std::string> innerLog;
    t->Add(EventTriggerType::PointerClick, [&](const PointerEventData&) { innerLog.push_back("click"); });
    Down({960, 540});
    Drag({965, 540});  // a wobble, short of the outer trigger's drag threshold
    Up({965, 540});
    EXPECT_EQ(innerLog, (std::vector<std::string>{"click"}));
    EXPECT_EQ(log, (std::vector<std::string>{"enter:0", "exit:0"}))
        << "the outer trigger gets the hover, not the press";

    log.clear();
    Down({960, 540});
    // 40 units is past the threshold, so the panel's drag begins and the inner click is dropped;
    // innerLog still holds the one from the first round.
    Drag({1000, 540});
    Up({1000, 540});
    EXPECT_EQ(innerLog, (std::vector<std::string>{"click"}))
        << "a drag that began on the outer one cancels the press";
    EXPECT_EQ(log, (std::vector<std::string>{"enter:0", "begin:0", "drag:0", "end:0", "exit:0"}));

    log.clear();
    Element("Empty", nullptr, {300, 300}, {100, 100})->AddComponent<EventTrigger>();  // no entries at all
    // Moved over the panel after creation. It is a sibling created later, not a child, so it
    // covers the panel and events do not climb from it to the panel.
    Rt(canvasObject->transform.Find("Empty")->gameObject())->anchoredPosition = Vec2(960, 540);
    Tap({960, 540});
    EXPECT_TRUE(log.empty()) << "an element without a handler for it keeps what is under it from the press";
}

TEST_F(EventTriggerTest, ASecondFingerNeitherTakesNorDropsTheFirstOnesPress) {
    GameObject* pad = Element("Pad", nullptr, {960, 540}, {400, 400});
    Recording(pad);
    Down({900, 540}, 0);
    Down({1000, 540}, 1);
    Drag({1010, 540}, 1);
    Up({1010, 540}, 1);
    // The second finger presses, moves and lifts on the same pad without leaving a trace in the
    // log.
    EXPECT_EQ(log, (std::vector<std::string>{"enter:0", "down:0"}));
    // The first finger's press is still held, so its release clicks as usual.
    Up({900, 540}, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"enter:0", "down:0", "up:0", "click:0", "exit:0"}));
}

TEST_F(EventTriggerTest, HandlersOnTheWayUpAreEnteredAndLeftInNestingOrder) {
    GameObject* outer = Element("Outer", nullptr, {960, 540}, {800, 800});
    auto* to = outer->AddComponent<EventTrigger>();
    GameObject* inner = Child("Inner", outer, {0, 0}, {200, 200});
    auto* ti = inner->AddComponent<EventTrigger>();
    auto note = [&](EventTrigger* t, const char* what) {
        // Tells the two names apart by their second letter: "enter" has n, "exit" has x.
        t->Add(what[1] == 'n' ? EventTriggerType::PointerEnter : EventTriggerType::PointerExit,
               [this, t, to, what](const PointerEventData&) {
                   log.push_back(std::string(t == to ? "outer " : "inner ") + what);
               });
    };
    note(to, "enter");
    note(to, "exit");
    note(ti, "enter");
    note(ti, "exit");
    Down({960, 540});
    // 340 units from the centre is beyond the inner half-width of 100 but within the outer one's
    // 400.
    Drag({1300, 540});  // off the inner one, still on the outer one
    Up({1300, 540});
    // Entering goes from the outside in and leaving from the inside out. The outer exit comes with
    // the release, since the pointer never left it.
    EXPECT_EQ(log, (std::vector<std::string>{"outer enter", "inner enter", "inner exit", "outer exit"}));
}
}  // namespace
