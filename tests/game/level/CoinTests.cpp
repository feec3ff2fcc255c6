// Coins: the pick-up volume made for a coin without one, the flight to the
// player, the pick-up with its sound, and the one manager that drives them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/CoinScene.h"
#include "game/level/TriggerParent.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;
// Only the start of the message. The coin's name follows, so a test can count the message for one
// coin or for all coins.
const std::string kMadeWarning = "No pickup radius 'bounds' trigger attached to coin: ";

// Counts warnings that begin with the given text. rfind with position 0 can match only at the very
// start, so text further inside a message does not count.
int Warnings(const LogCapture& log, const std::string& start) {
    int n = 0;
    for (const LogEntry& e : log.Entries())
        if (e.level == LogLevel::Warning && e.text.rfind(start, 0) == 0) ++n;
    return n;
}
}  // namespace

TEST(Coin, ACoinWithoutAPickupVolumeGetsOneAndSaysSoOnce) {
    // Set up before the scene, so that warnings made during the load are caught too.
    LogCapture log;
    Json coins = Json::array({CoinAt("Bare", Vec3(0, 1, 0), 0.0f), CoinAt("Own", Vec3(4, 1, 0), 2.0f)});
    // A volume on the coin itself counts as its own too.
    Json onItself = CoinAt("OnItself", Vec3(-4, 1, 0), 0.0f);
    // Puts the component on the coin's own object, so this coin has a volume but no "Bounds"
    // child.
    onItself["components"].push_back({{"type", "TriggerParent"}, {"tagsToCheck", {"Player"}}});
    coins.push_back(onItself);
    // One placed switched off (to be shown later) has its volume all the same.
    Json hidden = CoinAt("Hidden", Vec3(8, 1, 0), 2.0f);
    hidden["active"] = false;
    coins.push_back(hidden);
    CoinScene s(coins);
    // Many frames, so a warning repeated per frame would push the count above one.
    s.te.Frames(30, kFrame);

    Coin* bare = s.CoinNamed("Bare");
    Transform* bounds = bare->transform().Find("Bounds");
    ASSERT_NE(bounds, nullptr);
    EXPECT_EQ(bounds->gameObject()->name, "Bounds");
    EXPECT_EQ(bounds->position(), bare->transform().position());
    auto* sphere = bounds->gameObject()->GetComponent<SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_TRUE(sphere->isTrigger());
    // The radius a made volume gets when the scene gives none.
    EXPECT_FLOAT_EQ(sphere->radius(), 7.0f);
    TriggerParent* tp = bounds->gameObject()->GetComponent<TriggerParent>();
    EXPECT_EQ(bare->triggerParent.Get(), tp);
    EXPECT_EQ(tp->tagsToCheck, (std::vector<std::string>{"Player"}));
    EXPECT_EQ(Warnings(log, kMadeWarning + "Bare, one has been added automatically"), 1);
    EXPECT_EQ(Warnings(log, kMadeWarning), 1) << "nothing for coins with a volume of their own";
    for (const char* name : {"Own", "OnItself", "Hidden"}) {
        Transform* t = &FindGameObject(name)->transform;
        // "Own" and "Hidden" keep the single child that CoinAt gave them. A second child would
        // mean that a volume was added beside the existing one.
        EXPECT_EQ(t->childCount(), std::string(name) == "OnItself" ? 0u : 1u) << name;
        EXPECT_NE(t->gameObject()->GetComponent<Coin>()->triggerParent.Get(), nullptr) << name;
    }
    EXPECT_EQ(s.CoinNamed("OnItself")->triggerParent.Get(),
              s.CoinNamed("OnItself")->gameObject()->GetComponent<TriggerParent>());
}

