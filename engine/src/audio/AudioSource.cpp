/*
 * Plays a clip for a game object through a voice of the shared AudioOutput. The voice is taken
 * when Play or SetTime first needs it and kept until OnDestroy; disabling only stops it. Volume,
 * pitch and the other public settings are plain fields, which Sync copies to the voice together
 * with the position, before each play and once a frame from AudioSystem. Without an audio system
 * no sound plays, and queries return false or 0.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Json.h"
#include "engine/core/Reflection.h"

// The clip is saved by name and read back through SetClip, so a voice already held gets it too;
// the others bind straight to members.
HH_COMPONENT(AudioSource)
    .Property(
        "clip",
        [](AudioSource& s, const Json& j) { s.SetClip(j.is_null() ? std::string() : j.get<std::string>()); },
        [](const AudioSource& s) { return s.clip() ? Json(s.clip()->Name()) : Json(nullptr); })
    .Field("playOnAwake", &AudioSource::playOnAwake)
    .Field("loop", &AudioSource::loop)
    .Field("volume", &AudioSource::volume)
    .Field("pitch", &AudioSource::pitch)
    .Field("spatialBlend", &AudioSource::spatialBlend)
    .Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup)
    .Field("minDistance", &AudioSource::minDistance)
    .Field("maxDistance", &AudioSource::maxDistance);

AudioOutput* AudioSource::Output() const {
    AudioSystem* system = AudioSystem::Get();
    return system ? &system->Output() : nullptr;
}

bool AudioSource::EnsureVoice() {
    AudioOutput* out = Output();
    if (!out) return false;
    if (out->IsValid(m_Voice)) return true;
    m_Voice = out->CreateVoice();
    if (!m_Voice.Valid()) {
        Log::Warning("Audio: every voice is busy; a sound was dropped", gameObject());
        return false;
    }
    // A new voice has no clip, so one chosen before the voice existed is handed over here.
    out->SetClip(m_Voice, m_Clip);
    return true;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    m_Clip = std::move(clip);
    if (AudioOutput* out = Output(); out && out->IsValid(m_Voice)) out->SetClip(m_Voice, m_Clip);
}

void AudioSource::SetClip(const std::string& name) { SetClip(AudioClipLibrary::Load(name)); }

int AudioSource::ResolveGroup() {
    AudioOutput* out = Output();
    if (!out) return 0;
    // Sync comes here every frame; remembering the name saves the search and limits the warning
    // below to once for each change of name.
    if (m_GroupResolved && m_GroupName == outputAudioMixerGroup) return m_Group;
    m_GroupName = outputAudioMixerGroup;
    m_GroupResolved = true;
    m_Group = outputAudioMixerGroup.empty() ? 0 : out->Mixer().FindGroup(outputAudioMixerGroup);
    if (m_Group < 0) {
        Log::Warning("Audio: no mixer group \"" + outputAudioMixerGroup + "\"; playing through Master",
                     gameObject());
        m_Group = 0;
    }
    return m_Group;
}

void AudioSource::Sync() {
    AudioOutput* out = Output();
    if (!out || !out->IsValid(m_Voice)) return;
    out->SetVolume(m_Voice, volume);
    out->SetPitch(m_Voice, pitch);
    out->SetLoop(m_Voice, loop);
    out->SetGroup(m_Voice, ResolveGroup());
    out->SetSpatial(m_Voice, spatialBlend, minDistance, maxDistance);
    out->SetPosition(m_Voice, transform().position());
}

void AudioSource::Play() {
    if (!m_Clip || !EnsureVoice()) return;
    // Must come before Play, whose command carries the settings, so the first block already has
    // the right level and place.
    Sync();
    Output()->Play(m_Voice);
}

void AudioSource::Stop() {
    if (AudioOutput* out = Output()) out->Stop(m_Voice);
}

bool AudioSource::isPlaying() const {
    AudioOutput* out = Output();
    return out && out->IsPlaying(m_Voice);
}

float AudioSource::time() const {
    AudioOutput* out = Output();
    return out ? out->GetTime(m_Voice) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    // Takes a voice even before the first Play, so the start time has somewhere to be kept.
    if (!m_Clip || !EnsureVoice()) return;
    Output()->SetTime(m_Voice, seconds);
}

void AudioSource::OnCreate() {
    if (AudioSystem* system = AudioSystem::Get()) system->Register(this);
}

void AudioSource::OnEnable() {
    // Enabling again restarts the clip from its beginning, since the Stop in OnDisable rewinds it.
    if (playOnAwake && m_Clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    if (AudioSystem* system = AudioSystem::Get()) {
        // Leaves the list before the object goes, or LateFrame would sync a dead pointer.
        system->Unregister(this);
        system->Output().ReleaseVoice(m_Voice);
    }
    m_Voice = VoiceId{};
}
