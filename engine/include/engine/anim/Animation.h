#pragma once
// The legacy clip player: a list of clips, one playing at a time, no state
// machine. Play() starts the default clip, Play(name) a clip by its name
// (its file's name unless the file gives one) or its path; a clip that is
// already playing is not restarted. A clamped clip stops at its end and its
// last pose stays; a looping clip plays until stopped. Only the properties
// the playing clip animates are written, so clips that switch different
// objects on leave each other's work alone.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationPlayer.h"

class AnimationClip;
class PoseBinding;

class Animation : public AnimationPlayer {
public:
    Animation();
    ~Animation() override;

    std::vector<std::string> clips;  // paths under content/anim/ without ".json"
    std::string clip;                // the default clip (name or path); empty: the first of clips
    bool playAutomatically = true;   // play the default clip before the first frame

    bool Play();
    bool Play(std::string_view name);
    bool IsPlaying() const { return m_Playing; }
    bool IsPlaying(std::string_view name) const;
    // Stops (the pose stays) and rewinds.
    void Stop();
    // Back to the start of the clip in hand (the playing one, else the last played, else the default).
    void Rewind();
    // Writes the pose of the clip in hand at its time now, playing or not.
    void Sample();
    int GetClipCount() const;
    // Seconds into the clip in hand.
    double Time() const { return m_Time; }

    void OnStart() override;
    void Advance(float dt) override;

private:
    bool EnsureLoaded();
    int FindClip(std::string_view name) const;
    int DefaultClip() const;
    void ApplyPose();

    std::vector<std::shared_ptr<const AnimationClip>> m_Clips;
    std::vector<std::string> m_Paths;  // of m_Clips, as read (clips may change later)
    std::unique_ptr<PoseBinding> m_Binding;
    bool m_Loaded = false;
    bool m_Broken = false;
    bool m_Playing = false;
    int m_Current = -1;
    double m_Time = 0.0;
};
