// The opening cut-scene as it ships: it tells its story through every
// signal of the SignalHandler, in order, hands the cap to the raccoon's
// paw, and leads into level 1, also when its timeline is broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/Timeline.h"
#include "engine/anim/TimelineDirector.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SignalHandler.h"
#include "game/progress/ProgressManager.h"
#include "support/TestEngine.h"

namespace {
// The operation named by each signal line, in the order logged
// ("timelines/Intro.json: signal PickHat at 11.40 s" -> "PickHat").
std::vector<std::string> SignalsLogged(const LogCapture& log) {
    std::vector<std::string> out;
    const std::string mark = "timelines/Intro.json: signal ";
    for (const LogEntry& e : log.Entries()) {
        if (e.level != LogLevel::Info || e.text.rfind(mark, 0) != 0) continue;
        std::string rest = e.text.substr(mark.size());
        out.push_back(rest.substr(0, rest.find(" at ")));
    }
    return out;
}

bool Has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// Runs frames of 1/60 s until the active scene is no longer "Intro"; the seconds it took.
double RunUntilLeft(TestEngine& te, double limit) {
    double start = Time::time();
    while (te->ActiveSceneName() == "Intro" && Time::time() - start < limit) te.Frames(1);
    return Time::time() - start;
}
}  // namespace

TEST(IntroCutScene, TellsItsStoryWithEverySignalAndEndsInLevelOne) {
    TestEngine te;
    LogCapture log;
    ASSERT_TRUE(te->LoadSceneNow("Intro"));
    te.Frames(1);
    SignalHandler* signals = FindObjectOfType<SignalHandler>();
    ASSERT_NE(signals, nullptr);
    Transform* hat = signals->m_Hat.Get();
    Transform* paw = signals->m_RacoonHand.Get();
    ASSERT_NE(hat, nullptr);
    ASSERT_NE(paw, nullptr);
    Transform* slot = FindGameObject("Hero")->transform.Find("Model/Hips/Head/HatSlot");
    ASSERT_EQ(hat->parent(), slot) << "the cap is on the hero's head from the first frame";
    GameObject* raccoon = FindGameObject("Raccoon");

    double start = Time::time();
    bool checkedGrab = false;
    while (te->ActiveSceneName() == "Intro" && Time::time() - start < 30.0) {
        te.Frames(1);
        if (!checkedGrab && Has(SignalsLogged(log), "PickHat")) {
            checkedGrab = true;
            EXPECT_EQ(hat->parent(), paw);
            // Taken where it was: a paw that closed far from the cap would leave it hanging in the air.
            EXPECT_LT(glm::length(hat->localPosition()), 0.3f) << "the paw closes on the cap";
        }
        if (te->ActiveSceneName() == "Intro" && Has(SignalsLogged(log), "DeactivateObject(Raccoon)")) {
            EXPECT_FALSE(raccoon->activeSelf());
        }
    }
    const double length = Time::time() - start;
    EXPECT_EQ(te->ActiveSceneName(), "Level1");
    EXPECT_GE(length, 15.0);
    EXPECT_LE(length, 25.0);
    EXPECT_TRUE(checkedGrab);
    EXPECT_EQ(LevelManager::m_LevelIndex.Get(), 1);

    // The dip to black while the raccoon climbs, the snatch, the getaway and
    // the way into the level (the scene's own fader uncovers it at the start).
    const std::vector<std::string> story = {"FadeIn",  "MoveUpperRacoon(Raccoon)",  "FadeOut",
                                            "PickHat", "DeactivateObject(Raccoon)", "FadeInToLevel"};
    EXPECT_EQ(SignalsLogged(log), story);
    // Every operation the receiver offers to timelines is used.
    for (const OperationInfo& op : ComponentRegistry::Of<SignalHandler>()->operations) {
        bool used = false;
        for (const std::string& s : story) used = used || s.rfind(op.name, 0) == 0;
        EXPECT_TRUE(used) << op.name;
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << ::testing::PrintToString(log.Texts());
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << ::testing::PrintToString(log.Texts());
}

TEST(IntroCutScene, TheHeroWearsTheStorysCapWhateverHatIsStored) {
    TestEngine te;
    ProgressManager::SetCharacterItem(StoreCategory::Hat, 0);
    ASSERT_TRUE(te->LoadSceneNow("Intro"));
    te.Frames(2);
    Transform* slot = FindGameObject("Hero")->transform.Find("Model/Hips/Head/HatSlot");
    ASSERT_EQ(slot->childCount(), 1u);
    EXPECT_EQ(slot->GetChild(0)->gameObject()->name, "Hat");
}

TEST(IntroCutScene, StartsTheCutSceneMusicWhenComingFromThePreloader) {
    TestEngine te;
    ASSERT_TRUE(te->LoadSceneNow("Preloader"));
    AudioSource* music = FindGameObject("MusicManager/30")->GetComponent<AudioSource>();
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(te->LoadSceneNow("Intro"));
    EXPECT_FALSE(music->isPlaying());
    te.Frames(1);
    EXPECT_TRUE(music->isPlaying());
}

TEST(IntroCutScene, ABrokenTimelineLogsOneErrorAndStillLeadsIntoLevelOne) {
    struct Case {
        const char* what;
        const char* timeline;
        const char* mentions;
    };
    const Case cases[] = {
        {"a misspelt field",
         R"({"tracks": [{"type": "Signal", "path": "SignalHandler", "component": "SignalHandler",
            "signals": [{"time": 1, "operaton": "FadeOut"}]}]})",
         "tracks[0].signals[0].operaton"},
        {"a missing object",
         R"({"tracks": [{"type": "Transform", "path": "Dragon", "position": [[0, [0, 0, 0]]]}]})",
         "no object at 'Dragon'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestEngine te;
        Timeline::Register("Intro", Json::parse(c.timeline));
        Log::SetEcho(false);
        LogCapture log;
        ASSERT_TRUE(te->LoadSceneNow("Intro"));
        const double took = RunUntilLeft(te, 30.0);
        Log::SetEcho(true);
        EXPECT_EQ(te->ActiveSceneName(), "Level1");
        // Straight to the fade into the level: 0.7 s and the frame that loads it.
        EXPECT_LT(took, 1.0);
        ASSERT_EQ(log.Count(LogLevel::Error), 1) << ::testing::PrintToString(log.Texts());
        bool named = false;
        for (const LogEntry& e : log.Entries())
            named = named ||
                    (e.level == LogLevel::Error && e.text.find("timelines/Intro.json") != std::string::npos &&
                     e.text.find(c.mentions) != std::string::npos);
        EXPECT_TRUE(named) << ::testing::PrintToString(log.Texts());
        EXPECT_TRUE(SignalsLogged(log).empty()) << "nothing of the broken timeline plays";
    }
}
