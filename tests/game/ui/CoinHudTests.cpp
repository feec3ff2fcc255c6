// The coin counter: what it counts, the bar and the check mark, the pulse,
// the pitch of a run of coins and the star rule in single precision.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/level/CoinScene.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// n coins in a row, far from the stand-in, with volumes too small to pull.
Json Row(int n) {
    Json coins = Json::array();
    for (int i = 0; i < n; ++i)
        coins.push_back(CoinAt("C" + std::to_string(i), Vec3(i * 1.5f, 1, 20), 0.01f));
    return coins;
}

Image* Progress() { return FindGameObject("Hud/Panel/Progress")->GetComponent<Image>(); }
Image* CheckMark() { return FindGameObject("Hud/Panel/CheckMark")->GetComponent<Image>(); }

// Gives the counter's panel the pulse (before the counter's first frame).
void AddPulse() {
    auto* a = FindGameObject("Hud/Panel")->AddComponent<Animation>();
    a->clips = {"Hud/CoinPulse"};
    a->playAutomatically = false;
}
}  // namespace

TEST(CoinHud, StarRuleOnTheCollectedShareInSinglePrecision) {
    struct Case {
        int counted, collected, stars;
    };
    const Case cases[] = {
        {100, 0, 0},  {100, 32, 0},  {100, 33, 0}, {100, 34, 1}, {100, 65, 1}, {100, 66, 1}, {100, 67, 2},
        {100, 99, 2}, {100, 100, 3}, {3, 0, 0},    {3, 1, 1},    {3, 2, 2},    {3, 3, 3},    {10, 3, 0},
        {10, 4, 1},   {10, 6, 1},    {10, 7, 2},   {10, 9, 2},   {10, 10, 3},  {1, 0, 0},    {1, 1, 3},
    };
    for (const Case& c : cases) {
        float share = DialogCoinHud::CollectedShare(c.counted - c.collected, c.counted);
        EXPECT_EQ(DialogCoinHud::StarsForShare(share), c.stars)
            << c.collected << " of " << c.counted << " (share " << share << ")";
    }
    // "Just below": 33 of 100 is 1 - 0.67f, under the float 0.33.
    EXPECT_LT(DialogCoinHud::CollectedShare(67, 100), 0.33f);
    // The thresholds themselves, and the floats right under them.
    struct Edge {
        float share;
        int stars;
    };
    const Edge edges[] = {
        {0.0f, 0},  {std::nextafter(0.33f, 0.0f), 0}, {0.33f, 1}, {std::nextafter(0.66f, 0.0f), 1},
        {0.66f, 2}, {std::nextafter(1.0f, 0.0f), 2},  {1.0f, 3}};
    for (const Edge& e : edges) EXPECT_EQ(DialogCoinHud::StarsForShare(e.share), e.stars) << e.share;
}

TEST(CoinHud, TheCounterGivesTheTableThroughRealPickUps) {
    // The same rule as the table, reached through coins picked up in a level.
    struct Case {
        int counted, collected, stars;
    };
    for (Case c : {Case{100, 33, 0}, Case{100, 34, 1}, Case{100, 99, 2}, Case{100, 100, 3}, Case{10, 7, 2}}) {
        CoinScene s(Row(c.counted));
        s.te.Frames(2, kFrame);
        ASSERT_EQ(s.hud->GetLevelCoinCount(), c.counted);
        for (int i = 0; i < c.collected; ++i) s.CoinNamed("C" + std::to_string(i))->CoinGet();
        s.te.Frames(1, kFrame);
        EXPECT_EQ(s.hud->GetCollectedCoinCount(), c.collected);
        EXPECT_EQ(s.hud->GetStarCountByCoins(), c.stars) << c.collected << " of " << c.counted;
        EXPECT_FLOAT_EQ(s.hud->GetCollectedCoinsPercent(),
                        1.0f - float(c.counted - c.collected) / float(c.counted));
        EXPECT_EQ(Progress()->fillAmount, s.hud->GetCollectedCoinsPercent()) << "the bar shows the share";
        EXPECT_EQ(CheckMark()->enabled(), c.collected == c.counted);
    }
}

TEST(CoinHud, CountsTheCoinsOnActiveObjectsAtItsFirstFrameOnly) {
    Json coins = Row(4);
    coins[3]["active"] = false;
    CoinScene s(coins);
    s.te.Frames(2, kFrame);
    EXPECT_EQ(s.hud->GetLevelCoinCount(), 3) << "a coin on an inactive object is not counted";
    EXPECT_FLOAT_EQ(Progress()->fillAmount, 0.0f) << "recalculated at the start";
    EXPECT_FALSE(CheckMark()->enabled());
    EXPECT_EQ(s.hud, DialogCoinHud::GetInstance());
}

TEST(CoinHud, ALateCoinIsNotCountedYetPulsesAndRaisesThePitch) {
    CoinScene s(Row(2));
    AddPulse();
    s.te.Frames(2, kFrame);
    GameObject* late = Engine::Get().InstantiateJson(CoinAt("Late", Vec3(0, 1, 30), 0.01f), "test");
    ASSERT_NE(late, nullptr);
    s.te.Frames(2, kFrame);
    ASSERT_EQ(s.hud->GetLevelCoinCount(), 2);
    const float fill = Progress()->fillAmount;
    s.CoinNamed("Late")->CoinGet();
    EXPECT_EQ(s.hud->GetCollectedCoinCount(), 0);
    EXPECT_EQ(s.hud->GetLevelCoinCount(), 2);
    EXPECT_EQ(Progress()->fillAmount, fill);
    EXPECT_EQ(s.hud->GetStarCountByCoins(), 0);
    EXPECT_FLOAT_EQ(s.hud->m_CoinPitch, 1.1f);
    EXPECT_TRUE(s.hud->m_Animation->IsPlaying()) << "it still pulses";
}