TEST(Coin, AnAttractedCoinFollowsThePlayerOutOfItsRadiusAndCountsOnlyWhenItTouches) {
    CoinScene s(Json::array({CoinAt("C", Vec3(0, 1, 0), 3.0f)}));
    s.te.Frames(5, kFrame);
    ASSERT_EQ(s.hud->GetLevelCoinCount(), 1);
    Coin* coin = s.CoinNamed("C");
    // The gap is 2.5 units. The coin's radius of 0.55 and the capsule's 0.4 add up to 0.95, so the
    // bodies are well apart.
    s.PutPlayer(Vec3(0, 1, -2.5f));  // inside the radius, not touching
    s.te.Frames(2, kFrame);
    ASSERT_TRUE(coin->collected);
    // The player runs away at 6 units a second, far out of the 3-unit radius.
    float z = -2.5f;
    int frames = 0;
    bool leftRadius = false;
    // Ends when the coin is gone from the scene. The 600 frames, ten seconds, stop the loop if it
    // is never caught.
    while (s.CoinNamed("C") && frames < 600) {
        z -= 6.0f * kFrame;
        s.PutPlayer(Vec3(0, 1, z));
        s.te.Frames(1, kFrame);
        ++frames;
        // Looked up afresh after the frame, because that frame may have destroyed the coin.
        if (Coin* c = s.CoinNamed("C")) {
            // Measured from the coin's first place, not from the player, and remembered once it
            // has been true.
            leftRadius = leftRadius || glm::length(c->transform().position() - Vec3(0, 1, 0)) > 3.0f;
            EXPECT_EQ(s.hud->GetCollectedCoinCount(), 0)
                << "flying, not yet counted (frame " << frames << ")";
        }
    }
    EXPECT_TRUE(leftRadius) << "the coin left its own radius behind the player";
    EXPECT_EQ(s.CoinNamed("C"), nullptr) << "picked up and destroyed";
    EXPECT_EQ(s.hud->GetCollectedCoinCount(), 1);
    EXPECT_LT(frames, 200);
}

// The share of the remaining way covered in flight frame n is (3 + 0.2 n) / 60. It is 3.2 / 60 in
// the first frame and reaches 60 / 60 at n = 285, because 0.2 * 285 = 57.
TEST(Coin, FlightCoversAGrowingShareEachFrameAndJumpsOntoThePlayerAfter285Frames) {
    CoinScene s(Json::array({CoinAt("C", Vec3(0, 1, 0), 3.0f)}));
    s.te.Frames(5, kFrame);
    Coin* coin = s.CoinNamed("C");
    Vec3 at(0, 1, -2.5f);
    s.PutPlayer(at);
    // The frame of attraction is the first frame of flight.
    int flight = 0;
    while (!coin->collected && flight < 10) {
        // Taken before the frame, since the share is the distance moved over the distance that was
        // still left.
        Vec3 before = coin->transform().position();
        s.te.Frames(1, kFrame);
        if (coin->collected) {
            float share = glm::length(coin->transform().position() - before) / glm::length(at - before);
            EXPECT_NEAR(share, 3.2f / 60.0f, 1e-4f) << "(3 + 0.2) / 60 of the way";
            flight = 1;
        }
    }
    ASSERT_EQ(flight, 1);
    // From now on nothing can touch it: it chases a player who keeps moving.
    s.DisablePlayerCollider();
    std::vector<float> gaps;
    while (flight < 290) {
        // The player moves 0.1 units a frame, which keeps a gap open for as long as the share is
        // below 1.
        at.x += 6.0f * kFrame;
        s.PutPlayer(at);
        s.te.Frames(1, kFrame);
        ++flight;
        // In frame 284 the coin leaves 0.2 / 60, or 1 / 300, of the way uncovered. With the
        // player's fresh 0.1 units that is a gap of about 0.00033, above the limit of 0.0002
        // checked below.
        gaps.push_back(glm::length(coin->transform().position() - at));
    }
    // gaps[k] is after flight frame k + 2.
    EXPECT_GT(gaps[284 - 2], 2e-4f) << "frame 284: factor 59.8 / 60, still a little behind";
    EXPECT_LT(gaps[285 - 2], 2e-5f) << "frame 285: the factor reaches 1";
    EXPECT_LT(gaps[289 - 2], 2e-5f) << "and it stays on the player";
    // The speed goes on growing after the share has reached 1: after 290 frames it is 3 + 58 = 61.
    EXPECT_NEAR(coin->startSpeed, 3.0f + 0.2f * 290, 1e-3f) << "grown once per frame";
}

