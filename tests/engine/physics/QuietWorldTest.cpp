// A world at rest does little work each step: only transforms that changed
// are looked at, and contacts between sleeping objects are not looked at
// again. What moves after a long quiet spell must still be seen, by rays and
// by triggers, and what rests must still be heard (stays every step).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../../../engine/src/physics/PhysicsScene.h"
#include "PhysicsTestUtil.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "support/TestEngine.h"

namespace {
constexpr float kStep = 0.02f;

// A ball resting on the ground inside a trigger zone, and a crate off to the
// side; long enough (over Bullet's 2 s) for everything to fall asleep.
struct Resting {
    TestEngine te;
    GameObject* ground = MakeBox("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    GameObject* zone = MakeBox("Zone", Vec3(0, 0.5f, 0), Vec3(2, 2, 2), true);
    PhysicsRecorder* zoneRec = zone->AddComponent<PhysicsRecorder>();
    Rigidbody* ball = MakeBall("Ball", Vec3(0, 0.5f, 0));
    GameObject* crate = MakeBox("Crate", Vec3(6, 0.5f, 0), Vec3(1));
    Resting() {
        te.Frames(200, kStep);
        EXPECT_TRUE(ball->IsSleeping());
    }
    int StaysIn(int frames) {
        int before = zoneRec->Count("stay");
        te.Frames(frames, kStep);
        return zoneRec->Count("stay") - before;
    }
};

float GroundHitY(Vec3 from) {
    RaycastHit hit;
    return Physics::Raycast(from, Vec3(0, -1, 0), hit, 20.0f) ? hit.point.y : -100.0f;
}

TEST(QuietWorld, SleepingBodyInATriggerStaysEveryStep) {
    Resting r;
    EXPECT_EQ(r.zoneRec->Count("enter"), 1);
    EXPECT_EQ(r.StaysIn(50), 50);
    EXPECT_EQ(r.zoneRec->Count("exit"), 0);
    EXPECT_TRUE(r.ball->IsSleeping());
}

TEST(QuietWorld, ColliderMovedAfterTheQuietIsSeenByRays) {
    Resting r;
    EXPECT_NEAR(GroundHitY(Vec3(6, 5, 0)), 1.0f, 1e-4f);
    r.crate->transform.SetPosition(Vec3(-6, 0.5f, 0));
    r.te.Frames(1, kStep);
    EXPECT_NEAR(GroundHitY(Vec3(6, 5, 0)), 0.0f, 1e-4f) << "the crate left";
    EXPECT_NEAR(GroundHitY(Vec3(-6, 5, 0)), 1.0f, 1e-4f) << "and is seen where it went";
    // Moved through its parent: a child collider follows its ancestors.
    GameObject* holder = Engine::Get().CreateObject("Holder");
    r.crate->transform.SetParent(&holder->transform);
    r.te.Frames(100, kStep);
    holder->transform.SetPosition(Vec3(0, 0, 5));
    r.te.Frames(1, kStep);
    EXPECT_NEAR(GroundHitY(Vec3(-6, 5, 5)), 1.0f, 1e-4f);
    EXPECT_NEAR(GroundHitY(Vec3(-6, 5, 0)), 0.0f, 1e-4f);
}

TEST(QuietWorld, SleepingBodyTeleportedOutOfTheTriggerExitsAndBackInEnters) {
    Resting r;
    r.ball->transform().SetPosition(Vec3(4, 0.5f, 4));
    r.te.Frames(2, kStep);
    EXPECT_EQ(r.zoneRec->Count("exit"), 1);
    EXPECT_EQ(r.StaysIn(150), 0);
    EXPECT_TRUE(r.ball->IsSleeping());
    r.ball->transform().SetPosition(Vec3(0, 0.5f, 0));
    r.te.Frames(1, kStep);
    EXPECT_EQ(r.zoneRec->Count("enter"), 2);
    EXPECT_EQ(r.StaysIn(150), 150) << "asleep again inside: stays all the way";
}

TEST(QuietWorld, TriggerMovedAwayFromASleepingBodyLetsItGo) {
    Resting r;
    r.zone->transform.SetPosition(Vec3(-8, 0.5f, 0));
    // The pair goes when the broadphase notices; from then on, no more stays.
    r.te.Frames(60, kStep);
    EXPECT_EQ(r.zoneRec->Count("exit"), 1);
    EXPECT_EQ(r.zoneRec->calls.back().what, "exit");
    EXPECT_EQ(r.StaysIn(20), 0);
}

TEST(QuietWorld, BodyMovedWhileSwitchedOffIsPlacedWhereItWasPut) {
    Resting r;
    // Off, moved and on again with no step in between: nothing watched the
    // move, so switching on must look.
    r.ball->gameObject()->SetActive(false);
    r.ball->transform().SetPosition(Vec3(6, 3, 0));
    r.ball->gameObject()->SetActive(true);
    r.te.Frames(100, kStep);
    EXPECT_NEAR(r.ball->position().x, 6.0f, 1e-3f);
    EXPECT_NEAR(r.ball->position().y, 1.5f, 0.02f) << "resting on the crate";
    EXPECT_EQ(r.zoneRec->calls.back().what, "exit");
}
// Writes every callback it hears, with the step, into one shared log.
struct Tape : Component {
    std::string* log = nullptr;
    void Note(const char* what, const Collider& other) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "%lld %s %s<-%s\n", Time::frameCount(), what,
                      gameObject()->name.c_str(), other.gameObject()->name.c_str());
        *log += buf;
    }
    void OnTriggerEnter(Collider& c) override { Note("enter", c); }
    void OnTriggerStay(Collider& c) override { Note("stay", c); }
    void OnTriggerExit(Collider& c) override { Note("exit", c); }
    void OnCollisionEnter(const Collision& c) override {
        Note("hit", *c.collider);
        char buf[160];
        for (const ContactPoint& p : c.contacts) {
            std::snprintf(buf, sizeof buf, "  %a %a %a / %a %a %a\n", p.point.x, p.point.y, p.point.z,
                          p.normal.x, p.normal.y, p.normal.z);
            *log += buf;
        }
    }
};

