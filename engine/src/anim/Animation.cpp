/*
 * Plays one clip at a time, out of a list of paths, on the objects at and below its own.
 * EnsureLoaded reads and binds the clips on first need; after that Advance moves the clock m_Time
 * and ApplyPose passes the clip's local time to the pose binding. The outcome of loading is kept,
 * failure included. m_Current indexes m_Clips and m_Paths, which run in parallel; below zero, no
 * clip is chosen yet.
 */
#include "engine/anim/Animation.h"

#include <algorithm>

#include "PoseBinding.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

HH_COMPONENT(Animation)
    .Field("clips", &Animation::clips)
    .Field("clip", &Animation::clip)
    .Field("playAutomatically", &Animation::playAutomatically);

Animation::Animation() : m_Binding(std::make_unique<PoseBinding>()) {}
Animation::~Animation() = default;

bool Animation::EnsureLoaded() {
    if (m_Loaded) return !m_Broken;
    // Set before the work, so a failed load is not tried or logged again on every call.
    m_Loaded = true;
    for (const std::string& path : clips) {
        auto c = AnimationLibrary::Clip(path, this);
        if (!c) {
            // One broken clip stills the whole player; its error is logged.
            m_Broken = true;
            // Clips read before the broken one go too, so none can be found or played.
            m_Clips.clear();
            m_Paths.clear();
            return false;
        }
        m_Clips.push_back(std::move(c));
        m_Paths.push_back(path);
    }
    if (!clip.empty() && FindClip(clip) < 0) {
        Log::Error("Animation: the default clip '" + clip + "' is not among its clips", this);
        m_Broken = true;
        m_Clips.clear();
        m_Paths.clear();
        return false;
    }
    std::vector<const AnimationClip*> list;
    for (auto& c : m_Clips) list.push_back(c.get());
    std::vector<std::string> missing;
    // The list has the order of m_Clips, so m_Current is also the clip index ApplyPose gives the
    // binding. Missing objects only warn; the player still runs.
    m_Binding->Bind(transform(), list, missing);
    if (!missing.empty()) {
        std::string text;
        for (const std::string& m : missing) text += (text.empty() ? "'" : ", '") + m + "'";
        Log::Warning("Animation: clips animate objects missing below '" + transform().Path() + "': " + text,
                     this);
    }
    return true;
}

// A clip answers to its own name or its path, and the first match in list order wins.
int Animation::FindClip(std::string_view name) const {
    for (std::size_t i = 0; i < m_Clips.size(); ++i)
        if (m_Clips[i]->name == name || m_Paths[i] == name) return static_cast<int>(i);
    return -1;
}

int Animation::DefaultClip() const {
    if (m_Clips.empty()) return -1;
    return clip.empty() ? 0 : FindClip(clip);
}

// Counts the listed paths, so it needs no loading and does not drop to zero when a clip is broken.
int Animation::GetClipCount() const { return static_cast<int>(clips.size()); }

bool Animation::Play() {
    if (!EnsureLoaded()) return false;
    int c = DefaultClip();
    return c >= 0 && Play(m_Clips[c]->name);
}

bool Animation::Play(std::string_view name) {
    if (!EnsureLoaded()) return false;
    int c = FindClip(name);
    if (c < 0) {
        Log::Warning("Animation: no clip named '" + std::string(name) + "'", this);
        return false;
    }
    // Asking for the clip already running leaves its time alone, so this may be called every
    // frame. After Stop, or once a clamped clip has ended, the same call starts from zero.
    if (m_Playing && m_Current == c) return true;
    m_Current = c;
    m_Time = 0.0;
    m_Playing = true;
    return true;
}

bool Animation::IsPlaying(std::string_view name) const {
    return m_Playing && m_Current >= 0 && (m_Clips[m_Current]->name == name || m_Paths[m_Current] == name);
}

// The objects keep the pose they have; m_Current stays, so a later Sample shows the start of that
// clip.
void Animation::Stop() {
    m_Playing = false;
    m_Time = 0.0;
}

void Animation::Rewind() {
    if (!EnsureLoaded()) return;
    if (m_Current < 0) m_Current = DefaultClip();
    m_Time = 0.0;
}

// Poses the objects at the present time without moving the clock, whether or not a clip is
// playing.
void Animation::Sample() {
    if (!EnsureLoaded()) return;
    if (m_Current < 0) m_Current = DefaultClip();
    ApplyPose();
}

void Animation::OnStart() {
    // With no clips listed, Play is not tried, so a leftover default clip name logs no error.
    if (playAutomatically && !clips.empty()) Play();
}

void Animation::ApplyPose() {
    if (m_Current < 0) return;
    const AnimationClip& c = *m_Clips[m_Current];
    m_Binding->Begin();
    m_Binding->AddClip(m_Current, c.LocalTime(static_cast<float>(m_Time)), 1.0f);
    m_Binding->Apply(false);
}

void Animation::Advance(float dt) {
    if (!m_Playing || !EnsureLoaded()) return;
    // A zero or negative step leaves the clock where it is, but the pose is still applied below.
    if (dt > 0.0f) m_Time += dt;
    const AnimationClip& c = *m_Clips[m_Current];
    // LocalTime would wrap as well; doing it here keeps m_Time small, so the cast to float in
    // ApplyPose stays precise however long the loop runs. With a length of 2, 2.25 becomes 0.25.
    if (c.wrap == WrapMode::Loop && c.length > 0.0f && m_Time >= c.length)
        m_Time = std::fmod(m_Time, static_cast<double>(c.length));
    ApplyPose();
    // Tested after the pose is applied, so the end pose is shown before playing stops. m_Time
    // stays at or past the end, and Sample still gives the end pose.
    if (c.wrap == WrapMode::Clamp && m_Time >= c.length) m_Playing = false;
}
