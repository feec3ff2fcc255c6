// Hazards: which touching objects they hurt (by tag, by kind of touch) and
// the knock-back of the defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/Hazard.h"
#include "game/player/Health.h"
#include "support/TestEngine.h"

namespace {
// Sixty steps make one simulated second, so the frame limits below can be read as times: 90 frames
// are 1.5 s, 120 are 2 s.
constexpr float kDt = 1.0f / 60.0f;

// The box is 1 high and centred at y = -0.5, which puts its top face at y = 0.
Json Ground() {
    return {{"name", "Ground"},
            {"position", {0, -0.5, 0}},
            {"components", {{{"type", "BoxCollider"}, {"size", {20, 1, 20}}}}}};
}

// A 2 x 1 x 2 block on the ground; `trigger` makes it a volume.
Json HazardBlock(Json hazard, bool trigger) {
    // `hazard` is a copy, so the caller's fields stay as they were. An empty object ends up
    // holding nothing but the type, which is how a case asks for the defaults.
    hazard["type"] = "Hazard";
    return {{"name", "Hazard"},
            {"position", {0, 0.5, 0}},
            {"components",
             {{{"type", "BoxCollider"}, {"size", {2, 1, 2}}, {"isTrigger", trigger}},
              {{"type", "DealDamage"}},
              hazard}}};
}

// A ball with 5 hit points, tagged `tag`, dropped onto the block; with
// `volume` it carries a trigger sphere of its own, larger than itself.
Json Victim(const std::string& tag, bool volume = false) {
    Json v = {{"name", "Victim"},
              {"tag", tag},
              {"position", {0, 2, 0}},
              {"components",
               {{{"type", "Rigidbody"}, {"mass", 1}},
                {{"type", "SphereCollider"}, {"radius", 0.4}},
                {{"type", "Health"}, {"m_CurrentHealth", 5}}}}};
    // The victim keeps its solid 0.4 sphere and gains a 0.9 trigger around it, so the trigger
    // reaches the block 0.5 before the ball does. That lets a case tell the two kinds of touch
    // apart.
    if (volume) v["components"].push_back({{"type", "SphereCollider"}, {"radius", 0.9}, {"isTrigger", true}});
    return v;
}
}  // namespace

// Each case drops the ball in an engine of its own and notes the frame number of each damage
// event. Only the events of the first damaging frame are compared with `hits`, so a later bounce
// back onto the block cannot inflate the count.
TEST(Hazard, HurtsTouchingObjectsByTagOncePerMatchingEntry) {
    struct Case {
        const char* what;
        Json hazard;  // Hazard fields
        bool trigger;
        const char* tag;
        bool victimVolume;
        int hits;  // at the first touch
    };
    const Json player = Json::array({"Player"});
    const std::vector<Case> cases = {
        {"the player's tag", {{"effectedTags", player}}, false, "Player", false, 1},
        {"an enemy, player-only list", {{"effectedTags", player}}, false, "Enemy", false, 0},
        {"a tag listed twice", {{"effectedTags", {"Player", "Player"}}}, false, "Player", false, 2},
        {"the second entry", {{"effectedTags", {"Enemy", "Player"}}}, false, "Player", false, 1},
        {"case matters", {{"effectedTags", {"player"}}}, false, "Player", false, 0},
        {"an empty list", {{"effectedTags", Json::array()}}, false, "Player", false, 0},
        {"the default list", Json::object(), false, "Player", false, 1},
        {"collisions switched off", {{"collisionEnter", false}}, false, "Player", false, 0},
        {"entering its volume", {{"triggerEnter", true}}, true, "Player", false, 1},
        {"its volume, entries off", {{"triggerEnter", false}}, true, "Player", false, 0},
        {"a solid hazard in the victim's own volume",
         {{"triggerEnter", true}, {"collisionEnter", false}},
         false,
         "Player",
         true,
         0},
    };
    for (const Case& c : cases) {
        TestEngine te;
        te->RegisterScene("Hazards", Json{{"objects", Json::array({Ground(), HazardBlock(c.hazard, c.trigger),
                                                                   Victim(c.tag, c.victimVolume)})}});
        ASSERT_TRUE(te->LoadSceneNow("Hazards")) << c.what;
        GameObject* victim = FindGameObject("Victim");
        std::vector<long long> hitFrames;
        victim->GetComponent<Health>()->m_OnReceiveDamage.AddListener(
            [&] { hitFrames.push_back(Time::frameCount()); });
        // The loop ends after the first whole frame with damage, so two hits in that frame are
        // both recorded. The zero-hit cases run the full 1.5 s, ample for the 0.6 drop from the
        // ball's underside at 1.6 to the block's top at 1.0.
        for (int i = 0; i < 90 && hitFrames.empty(); ++i) te.Frames(1, kDt);
        int atFirstTouch = 0;
        // With no hits the loop body never runs, so `front()` is not called on an empty vector.
        for (long long f : hitFrames) atFirstTouch += f == hitFrames.front() ? 1 : 0;
        EXPECT_EQ(atFirstTouch, c.hits) << c.what;
        // Each hit costs one point: the tag listed twice leaves 5 - 2 = 3, an unmatched tag leaves
        // 5.
        EXPECT_EQ(victim->GetComponent<Health>()->m_CurrentHealth, 5 - c.hits) << c.what;
        if (c.hits > 0) {
            // The push shows in the velocity only after another step, so one more frame runs
            // before it is read.
            te.Frames(1, kDt);
            EXPECT_GT(victim->GetComponent<Rigidbody>()->velocity().y, 2.0f) << c.what << ": no knock-back";
        }
    }
}

