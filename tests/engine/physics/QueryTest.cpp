/*
 * Checks rays, sphere casts and overlaps against small scenes with known heights, so that each
 * expected distance can be worked out by hand. Every test starts its own engine, places colliders
 * and then queries them, mostly without running a step. Frames are run only where a changed
 * transform must reach the physics world or a ball must fall. Two table-driven tests send their
 * rows through one body each, covering layer masks and trigger settings.
 */
#include <gtest/gtest.h>

#include "PhysicsTestUtil.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "support/TestEngine.h"

namespace {
constexpr float kStep = 0.02f;

// From y = 10 looking down: a trigger at y 6..7 (layer 4), a box at 3..4
// (layer 8), the ground at -1..0 (layer 0).
struct Stack {
    // Must stay the first member: members are initialised in declaration order, and the MakeBox
    // calls below need a running engine. It is also destroyed last.
    TestEngine te;
    GameObject* trigger = MakeBox("Trigger", Vec3(0, 6.5f, 0), Vec3(2, 1, 2), true);
    GameObject* box = MakeBox("Box", Vec3(0, 3.5f, 0), Vec3(2, 1, 2));
    GameObject* ground = MakeBox("Ground", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
    Stack() {
        trigger->layer = 4;
        box->layer = 8;
    }
};

// One downward ray into a Stack. The distance is measured from y = 10 and isn't looked at when no
// hit is expected.
struct RayCase {
    const char* name;
    LayerMask mask;
    QueryTriggerInteraction triggers;
    const char* expected;  // nullptr: no hit
    float distance;
};

class RaycastTest : public ::testing::TestWithParam<RayCase> {};

TEST_P(RaycastTest, NearestHitHonoursMaskAndTriggers) {
    Stack s;
    const RayCase& c = GetParam();
    RaycastHit hit;
    // The direction has length 2 on purpose. Distances must still come out in world units: the
    // trigger's top at y = 7 is 3 away, not 1.5.
    bool any = Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -2, 0), hit, 20.0f, c.mask, c.triggers);
    if (!c.expected) {
        EXPECT_FALSE(any);
        // Without a hit there is nothing in the hit record to check.
        return;
    }
    ASSERT_TRUE(any);
    EXPECT_EQ(hit.gameObject()->name, c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.y, 10.0f - c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    // Nothing in the stack has a Rigidbody, so the transform reported is the collider's own.
    EXPECT_EQ(hit.transform, &hit.collider->transform());
}

// The expected distances are 10 minus the height of each top face: 7 for the trigger gives 3, 4
// for the box gives 6, and 0 for the ground gives 10. The first row uses the global trigger
// setting and relies on it being on.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastTest,
    ::testing::Values(
        RayCase{"triggers hit by default", LayerMask::Everything(), QueryTriggerInteraction::UseGlobal,
                "Trigger", 3},
        RayCase{"triggers ignored", LayerMask::Everything(), QueryTriggerInteraction::Ignore, "Box", 6},
        RayCase{"mask skips the box", LayerMask::Of({0, 4}), QueryTriggerInteraction::Ignore, "Ground", 10},
        RayCase{"mask of ground only", LayerMask::Layer(0), QueryTriggerInteraction::Collide, "Ground", 10},
        RayCase{"empty mask", LayerMask::Nothing(), QueryTriggerInteraction::Collide, nullptr, 0}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest allows only letters, digits and underscores in these names, so "empty mask"
        // becomes "empty_mask". Two rows must not end up with the same name.
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// A coin (trigger, layer 9) floating over the ground (layer 0): every kind
// of query either reports the coin or never sees it, by mask and by trigger
// setting alike.
struct FilterCase {
    const char* name;
    LayerMask mask;
    QueryTriggerInteraction triggers;
    // Written to Physics::queriesHitTriggers for the run. It decides the result only in rows that
    // use UseGlobal; Ignore and Collide override it.
    bool globalHitsTriggers;
    bool coin;  // expected to be seen
};

class QueryFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(QueryFilterTest, EveryQueryKindFiltersTheSameWay) {
    const FilterCase& c = GetParam();
    TestEngine te;
    MakeBox("Ground", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
    GameObject* coin = Engine::Get().CreateObject("Coin");
    coin->layer = 9;
    coin->transform.SetPosition(Vec3(0, 2, 0));
    auto* sphere = coin->AddComponent<SphereCollider>();
    sphere->SetRadius(0.5f);
    sphere->SetTrigger(true);
    // The setting is static and outlives the engine, so it is put back at the end. The checks in
    // between are EXPECT and not ASSERT, because an ASSERT that failed would return before the
    // restore.
    bool saved = Physics::queriesHitTriggers;
    Physics::queriesHitTriggers = c.globalHitsTriggers;
    // The ground is not a trigger, so the mask alone decides whether it is seen.
    bool groundSeen = c.mask.Contains(0);
    auto names = [](const std::vector<RaycastHit>& hits) {
        std::string out;
        for (const RaycastHit& h : hits) out += h.gameObject()->name + ";";
        return out;
    };
    // Lists what the ray should meet, nearest first, such as "Coin;Ground;". The nearest-hit
    // queries are compared with the part before the first semicolon, here "Coin".
    std::string all = std::string(c.coin ? "Coin;" : "") + (groundSeen ? "Ground;" : "");
    std::string first = all.substr(0, all.find(';') == std::string::npos ? 0 : all.find(';'));

    RaycastHit hit;
    bool any = Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), hit, 10.0f, c.mask, c.triggers);
    EXPECT_EQ(any ? hit.gameObject()->name : "", first) << "Raycast";
    // The names are joined in the order returned, so this checks the sorting by distance as well
    // as the filtering.
    EXPECT_EQ(names(Physics::RaycastAll(Vec3(0, 5, 0), Vec3(0, -1, 0), 10.0f, c.mask, c.triggers)), all)
        << "RaycastAll";
    any = Physics::SphereCast(Vec3(0, 5, 0), 0.2f, Vec3(0, -1, 0), hit, 10.0f, c.mask, c.triggers);
    EXPECT_EQ(any ? hit.gameObject()->name : "", first) << "SphereCast";
    // The sphere reaches down only to y = 1.4, clear of the ground's top at 0, so the coin is the
    // one thing it can find.
    auto near = Physics::OverlapSphere(Vec3(0, 2, 0), 0.6f, c.mask, c.triggers);
    EXPECT_EQ(near.size(), c.coin ? 1u : 0u) << "OverlapSphere";
    Physics::queriesHitTriggers = saved;
}

// The last row has the global setting off but asks for Collide, and the coin must still be seen.
// The row before the two global "hit" rows shows the reverse, with UseGlobal following a setting
// that is off.
INSTANTIATE_TEST_SUITE_P(Cases, QueryFilterTest,
                         ::testing::Values(FilterCase{"mask without the coin layer",
                                                      LayerMask(~LayerMask::Layer(9).value),
                                                      QueryTriggerInteraction::Collide, true, false},
                                           FilterCase{"mask with the coin layer", LayerMask::Of({0, 9}),
                                                      QueryTriggerInteraction::Collide, true, true},
                                           FilterCase{"only the coin layer", LayerMask::Layer(9),
                                                      QueryTriggerInteraction::Collide, true, true},
                                           FilterCase{"triggers ignored", LayerMask::Everything(),
                                                      QueryTriggerInteraction::Ignore, true, false},
                                           FilterCase{"triggers ignored everywhere", LayerMask::Everything(),
                                                      QueryTriggerInteraction::UseGlobal, false, false},
                                           FilterCase{"triggers hit everywhere", LayerMask::Everything(),
                                                      QueryTriggerInteraction::UseGlobal, true, true},
                                           FilterCase{"global setting overridden", LayerMask::Everything(),
                                                      QueryTriggerInteraction::Collide, false, true}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(Queries, LayersAreReadWhenTheQueryRuns) {
    TestEngine te;
    GameObject* ground = MakeBox("Ground", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
    GameObject* crate = MakeBox("Crate", Vec3(0, 0.5f, 0), Vec3(1));
    crate->layer = 8;
    LayerMask noCrates(~LayerMask::Layer(8).value);
    RaycastHit hit;
    // The crate's top at y = 1 is nearer, but its layer is masked out, so the ray goes on to the
    // ground.
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), hit, 10.0f, noCrates));
    EXPECT_EQ(hit.gameObject(), ground);
    crate->layer = 0;  // no step in between
    // The same ray and mask now stop at the crate, which shows that a layer change needs no step
    // to take effect.
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), hit, 10.0f, noCrates));
    EXPECT_EQ(hit.gameObject(), crate);
    ground->layer = 8;
    crate->layer = 8;
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), hit, 10.0f, noCrates));
}

