#include "game/level/Coin.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/RunLocal.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/SphereCollider.h"
#include "game/audio/GameSounds.h"
#include "game/audio/SoundManager.h"
#include "game/level/CoinManager.h"
#include "game/level/TriggerParent.h"
#include "game/ui/DialogCoinHud.h"

namespace {
// One line for a level without a manager, not one per coin.
RunLocal<bool> g_WarnedNoManager{false};
}  // namespace

HH_COMPONENT(Coin)
    .Field("rotation", &Coin::rotation)
    .Field("rotationGain", &Coin::rotationGain)
    .Field("startSpeed", &Coin::startSpeed)
    .Field("speedGain", &Coin::speedGain)
    .Field("collected", &Coin::collected)
    .Field("player", &Coin::player)
    .Field("triggerParent", &Coin::triggerParent);

void Coin::OnCreate() {
    // Inactive ones too: a coin placed switched off (shown later) has its
    // volume below it all the same.
    triggerParent = gameObject()->GetComponentInChildren<TriggerParent>(true);
    if (triggerParent) return;
    GameObject* bounds = CreateGameObject("Bounds", &transform());
    // On the coin's layer: a coin kept off the ground rays' layers keeps
    // its pick-up volume off them too.
    bounds->layer = gameObject()->layer;
    bounds->transform.SetPosition(transform().position());
    auto* sphere = bounds->AddComponent<SphereCollider>();
    sphere->SetRadius(kPickupRadius);
    sphere->SetTrigger(true);
    auto* tp = bounds->AddComponent<TriggerParent>();
    tp->tagsToCheck = {"Player"};
    triggerParent = tp;
    Log::Warning("No pickup radius 'bounds' trigger attached to coin: " + name() +
                     ", one has been added automatically",
                 bounds);
}

void Coin::OnStart() {
    GameObject* p = FindWithTag("Player");
    player = p ? &p->transform : nullptr;
    if (CoinManager* manager = CoinManager::GetInstance()) {
        manager->AddCoin(this);
    } else if (!g_WarnedNoManager.Get()) {
        g_WarnedNoManager = true;
        Log::Warning("No CoinManager in the loaded scenes: coin " + name() + " and the others stand still",
                     this);
    }
}

void Coin::Process() {
    const float dt = Time::deltaTime();
    transform().Rotate(rotation * dt, true);
    if (TriggerParent* tp = triggerParent.Get(); tp && tp->collided) collected = true;
    if (!collected) return;
    // A paused frame is no frame of flight: growing the gains through a
    // pause would snap the coin onto the player when play resumes.
    if (dt <= 0.0f) return;
    startSpeed += speedGain;
    rotation += rotationGain;
    if (Transform* target = player.Get())
        transform().SetPosition(math::Lerp(transform().position(), target->position(), startSpeed * dt));
}

void Coin::OnTriggerEnter(Collider& other) {
    if (other.gameObject()->CompareTag("Player")) CoinGet();
}

void Coin::CoinGet() {
    // Picked up once: a second touch before the end of the frame (another
    // collider of the player) must not count the coin again.
    if (gameObject()->IsDestroying()) return;
    DialogCoinHud* hud = DialogCoinHud::GetInstance();
    const float pitch = hud ? hud->m_CoinPitch : 1.0f;
    if (SoundManager* sounds = SoundManager::GetInstance())
        sounds->CreateAudioShot(GameSounds::Coin, transform().position(), pitch, false);
    if (hud) hud->CoinCollected(this);
    Destroy(gameObject());
}
