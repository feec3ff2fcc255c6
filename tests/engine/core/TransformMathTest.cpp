// Transform hierarchy and the math conventions everything else relies on.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "support/TestEngine.h"

namespace {
// Each component is checked on its own, so a failure names the axis that is off. The tolerance
// suits positions and unit vectors. Angle checks pass 1e-3, since values in the hundreds of
// degrees carry larger float rounding.
void ExpectVec(const Vec3& actual, const Vec3& expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol) << "x";
    EXPECT_NEAR(actual.y, expected.y, tol) << "y";
    EXPECT_NEAR(actual.z, expected.z, tol) << "z";
}
// The same rotation (q and -q are one rotation).
void ExpectSameRotation(const Quat& a, const Quat& b) { EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-4f); }
}  // namespace

// Rows with one angle fix the sign of each axis, and rows with two fix the order. For {90,90,0} on
// forward, x first gives -y, which the yaw leaves alone. With y first it would be +x, which the
// pitch leaves alone, so a swapped order fails the row.
TEST(MathConventions, EulerAppliesZThenXThenY) {
    struct Case {
        Vec3 euler;
        Vec3 in, out;
    };
    const Case cases[] = {
        {{0, 90, 0}, kForward, kRight},     // +90 yaw turns +z to +x
        {{0, 90, 0}, kRight, -kForward},
        {{90, 0, 0}, kForward, -kUp},       // +90 pitch turns forward down
        {{0, 0, 90}, kRight, kUp},          // +90 roll turns +x to +y
        {{90, 90, 0}, kForward, -kUp},      // x before y: y leaves -y alone
        {{0, 90, 90}, kRight, kUp},         // z before y: y leaves +y alone
        {{90, 0, 90}, kRight, kForward},    // z before x: +x -> +y -> +z
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectVec(math::Euler(c.euler) * c.in, c.out);
    }
}

// Angles go to a quaternion and back. The list includes pitch 90 and 270, where yaw and roll turn
// about the same line and many triples describe one rotation.
TEST(MathConventions, EulerAnglesRoundTrip) {
    const Vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 45, 10}, {89, 10, 0}, {90, 30, 0},
                          {270, 0, 15}, {45, 180, 180}, {0, 0, 0}};
    for (const Vec3& e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        Quat q = math::Euler(e);
        Vec3 back = math::EulerAngles(q);
        // Returned angles lie in [0, 360), so a negative input such as -10 comes back as 350.
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Compares rotations, not angles: {45,180,180} may come back as another triple that turns
        // things the same way.
        ExpectSameRotation(math::Euler(back), q);
    }
    // With pitch inside -90 to 90 the very same numbers must come back, up to whole turns.
    // ExpectVec doesn't wrap, so a roll of 359.9999 in place of 0 would fail here.
    ExpectVec(math::EulerAngles(math::Euler(10, 20, 30)), {10, 20, 30}, 1e-3f);
    ExpectVec(math::EulerAngles(math::Euler(-10, -20, 0)), {350, 340, 0}, 1e-3f);
}

TEST(MathConventions, LookRotation) {
    struct Case {
        Vec3 forward, up;
        Vec3 expectForward, expectUp;
    };
    // Forward needn't be unit length, and up is only a hint: its part along forward is taken out.
    // For forward (1,1,0), up (0,1,0) loses (0.5,0.5,0), which leaves (-0.5,0.5,0), or (-1,1,0)
    // normalized.
    const Case cases[] = {
        {{1, 0, 0}, kUp, {1, 0, 0}, kUp},
        {{0, 0, -3}, kUp, {0, 0, -1}, kUp},
        {{0, 0, 1}, {0, 1, 1}, {0, 0, 1}, kUp},  // up made perpendicular
        {{1, 1, 0}, kUp, glm::normalize(Vec3(1, 1, 0)), glm::normalize(Vec3(-1, 1, 0))},
    };
    for (const Case& c : cases) {
        Quat q = math::LookRotation(c.forward, c.up);
        ExpectVec(q * kForward, c.expectForward);
        ExpectVec(q * kUp, c.expectUp);
    }
    // Forward along up still gives a valid rotation pointing that way.
    Quat q = math::LookRotation(kUp, kUp);
    // With forward along up their cross product is zero, and normalizing that would give NaN.
    EXPECT_FALSE(std::isnan(q.w));
    ExpectVec(q * kForward, kUp);
    // A zero forward names no direction, so the result is no rotation at all.
    ExpectSameRotation(math::LookRotation(kVec3Zero), kQuatIdentity);
}

TEST(MathConventions, Slerp) {
    Quat a = kQuatIdentity, b = math::Euler(0, 90, 0);
    ExpectSameRotation(math::Slerp(a, b, 0.5f), math::Euler(0, 45, 0));
    ExpectSameRotation(math::Slerp(a, b, 0.0f), a);
    ExpectSameRotation(math::Slerp(a, b, 1.0f), b);
    ExpectSameRotation(math::Slerp(a, b, 2.0f), b);  // clamped
    // The short way round, even when the quaternions sit in opposite hemispheres.
    ExpectSameRotation(math::Slerp(a, -math::Euler(0, 90, 0), 0.5f), math::Euler(0, 45, 0));
    // Crossing 0 takes the 20 degree way from 350 to 10, whose middle is 0. Blending the plain
    // numbers would give 180.
    ExpectSameRotation(math::Slerp(math::Euler(0, 350, 0), math::Euler(0, 10, 0), 0.5f), kQuatIdentity);
    EXPECT_NEAR(math::Angle(a, b), 90.0f, 1e-3f);
}

