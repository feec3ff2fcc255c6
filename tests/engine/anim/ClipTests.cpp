// Clip sampling: keys and between keys, each interpolation, loop and clamp,
// and the properties a clip can drive.
#include <gtest/gtest.h>

#include <cmath>

#include "AnimTestSupport.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"

namespace {
std::shared_ptr<AnimationClip> Read(const Json& doc) {
    std::string error;
    auto clip = AnimationClip::FromJson(doc, "anim/Test.json", error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

float SampleX(const AnimationClip& clip, float time) {
    float v[4];
    clip.curves[0].curve.Evaluate(clip.LocalTime(time), v);
    return v[0];
}
}  // namespace

TEST(AnimationClip, SamplesAtKeysAndBetween) {
    struct Case {
        const char* what;
        Json clip;
        float time;
        float expected;
    };
    // Keys (0, 0), (1, 1), (2, 3): the smooth middle key's slope is
    // (3 - 0) / (2 - 0) = 1.5 and the end keys are flat, so at 0.5 the cubic
    // gives 0.5 - 0.125 * 1.5 = 0.3125, and at 0.25 of a flat-ended rise
    // from 0 to 1 it gives 0.15625.
    std::vector<std::pair<float, float>> rise{{0, 0}, {1, 1}, {2, 3}};
    std::vector<std::pair<float, float>> hump{{0, 0}, {1, 1}, {2, 0}};
    const Case cases[] = {
        {"linear at a key", XClip("A", rise, "Clamp"), 1.0f, 1.0f},
        {"linear between keys", XClip("A", rise, "Clamp"), 1.5f, 2.0f},
        {"linear before the first key", XClip("A", {{0.5f, 4}, {1, 8}}, "Clamp"), 0.25f, 4.0f},
        {"clamp holds the last pose", XClip("A", rise, "Clamp"), 7.0f, 3.0f},
        {"loop wraps", XClip("A", rise, "Loop"), 2.5f, 0.5f},
        {"loop wraps many times", XClip("A", rise, "Loop"), 20.0f + 1.5f, 2.0f},
        {"loop with a longer length holds the last key", XClip("A", {{0, 0}, {1, 2}}, "Loop", "linear", 2.0f),
         1.5f, 2.0f},
        {"smooth at a key", XClip("A", rise, "Clamp", "smooth"), 1.0f, 1.0f},
        {"smooth between, slope from the neighbours", XClip("A", rise, "Clamp", "smooth"), 0.5f, 0.3125f},
        {"smooth with flat ends eases out", XClip("A", hump, "Clamp", "smooth"), 0.25f, 0.15625f},
        {"smooth is symmetric on a hump", XClip("A", hump, "Clamp", "smooth"), 1.75f, 0.15625f},
        {"step holds until the next key", XClip("A", rise, "Clamp", "step"), 1.99f, 1.0f},
        {"one key is a constant", XClip("A", {{0, 5}}, "Clamp"), 3.0f, 5.0f},
    };
    for (const Case& c : cases) {
        auto clip = Read(c.clip);
        ASSERT_TRUE(clip) << c.what;
        EXPECT_NEAR(SampleX(*clip, c.time), c.expected, 1e-5f) << c.what;
    }
}

TEST(AnimationClip, KeysMayMixInterpolationsAndLengthDefaultsToTheLastKey) {
    Json doc = Json::parse(R"({"wrap": "Clamp", "curves": [{"path": "A", "property": "position", "keys": [
        {"t": 0, "v": [0, 0, 0], "interp": "step"},
        {"t": 1, "v": [1, 0, 0]},
        [2, [3, 0, 0]]]}]})");
    auto clip = Read(doc);
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length, 2.0f);
    EXPECT_FLOAT_EQ(SampleX(*clip, 0.9f), 0.0f) << "the first segment steps";
    EXPECT_FLOAT_EQ(SampleX(*clip, 1.5f), 2.0f) << "the second is the curve's linear default";
    EXPECT_EQ(clip->name, "Test") << "named after its file";
}

