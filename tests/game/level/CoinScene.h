#pragma once
// Small coin scenes for the coin and coin-counter tests: a CoinManager, a
// coin counter whose panel has a "Progress" bar and a "CheckMark", a sound
// player on the game's sound table, and a stand-in player: a kinematic
// capsule tagged "Player" that the test puts where it wants.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/level/Coin.h"
#include "game/level/CoinManager.h"
#include "game/ui/DialogCoinHud.h"
#include "support/TestEngine.h"

// A coin at p whose pick-up volume has the given radius (0: none of its own).
inline Json CoinAt(const std::string& name, Vec3 p, float pickup) {
    Json coin = {{"name", name},
                 {"layer", 2},
                 {"position", {p.x, p.y, p.z}},
                 {"components",
                  {{{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.55}}, {{"type", "Coin"}}}}};
    if (pickup > 0.0f)
        coin["children"] = {{{"name", "Bounds"},
                             {"layer", 2},
                             {"components",
                              {{{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", pickup}},
                               {{"type", "TriggerParent"}, {"tagsToCheck", {"Player"}}}}}}};
    return coin;
}

struct CoinScene {
    TestEngine te;
    GameObject* player = nullptr;
    DialogCoinHud* hud = nullptr;
    CoinManager* manager = nullptr;

    static Vec3 Away() { return Vec3(0.0f, 1.0f, -60.0f); }

    // `coins` are scene objects (CoinAt); `withHud`/`withSounds` add the counter and the sound player.
    explicit CoinScene(Json coins, bool withHud = true, bool withSounds = true) {
        Json objects = Json::array();
        objects.push_back({{"name", "Coins"}, {"components", {{{"type", "CoinManager"}}}}});
        if (withSounds)
            objects.push_back(
                {{"name", "Sounds"},
                 {"components",
                  {{{"type", "SoundManager"}, {"m_Parameters", "Sounds"}, {"m_AudioShot", "AudioShot"}}}}});
        if (withHud)
            objects.push_back(
                {{"name", "Hud"},
                 {"components", {{{"type", "DialogCoinHud"}, {"m_Dialog", "Hud/Panel"}}}},
                 {"children",
                  {{{"name", "Panel"},
                    {"children",
                     {{{"name", "Progress"},
                       {"components",
                        {{{"type", "Image"}, {"fillMethod", "Horizontal"}, {"fillAmount", 0.5}}}}},
                      {{"name", "CheckMark"},
                       {"components", {{{"type", "Image"}, {"enabled", false}}}}}}}}}}});
        objects.push_back({{"name", "Stand-in"},
                           {"tag", "Player"},
                           {"position", {Away().x, Away().y, Away().z}},
                           {"components",
                            {{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                             {{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 1.6}}}}});
        for (auto& c : coins) objects.push_back(c);
        te->RegisterScene("Coins", Json{{"objects", objects}});
        EXPECT_TRUE(te->LoadSceneNow("Coins"));
        player = FindGameObject("Stand-in");
        hud = withHud ? FindGameObject("Hud")->GetComponent<DialogCoinHud>() : nullptr;
        manager = FindGameObject("Coins")->GetComponent<CoinManager>();
    }

    Coin* CoinNamed(const std::string& name) {
        GameObject* go = FindGameObject(name);
        return go ? go->GetComponent<Coin>() : nullptr;
    }
    void PutPlayer(Vec3 p) { player->transform.SetPosition(p); }
    void DisablePlayerCollider() { player->GetComponent<CapsuleCollider>()->SetEnabled(false); }
    // The pitches of the coin sounds playing now, in the order made.
    std::vector<float> CoinPitches() {
        std::vector<float> out;
        for (AudioSource* s : FindObjectsOfType<AudioSource>())
            if (s->clip() && s->clip()->Name() == "L_Coin") out.push_back(s->pitch);
        return out;
    }
};
