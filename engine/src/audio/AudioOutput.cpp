/*
 * Hands out a fixed set of voices and keeps the mixing side up to date through commands. Each slot
 * holds the wanted state: Play, Stop and SetTime issue commands themselves, while the other
 * settings wait for Update, which sends them for playing voices. Clips taken off a slot stay in a
 * graveyard until the renderer has processed the commands issued before. The way back is by serial
 * number: a voice has ended when the renderer reports the serial of its latest Play or Seek.
 */
#include "engine/audio/AudioOutput.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"

namespace {
// Clip returns a reference, so the case without a clip needs an object that outlives the call.
const std::shared_ptr<const AudioClip> kNoClip;

// Compares the values an Update command applies; serial, clip and position are left out because
// Update does not change them.
bool SameSettings(const VoiceCommand& a, const VoiceCommand& b) {
    return a.volume == b.volume && a.pitch == b.pitch && a.gainLeft == b.gainLeft &&
           a.gainRight == b.gainRight && a.group == b.group && a.loop == b.loop;
}
}  // namespace

// The slots take their number from m_Renderer, so it must be declared before m_Slots. If SDL
// cannot open, the reason is kept and the silent backend takes over, so m_Backend is set either
// way.
AudioOutput::AudioOutput(AudioBackendKind kind, int maxVoices, int silentSampleRate)
    : m_Renderer(m_Mixer, maxVoices), m_Slots(static_cast<std::size_t>(m_Renderer.MaxVoices())) {
    std::string error;
    if (kind != AudioBackendKind::Silent) {
        auto sdl = std::make_unique<SdlAudioBackend>();
        if (sdl->Open(m_Renderer, error)) {
            m_Backend = std::move(sdl);
            return;
        }
        m_FallbackReason = error;
    }
    m_Backend = std::make_unique<SilentAudioBackend>(silentSampleRate);
    m_Backend->Open(m_Renderer, error);
}

AudioOutput::~AudioOutput() {
    // The mixing thread must be gone before clips and slots go.
    m_Backend->Close();
}

AudioOutput::Slot* AudioOutput::Find(VoiceId v) {
    if (v.slot >= m_Slots.size()) return nullptr;
    Slot& s = m_Slots[v.slot];
    // The generation tells a handle to the slot's present user from an old one.
    return s.used && s.generation == v.generation ? &s : nullptr;
}

const AudioOutput::Slot* AudioOutput::Find(VoiceId v) const {
    return const_cast<AudioOutput*>(this)->Find(v);
}

bool AudioOutput::IsValid(VoiceId v) const { return Find(v) != nullptr; }

VoiceId AudioOutput::CreateVoice() {
    for (std::uint32_t i = 0; i < m_Slots.size(); ++i) {
        Slot& s = m_Slots[i];
        if (s.used) continue;
        // Read before the slot is reset, which would lose it. If a slot was last given out as
        // generation 4, its next user gets 5, and handles still holding 4 fail in Find.
        std::uint32_t generation = s.generation + 1;
        s = Slot{};
        s.used = true;
        s.generation = generation;
        ++m_InUse;
        return VoiceId{i, generation};
    }
    return VoiceId{};
}

void AudioOutput::ReleaseVoice(VoiceId v) {
    Slot* s = Find(v);
    if (!s) return;
    Stop(v);
    // Must follow Stop: Retire notes the number of commands issued so far, and that has to include
    // the stop, or the clip could go while it is still being mixed.
    Retire(std::move(s->clip));
    s->used = false;
    --m_InUse;
}

void AudioOutput::Send(const VoiceCommand& c) {
    // Counts commands in the backlog too, so the number can be compared with the renderer's count
    // of processed ones.
    ++m_Issued;
    while (!m_Backlog.empty() && m_Renderer.Push(m_Backlog.front())) m_Backlog.pop_front();
    // A full queue never loses a command: it waits here, in order.
    if (!m_Backlog.empty() || !m_Renderer.Push(c)) m_Backlog.push_back(c);
}

void AudioOutput::Retire(std::shared_ptr<const AudioClip> clip) {
    // The mixing thread may still read it until the commands issued so far are applied.
    if (clip) m_Graveyard.emplace_back(m_Issued, std::move(clip));
}

VoiceCommand AudioOutput::Settings(const Slot& s, std::uint32_t slot) const {
    VoiceCommand c;
    c.slot = slot;
    c.volume = std::max(0.0f, s.volume);
    c.pitch = std::max(0.0f, s.pitch);
    c.group = s.group;
    c.loop = s.loop;
    SpatialGains(s.blend, s.minDistance, s.maxDistance, s.position, m_ListenerPosition, m_ListenerRight,
                 c.gainLeft, c.gainRight);
    return c;
}

