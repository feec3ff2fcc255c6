// The passive trigger volume: the one-frame entry pulse, the inside state
// and the object last reported, seen as a reader sees them in its OnFrame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/TriggerParent.h"
#include "support/TestEngine.h"

namespace {
constexpr float kStep = 0.02f;  // one physics step a frame

// What a reader of the volume saw in each frame's OnFrame.
struct Seen {
    bool collided, colliding;
    std::string hit;
};
// Reads the volume from OnFrame because the pulse is cleared once the frame is over; a test that
// looked after Frames returned would miss it. The physics step of a frame comes before OnFrame, so
// an entry shows in the same frame's record.
struct VolumeReader : Component {
    Ref<TriggerParent> volume;
    std::vector<Seen> frames;
    void OnFrame() override {
        TriggerParent* v = volume.Get();
        // The object may be null, after a counted leave for example, so its name is read only when
        // there is one. Copying the name keeps the record independent of the object.
        GameObject* h = v->hitObject.Get();
        frames.push_back({v->collided, v->colliding, h ? h->name : ""});
    }
};
HH_COMPONENT(VolumeReader);

// A 2-unit trigger cube at the origin and visitors: kinematic boxes that
// wait far away and are put inside or taken out between frames.
struct Volume {
    TestEngine te;
    TriggerParent* tp = nullptr;
    VolumeReader* reader = nullptr;

    explicit Volume(std::vector<std::string> tags) {
        GameObject* go = CreateGameObject("Volume");
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(Vec3(2.0f));
        // The collider is made a trigger before TriggerParent is added, since the component logs
        // an error when it is created without one.
        box->SetTrigger(true);
        tp = go->AddComponent<TriggerParent>();
        tp->tagsToCheck = std::move(tags);
        reader = CreateGameObject("Reader")->AddComponent<VolumeReader>();
        // OnFrame uses this reference without a check, so it has to be set before the first frame
        // runs.
        reader->volume = tp;
    }
    // Makes a visitor that moves only when a test sets its position: it is kinematic and has no
    // gravity. Its 0.5 box fits wholly inside the volume, which reaches from -1 to 1 on each axis.
    GameObject* Visitor(const std::string& name, const std::string& tag) {
        GameObject* go = CreateGameObject(name);
        go->tag = tag;
        go->transform.SetPosition(Away());
        auto* rb = go->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        go->AddComponent<BoxCollider>()->SetSize(Vec3(0.5f));
        return go;
    }
    static Vec3 Away() { return Vec3(50.0f, 0.0f, 0.0f); }
    void Frame() { te.Frames(1, kStep); }
    // Needs at least one frame to have run, as back() on an empty vector is undefined.
    const Seen& Last() const { return reader->frames.back(); }
};

void Expect(const Seen& s, bool collided, bool colliding, const std::string& hit, const std::string& when) {
    EXPECT_EQ(s.collided, collided) << when;
    EXPECT_EQ(s.colliding, colliding) << when;
    EXPECT_EQ(s.hit, hit) << when;
}
}  // namespace

TEST(TriggerParent, EntryIsAPulseOfOneFrameThoughThePlayerStaysInside) {
    Volume v({"Player"});
    GameObject* player = v.Visitor("Hero", "Player");
    v.Frame();
    player->transform.SetPosition(Vec3(0.0f));
    v.Frame();
    Expect(v.Last(), true, false, "Hero", "the frame of the entry: only the pulse");
    // The object entered in the previous step, so this step reports a stay instead, and it is the
    // stay that sets colliding. That is why the two flags are not true together here.
    v.Frame();
    Expect(v.Last(), false, true, "Hero", "next frame: the pulse is gone, the stay says inside");
    for (int i = 0; i < 10; ++i) v.Frame();
    Expect(v.Last(), false, true, "Hero", "still inside, no new pulse");
    player->transform.SetPosition(Volume::Away());
    v.Frame();
    Expect(v.Last(), false, false, "", "a counted leave clears the inside state and the object");
}

TEST(TriggerParent, AFrameWithoutAPhysicsStepHasNoPulse) {
    Volume v({"Player"});
    GameObject* player = v.Visitor("Hero", "Player");
    v.Frame();
    player->transform.SetPosition(Vec3(0.0f));
    // Short frames: the accumulator fills a step only on the fourth.
    std::vector<bool> pulses;
    // Three frames add up to 0.0153 s, short of the 0.02 s step; the fourth makes 0.0204 s and
    // runs one, which finds the entry.
    for (int i = 0; i < 4; ++i) {
        v.te.Frames(1, 0.0051f);
        pulses.push_back(v.Last().collided);
    }
    EXPECT_EQ(pulses, (std::vector<bool>{false, false, false, true}));
    // About 0.0055 s has gathered by now, so no step runs in this frame. The pulse is gone all the
    // same: it is cleared by the frame, not by the next physics step.
    v.te.Frames(1, 0.0051f);
    EXPECT_FALSE(v.Last().collided) << "cleared after the frame it came in";
}

