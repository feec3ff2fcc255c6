// The Sandbox's coins, way-point platform and HUD, played as a child plays:
// through the stick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/debug/DebugDrawSystem.h"
#include "engine/input/Input.h"
#include "engine/runtime/StandardSystems.h"
#include "engine/ui/Image.h"
#include "game/level/Coin.h"
#include "game/level/MoveToPoints.h"
#include "game/player/PlayerTestSupport.h"
#include "game/ui/DialogCoinHud.h"

namespace {
const char* const kArc[] = {"Coins/Arc1", "Coins/Arc2", "Coins/Arc3", "Coins/Arc4", "Coins/Arc5"};
const char* const kRide[] = {"Coins/Ride1", "Coins/Ride2", "Coins/Ride3"};
}  // namespace

// The committed scripts must give the same final states as before the
// coins came: none of them may collect, or even pull, a coin.
TEST(SandboxCoins, NoCommittedScriptComesNearACoin) {
    for (const char* script : {"dummy.txt", "platform.txt", "ramp30.txt", "step.txt"}) {
        TestEngine te;
        LoadSandbox(te, script);
        te.Frames(600);
        DialogCoinHud* hud = DialogCoinHud::GetInstance();
        ASSERT_NE(hud, nullptr);
        EXPECT_EQ(hud->GetLevelCoinCount(), 8) << script;
        EXPECT_EQ(hud->GetCollectedCoinCount(), 0) << script;
        for (const char* const* names : {kArc, kRide})
            for (int i = 0; i < (names == kArc ? 5 : 3); ++i) {
                GameObject* go = FindGameObject(names[i]);
                ASSERT_NE(go, nullptr) << script << " " << names[i];
                EXPECT_FALSE(go->GetComponent<Coin>()->collected)
                    << script << ": " << names[i] << " was pulled";
            }
    }
}

TEST(SandboxCoins, RunningThroughTheArcCollectsItsFiveCoinsAndFillsTheBar) {
    TestEngine te;
    LoadSandbox(te);
    te.Frames(2);
    DialogCoinHud* hud = DialogCoinHud::GetInstance();
    Image* bar = FindGameObject("LevelHud/CoinPanel/Progress")->GetComponent<Image>();
    EXPECT_EQ(bar->fillAmount, 0.0f);
    // Up and a little left, between the ramps, to the arc at the back left.
    Input::SetDeviceAxis("Vertical", 1.0f);
    Input::SetDeviceAxis("Horizontal", -0.65f);
    te.Frames(120);
    Input::SetDeviceAxis("Vertical", 0.0f);
    Input::SetDeviceAxis("Horizontal", 0.0f);
    te.Frames(200);
    for (const char* name : kArc) EXPECT_EQ(FindGameObject(name), nullptr) << name << " still there";
    EXPECT_EQ(hud->GetCollectedCoinCount(), 5);
    EXPECT_FLOAT_EQ(bar->fillAmount, 5.0f / 8.0f);
    EXPECT_EQ(hud->GetStarCountByCoins(), 1) << "0.625 of the coins";
    EXPECT_FALSE(FindGameObject("LevelHud/CoinPanel/CheckMark")->GetComponent<Image>()->enabled());
    EXPECT_EQ(hud->m_CoinPitch, 1.0f) << "the run is long over";
}

TEST(SandboxCoins, TheWayPointPlatformRidesItsPathAndShowsItsWayPointsWithGizmos) {
    StandardConfig standard;
    standard.gizmos = true;
    EngineConfig config;
    config.systems = StandardSystems(standard);
    TestEngine te(config);
    LoadSandbox(te);
    MoveToPoints* mover = FindGameObject("WaypointPlatform/Platform")->GetComponent<MoveToPoints>();
    ASSERT_NE(mover, nullptr);
    std::vector<int> visited;
    bool was = false;
    for (int f = 0; f < 60 * 20; ++f) {
        te.Frames(1);
        if (mover->arrived && !was) visited.push_back(mover->currentWp);
        was = mover->arrived;
    }
    ASSERT_GE(visited.size(), 5u);
    EXPECT_EQ(std::vector<int>(visited.begin(), visited.begin() + 5), (std::vector<int>{0, 1, 2, 1, 0}));
    // The Sandbox's other movers (the patrolling raccoon) draw theirs too:
    // count the spheres on this platform's way-points.
    int cyan = 0;
    for (const auto& s : te->GetSystem<DebugDrawSystem>()->Spheres()) {
        bool onPath = false;
        for (const Ref<Transform>& w : mover->waypoints)
            onPath = onPath || (w && glm::length(s.center - w->position()) < 1e-4f);
        cyan += s.color == Color(0, 1, 1, 1) && s.radius == MoveToPoints::kGizmoRadius && onPath;
    }
    EXPECT_EQ(cyan, 3);
}