TEST(CoinHud, TheCheckMarkShowsWithTheLastCountedCoinAndStays) {
    CoinScene s(Row(3));
    s.te.Frames(2, kFrame);
    Engine::Get().InstantiateJson(CoinAt("Late", Vec3(0, 1, 30), 0.01f), "test");
    s.te.Frames(1, kFrame);
    s.CoinNamed("C0")->CoinGet();
    s.CoinNamed("C1")->CoinGet();
    EXPECT_FALSE(CheckMark()->enabled());
    s.CoinNamed("C2")->CoinGet();
    EXPECT_TRUE(CheckMark()->enabled());
    EXPECT_FLOAT_EQ(Progress()->fillAmount, 1.0f);
    s.CoinNamed("Late")->CoinGet();
    s.te.Frames(5, kFrame);
    EXPECT_TRUE(CheckMark()->enabled());
    EXPECT_EQ(s.hud->GetStarCountByCoins(), 3);
}

TEST(CoinHud, ALevelWithoutCountedCoinsHasNothingLeftToCollect) {
    CoinScene s(Json::array());
    s.te.Frames(2, kFrame);
    EXPECT_EQ(s.hud->GetLevelCoinCount(), 0);
    const float share = s.hud->GetCollectedCoinsPercent();
    EXPECT_FALSE(std::isnan(share)) << "0 / 0 must not reach the bar or a saved record";
    EXPECT_EQ(share, 1.0f);
    EXPECT_EQ(s.hud->GetStarCountByCoins(), 3);
    EXPECT_TRUE(CheckMark()->enabled());
    EXPECT_EQ(Progress()->fillAmount, 1.0f);
}

TEST(CoinHud, EachPickUpRestartsThePulse) {
    CoinScene s(Row(3));
    AddPulse();
    s.te.Frames(2, kFrame);
    Animation* pulse = s.hud->m_Animation.Get();
    ASSERT_NE(pulse, nullptr);
    EXPECT_FALSE(pulse->IsPlaying()) << "laid out still";
    s.CoinNamed("C0")->CoinGet();
    s.te.Frames(9, kFrame);  // 0.15 s into the 0.3 s pulse
    ASSERT_TRUE(pulse->IsPlaying());
    ASSERT_GT(pulse->Time(), 0.1);
    s.CoinNamed("C1")->CoinGet();
    EXPECT_LT(pulse->Time(), 1e-6) << "rewound";
    EXPECT_TRUE(pulse->IsPlaying());
    s.te.Frames(30, kFrame);
    EXPECT_FALSE(pulse->IsPlaying());
}

TEST(CoinHud, ThePitchRisesThroughARunAndFallsBackToOneAfterIt) {
    CoinScene s(Row(8));
    s.te.Frames(2, kFrame);
    // Seven coins, 0.25 s (15 frames) apart: within the run window each time.
    // (A coin's sound goes when its clip ends, so each is read as it starts.)
    std::vector<float> sounded;
    for (int i = 0; i < 7; ++i) {
        s.CoinNamed("C" + std::to_string(i))->CoinGet();
        sounded.push_back(s.CoinPitches().back());
        if (i < 6) s.te.Frames(15, kFrame);
    }
    ASSERT_EQ(sounded.size(), 7u);
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(sounded[i], 1.0f + 0.1f * i, 1e-5f) << "coin " << i + 1;
    EXPECT_NEAR(s.hud->m_CoinPitch, 1.7f, 1e-5f) << "no upper bound during a run";

    // Within 0.3 s of the last coin nothing falls; the first frame past it
    // clamps to 1.5 after lowering by 0.3 x frame time.
    s.te.Frames(17, kFrame);  // 0.283 s
    EXPECT_NEAR(s.hud->m_CoinPitch, 1.7f, 1e-5f);
    s.te.Frames(2, kFrame);  // 0.317 s: the first frame past the window
    EXPECT_NEAR(s.hud->m_CoinPitch, 1.5f, 1e-5f);
    // Then 0.3 a second down to 1: about 0.5 / 0.3 = 1.67 s.
    s.te.Frames(60, kFrame);
    EXPECT_NEAR(s.hud->m_CoinPitch, 1.2f, 0.01f);
    s.te.Frames(60, kFrame);
    EXPECT_EQ(s.hud->m_CoinPitch, 1.0f) << "held at 1";
    s.CoinNamed("C7")->CoinGet();
    EXPECT_EQ(s.CoinPitches().back(), 1.0f) << "a new run starts at 1";
}

TEST(CoinHud, AQuarterSecondApartKeepsRisingAndAPauseFreezesThePitch) {
    CoinScene s(Row(3));
    s.te.Frames(2, kFrame);
    s.CoinNamed("C0")->CoinGet();
    s.CoinNamed("C1")->CoinGet();
    ASSERT_NEAR(s.hud->m_CoinPitch, 1.2f, 1e-5f);
    Time::SetTimeScale(0.0f);
    s.te.Frames(120, kFrame);  // two real seconds, no game time
    EXPECT_NEAR(s.hud->m_CoinPitch, 1.2f, 1e-5f) << "neither time nor pitch moves while paused";
    Time::SetTimeScale(1.0f);
    s.te.Frames(30, kFrame);
    EXPECT_LT(s.hud->m_CoinPitch, 1.2f);
}
