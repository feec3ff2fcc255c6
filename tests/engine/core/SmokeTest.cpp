/*
 * Loads a small scene through the engine and runs a few frames, checking that fields, a reference
 * by path and the frame callback work together.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "support/TestEngine.h"

namespace {
struct Probe : Component {
    int frames = 0;
    float speed = 1.0f;
    Ref<GameObject> target;
    void OnFrame() override { ++frames; }
};
HH_COMPONENT(Probe).Field("speed", &Probe::speed).Field("target", &Probe::target);
}  // namespace

TEST(Smoke, SceneLoadsAndTicks) {
    TestEngine te;
    te->RegisterScene("S", Json::parse(R"({"objects":[
        {"name":"A","components":[{"type":"Probe","speed":3,"target":"B/C"}]},
        {"name":"B","children":[{"name":"C"}]}]})"));
    te->LoadScene("S");
    te.Frames(1);
    EXPECT_EQ(te->ActiveSceneName(), "S");
    auto* p = FindObjectOfType<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->speed, 3.0f);
    ASSERT_TRUE(p->target);
    EXPECT_EQ(p->target->name, "C");
    // The frame that loaded the scene did not reach OnFrame, so the count holds only these two.
    te.Frames(2);
    EXPECT_EQ(p->frames, 2);
}