// A busy little world run twice, once reading every contact each step: balls
// fall into zones and fall asleep there, a kinematic sweeper keeps passing, a
// ball carries a trigger, and code teleports, moves, switches off and on,
// adds and disables listeners and pushes things along the way.
std::string RunBusyWorld(bool readAll) {
    TestEngine te;
    std::string log;
    Engine::Get().GetSystem<PhysicsSystem>()->World().ReadAllContacts(readAll);
    std::vector<Ref<Tape>> tapes;
    auto tape = [&](GameObject* go) {
        Tape* t = go->AddComponent<Tape>();
        t->log = &log;
        tapes.push_back(t);
        return t;
    };
    MakeBox("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    std::vector<GameObject*> zones;
    for (int i = 0; i < 6; ++i) {
        zones.push_back(MakeBox("Zone" + std::to_string(i),
                                Vec3(float(i % 3) * 5 - 5, 1, float(i / 3) * 6 - 3), Vec3(3, 2, 3), true));
        if (i != 4) tape(zones.back());
    }
    std::vector<Rigidbody*> balls;
    for (int i = 0; i < 8; ++i) {
        balls.push_back(
            MakeBall("Ball" + std::to_string(i),
                     Vec3(float(i % 4) * 3.3f - 5, 2.0f + float(i) * 0.7f, float(i / 4) * 6 - 3.2f)));
        if (i % 2 == 0) tape(balls.back()->gameObject());
    }
    std::vector<Ref<Rigidbody>> alive(balls.begin(), balls.end());  // one is destroyed on the way
    GameObject* sweeper = MakeBox("Sweeper", Vec3(-12, 0.6f, 0), Vec3(1, 1, 8));
    auto* sweep = sweeper->AddComponent<Rigidbody>();
    sweep->isKinematic = true;
    tape(sweeper);
    Rigidbody* carrier = MakeBall("Carrier", Vec3(8, 0.5f, 8));
    GameObject* aura = Engine::Get().CreateObject("Aura", &carrier->gameObject()->transform);
    aura->AddComponent<SphereCollider>()->SetRadius(1.5f);
    aura->GetComponent<SphereCollider>()->SetTrigger(true);
    tape(aura);
    Tape* late = nullptr;
    for (int f = 1; f <= 760; ++f) {
        // Off in its own lane, but through the resting balls for a while.
        float x = -12 + float(f % 260) * 0.1f;
        if (f < 470) sweep->MovePosition(Vec3(x, 0.6f, f >= 400 && f < 460 ? 3.0f : 14.0f));
        if (f == 399 || f == 679) {
            int asleep = 0;
            for (Rigidbody* b : balls) asleep += b->IsSleeping();  // all still there
            log += "asleep " + std::to_string(asleep) + "\n";
        }
        switch (f) {
            case 60:
                carrier->AddForce(Vec3(-6, 0, -6), ForceMode::VelocityChange);
                break;
            case 100:
                balls[0]->transform().SetPosition(Vec3(5, 0.5f, 3));
                break;
            case 150:
                zones[1]->transform.SetPosition(Vec3(-5, 1, 3));
                break;
            case 200:
                balls[2]->gameObject()->SetActive(false);
                break;
            case 210:
                balls[2]->gameObject()->SetActive(true);
                break;
            case 250:
                late = tape(zones[4]);
                break;
            case 300:
                zones[0]->GetComponent<Tape>()->SetEnabled(false);
                break;
            case 320:
                zones[0]->GetComponent<Tape>()->SetEnabled(true);
                break;
            case 350:
                balls[5]->WakeUp();
                balls[6]->AddForce(Vec3(0, 3, 0), ForceMode::Impulse);
                break;
            case 400:
                zones[2]->GetComponent<BoxCollider>()->SetSize(Vec3(5, 2, 5));
                break;
            case 450:
                Destroy(balls[7]->gameObject());
                break;
            // Then the world comes to rest, and its listeners change.
            case 470:
                sweeper->SetActive(false);
                carrier->gameObject()->SetActive(false);
                for (Ref<Rigidbody>& b : alive)
                    if (b) b->Sleep();
                // Nobody left to hear anything: at rest, who hears is
                // asked again only when a listener comes or goes.
                for (Ref<Tape>& t : tapes)
                    if (t) t->SetEnabled(false);
                break;
            case 700:
                late->SetEnabled(true);
                break;
            case 720:
                late->SetEnabled(false);
                break;
            case 740:
                tape(balls[6]->gameObject());
                break;
            default:
                break;
        }
        te.Frames(1, kStep);
    }
    EXPECT_NE(late, nullptr);
    char buf[200];
    for (Ref<Rigidbody>& ref : alive) {
        Rigidbody* b = ref.Get();
        if (!b) continue;
        Vec3 p = b->position();
        std::snprintf(buf, sizeof buf, "%s %a %a %a %d\n", b->gameObject()->name.c_str(), p.x, p.y, p.z,
                      int(b->IsSleeping()));
        log += buf;
    }
    return log;
}

TEST(QuietWorld, ReadingOnlyChangedContactsHearsExactlyWhatReadingAllDoes) {
    std::string quick = RunBusyWorld(false);
    std::string all = RunBusyWorld(true);
    EXPECT_EQ(quick, all);
    // The run did what it is for: things slept in zones and were heard there.
    EXPECT_NE(quick.find(" stay Zone"), std::string::npos);
    EXPECT_NE(quick.find(" exit "), std::string::npos);
    EXPECT_NE(quick.find(" hit "), std::string::npos);
    EXPECT_EQ(quick.find("asleep 0\n"), std::string::npos) << "balls were asleep before the sweeper came";
}
}  // namespace
