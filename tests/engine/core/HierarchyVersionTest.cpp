// A subtree's hierarchy version changes with every change of its shape, for
// the changed object and its ancestors only, and never with a pose change.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "support/TestEngine.h"

namespace {
// Has no hooks: the tests need only its presence, its enabled flag and its removal.
struct Probe : Component {};

using Objects = std::map<std::string, GameObject*>;

struct ShapeCase {
    const char* what;
    // Gets the objects by name and may destroy some of them, so the map's pointers can dangle
    // afterwards.
    std::function<void(Objects&)> change;
    std::string changed;  // objects whose version must change, e.g. "Root A A1"
};

class HierarchyVersion : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(HierarchyVersion, ChangesForTheChangedObjectAndItsAncestorsOnly) {
    // Root -> A -> A1, Root -> B (with a Probe on B and A1)
    TestEngine engine;
    Objects o;
    o["Root"] = engine->CreateObject("Root");
    o["A"] = engine->CreateObject("A", &o["Root"]->transform);
    o["A1"] = engine->CreateObject("A1", &o["A"]->transform);
    o["B"] = engine->CreateObject("B", &o["Root"]->transform);
    o["A1"]->AddComponent<Probe>();
    o["B"]->AddComponent<Probe>();
    // Lets everything start before the versions are noted, so only the change under test can alter
    // them.
    engine.Frames(1);
    std::map<std::string, std::uint64_t> before;
    // Weak references beside the raw pointers: after the change they tell which objects may still
    // be touched.
    std::map<std::string, Ref<GameObject>> alive;
    for (auto& [name, go] : o) {
        before[name] = go->transform.HierarchyVersion();
        alive[name] = go;
    }

    GetParam().change(o);
    // Spaces at both ends let whole names be matched. Otherwise "A" would be found inside "A1".
    std::string changed = " " + GetParam().changed + " ";
    for (auto& [name, go] : o) {
        if (!alive[name]) continue;  // destroyed by the change
        bool expect = changed.find(" " + name + " ") != std::string::npos;
        // Compares both ways: a listed object must have a new version, and an unlisted one must
        // keep its old version, so bumping the whole tree would fail as well.
        EXPECT_EQ(go->transform.HierarchyVersion() != before[name], expect)
            << GetParam().what << ": " << name;
        // No subtree may be newer than the latest change known overall, or a check against that
        // single number would miss it.
        EXPECT_LE(go->transform.HierarchyVersion(), Transform::LatestHierarchyChange());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HierarchyVersion,
    ::testing::Values(
        ShapeCase{"moving and scaling are no change of shape",
                  [](Objects& o) {
                      // Moves a parent and scales a leaf, so a change of pose is tried at two
                      // depths. Neither may reach the root's version.
                      o["A"]->transform.SetLocalPosition(Vec3(1, 2, 3));
                      o["A1"]->transform.SetLocalScale(Vec3(2));
                  },
                  ""},
        ShapeCase{"re-parented: both parents' branches",
                  [](Objects& o) { o["A1"]->transform.SetParent(&o["B"]->transform); }, "Root A A1 B"},
        ShapeCase{"re-parented to the scene root", [](Objects& o) { o["A1"]->transform.SetParent(nullptr); },
                  "Root A A1"},
        ShapeCase{"reordered among siblings", [](Objects& o) { o["B"]->transform.SetSiblingIndex(0); },
                  "Root B"},
        ShapeCase{"deactivated: the branch below too", [](Objects& o) { o["A"]->SetActive(false); },
                  "Root A A1"},
        ShapeCase{"deactivated under an inactive parent: nothing shows it",
                  [](Objects& o) {
                      o["A"]->SetActive(false);
                      // Taken after A is off, so it isolates the second step: A1 was already
                      // hidden through its parent. The versions checked at the end come from
                      // switching off A.
                      std::uint64_t v = o["Root"]->transform.HierarchyVersion();
                      o["A1"]->SetActive(false);
                      EXPECT_EQ(o["Root"]->transform.HierarchyVersion(), v);
                  },
                  "Root A A1"},
        ShapeCase{"a component added", [](Objects& o) { o["A1"]->AddComponent<Probe>(); }, "Root A A1"},
        ShapeCase{"a component disabled",
                  [](Objects& o) { o["B"]->GetComponent<Probe>()->SetEnabled(false); }, "Root B"},
        ShapeCase{"a component asked to be destroyed",
                  [](Objects& o) { Destroy(o["B"]->GetComponent<Probe>()); }, "Root B"},
        ShapeCase{"a component destroyed at the end of the frame",
                  [](Objects& o) {
                      Destroy(o["B"]->GetComponent<Probe>());
                      // The request has already changed the version, so this is read after it. The
                      // actual removal at the end of the tick must change it a second time,
                      // because the component list is different again.
                      std::uint64_t v = o["B"]->transform.HierarchyVersion();
                      Engine::Get().Tick(1.0f / 60.0f);
                      EXPECT_NE(o["B"]->transform.HierarchyVersion(), v);
                  },
                  "Root B"},
        ShapeCase{"an object destroyed: its parent's branch",
                  [](Objects& o) {
                      Destroy(o["A1"]);
                      // Destruction takes effect at the end of a frame, so a tick is needed. A1 is
                      // then gone and the loop in the test skips it, though it is not listed as
                      // changed.
                      Engine::Get().Tick(1.0f / 60.0f);
                      EXPECT_TRUE(o["A"]->transform.children().empty());
                  },
                  "Root A"}));
}  // namespace