void AudioOutput::SetClip(VoiceId v, std::shared_ptr<const AudioClip> clip) {
    Slot* s = Find(v);
    // Setting the same clip again changes nothing, so a playing voice carries on.
    if (!s || s->clip == clip) return;
    Stop(v);
    Retire(std::move(s->clip));
    s->clip = std::move(clip);
    s->startTime = 0.0f;
}

const std::shared_ptr<const AudioClip>& AudioOutput::Clip(VoiceId v) const {
    const Slot* s = Find(v);
    return s ? s->clip : kNoClip;
}

void AudioOutput::Play(VoiceId v) {
    Slot* s = Find(v);
    if (!s || !s->clip) return;
    VoiceCommand c = Settings(*s, v.slot);
    c.type = VoiceCommand::Type::Play;
    c.clip = s->clip.get();
    c.serial = m_NextSerial++;
    // Seconds become clip frames: 1.5 s at 44100 Hz is frame 66150.
    c.position = static_cast<double>(s->startTime) * s->clip->SampleRate();
    // Each Play has a new serial, so a late end report for the slot's earlier sound does not stop
    // this one.
    s->serial = c.serial;
    s->playing = true;
    s->sent = c;
    // Play carries the full settings, so no Update has to follow it.
    s->dirty = false;
    Send(c);
}

void AudioOutput::Stop(VoiceId v) {
    Slot* s = Find(v);
    if (!s) return;
    VoiceCommand c;
    c.type = VoiceCommand::Type::Stop;
    c.slot = v.slot;
    Send(c);
    s->playing = false;
    s->startTime = 0.0f;
}

// Brings the renderer's end report into the slot and rewinds it, so the next Play starts at the
// beginning.
void AudioOutput::RefreshEnded(Slot& s, std::uint32_t index) {
    if (s.playing && m_Renderer.EndedSerial(static_cast<int>(index)) == s.serial) {
        s.playing = false;
        s.startTime = 0.0f;
    }
}

bool AudioOutput::IsPlaying(VoiceId v) const {
    const Slot* s = Find(v);
    // Asks the renderer directly, so the answer is right even before RefreshEnded has cleared the
    // flag.
    return s && s->playing && m_Renderer.EndedSerial(static_cast<int>(v.slot)) != s->serial;
}

float AudioOutput::GetTime(VoiceId v) const {
    const Slot* s = Find(v);
    if (!s || !s->clip) return 0.0f;
    // If the flag is still set here, the voice has ended but RefreshEnded has not run yet; 0 is
    // the time it will set.
    if (!IsPlaying(v)) return s->playing ? 0.0f : s->startTime;
    std::uint32_t serial = 0;
    double frame = 0.0;
    m_Renderer.Progress(static_cast<int>(v.slot), serial, frame);
    // Progress returns only the low 24 bits of a serial, so ours is cut to the same width.
    if (serial != (s->serial & 0xFFFFFFu)) return s->startTime;  // not picked up yet
    return static_cast<float>(frame / s->clip->SampleRate());
}

void AudioOutput::SetTime(VoiceId v, float seconds) {
    Slot* s = Find(v);
    if (!s) return;
    float length = s->clip ? s->clip->Length() : 0.0f;
    s->startTime = std::clamp(seconds, 0.0f, length);
    // A voice that is not playing keeps this time for its next Play, unless Stop or a new clip
    // resets it.
    if (!IsPlaying(v)) return;
    VoiceCommand c;
    c.type = VoiceCommand::Type::Seek;
    c.slot = v.slot;
    // The new serial lets GetTime tell a position reported before the seek from one after it.
    c.serial = m_NextSerial++;
    c.position = static_cast<double>(s->startTime) * s->clip->SampleRate();
    s->serial = c.serial;
    Send(c);
}

void AudioOutput::SetVolume(VoiceId v, float volume) {
    if (Slot* s = Find(v)) s->volume = volume, s->dirty = true;
}
void AudioOutput::SetPitch(VoiceId v, float pitch) {
    if (Slot* s = Find(v)) s->pitch = pitch, s->dirty = true;
}
void AudioOutput::SetLoop(VoiceId v, bool loop) {
    if (Slot* s = Find(v)) s->loop = loop, s->dirty = true;
}
void AudioOutput::SetGroup(VoiceId v, int group) {
    if (Slot* s = Find(v))
        s->group = (group >= 0 && group < m_Mixer.GroupCount()) ? group : 0, s->dirty = true;
}
void AudioOutput::SetSpatial(VoiceId v, float blend, float minDistance, float maxDistance) {
    if (Slot* s = Find(v)) {
        s->blend = math::Clamp01(blend);
        // The lower bound keeps the attenuation's division meaningful, and the next line keeps the
        // range from turning inside out.
        s->minDistance = std::max(0.01f, minDistance);
        s->maxDistance = std::max(s->minDistance, maxDistance);
        s->dirty = true;
    }
}
void AudioOutput::SetPosition(VoiceId v, const Vec3& position) {
    // Needs no dirty mark: Update works out the gains anew and SameSettings notices a difference,
    // which covers a moving listener as well.
    if (Slot* s = Find(v)) s->position = position;
}
void AudioOutput::SetListener(const Vec3& position, const Vec3& right) {
    m_ListenerPosition = position;
    Vec3 r = math::Normalized(right);
    // With a zero vector every sound would sit in the centre, so +X takes its place.
    m_ListenerRight = glm::dot(r, r) > 0.0f ? r : Vec3(1.0f, 0.0f, 0.0f);
}