TEST(AnimationClip, SmoothLoopPassesItsSeamWithoutAKink) {
    // A loop whose first and last keys agree: the slope at the seam comes from
    // the keys on either side of it, as if the loop went on.
    auto clip = Read(XClip("A", {{0, 0}, {0.5f, 1}, {1, 0}, {1.5f, -1}, {2, 0}}, "Loop", "smooth"));
    ASSERT_TRUE(clip);
    const float e = 1e-3f;
    float before = (SampleX(*clip, 2.0f - 1e-6f) - SampleX(*clip, 2.0f - e)) / e;
    float after = (SampleX(*clip, e) - SampleX(*clip, 0.0f)) / e;
    EXPECT_GT(after, 1.5f) << "the curve leaves the seam rising, not flat";
    EXPECT_NEAR(before, after, 0.05f);
    // The same keys clamped ease in and out flat.
    auto clamped = Read(XClip("A", {{0, 0}, {0.5f, 1}, {1, 0}, {1.5f, -1}, {2, 0}}, "Clamp", "smooth"));
    EXPECT_NEAR((SampleX(*clamped, e) - SampleX(*clamped, 0.0f)) / e, 0.0f, 0.05f);
}

// Every property a clip can drive, through the legacy player on real objects.
TEST(AnimationClip, DrivesPositionRotationScaleColourAndActiveFlags) {
    AnimWorld w;
    auto* renderer = w.arm->AddComponent<MeshRenderer>();
    renderer->material.color = Color(1, 1, 1, 1);
    AnimationLibrary::RegisterClip("T/All", Json::parse(R"({"length": 2, "wrap": "Clamp", "curves": [
        {"path": "Arm", "property": "position", "keys": [[0, [0, 0, 0]], [2, [2, 4, 6]]]},
        {"path": "Arm", "property": "rotation", "keys": [[0, [0, 0, 0]], [2, [0, 360, 0]]]},
        {"path": "Arm/Leg", "property": "scale", "keys": [[0, [1, 1, 1]], [2, [3, 1, 1]]]},
        {"path": "Arm", "property": "color", "keys": [[0, [1, 0, 0]], [2, [0, 0, 1, 0.5]]]},
        {"path": "Arm/Leg", "property": "active", "keys": [[0, true], [0.9, false], [1.5, true]]}]})"));
    auto* anim = w.root->AddComponent<Animation>();
    anim->clips = {"T/All"};
    anim->playAutomatically = false;
    ASSERT_TRUE(anim->Play("All"));
    anim->Advance(1.0f);
    EXPECT_NEAR(w.arm->transform.localPosition().y, 2.0f, 1e-5f);
    // Euler angles are interpolated angle by angle: half of a full turn is 180 degrees.
    EXPECT_NEAR(math::Angle(w.arm->transform.localRotation(), kQuatIdentity), 180.0f, 0.01f);
    EXPECT_NEAR(w.leg->transform.localScale().x, 2.0f, 1e-5f);
    EXPECT_NEAR(renderer->material.color.x, 0.5f, 1e-5f);
    EXPECT_NEAR(renderer->material.color.z, 0.5f, 1e-5f);
    EXPECT_NEAR(renderer->material.color.w, 0.75f, 1e-5f) << "rgb keys have alpha 1";
    EXPECT_FALSE(w.leg->activeSelf()) << "held off from 0.9 s, never halfway";
    anim->Advance(0.75f);
    EXPECT_TRUE(w.leg->activeSelf());
    EXPECT_NEAR(math::Angle(w.arm->transform.localRotation(), math::Euler(0, 315, 0)), 0.0f, 0.01f);
}

TEST(AnimationClip, WritesOnlyRealChanges) {
    // A still pose does not mark its transforms changed, so nothing
    // downstream recomputes them every frame.
    AnimWorld w;
    AnimationLibrary::RegisterClip("T/Still", ConstClip("Arm", "position", Json::array({1, 2, 3})));
    auto* anim = w.root->AddComponent<Animation>();
    anim->clips = {"T/Still"};
    anim->Play();
    anim->Advance(0.1f);
    auto version = w.arm->transform.Version();
    anim->Advance(0.1f);
    anim->Advance(0.1f);
    EXPECT_EQ(w.arm->transform.Version(), version);
    EXPECT_EQ(w.arm->transform.localPosition(), Vec3(1, 2, 3));
}
