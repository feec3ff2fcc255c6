#pragma once
// The objects and properties a set of clips drives below one animated
// object, resolved once (paths to transforms and renderers), and the pose
// being mixed from weighted clips each frame. Every buffer is sized when
// bound, so mixing and writing a pose allocates nothing.
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Object.h"

class MeshRenderer;
class Transform;

class PoseBinding {
public:
    // Resolves every curve of the clips from root. Curves whose object (or,
    // for colours, whose renderer) is missing are left out; each such path
    // is listed in missing once.
    void Bind(Transform& root, const std::vector<const AnimationClip*>& clips,
              std::vector<std::string>& missing);
    bool Bound() const { return m_Bound; }
    std::size_t ChannelCount() const { return m_Channels.size(); }

    // Mixing one pose: Begin, then weighted clips (and the snapshot), then Apply.
    void Begin();
    // clip is its index in the list given to Bind; time is in the clip (see AnimationClip::LocalTime).
    void AddClip(int clip, float time, float weight);
    void AddSnapshot(float weight);
    // Writes the mixed pose. With writeRest, whatever share of the weight
    // no clip gave a channel goes to its rest value (the pose it had when
    // bound), so a property stops being animated by going back to rest;
    // without, channels no clip sampled are left as they are.
    void Apply(bool writeRest);
    // Keeps the pose as it is now, to fade out of (an interrupted fade).
    void TakeSnapshot();

private:
    struct Target {
        Ref<Transform> transform;
        Ref<MeshRenderer> renderer;
    };
    struct Channel {
        AnimatedProperty property;
        int target;
        int offset;  // into the value buffers
    };
    static int Width(AnimatedProperty p) {
        return p == AnimatedProperty::Rotation ? 4 : PropertyDimension(p);
    }
    bool Read(const Channel& c, float* out) const;
    void Write(const Channel& c, const float* value);
    void Accumulate(const Channel& c, int index, const float* value, float weight);

    bool m_Bound = false;
    std::vector<Target> m_Targets;
    std::vector<Channel> m_Channels;
    std::vector<std::vector<int>> m_CurveChannel;  // per clip, per curve: channel or -1
    std::vector<float> m_Rest, m_Acc, m_Snapshot;  // Width() floats per channel
    std::vector<float> m_Weight;                   // per channel
    std::vector<const AnimationClip*> m_Clips;
};