TEST(MathConventions, ClosestPointOnSegmentClampsBothEnds) {
    const Vec3 a{0, 0, 0}, b{10, 0, 0};
    struct Case {
        Vec3 p, expected;
    };
    // The first point lies halfway along, at 0.5. The next two fall at -0.4 and 1.4 of the length
    // and clamp to the ends, and the last sits exactly at the far end.
    const Case cases[] = {
        {{5, 3, 0}, {5, 0, 0}},
        {{-4, 1, 0}, {0, 0, 0}},
        {{14, -2, 1}, {10, 0, 0}},
        {{10, 5, 0}, {10, 0, 0}},
    };
    for (const Case& c : cases) ExpectVec(math::ClosestPointOnSegment(a, b, c.p), c.expected);
    // A segment of no length would make the projection divide by zero, so its single point is the
    // answer.
    ExpectVec(math::ClosestPointOnSegment(a, a, {3, 3, 3}), a);  // degenerate segment
}

TEST(TransformHierarchy, WorldPoseUnderARotatedScaledParent) {
    TestEngine te;
    GameObject* parent = te->CreateObject("P");
    parent->transform.SetLocalPosition({1, 2, 3});
    parent->transform.SetLocalEulerAngles({0, 90, 0});
    parent->transform.SetLocalScale({2, 2, 2});
    GameObject* child = te->CreateObject("C", &parent->transform);
    child->transform.SetLocalPosition({1, 0, 0});
    child->transform.SetLocalEulerAngles({0, 90, 0});

    // (1,0,0) scaled to (2,0,0), yawed to (0,0,-2), moved by (1,2,3).
    ExpectVec(child->transform.position(), {1, 2, 1});
    ExpectVec(child->transform.forward(), -kForward);  // 180 degrees of yaw
    ExpectVec(child->transform.lossyScale(), {2, 2, 2});
    ExpectVec(child->transform.eulerAngles(), {0, 180, 0}, 1e-3f);
    // (0,0,1) is scaled to (0,0,2), yawed to (2,0,0), then moved by (1,2,3). The next check runs
    // the same steps backwards.
    ExpectVec(parent->transform.TransformPoint({0, 0, 1}), {3, 2, 3});
    ExpectVec(parent->transform.InverseTransformPoint({3, 2, 3}), {0, 0, 1});

    // Moving the parent moves the child's cached world pose.
    parent->transform.SetPosition({0, 0, 0});
    ExpectVec(child->transform.position(), {0, 0, -2});
    // Setting a world position solves for the local one: with the parent at the origin, undoing
    // the yaw turns (4,0,0) into (0,0,4), and undoing the scale halves it.
    child->transform.SetPosition({4, 0, 0});
    ExpectVec(child->transform.localPosition(), {0, 0, 2});
}

TEST(TransformHierarchy, SetParentKeepsTheWorldPose) {
    TestEngine te;
    GameObject* parent = te->CreateObject("P");
    parent->transform.SetLocalPosition({5, 0, 0});
    parent->transform.SetLocalEulerAngles({0, 45, 0});
    parent->transform.SetLocalScale({2, 2, 2});
    GameObject* go = te->CreateObject("Go");
    go->transform.SetLocalPosition({1, 2, 3});
    go->transform.SetLocalEulerAngles({10, 20, 0});
    // Copies taken before any reparenting, so the later checks compare with the original pose.
    const Vec3 pos = go->transform.position();
    const Quat rot = go->transform.rotation();

    go->transform.SetParent(&parent->transform);
    ExpectVec(go->transform.position(), pos);
    ExpectSameRotation(go->transform.rotation(), rot);
    // The world scale stays 1 under a parent scaled by 2, so the local scale has to become 0.5.
    ExpectVec(go->transform.lossyScale(), {1, 1, 1});
    // An object with a parent is no longer a root; it returns to the list once its parent is null.
    EXPECT_EQ(te->ActiveScene()->RootObjects().size(), 1u);

    go->transform.SetParent(nullptr);
    ExpectVec(go->transform.position(), pos);
    ExpectSameRotation(go->transform.rotation(), rot);
    EXPECT_EQ(te->ActiveScene()->RootObjects().size(), 2u);

    // Without keeping the world pose the local one is kept instead.
    go->transform.SetParent(&parent->transform, false);
    ExpectVec(go->transform.localPosition(), pos);

    // A cycle is refused.
    parent->transform.SetParent(&go->transform);
    // At this point go is a child of parent, so the call would close a loop. The parent must stay
    // a root.
    EXPECT_EQ(parent->transform.parent(), nullptr);
}

TEST(TransformHierarchy, FindByPath) {
    TestEngine te;
    GameObject* root = te->CreateObject("Root");
    GameObject* a = te->CreateObject("A", &root->transform);
    GameObject* b = te->CreateObject("B", &a->transform);
    // Shares its name and parent with b, so a lookup by path has to choose between them.
    GameObject* b2 = te->CreateObject("B", &a->transform);
    EXPECT_EQ(root->transform.Find("A"), &a->transform);
    EXPECT_EQ(root->transform.Find("A/B"), &b->transform) << "the first of equal names";
    EXPECT_EQ(root->transform.Find("A/C"), nullptr);
    EXPECT_EQ(root->transform.Find("B"), nullptr) << "only from this transform down";
    EXPECT_EQ(b->transform.Path(), "Root/A/B");
    // A scene path starts with the root's own name, while Transform::Find starts with the names of
    // its children.
    EXPECT_EQ(te->ActiveScene()->Find("Root/A/B"), b);
    // No frame runs before the next lookup, so the destroyed object must drop out of searches at
    // once.
    Destroy(b);
    EXPECT_EQ(root->transform.Find("A/B"), &b2->transform) << "an object being destroyed is not found";
}