TEST(Queries, BodyPartsOnOtherLayersAreFilteredPartByPart) {
    TestEngine te;
    GameObject* root = Engine::Get().CreateObject("Root");
    auto* rb = root->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    // Two parts of one body, one above the other, on different layers.
    GameObject* top = Engine::Get().CreateObject("Top", &root->transform);
    top->layer = 3;
    top->transform.SetLocalPosition(Vec3(0, 2, 0));
    top->AddComponent<BoxCollider>();
    GameObject* low = Engine::Get().CreateObject("Low", &root->transform);
    low->layer = 4;
    low->AddComponent<BoxCollider>();
    RaycastHit hit;
    // Top spans y 1.5 to 2.5 and is met first, but it is on layer 3. The ray must pass through it
    // and report Low at y = 0.5, not drop the whole body.
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit, 20.0f, LayerMask::Layer(4)));
    EXPECT_EQ(hit.gameObject(), low);
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
    auto hits = Physics::RaycastAll(Vec3(0, 10, 0), Vec3(0, -1, 0), 20.0f, LayerMask::Of({3, 4}));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject(), top);
    EXPECT_EQ(hits[1].gameObject(), low);
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit, 20.0f, LayerMask::Layer(5)));
    // The sphere spans y 1.7 to 2.3, entirely inside Top. Asking for Low's layer must therefore
    // find nothing, although both parts share a body.
    EXPECT_TRUE(Physics::OverlapSphere(Vec3(0, 2, 0), 0.3f, LayerMask::Layer(4)).empty());
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 2, 0), 0.3f, LayerMask::Layer(3)).size(), 1u);
}