TEST(TriggerParent, AnUncountedEntryLeavesNoPulseButBecomesTheObjectAndStays) {
    Volume v({"Player"});
    GameObject* enemy = v.Visitor("Raccoon", "Enemy");
    v.Frame();
    enemy->transform.SetPosition(Vec3(0.0f));
    v.Frame();
    // The object is reported whatever its tag, while both flags depend on the tag list. A reader
    // that cares about the tag has to look at a flag, not just at hitObject.
    Expect(v.Last(), false, false, "Raccoon", "entry frame");
    v.Frame();
    Expect(v.Last(), false, false, "Raccoon", "no pulse, so the end of frame did not clear it");
    enemy->transform.SetPosition(Volume::Away());
    v.Frame();
    // The raccoon is 50 units away by now and still the reported object, because only a counted
    // leave clears it.
    Expect(v.Last(), false, false, "Raccoon", "an uncounted leave changes nothing");
}

TEST(TriggerParent, TagsCompareExactly) {
    Volume v({"Enemy", "Player"});
    GameObject* lower = v.Visitor("Lower", "player");
    v.Frame();
    lower->transform.SetPosition(Vec3(0.0f));
    v.Frame();
    // The second frame brings the first stay, so the tag comparison is tested for the stay as well
    // as for the entry.
    v.Frame();
    Expect(v.Last(), false, false, "Lower", "\"player\" is not \"Player\"");
    GameObject* hero = v.Visitor("Hero", "Player");
    // Lower is still inside, so this also shows that an uncounted object in the volume does not
    // hold back the pulse of a counted one.
    hero->transform.SetPosition(Vec3(0.0f));
    v.Frame();
    EXPECT_TRUE(v.Last().collided) << "the second tag of the list counts too";
}

// An empty list matches every tag for an entry and a stay, but none for a leave, so colliding
// remains true once it has been set.
TEST(TriggerParent, EmptyTagListCountsEverythingAndALeaveNeverClearsInside) {
    Volume v({});
    GameObject* box = v.Visitor("Crate", "Untagged");
    v.Frame();
    box->transform.SetPosition(Vec3(0.0f));
    v.Frame();
    Expect(v.Last(), true, false, "Crate", "any entry pulses");
    v.Frame();
    Expect(v.Last(), false, true, "Crate", "the first stay sets inside");
    box->transform.SetPosition(Volume::Away());
    v.Frame();
    // The leave falls in the first of these frames; the second shows that nothing clears the state
    // later either.
    v.Frame();
    Expect(v.Last(), false, true, "Crate", "nothing is inside, yet a leave clears nothing");
}

TEST(TriggerParent, OneOfTwoLeavingClearsInsideUntilTheOthersNextStay) {
    Volume v({"Player"});
    // The one that stays is made first: its stay comes before the other's
    // leave in a step, so the leave is the last word of that step.
    GameObject* stays = v.Visitor("Stays", "Player");
    GameObject* leaves = v.Visitor("Leaves", "Player");
    v.Frame();
    // The boxes span -0.75 to -0.25 and 0.25 to 0.75 in x, so both are inside the volume without
    // touching each other.
    stays->transform.SetPosition(Vec3(-0.5f, 0.0f, 0.0f));
    leaves->transform.SetPosition(Vec3(0.5f, 0.0f, 0.0f));
    v.Frame();
    v.Frame();
    ASSERT_TRUE(v.Last().colliding);
    leaves->transform.SetPosition(Volume::Away());
    v.Frame();
    // The volume keeps one flag and no count of who is inside, so a single counted leave turns it
    // off for a frame.
    Expect(v.Last(), false, false, "", "the leave clears although one is still inside");
    v.Frame();
    Expect(v.Last(), false, true, "Stays", "the remaining one's next stay sets it again");
}

TEST(TriggerParent, AVolumeWithoutATriggerColliderLogsOnceWhenCreatedAndStillWorks) {
    TestEngine te;
    const std::string text =
        "'TriggerParent' script attached to object which does not have a trigger collider";
    // Capturing starts before the objects are made, because the error is logged at creation.
    LogCapture log;
    CreateGameObject("Bare")->AddComponent<TriggerParent>();
    // Bare has no collider at all and Solid has one that is not a trigger; both count as lacking a
    // trigger collider, which makes the two errors expected below.
    GameObject* solid = CreateGameObject("Solid");
    solid->AddComponent<BoxCollider>();
    auto* tp = solid->AddComponent<TriggerParent>();
    GameObject* fine = CreateGameObject("Fine");
    fine->AddComponent<BoxCollider>()->SetTrigger(true);
    fine->AddComponent<TriggerParent>();
    // Thirty frames give a check repeated per frame or per step the chance to log again and push
    // the count above 2.
    te.Frames(30, kStep);
    int errors = 0;
    for (const LogEntry& e : log.Entries())
        if (e.level == LogLevel::Error && e.text == text) ++errors;
    EXPECT_EQ(errors, 2) << "once for each faulty volume, never again, none for the right one";
    EXPECT_TRUE(log.Contains(LogLevel::Error, text));
    for (const LogEntry& e : log.Entries()) {
        if (e.text != text) continue;
        EXPECT_TRUE(e.context == "Bare" || e.context == "Solid") << e.context;
    }
    EXPECT_TRUE(tp->IsAlive() && tp->enabled()) << "the component stays";
}