void AudioOutput::SpatialGains(float blend, float minDistance, float maxDistance, const Vec3& source,
                               const Vec3& listener, const Vec3& listenerRight, float& left, float& right) {
    blend = math::Clamp01(blend);
    if (blend <= 0.0f) {
        left = right = 1.0f;
        return;
    }
    const Vec3 offset = source - listener;
    const float distance = glm::length(offset);
    const float minD = std::max(0.01f, minDistance);
    // Level falls with the inverse of distance: with a minimum of 2, a source at 8 gets 0.25. Past
    // the maximum it stops falling and stays at minimum / maximum, so it does not reach silence.
    const float attenuation = minD / std::clamp(distance, minD, std::max(minD, maxDistance));
    // A source at the listener's own spot has no direction and is centred.
    const float pan =
        distance > 1e-4f ? math::Clamp(glm::dot(offset / distance, listenerRight), -1.0f, 1.0f) : 0.0f;
    // Blend moves between full level and the attenuated one: 0.25 at blend 0.5 gives 0.625.
    const float gain = 1.0f + (attenuation - 1.0f) * blend;
    // With pan 1 and blend 0.5, p is 0.5: the left side drops to half and the right stays full.
    const float p = pan * blend;
    // Balance law: the centre keeps both sides at full level.
    left = gain * std::min(1.0f, 1.0f - p);
    right = gain * std::min(1.0f, 1.0f + p);
}

void AudioOutput::Update(float gameDeltaTime) {
    for (std::uint32_t i = 0; i < m_Slots.size(); ++i) {
        Slot& s = m_Slots[i];
        if (!s.used) continue;
        // Comes first, so a voice that has already run out gets no further Update command.
        RefreshEnded(s, i);
        if (!s.playing) continue;
        VoiceCommand c = Settings(s, i);
        if (s.dirty || !SameSettings(c, s.sent)) {
            c.type = VoiceCommand::Type::Update;
            s.sent = c;
            Send(c);
        }
        s.dirty = false;
    }
    while (!m_Backlog.empty() && m_Renderer.Push(m_Backlog.front())) m_Backlog.pop_front();
    // Without a mixing thread nobody else drains the queue: empty the backlog now.
    while (!m_Backlog.empty() && !m_Backend->IsRealtime()) {
        m_Backend->Advance(0.0f);
        while (!m_Backlog.empty() && m_Renderer.Push(m_Backlog.front())) m_Backlog.pop_front();
    }
    m_Backend->Advance(gameDeltaTime);
    const std::uint64_t processed = m_Renderer.ProcessedCommands();
    // A clip retired when 12 commands had been issued is let go once at least 12 are processed.
    std::erase_if(m_Graveyard, [processed](const auto& entry) { return entry.first <= processed; });
    // Advance may have played voices to their end, so the flags are brought up to date again.
    for (std::uint32_t i = 0; i < m_Slots.size(); ++i)
        if (m_Slots[i].used) RefreshEnded(m_Slots[i], i);
}

float AudioOutput::VoiceGain(VoiceId v) const {
    const Slot* s = Find(v);
    if (!s) return 0.0f;
    float l = 1.0f, r = 1.0f;
    SpatialGains(s->blend, s->minDistance, s->maxDistance, s->position, m_ListenerPosition, m_ListenerRight,
                 l, r);
    // Worked out from the wanted settings, taking the louder side; VoicePeak gives the level
    // really mixed.
    return std::max(0.0f, s->volume) * m_Mixer.EffectiveGain(s->group) * std::max(l, r);
}

float AudioOutput::VoicePeak(VoiceId v) const {
    return IsPlaying(v) ? m_Renderer.VoicePeak(static_cast<int>(v.slot)) : 0.0f;
}

std::vector<VoiceInfo> AudioOutput::PlayingVoices() const {
    std::vector<VoiceInfo> out;
    for (std::uint32_t i = 0; i < m_Slots.size(); ++i) {
        const Slot& s = m_Slots[i];
        VoiceId id{i, s.generation};
        if (!s.used || !IsPlaying(id)) continue;
        out.push_back({id, s.clip ? s.clip->Name() : std::string(), m_Mixer.GroupName(s.group), GetTime(id),
                       VoiceGain(id), VoicePeak(id), s.loop});
    }
    return out;
}
