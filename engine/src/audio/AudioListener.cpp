/*
 * Enters a component as the audio system's listener when it is enabled and withdraws it when it is
 * disabled.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Reflection.h"

HH_COMPONENT(AudioListener);

void AudioListener::OnEnable() {
    if (AudioSystem* system = AudioSystem::Get()) system->SetListener(this);
}

void AudioListener::OnDisable() {
    if (AudioSystem* system = AudioSystem::Get()) system->RemoveListener(this);
}