TEST(Queries, RaycastAllOverlapAndShortRays) {
    Stack s;
    auto hits = Physics::RaycastAll(Vec3(0, 10, 0), Vec3(0, -1, 0), 20.0f);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject(), s.trigger);
    EXPECT_EQ(hits[1].gameObject(), s.box);
    EXPECT_EQ(hits[2].gameObject(), s.ground);
    // The nearest surface, the trigger's top, is 3 away, so a ray of 2.9 stops just short.
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 2.9f));
    // A direction of zero length counts as a miss.
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0.0f), 20.0f));
    // The sphere reaches up to y = 3.3 and so overlaps the box, whose underside is at 3. The
    // ground and the trigger are both out of reach.
    auto near = Physics::OverlapSphere(Vec3(0, 2.8f, 0), 0.5f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0]->gameObject(), s.box);
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(Vec3(0.5f, 10, 0), 0.5f, Vec3(0, -1, 0), hit, 20.0f,
                                    LayerMask::Everything(), QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject(), s.box);
    // The distance is how far the sphere's centre travels: it stops 0.5 above the box's top at 4,
    // and 10 - 4.5 = 5.5.
    EXPECT_NEAR(hit.distance, 5.5f, 1e-2f);
}

TEST(Queries, HitOnABodysChildReportsTheBodyTransform) {
    TestEngine te;
    GameObject* root = Engine::Get().CreateObject("Root");
    auto* rb = root->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    GameObject* part = Engine::Get().CreateObject("Part", &root->transform);
    part->transform.SetLocalPosition(Vec3(0, 2, 0));
    part->AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.gameObject(), part);
    EXPECT_EQ(hit.rigidbody, rb);
    // With a body above the collider, hit.transform is the body's transform, while gameObject()
    // still names the part that was struck.
    EXPECT_EQ(hit.transform, &root->transform);
    // The part's top is at 2 + 0.5 = 2.5, and 10 - 2.5 = 7.5.
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
}

