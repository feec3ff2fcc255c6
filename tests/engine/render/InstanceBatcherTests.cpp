// Batches that live across frames: what shares a batch, what is culled, what
// a change rewrites, and that adding and removing keep the drawn set right.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "support/TestEngine.h"

namespace {
// A headless engine with a camera at (0, 0, -10) looking along +z, 60
// degrees high on a 16:9 screen.
class World {
public:
    // Screen's size is static, so it is set here rather than taken from whichever test ran before;
    // the 16:9 shape decides what the culling tests see.
    World() {
        Screen::SetSize(1280, 720);
        GameObject* go = engine->CreateObject("Camera");
        go->transform.SetPosition(Vec3(0, 0, -10));
        camera = go->AddComponent<Camera>();
    }
    RenderSystem& System() { return *engine->GetSystem<RenderSystem>(); }
    // The mesh name and colour are set after the component has been added, so the renderer must
    // pick them up from the fields when it builds a frame. The name is not checked here, which
    // lets a test ask for a mesh that doesn't exist.
    MeshRenderer* Mesh(const std::string& mesh, Vec3 pos, Color color = Color(1),
                       Transform* parent = nullptr) {
        GameObject* go = engine->CreateObject(mesh, parent);
        go->transform.SetPosition(pos);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->material.color = color;
        return r;
    }
    Light* Sun(Vec3 euler) {
        GameObject* go = engine->CreateObject("Sun");
        go->transform.SetRotation(math::Euler(euler));
        return go->AddComponent<Light>();
    }
    // Returns a reference to the renderer's own counters, not a snapshot: read the values before
    // the next frame is drawn.
    const RenderStats& Draw() {
        engine.Frames(1);
        return System().Stats();
    }
    // The x of every instance the camera's pass draws, sorted.
    std::vector<float> DrawnX() {
        // Builds the draw list without running an engine frame, so changes must show at once,
        // while a pending Destroy has not landed yet. Column 3 of the model matrix is the
        // translation. Sorting makes the result independent of the slots the instances occupy.
        System().BuildFrame(frame, Screen::width, Screen::height);
        std::vector<float> xs;
        for (const BatchDraw& b : frame.batches)
            for (uint32_t i = 0; i < b.count; ++i) xs.push_back(b.instances[i].model[3].x);
        std::sort(xs.begin(), xs.end());
        return xs;
    }

