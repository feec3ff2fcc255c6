/*
 * Gives a cut-scene a set of named operations to call: switching an object off, placing one at a
 * fixed spot, putting the hat in the hand, and fading. The calls share no state and need no order
 * among themselves. Music starts with the component, and FadeInToLevel ends the sequence by
 * handing a scene load to the fader.
 */
#include "game/flow/SignalHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "game/audio/MusicManager.h"
#include "game/flow/Fader.h"
#include "game/flow/LevelManager.h"

HH_COMPONENT(SignalHandler)
    .Field("m_Hat", &SignalHandler::m_Hat)
    .Field("m_RacoonHand", &SignalHandler::m_RacoonHand)
    .Field("m_UpperRacoonPosition", &SignalHandler::m_UpperRacoonPosition)
    .Operation("DeactivateObject", &SignalHandler::DeactivateObject)
    .Operation("MoveUpperRacoon", &SignalHandler::MoveUpperRacoon)
    .Operation("PickHat", &SignalHandler::PickHat)
    .Operation("FadeOut", &SignalHandler::FadeOut)
    .Operation("FadeIn", &SignalHandler::FadeIn)
    .Operation("FadeInToLevel", &SignalHandler::FadeInToLevel);

void SignalHandler::OnStart() {
    if (MusicManager* music = MusicManager::GetInstance()) music->Play30();
}

void SignalHandler::DeactivateObject(GameObject* g) {
    if (g) g->SetActive(false);
}

void SignalHandler::MoveUpperRacoon(GameObject* g) {
    if (g) g->transform.SetPosition(m_UpperRacoonPosition);
}

void SignalHandler::PickHat() {
    Transform* hat = m_Hat.Get();
    Transform* hand = m_RacoonHand.Get();
    if (!hat || !hand) {
        Log::Warning("SignalHandler: the hat or the raccoon's hand is not set", this);
        return;
    }
    hat->SetParent(hand, true);
}

void SignalHandler::FadeOut() {
    if (Fader* fader = Fader::GetInstance()) fader->FadeOut();
}

void SignalHandler::FadeIn() {
    if (Fader* fader = Fader::GetInstance()) fader->FadeIn();
}

void SignalHandler::FadeInToLevel() {
    // Captures nothing, so the fader can run it later without depending on this component still
    // existing. The LevelManager is looked up when the load runs, not when the fade begins.
    auto load = [] {
        if (LevelManager* levels = LevelManager::GetInstance()) {
            levels->LoadScene(1);
        } else {
            Log::Error("No LevelManager to load level 1 after the intro");
        }
    };
    // With a fader the load is passed along as its callback; without one it runs at once, within
    // this call.
    if (Fader* fader = Fader::GetInstance()) {
        fader->FadeIn(load);
    } else {
        // No cover to wait for: the cut-scene must still lead on.
        load();
    }
}