TEST(Coin, WhilePausedCoinsNeitherSpinNorFly) {
    CoinScene s(
        Json::array({CoinAt("Resting", Vec3(-10, 1, 0), 1.0f), CoinAt("Flying", Vec3(0, 1, 0), 3.0f)}));
    s.te.Frames(5, kFrame);
    s.PutPlayer(Vec3(0, 1, -2.5f));
    s.te.Frames(3, kFrame);
    Coin* flying = s.CoinNamed("Flying");
    ASSERT_TRUE(flying->collected);
    // Without this the flying coin could touch the player and be destroyed, and the pointer to it
    // would no longer be valid.
    s.DisablePlayerCollider();
    Time::SetTimeScale(0.0f);
    // One paused frame runs before the values are noted, so the comparison below is between paused
    // frames only.
    s.te.Frames(1, kFrame);
    Coin* resting = s.CoinNamed("Resting");
    const Quat spin = resting->transform().rotation();
    const Vec3 at = flying->transform().position();
    const float speed = flying->startSpeed;
    const Vec3 rate = flying->rotation;
    s.te.Frames(120, kFrame);
    EXPECT_EQ(resting->transform().rotation(), spin);
    EXPECT_EQ(flying->transform().position(), at);
    EXPECT_EQ(flying->startSpeed, speed) << "a paused frame is no frame of flight";
    EXPECT_EQ(flying->rotation, rate);
    Time::SetTimeScale(1.0f);
    s.te.Frames(1, kFrame);
    EXPECT_NE(resting->transform().rotation(), spin);
    // One running frame adds exactly one gain, so the 121 paused frames have not been saved up.
    EXPECT_FLOAT_EQ(flying->startSpeed, speed + flying->speedGain);
}

TEST(Coin, ASpinningCoinTurnsAtItsRateAboutTheWorldUp) {
    CoinScene s(Json::array({CoinAt("C", Vec3(0, 1, 0), 1.0f)}));
    s.te.Frames(1, kFrame);
    Coin* coin = s.CoinNamed("C");
    const float y0 = coin->transform().eulerAngles().y;
    s.te.Frames(30, kFrame);  // half a second at 80 degrees a second
    // Adding 360 before the remainder handles a turn past the wrap: from 350 to 30 degrees gives
    // -320 + 360 = 40.
    float turned = std::fmod(coin->transform().eulerAngles().y - y0 + 360.0f, 360.0f);
    EXPECT_NEAR(turned, 40.0f, 0.05f);
    EXPECT_EQ(coin->transform().position(), Vec3(0, 1, 0)) << "resting coins stay put";
}

TEST(Coin, TwoCoinsPickedUpATenthOfASecondApartSoundAtOneAndOnePointOne) {
    // Pick-up volumes too small to pull: only the touch counts.
    CoinScene s(Json::array({CoinAt("A", Vec3(0, 1, 0), 0.01f), CoinAt("B", Vec3(10, 1, 0), 0.01f)}));
    s.te.Frames(5, kFrame);
    // Right on top of coin A, so the touch itself picks it up.
    s.PutPlayer(Vec3(0, 1, 0));
    s.te.Frames(6, kFrame);  // 0.1 s
    s.PutPlayer(Vec3(10, 1, 0));
    s.te.Frames(3, kFrame);
    EXPECT_EQ(s.CoinNamed("A"), nullptr);
    EXPECT_EQ(s.CoinNamed("B"), nullptr);
    // Both sounds must still be playing at this point, because CoinPitches looks only at the audio
    // sources now in the scene.
    std::vector<float> pitches = s.CoinPitches();
    ASSERT_EQ(pitches.size(), 2u);
    EXPECT_FLOAT_EQ(pitches[0], 1.0f);
    // The second pick-up follows closely enough to be raised by a tenth.
    EXPECT_FLOAT_EQ(pitches[1], 1.1f);
    EXPECT_EQ(s.hud->GetCollectedCoinCount(), 2);
}

TEST(Coin, OnlyThePlayerPicksACoinUp) {
    CoinScene s(Json::array({CoinAt("C", Vec3(0, 1, 0), 0.01f)}));
    // Only the tag changes. The collider still overlaps the coin, so it is the tag that decides.
    s.player->tag = "Enemy";
    s.PutPlayer(Vec3(0, 1, 0));
    s.te.Frames(30, kFrame);
    EXPECT_NE(s.CoinNamed("C"), nullptr);
    EXPECT_EQ(s.hud->GetCollectedCoinCount(), 0);
}