    // Declared first, so it exists before the constructor body uses it, and is destroyed last,
    // after the frame that was built from it.
    TestEngine engine;
    Camera* camera = nullptr;
    RenderFrame frame;
};

struct LookCase {
    const char* what;
    std::function<void(MeshRenderer&)> change;  // applied to one coin of many
    // Mesh batches expected after the change, counting the one the untouched coins stay in.
    int batches;
};

TEST(Batching, PerInstanceLooksDoNotSplitBatches) {
    const LookCase cases[] = {
        {"nothing", [](MeshRenderer&) {}, 1},
        {"a hit flash", [](MeshRenderer& r) { r.material.color = Color(1, 0, 0, 1); }, 1},
        {"a scrolled texture", [](MeshRenderer& r) { r.material.textureOffset = Vec2(0.5f, 0); }, 1},
        {"a stretched texture", [](MeshRenderer& r) { r.material.textureScale = Vec2(2, 2); }, 1},
        {"no shadow", [](MeshRenderer& r) { r.material.castShadows = false; }, 1},
        {"a fade (see-through: drawn after the solid ones)",
         [](MeshRenderer& r) { r.material.color.w = 0.5f; }, 2},
        {"another texture", [](MeshRenderer& r) { r.material.texture = "textures/other.png"; }, 2},
        {"unlit", [](MeshRenderer& r) { r.material.unlit = true; }, 2},
        {"another mesh", [](MeshRenderer& r) { r.mesh = "Sphere"; }, 2},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        // 30 columns by 10 rows, 0.3 apart: x runs from -4.5 to 4.2 and y from -1.5 to 1.2, all in
        // view at z 5, so culling can't lower the instance count.
        std::vector<MeshRenderer*> coins;
        // 300 coins, each with its own tint.
        for (int i = 0; i < 300; ++i)
            coins.push_back(w.Mesh("Coin", Vec3((i % 30) * 0.3f - 4.5f, (i / 30) * 0.3f - 1.5f, 5),
                                   Color(1, 0.5f + i / 600.0f, 0.1f, 1)));
        EXPECT_EQ(w.Draw().meshBatches, 1) << "tints alone never split";
        // Coin 123 is neither the first nor the last one added, so a change of batch has to take
        // it out from among the others.
        c.change(*coins[123]);
        const RenderStats& s = w.Draw();
        EXPECT_EQ(s.meshBatches, c.batches);
        // Still 300 when the coin has changed batch: it was neither lost nor left behind as a
        // duplicate in the old one.
        EXPECT_EQ(s.instances, 300);
        EXPECT_EQ(s.drawCalls, c.batches + 1) << "the batches and the sky";
    }
}

TEST(Batching, ColourAndAlphaReachTheirInstance) {
    World w;
    MeshRenderer* a = w.Mesh("Box", Vec3(-1, 0, 0), Color(1, 0, 0, 1));
    w.Mesh("Box", Vec3(1, 0, 0), Color(0, 0, 1, 1));
    w.Draw();
    a->material.color = Color(0, 1, 0, 0.25f);
    // No engine frame runs between the edit and this call, so BuildFrame itself has to notice the
    // changed alpha and move the box to a see-through batch.
    w.System().BuildFrame(w.frame, 1280, 720);
    ASSERT_EQ(w.frame.batches.size(), 2u);
    // The two are told apart by their flag, not by position. If neither were transparent, faded
    // would be the second batch and the assertion below would stop the test.
    const BatchDraw& solid = w.frame.batches[0].transparent ? w.frame.batches[1] : w.frame.batches[0];
    const BatchDraw& faded = w.frame.batches[0].transparent ? w.frame.batches[0] : w.frame.batches[1];
    ASSERT_TRUE(faded.transparent);
    ASSERT_EQ(faded.count, 1u);
    EXPECT_EQ(faded.instances[0].color, Color(0, 1, 0, 0.25f));
    EXPECT_EQ(faded.instances[0].model[3].x, -1.0f);
    ASSERT_EQ(solid.count, 1u);
    EXPECT_EQ(solid.instances[0].color, Color(0, 0, 1, 1));
    a->material.color.w = 1.0f;  // solid again: back in the first batch
    w.System().BuildFrame(w.frame, 1280, 720);
    ASSERT_EQ(w.frame.batches.size(), 1u);
    EXPECT_EQ(w.frame.batches[0].count, 2u);
}

struct CullCase {
    const char* what;
    const char* mesh;
    Vec3 position;
    Vec3 scale;
    bool drawn;
};

// The cases share one world but run one object at a time, so instances and culled add up to 1. The
// near misses are worked out for a box one unit wide: centred at x -11.5 its nearest side is at
// -11, outside the 10.3 m edge, while at -10.5 with scale 2 it spans -11.5 to -9.5 and crosses it.
TEST(Batching, OnlyWhatTheCameraCanSeeIsDrawn) {
    World w;
    // The camera at (0, 0, -10) sees, 10 m ahead, about 10.3 m to each side
    // and 5.8 m up and down.
    const CullCase cases[] = {
        {"ahead", "Box", Vec3(0, 0, 0), Vec3(1), true},
        {"behind", "Box", Vec3(0, 0, -20), Vec3(1), false},
        {"beside the camera", "Box", Vec3(3, 0, -10), Vec3(1), false},
        {"beyond the far plane", "Box", Vec3(0, 0, 1500), Vec3(1), false},
        {"far to the left", "Box", Vec3(-50, 0, 0), Vec3(1), false},
        {"just off the left edge", "Box", Vec3(-11.5f, 0, 0), Vec3(1), false},
        {"across the left edge", "Box", Vec3(-10.5f, 0, 0), Vec3(2), true},
        {"above", "Box", Vec3(0, 20, 0), Vec3(1), false},
        {"ground centred behind, reaching ahead", "Plane", Vec3(0, -1, -10), Vec3(100, 1, 100), true},
        {"thin coin edge-on at the bottom edge", "Coin", Vec3(0, -6.2f, 0), Vec3(1), true},
        {"a capsule's top just inside", "Capsule", Vec3(0, 6.5f, 0), Vec3(1), true},
    };
    for (const CullCase& c : cases) {
        SCOPED_TRACE(c.what);
        MeshRenderer* r = w.Mesh(c.mesh, c.position);
        r->transform().SetLocalScale(c.scale);
        const RenderStats& s = w.Draw();
        EXPECT_EQ(s.instances, c.drawn ? 1 : 0);
        EXPECT_EQ(s.culled, c.drawn ? 0 : 1);
        Destroy(r->gameObject());
        // The object goes at the end of a frame; without this one the next case would count two
        // objects.
        w.engine.Frames(1);
    }
}

TEST(Batching, CulledObjectsComeBackWhenTheCameraTurns) {
    World w;
    w.Mesh("Box", Vec3(0, 0, 0));
    w.Mesh("Box", Vec3(0, 0, -20));
    w.Mesh("Sphere", Vec3(0, 0, -25));
    EXPECT_EQ(w.Draw().instances, 1);
    // The camera stays at z -10 but now looks along -z: the box at -20 and the sphere at -25 are
    // 10 and 15 m ahead, and the box at 0 is behind. Box and sphere are different meshes, hence
    // two batches.
    w.camera->transform().SetRotation(math::Euler(0, 180, 0));
    const RenderStats& s = w.Draw();
    EXPECT_EQ(s.instances, 2);
    EXPECT_EQ(s.meshBatches, 2);
    EXPECT_EQ(s.culled, 1);
    w.camera->transform().SetRotation(kQuatIdentity);
    EXPECT_EQ(w.Draw().instances, 1);
    EXPECT_EQ(w.DrawnX(), std::vector<float>{0.0f});
}

TEST(Batching, OnlyWhatChangedIsRewritten) {
    World w;
    std::vector<MeshRenderer*> boxes;
    for (int i = 0; i < 100; ++i) boxes.push_back(w.Mesh("Box", Vec3(i * 0.05f - 2.5f, 0, 5)));
    // Draws the new boxes once so that their first write is no longer pending. The BuildFrame that
    // follows then reports only what has changed since, and equal dirtyBegin and dirtyEnd mean an
    // empty range.
    w.Draw();
    w.System().BuildFrame(w.frame, 1280, 720);
    ASSERT_EQ(w.frame.batches.size(), 1u);
    EXPECT_EQ(w.frame.batches[0].dirtyEnd, w.frame.batches[0].dirtyBegin) << "a still frame rewrites nothing";

    // Finds an instance by its exact x, because its slot need not match its index in boxes.
    // Returns -1 when no instance has that x. It reads batch 0, so the frame must hold a batch.
    auto slotOf = [&](float x) {
        const BatchDraw& b = w.frame.batches[0];
        for (uint32_t i = 0; i < b.count; ++i)
            if (b.instances[i].model[3].x == x) return static_cast<int>(i);
        return -1;
    };
    // Pairs an edit with a check on the instance data it should produce, so a case fails if the
    // slot is marked as changed but holds old values.
    struct ChangeCase {
        const char* what;
        std::function<void(MeshRenderer&)> change;
        std::function<bool(const InstanceData&)> shows;
    };
    // What the less obvious checks rest on: doubling the size in x halves the normal matrix there,
    // because normals scale by the inverse (1 / 2 = 0.5); a turn of 90 degrees about y carries the
    // z axis onto +x; uvTransform holds the texture scale in x and y and the offset in z and w.
    // The move goes to x 3.25, beyond the row's end at 2.45, so slotOf can't confuse it with a
    // neighbour.
    const ChangeCase changes[] = {
        {"moved", [](MeshRenderer& r) { r.transform().SetPosition(Vec3(3.25f, 1, 5)); },
         [](const InstanceData& d) { return d.model[3] == Vec4(3.25f, 1, 5, 1); }},
        {"resized", [](MeshRenderer& r) { r.size = Vec3(2, 1, 1); },
         [](const InstanceData& d) { return d.model[0].x == 2.0f && d.normal[0].x == 0.5f; }},
        {"turned", [](MeshRenderer& r) { r.transform().SetRotation(math::Euler(0, 90, 0)); },
         [](const InstanceData& d) { return std::fabs(d.model[2].x - 1.0f) < 1e-6f; }},
        {"tinted", [](MeshRenderer& r) { r.material.color = Color(0.5f, 0, 0, 1); },
         [](const InstanceData& d) { return d.color == Color(0.5f, 0, 0, 1); }},
        {"scrolled", [](MeshRenderer& r) { r.material.textureOffset = Vec2(0.25f, 0); },
         [](const InstanceData& d) { return d.uvTransform == Vec4(1, 1, 0.25f, 0); }},
    };
    for (const ChangeCase& c : changes) {
        SCOPED_TRACE(c.what);
        MeshRenderer* r = boxes[37];
        // Kept for putting the box back. The lookup below asks for the position again, because the
        // "moved" case changes it.
        float x = r->transform().position().x;
        c.change(*r);
        w.System().BuildFrame(w.frame, 1280, 720);
        ASSERT_EQ(w.frame.batches.size(), 1u);
        const BatchDraw& b = w.frame.batches[0];
        int slot = slotOf(r->transform().position().x);
        ASSERT_GE(slot, 0);
        EXPECT_TRUE(c.shows(b.instances[slot]));
        // The range is half open: a change in slot 37 alone gives 37 to 38.
        EXPECT_EQ(b.dirtyBegin, static_cast<uint32_t>(slot));
        EXPECT_EQ(b.dirtyEnd, static_cast<uint32_t>(slot + 1)) << "one instance rewritten, not the batch";
        w.engine.Frames(1);  // drawn: nothing pending any more
        w.System().BuildFrame(w.frame, 1280, 720);
        EXPECT_EQ(w.frame.batches[0].dirtyEnd, w.frame.batches[0].dirtyBegin);
        // Put it back for the next case.
        r->transform().SetPositionAndRotation(Vec3(x, 0, 5), kQuatIdentity);
        r->size = Vec3(1);
        r->material = Material{};
        // Draws the restored box, so that the next case starts with nothing pending and its range
        // comes from its own change.
        w.engine.Frames(1);
    }
}

TEST(Batching, AMovingParentMovesItsChildrensInstances) {
    World w;
    GameObject* parent = w.engine->CreateObject("Character");
    parent->transform.SetPosition(Vec3(0, 0, 5));
    w.Mesh("Capsule", Vec3(0, 0, 5), Color(1), &parent->transform);
    w.Mesh("Sphere", Vec3(0.5f, 1, 5), Color(1), &parent->transform);
    EXPECT_EQ(w.DrawnX(), (std::vector<float>{0.0f, 0.5f}));
    // The children's renderers are not touched; only the parent moves, by 2, and both x values
    // must follow by 2.
    parent->transform.SetPosition(Vec3(2, 0, 5));
    EXPECT_EQ(w.DrawnX(), (std::vector<float>{2.0f, 2.5f}));
    // At z 5, 15 m ahead, the view reaches about 15.4 m to each side, so at x 200 both children
    // are out. The parent has no renderer and is not counted: 2 culled.
    parent->transform.SetPosition(Vec3(200, 0, 5));
    EXPECT_EQ(w.Draw().culled, 2);
    EXPECT_TRUE(w.DrawnX().empty());
}

// The order matters: the removal loop casts k % 3 to this type, and its test for k % 3 == 2 relies
// on Destroyed being the third value.
enum class Gone { Disabled, Deactivated, Destroyed };

// The returned list must name each index from 0 to n - 1 once. The test checks its length, but not
// for repeats.
struct OrderCase {
    const char* what;
    std::function<std::vector<int>(int)> order;  // the order in which renderers go
};

std::vector<int> Iota(int n) {
    std::vector<int> v(n);
    std::iota(v.begin(), v.end(), 0);
    return v;
}

TEST(Batching, AddingAndRemovingInAnyOrderKeepsTheDrawnSet) {
    const OrderCase orders[] = {
        {"first to last", [](int n) { return Iota(n); }},
        {"last to first",
         [](int n) {
             auto v = Iota(n);
             std::reverse(v.begin(), v.end());
             return v;
         }},
        {"odd ones, then even ones",
         [](int n) {
             auto v = Iota(n);
             // Keeps the order inside each half: for n = 6 it gives 1 3 5 0 2 4.
             std::stable_partition(v.begin(), v.end(), [](int i) { return i % 2 == 1; });
             return v;
         }},
        {"from the middle out",
         [](int n) {
             std::vector<int> v;
             // Steps outwards, right before left: for n = 5 it gives 2 3 1 4 0. The d > 0 test
             // keeps the middle from being added twice, and the bounds let one side run on after
             // the other has ended, as with n = 120, where d = 60 adds only index 0.
             for (int d = 0; static_cast<int>(v.size()) < n; ++d) {
                 if (n / 2 + d < n) v.push_back(n / 2 + d);
                 if (d > 0 && n / 2 - d >= 0) v.push_back(n / 2 - d);
             }
             return v;
         }},
        {"shuffled",
         [](int n) {
             auto v = Iota(n);
             // A fixed seed, so a failure comes back on the next run with the same standard
             // library.
             std::mt19937 rng(7);
             std::shuffle(v.begin(), v.end(), rng);
             return v;
         }},
    };
    const int n = 120;
    for (const OrderCase& c : orders) {
        SCOPED_TRACE(c.what);
        World w;
        // Three meshes, so removals cross batches; x tells the renderers apart.
        const char* meshes[] = {"Box", "Sphere", "Coin"};
        std::vector<MeshRenderer*> all;
        std::vector<bool> present(n, true);
        for (int i = 0; i < n; ++i) all.push_back(w.Mesh(meshes[i % 3], Vec3(i * 0.05f - 3.0f, 0, 5)));
        // Repeats the exact expression the boxes were placed with, so the floats can be compared
        // for equality. x grows with i, so the list is already sorted as DrawnX returns it.
        auto expected = [&] {
            std::vector<float> xs;
            for (int i = 0; i < n; ++i)
                if (present[i]) xs.push_back(i * 0.05f - 3.0f);
            return xs;
        };
        ASSERT_EQ(w.DrawnX(), expected());
        std::vector<int> order = c.order(n);
        ASSERT_EQ(order.size(), static_cast<size_t>(n));
        // Take away the first two thirds, three ways in turn, checking as we go.
        const int away = n * 2 / 3;
        for (int k = 0; k < away; ++k) {
            int i = order[k];
            switch (static_cast<Gone>(k % 3)) {
                case Gone::Disabled:
                    all[i]->SetEnabled(false);
                    break;
                case Gone::Deactivated:
                    all[i]->gameObject()->SetActive(false);
                    break;
                case Gone::Destroyed:
                    Destroy(all[i]->gameObject());
                    break;
            }
            present[i] = false;
            if (k % 3 == 2) w.engine.Frames(1);  // destroys land at the end of the frame
            // Disabling and deactivating must show without a frame in between: at k = 7 a renderer
            // has just been deactivated and is checked at once.
            if (k % 7 == 0) {
                ASSERT_EQ(w.DrawnX(), expected()) << "after " << k + 1 << " removals";
            }
        }
        w.engine.Frames(1);
        ASSERT_EQ(w.DrawnX(), expected());
        // Bring back the disabled and deactivated ones, last gone first.
        for (int k = away - 1; k >= 0; --k) {
            int i = order[k];
            auto gone = static_cast<Gone>(k % 3);
            // These renderers no longer exist, though all still holds their pointers, so they must
            // not be touched.
            if (gone == Gone::Destroyed) continue;
            if (gone == Gone::Disabled) all[i]->SetEnabled(true);
            if (gone == Gone::Deactivated) all[i]->gameObject()->SetActive(true);
            present[i] = true;
        }
        // 120 less the 26 destroyed leaves 94, again checked before a frame has run.
        ASSERT_EQ(w.DrawnX(), expected());
        EXPECT_EQ(w.Draw().instances, static_cast<int>(expected().size()));
        // Enabling twice adds nothing.
        all[order.back()]->SetEnabled(false);
        all[order.back()]->SetEnabled(true);
        // Calls the hook by hand on a renderer that is already enabled; a second registration
        // would show as its x appearing twice. order.back() lies in the third that was never taken
        // away, so the pointer is still valid.
        all[order.back()]->OnEnable();
        EXPECT_EQ(w.DrawnX(), expected());
    }
}

TEST(Batching, ShadowCastersAreCulledAgainstTheSunsView) {
    World w;
    // The sun shines straight down; its view is a 56 m square around the
    // point 16.8 m ahead of the camera, 160 m deep.
    w.Sun(Vec3(90, 0, 0));
    struct ShadowCase {
        const char* what;
        Vec3 position;
        bool casts;
        // With one object per case each is 0 or 1, so shadows serves as the expected count of both
        // shadow instances and shadow batches.
        int drawn, shadows;
    };
    // The sun's square is centred at z -10 + 16.8 = 6.8 and reaches 28 m each way, so z -21.2 to
    // 34.8 and x -28 to 28. The box at z -15 is inside it though behind the camera; z 200 and x 80
    // are outside.
    const ShadowCase cases[] = {
        {"in view", Vec3(0, 0, 5), true, 1, 1},
        {"behind the camera, its shadow can fall into view", Vec3(0, 0, -15), true, 0, 1},
        {"far ahead: seen, its shadow too far to matter", Vec3(0, 0, 200), true, 1, 0},
        {"far to the side of both views", Vec3(80, 0, 5), true, 0, 0},
        {"a non-caster in view", Vec3(0, 0, 5), false, 1, 0},
    };
    for (const ShadowCase& c : cases) {
        SCOPED_TRACE(c.what);
        MeshRenderer* r = w.Mesh("Box", c.position);
        r->material.castShadows = c.casts;
        const RenderStats& s = w.Draw();
        EXPECT_EQ(s.instances, c.drawn);
        EXPECT_EQ(s.shadowInstances, c.shadows);
        EXPECT_EQ(s.shadowBatches, c.shadows);
        // The 1 is the sky. A caster in view takes 3 calls, one out of both views leaves just the
        // sky.
        EXPECT_EQ(s.drawCalls, c.shadows + 1 + c.drawn);
        Destroy(r->gameObject());
        w.engine.Frames(1);
    }
}

TEST(Batching, ShadowCastersFollowTheLightAndTheirSwitch) {
    World w;
    Light* sun = w.Sun(Vec3(90, 0, 0));
    MeshRenderer* box = w.Mesh("Box", Vec3(0, 0, 5));
    w.Mesh("Box", Vec3(1, 0, 5));
    EXPECT_EQ(w.Draw().shadowInstances, 2);
    // Three switches act at different levels: the material's flag drops one caster, the light's
    // shadows flag drops the whole pass while both boxes stay drawn, and disabling the light has
    // the same effect on the pass.
    box->material.castShadows = false;
    EXPECT_EQ(w.Draw().shadowInstances, 1);
    sun->shadows = false;
    const RenderStats& off = w.Draw();
    EXPECT_EQ(off.shadowBatches, 0);
    EXPECT_EQ(off.instances, 2);
    sun->shadows = true;
    box->material.castShadows = true;
    EXPECT_EQ(w.Draw().shadowInstances, 2);
    sun->SetEnabled(false);
    EXPECT_EQ(w.Draw().shadowInstances, 0) << "no light, no shadow pass";
}

TEST(Batching, AnUnknownMeshDrawsNothingAndSaysSoOnce) {
    World w;
    // Created after the world, so messages from starting the engine are not counted.
    LogCapture log;
    w.Mesh("Teapot", Vec3(0, 0, 5));
    w.Mesh("Teapot", Vec3(1, 0, 5));
    w.Mesh("Box", Vec3(0, 0, 5));
    const RenderStats& s = w.Draw();
    EXPECT_EQ(s.instances, 1);
    EXPECT_EQ(s.meshBatches, 1);
    EXPECT_EQ(s.culled, 0) << "not drawn because unknown, not because unseen";
    // Two objects with the unknown mesh over four frames in all, and still a single warning: it is
    // given neither per object nor per frame.
    w.engine.Frames(3);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Unknown mesh 'Teapot'"));
}
}  // namespace