// Gravity is off and there is no ground, so the hazard's own effect can be compared number by
// number with the velocity seen at the moment of damage.
TEST(Hazard, DefaultsCancelTheRiseAndPush25AwayTiltedAnd6Up) {
    TestEngine te;
    // A weightless ball drifting right and up into the side of the block.
    Json victim = {{"name", "Victim"},
                   {"tag", "Player"},
                   {"position", {-2, 0.5, 0.3}},
                   {"components",
                    {{{"type", "Rigidbody"}, {"mass", 2}, {"useGravity", false}},
                     {{"type", "SphereCollider"}, {"radius", 0.4}},
                     {{"type", "Health"}, {"m_CurrentHealth", 3}}}}};
    te->RegisterScene("Hazards",
                      Json{{"objects", Json::array({HazardBlock(Json::object(), false), victim})}});
    ASSERT_TRUE(te->LoadSceneNow("Hazards"));
    GameObject* go = FindGameObject("Victim");
    auto* body = go->GetComponent<Rigidbody>();
    // The block's side is at x = -1, so contact comes with the ball's centre near -1.4: 0.6 of
    // travel at speed 3, about 0.2 s. By then it has risen only 0.1, well below the block's top,
    // and so meets the side.
    body->SetVelocity({3, 0.5f, 0});
    Vec3 atHit{0.0f}, pushDir{0.0f};
    int hits = 0;
    go->GetComponent<Health>()->m_OnReceiveDamage.AddListener([&] {
        ++hits;
        atHit = body->velocity();  // after the rise is cancelled, before the pushes
        Vec3 d = go->transform.position() - FindGameObject("Hazard")->transform.position();
        // The height difference is replaced by a fixed 0.3. At contact the offset is about (-1.4,
        // 0.3, 0.3), which normalizes to roughly (-0.96, 0.21, 0.21): mostly back, slightly up and
        // sideways.
        d.y = 6.0f * 0.05f;
        pushDir = glm::normalize(d);
    });
    for (int i = 0; i < 120 && hits == 0; ++i) te.Frames(1, kDt);
    ASSERT_EQ(hits, 1);
    EXPECT_EQ(go->GetComponent<Health>()->m_CurrentHealth, 2);
    EXPECT_LE(atHit.y, 0.0f);
    te.Frames(1, kDt);
    // The 25 and the 6 are added as plain velocities although the ball's mass is 2, so the pushes
    // must not depend on mass. With the direction above they give about -24 in x and 5 + 6 = 11 in
    // y, on top of `atHit`.
    const Vec3 expected = atHit + pushDir * 25.0f + Vec3(0, 6, 0);
    const Vec3 v = body->velocity();
    EXPECT_NEAR(v.x, expected.x, 0.3f);
    EXPECT_NEAR(v.y, expected.y, 0.3f);
    EXPECT_NEAR(v.z, expected.z, 0.3f);
    EXPECT_LT(v.x, -20.0f) << "pushed back the way it came";
}