TEST(Coin, OneManagerDrivesEveryCoinAndPassesOverTheCollectedOnes) {
    Json coins = Json::array();
    // Coins stand 3 units apart, so a player on one of them touches none of its neighbours.
    for (int i = 0; i < 5; ++i) coins.push_back(CoinAt("C" + std::to_string(i), Vec3(i * 3.0f, 1, 0), 0.01f));
    CoinScene s(coins);
    s.te.Frames(2, kFrame);
    EXPECT_EQ(s.manager->m_Coins.size(), 5u) << "each registered before its first frame";
    EXPECT_EQ(s.manager, CoinManager::GetInstance());
    // Hooks gives a set of bits. The frame bit must be clear, because the manager is what moves
    // the coins each frame.
    EXPECT_EQ(s.CoinNamed("C0")->Hooks() & kHookFrame, 0u) << "a coin has no frame hook of its own";
    s.PutPlayer(Vec3(6, 1, 0));  // picks up C2
    s.te.Frames(3, kFrame);
    ASSERT_EQ(s.CoinNamed("C2"), nullptr);
    Coin* c3 = s.CoinNamed("C3");
    const Quat before = c3->transform().rotation();
    s.te.Frames(10, kFrame);
    EXPECT_NE(c3->transform().rotation(), before) << "the others still spin";
    // The entry of the destroyed C2 is still in the list, so the size tells how many coins
    // registered and not how many are left. Code that walks the list has to pass over such
    // entries.
    EXPECT_EQ(s.manager->m_Coins.size(), 5u) << "the list is never pruned";
}

TEST(Coin, ToggleShadowsTwiceLeavesEveryCoinCastingShadows) {
    Json coins = Json::array();
    for (int i = 0; i < 3; ++i) {
        Json c = CoinAt("C" + std::to_string(i), Vec3(i * 3.0f, 1, 0), 0.01f);
        // CoinAt gives no renderer, and the shadow setting lives in the renderer's material.
        c["components"].push_back({{"type", "MeshRenderer"}, {"mesh", "Coin"}});
        coins.push_back(c);
    }
    CoinScene s(coins);
    s.te.Frames(2, kFrame);
    // Adds up the flags as 0 or 1, so the result is the number of coins that cast shadows.
    auto casting = [&] {
        int n = 0;
        for (int i = 0; i < 3; ++i)
            n += s.CoinNamed("C" + std::to_string(i))
                     ->gameObject()
                     ->GetComponent<MeshRenderer>()
                     ->material.castShadows;
        return n;
    };
    ASSERT_EQ(casting(), 3);
    s.manager->ToggleShadows();
    EXPECT_FALSE(s.manager->m_Shadows);
    EXPECT_EQ(casting(), 0) << "the first call switches them off";
    s.manager->ToggleShadows();
    EXPECT_EQ(casting(), 3);
}

TEST(Coin, WithoutAManagerCoinsStandStillAndOneLineSaysWhy) {
    LogCapture log;
    // Built by hand, because CoinScene puts a CoinManager into every scene it makes.
    TestEngine te;
    Json objects = Json::array({CoinAt("A", Vec3(0, 1, 0), 1.0f), CoinAt("B", Vec3(3, 1, 0), 1.0f)});
    te->RegisterScene("Bare", Json{{"objects", objects}});
    ASSERT_TRUE(te->LoadSceneNow("Bare"));
    Transform* a = &FindGameObject("A")->transform;
    const Quat before = a->rotation();
    te.Frames(20, kFrame);
    EXPECT_EQ(a->rotation(), before);
    // Two coins over twenty frames share a single line, so the message is neither per coin nor per
    // frame.
    EXPECT_EQ(Warnings(log, "No CoinManager in the loaded scenes"), 1);
}

TEST(Coin, TheTemplateCarriesItsOwnPickupVolumeOffTheGroundRays) {
    LogCapture log;
    CoinScene s(Json::array({{{"template", "Coin"}, {"name", "Gold"}, {"position", {0, 1, 0}}}}));
    s.te.Frames(2, kFrame);
    Coin* coin = s.CoinNamed("Gold");
    ASSERT_NE(coin, nullptr);
    // The template brings its own volume, so none has to be made and nothing is logged.
    EXPECT_EQ(Warnings(log, kMadeWarning), 0);
    TriggerParent* tp = coin->triggerParent.Get();
    ASSERT_NE(tp, nullptr);
    EXPECT_EQ(tp->tagsToCheck, (std::vector<std::string>{"Player"}));
    // The coin and its volume are separate objects with a layer each, so both are checked.
    EXPECT_NE(coin->gameObject()->layer, 0);
    EXPECT_NE(tp->gameObject()->layer, 0);
    EXPECT_EQ(s.hud->GetLevelCoinCount(), 1);
}
