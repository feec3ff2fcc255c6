// Transform watchers: told when a watched pose goes stale (its own change or
// an ancestor's), once until the pose is read again.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "support/TestEngine.h"

namespace {
struct Log : TransformWatcher {
    std::vector<std::uintptr_t> keys;
    void TransformStale(Transform&, std::uintptr_t key) override { keys.push_back(key); }
};

TEST(TransformWatch, StaleOncePerChangeSeenThroughAncestorsUntilRemoved) {
    TestEngine te;
    GameObject* root = te->CreateObject("Root");
    GameObject* mid = te->CreateObject("Mid", &root->transform);
    GameObject* leaf = te->CreateObject("Leaf", &mid->transform);
    Log log;
    leaf->transform.AddWatcher(&log, 7);
    leaf->transform.AddWatcher(&log, 8);
    leaf->transform.position();  // fresh: the next change is heard

    root->transform.SetPosition(Vec3(1, 0, 0));
    EXPECT_EQ(log.keys, (std::vector<std::uintptr_t>{7, 8}));
    mid->transform.SetLocalPosition(Vec3(0, 1, 0));  // still stale: nothing new
    leaf->transform.SetLocalScale(Vec3(2));
    EXPECT_EQ(log.keys.size(), 2u);

    EXPECT_EQ(leaf->transform.position(), Vec3(1, 1, 0));  // read: fresh again
    log.keys.clear();
    mid->transform.SetLocalRotation(math::Euler(0, 90, 0));
    EXPECT_EQ(log.keys, (std::vector<std::uintptr_t>{7, 8}));

    leaf->transform.position();
    leaf->transform.RemoveWatcher(&log, 7);
    log.keys.clear();
    leaf->transform.SetPosition(Vec3(0));
    EXPECT_EQ(log.keys, (std::vector<std::uintptr_t>{8}));
    // A new parent is a change too.
    leaf->transform.position();
    log.keys.clear();
    leaf->transform.SetParent(&root->transform);
    EXPECT_EQ(log.keys, (std::vector<std::uintptr_t>{8}));
    leaf->transform.RemoveWatcher(&log, 8);
}
}  // namespace