TEST(Queries, CollidersFollowCodeMovesAndReshapes) {
    TestEngine te;
    GameObject* box = MakeBox("Box", Vec3(0, 0, 0), Vec3(1));
    auto* collider = box->GetComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
    collider->SetSize(Vec3(1, 4, 1));  // seen by the next query at once
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-4f);
    // The box is 4 high, so moving its centre up by 1 raises the top from 2 to 3.
    collider->SetCenter(Vec3(0, 1, 0));
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-4f);
    box->transform.SetPosition(Vec3(5, 0, 0));  // a teleport: picked up by the next step
    te.Frames(1, kStep);
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit));
    ASSERT_TRUE(Physics::Raycast(Vec3(5, 10, 0), Vec3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-4f);
    // Scale applies to the collider's centre offset as well as its size: (1 + 2) * 2 = 6 for the
    // new top.
    box->transform.SetLocalScale(Vec3(1, 2, 1));
    te.Frames(1, kStep);
    ASSERT_TRUE(Physics::Raycast(Vec3(5, 10, 0), Vec3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, 6.0f, 1e-4f);
    box->SetActive(false);
    // Switching the object off hides its collider from the next query, with no step in between.
    EXPECT_FALSE(Physics::Raycast(Vec3(5, 10, 0), Vec3(0, -1, 0), hit));
}

TEST(Queries, BallRestsOnABuiltInMesh) {
    TestEngine te;
    GameObject* ground = Engine::Get().CreateObject("Ground");
    ground->transform.SetLocalScale(Vec3(10, 1, 10));
    ASSERT_TRUE(ground->AddComponent<MeshCollider>()->SetMesh("Plane"));
    // An unknown name returns false. The ball still landing below shows that the Plane set before
    // it stays in use.
    EXPECT_FALSE(ground->GetComponent<MeshCollider>()->SetMesh("NoSuchMesh"));
    Rigidbody* ball = MakeBall("Ball", Vec3(2, 2, 2));
    te.Frames(100, kStep);
    // The ball starts at y = 2 and has 2 s to fall and settle. Its centre then rests one radius
    // above the plane at y = 0.
    EXPECT_NEAR(ball->position().y, 0.5f, 0.02f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(-4, 1, 4), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.gameObject(), ground);
    EXPECT_GE(hit.triangleIndex, 0);
}

TEST(Queries, BoundsOfShapes) {
    TestEngine te;
    GameObject* go = Engine::Get().CreateObject("Capsule");
    go->transform.SetPosition(Vec3(1, 2, 3));
    auto* cap = go->AddComponent<CapsuleCollider>();
    cap->SetRadius(0.5f);
    cap->SetHeight(2.0f);
    Bounds b = cap->bounds();
    // The height includes the round ends: a height of 2 gives a half extent of 1, where adding the
    // radius on top would give 1.5.
    EXPECT_NEAR(b.extents.y, 1.0f, 1e-5f);
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-5f);
    EXPECT_NEAR(b.center.y, 2.0f, 1e-5f);
    go->transform.SetRotation(math::Euler(0, 0, 90));
    // A quarter turn about z lays the capsule along x, so its long half extent moves there. The
    // bounds follow the rotation without a step.
    EXPECT_NEAR(cap->bounds().extents.x, 1.0f, 1e-5f);
}
}  // namespace
