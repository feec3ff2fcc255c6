#pragma once
// A timeline bound to the objects of a scene: the tracks' objects and
// components resolved once, the continuous tracks sampled at a time, and the
// moments (keys, signals, parent changes) in the order they happen.
// Handles are weak: an object destroyed later is passed by, not touched.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

class Animation;
class AudioClip;
class AudioSource;
class Animator;
class Component;
class GameObject;
class Timeline;
class Transform;
struct FieldInfo;
struct TypeInfo;
struct OperationInfo;

class TimelineBinding {
public:
    // Resolves every track from the director's object (paths from its
    // scene's roots, then from the other loaded scenes). Problems are added
    // to problems, each naming its field; true when there were none.
    bool Bind(const Timeline& timeline, GameObject& director, std::vector<std::string>& problems);

    // Forgets what was sampled, for a play from the start.
    void Restart();
    // Writes the continuous tracks for time t (see Timeline.h).
    void Sample(double t);

    std::size_t MomentCount() const { return m_Moments.size(); }
    double MomentTime(std::size_t i) const { return m_Moments[i].time; }
    void Fire(std::size_t i, const Object* context);

private:
    enum class Kind : std::uint8_t { Animator, Audio, Parent, Field, Signal };
    struct Moment {
        double time;
        Kind kind;
        std::size_t track;
        std::size_t key;
        std::size_t order = 0;  // when it was added: breaks ties
    };
    struct TransformTarget {
        Ref<Transform> target;
        std::size_t track;
    };
    struct ActivationTarget {
        Ref<GameObject> target;
        std::size_t track;
        int last = -1;  // the state it last wrote: -1 none yet, 0 off, 1 on
    };
    struct AnimatorTarget {
        Ref<Animator> animator;
        Ref<Animation> legacy;
        std::vector<int> floatIds;  // per float curve
        std::vector<int> keyIds;    // per key: parameter index (-1 for states and clips)
    };
    struct AudioTarget {
        Ref<AudioSource> source;
        std::vector<std::shared_ptr<const AudioClip>> clips;  // per key; null: the source's own
    };
    struct ParentTarget {
        Ref<Transform> target;
        std::vector<Ref<Transform>> parents;  // per key; null: the scene root
    };
    struct FieldTarget {
        Ref<Component> component;
        std::vector<const FieldInfo*> fields;  // per key
    };
    struct SignalTarget {
        Ref<Component> receiver;
        std::vector<const OperationInfo*> operations;  // per signal
        std::vector<Ref<GameObject>> arguments;        // per signal
        bool warned = false;
    };

    GameObject* FindObject(const std::string& path) const;
    // The object's component of a registered type (or one derived from it).
    static Component* ComponentOf(const GameObject& go, const TypeInfo& type);
    GameObject* Require(const std::string& path, const std::string& where,
                        std::vector<std::string>& problems) const;
    static bool Written(double previous, double t, float start, float end);

    const Timeline* m_Timeline = nullptr;
    const GameObject* m_Director = nullptr;
    std::vector<TransformTarget> m_Transforms;
    std::vector<ActivationTarget> m_Activations;
    std::vector<AnimatorTarget> m_Animators;
    std::vector<AudioTarget> m_Audio;
    std::vector<ParentTarget> m_Parents;
    std::vector<FieldTarget> m_Fields;
    std::vector<SignalTarget> m_Signals;
    std::vector<Moment> m_Moments;
    double m_LastSample = -1.0;  // below any time: nothing sampled yet
};
