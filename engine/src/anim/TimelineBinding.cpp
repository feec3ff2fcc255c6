/*
 * Ties a Timeline to the live objects it names and plays it on them. Bind looks everything up
 * once, gathers the problems it meets and sorts the momentary keys by time into m_Moments. Then
 * Sample writes curves and activation spans for a given time, and Fire carries out one moment by
 * its index in that list. Restart belongs before a new run, because Sample decides what to write
 * from the time of the sample before. Use Sample and Fire only after Bind returned true, and keep
 * the timeline alive as long as the binding.
 */
#include "TimelineBinding.h"

#include <algorithm>
#include <cstdio>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Timeline.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace {
// Two decimals for the log: 1.5 becomes "1.50 s". snprintf cuts a longer text to fit the buffer.
std::string Seconds(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f s", t);
    return buf;
}

// Names a type for Bind's messages. The default branch stands for triggers and also makes sure
// that something is returned.
const char* TypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        default:
            return "trigger";
    }
}

// A key may name a clip by its entry in the component's list or by the clip's own name. The entry
// is compared first, which spares loading a clip that already matches; a clip that yields null is
// passed over.
bool HasLegacyClip(const Animation& a, const std::string& name) {
    for (const std::string& path : a.clips) {
        if (path == name) return true;
        if (auto clip = AnimationLibrary::Clip(path, &a); clip && clip->name == name) return true;
    }
    return false;
}
}  // namespace

// Needs m_Director, which is set only while Bind runs, so it must not be called afterwards.
GameObject* TimelineBinding::FindObject(const std::string& path) const {
    // Its own scene first: another loaded scene may have an object of the
    // same name (a surviving manager, an overlay).
    if (Scene* own = m_Director->scene())
        if (GameObject* go = own->Find(path)) return go;
    return FindGameObject(path);
}

// Accepts types derived from the one asked for and returns the first match in component order,
// passing over components that are being destroyed. The pointer is not owned.
Component* TimelineBinding::ComponentOf(const GameObject& go, const TypeInfo& type) {
    for (const auto& c : go.components())
        if (!c->IsDestroying() && c->Type() && c->Type()->IsA(&type)) return c.get();
    return nullptr;
}

// Records a missing object and returns null, leaving it to the caller to go on. That way one Bind
// reports the problems of many tracks together.
GameObject* TimelineBinding::Require(const std::string& path, const std::string& where,
                                     std::vector<std::string>& problems) const {
    GameObject* go = FindObject(path);
    if (!go) problems.push_back(where + ": no object at '" + path + "'");
    return go;
}

// Appends to the target lists without emptying them, so it expects a fresh binding. The problems
// list may already hold entries: the result is true if this call added none. After false, lists
// may have gaps and null entries, which Sample and Fire do not check for.
bool TimelineBinding::Bind(const Timeline& tl, GameObject& director, std::vector<std::string>& problems) {
    m_Timeline = &tl;
    m_Director = &director;
    const std::size_t before = problems.size();

    for (std::size_t i = 0; i < tl.transforms.size(); ++i) {
        const auto& track = tl.transforms[i];
        // Transform and activation targets carry their track's index, as a track without an object
        // adds no target.
        if (GameObject* go = Require(track.path, track.where + ".path", problems))
            m_Transforms.push_back({&go->transform, i});
    }
    for (std::size_t i = 0; i < tl.activations.size(); ++i) {
        const auto& track = tl.activations[i];
        if (GameObject* go = Require(track.path, track.where + ".path", problems))
            m_Activations.push_back({go, i});
    }

    for (std::size_t i = 0; i < tl.animators.size(); ++i) {
        const auto& track = tl.animators[i];
        AnimatorTarget target;
        GameObject* go = Require(track.path, track.where + ".path", problems);
        // Skipping a track shifts the ones after it, and animator, audio and parent targets are
        // matched to their tracks by position. That does no harm, because Require has recorded a
        // problem and Bind will return false.
        if (!go) continue;
        Animator* animator = go->GetComponent<Animator>();
        Animation* legacy = go->GetComponent<Animation>();
        const AnimatorController* controller = nullptr;
        // Clip keys go to the Animation component, so a track with nothing else does not need an
        // Animator.
        bool needsAnimator = !track.floats.empty();
        for (const auto& k : track.keys)
            needsAnimator = needsAnimator || k.action != TimelineAnimatorAction::Clip;
        if (needsAnimator) {
            if (!animator) {
                problems.push_back(track.where + ".path: the object '" + track.path + "' has no Animator");
            } else if (!(controller = animator->Controller())) {
                problems.push_back(track.where + ".path: the Animator of '" + track.path +
                                   "' has no state machine that can be read ('" + animator->controller +
                                   "')");
            }
        }
        // Gives the parameter's id, or -1 after recording why not. Without a controller it stays
        // silent, since that problem is already recorded and would otherwise be repeated for each
        // key.
        auto parameter = [&](const std::string& name, const std::string& where,
                             std::initializer_list<AnimatorParameterType> types) {
            if (!controller) return -1;
            int id = controller->FindParameter(name);
            if (id < 0) {
                problems.push_back(where + ": " + controller->source + " has no parameter '" + name + "'");
                return -1;
            }
            AnimatorParameterType type = controller->parameters[id].type;
            if (std::find(types.begin(), types.end(), type) == types.end()) {
                problems.push_back(where + ": the parameter '" + name + "' is a " + TypeName(type) +
                                   ", which this key cannot set");
                return -1;
            }
            return id;
        };
        // One id per curve, failed ones included, so that floatIds[f] belongs to track.floats[f].
        // keyIds below follows the keys in the same way.
        for (const auto& f : track.floats)
            target.floatIds.push_back(
                parameter(f.parameter, f.where + ".parameter", {AnimatorParameterType::Float}));
        for (const auto& k : track.keys) {
            int id = -1;
            switch (k.action) {
                case TimelineAnimatorAction::Set:
                    // A whole number also fits a float parameter: a key with 3 can set either kind
                    // of number, while 2.5 on an int parameter is a problem.
                    if (k.isBool)
                        id = parameter(k.name, k.where + ".set", {AnimatorParameterType::Bool});
                    else if (k.isWhole)
                        id = parameter(k.name, k.where + ".set",
                                       {AnimatorParameterType::Float, AnimatorParameterType::Int});
                    else
                        id = parameter(k.name, k.where + ".set", {AnimatorParameterType::Float});
                    break;
                case TimelineAnimatorAction::Trigger:
                    id = parameter(k.name, k.where + ".trigger", {AnimatorParameterType::Trigger});
                    break;
                case TimelineAnimatorAction::Play:
                case TimelineAnimatorAction::CrossFade:
                    // Only checks that the state exists. The id stays -1, because Fire plays
                    // states by name.
                    if (controller && controller->FindState(k.name) < 0)
                        problems.push_back(
                            k.where + (k.action == TimelineAnimatorAction::Play ? ".play" : ".crossFade") +
                            ": " + controller->source + " has no state '" + k.name + "'");
                    break;
                case TimelineAnimatorAction::Clip:
                    if (!legacy)
                        problems.push_back(k.where + ".clip: the object '" + track.path +
                                           "' has no Animation");
                    else if (!HasLegacyClip(*legacy, k.name))
                        problems.push_back(k.where + ".clip: its Animation has no clip '" + k.name + "'");
                    break;
            }
            target.keyIds.push_back(id);
        }
        target.animator = animator;
        target.legacy = legacy;
        m_Animators.push_back(std::move(target));
        // Moments are added after the target, so size() - 1 is this track's place in m_Animators.
        // Fire uses that number both there and in the timeline's own list.
        for (std::size_t k = 0; k < track.keys.size(); ++k)
            m_Moments.push_back({track.keys[k].time, Kind::Animator, m_Animators.size() - 1, k});
    }

    for (std::size_t i = 0; i < tl.audio.size(); ++i) {
        const auto& track = tl.audio[i];
        GameObject* go = Require(track.path, track.where + ".path", problems);
        if (!go) continue;
        AudioTarget target;
        target.source = go->GetComponent<AudioSource>();
        if (!target.source)
            problems.push_back(track.where + ".path: the object '" + track.path + "' has no AudioSource");
        for (const auto& k : track.keys) {
            // Clips are loaded now, so a bad one is reported before playing starts and Fire has
            // them ready. A null entry is added for a key without a clip, which keeps the list in
            // step with the keys.
            std::shared_ptr<const AudioClip> clip;
            if (!k.clip.empty()) {
                try {
                    clip = AudioClipLibrary::LoadOrThrow(k.clip);
                } catch (const std::exception& e) {
                    problems.push_back(k.where + ".clip: " + e.what());
                }
            }
            target.clips.push_back(std::move(clip));
        }
        m_Audio.push_back(std::move(target));
        for (std::size_t k = 0; k < track.keys.size(); ++k)
            m_Moments.push_back({track.keys[k].time, Kind::Audio, m_Audio.size() - 1, k});
    }

    for (std::size_t i = 0; i < tl.parents.size(); ++i) {
        const auto& track = tl.parents[i];
        GameObject* go = Require(track.path, track.where + ".path", problems);
        if (!go) continue;
        ParentTarget target;
        target.target = &go->transform;
        for (const auto& k : track.keys) {
            Transform* parent = nullptr;
            if (!k.parent.empty()) {
                if (GameObject* p = Require(k.parent, k.where + ".parent", problems)) {
                    parent = &p->transform;
                    // An object cannot hang below itself. The tree may change while the timeline
                    // plays, so Fire tests this again.
                    if (parent->IsChildOf(&go->transform))
                        problems.push_back(k.where + ".parent: '" + k.parent + "' is '" + track.path +
                                           "' itself or lies inside it");
                }
            }
            // Null stands both for "detach" and for a parent that was not found; Fire tells them
            // apart by whether the key names one.
            target.parents.emplace_back(parent);
        }
        m_Parents.push_back(std::move(target));
        for (std::size_t k = 0; k < track.keys.size(); ++k)
            m_Moments.push_back({track.keys[k].time, Kind::Parent, m_Parents.size() - 1, k});
    }

    for (std::size_t i = 0; i < tl.fields.size(); ++i) {
        const auto& track = tl.fields[i];
        FieldTarget target;
        GameObject* go = Require(track.path, track.where + ".path", problems);
        const TypeInfo* type = ComponentRegistry::Find(track.component);
        Component* component = nullptr;
        // The type is looked up even when the object is missing, so both mistakes are reported in
        // one go.
        if (!type) {
            problems.push_back(track.where + ".component: unknown component type '" + track.component + "'");
        } else if (go && !(component = ComponentOf(*go, *type))) {
            problems.push_back(track.where + ".component: the object '" + track.path + "' has no " +
                               track.component);
        }
        for (const auto& k : track.keys) {
            // Asks the component's actual type, so a track that names a base type can still reach
            // fields of the derived one.
            const FieldInfo* field = component ? component->Type()->FindField(k.field) : nullptr;
            if (component && !field)
                problems.push_back(k.where + ".field: " + track.component + " has no field '" + k.field +
                                   "'");
            // A field that was not found goes in as null. Fire uses the entry without a test and
            // relies on Bind having returned true.
            target.fields.push_back(field);
        }
        target.component = component;
        m_Fields.push_back(std::move(target));
        for (std::size_t k = 0; k < track.keys.size(); ++k)
            m_Moments.push_back({track.keys[k].time, Kind::Field, m_Fields.size() - 1, k});
    }

    for (std::size_t i = 0; i < tl.signals.size(); ++i) {
        const auto& track = tl.signals[i];
        SignalTarget target;
        GameObject* go = Require(track.path, track.where + ".path", problems);
        const TypeInfo* type = ComponentRegistry::Find(track.component);
        Component* receiver = nullptr;
        if (!type) {
            problems.push_back(track.where + ".component: unknown component type '" + track.component + "'");
        } else if (go && !(receiver = ComponentOf(*go, *type))) {
            problems.push_back(track.where + ".component: the object '" + track.path + "' has no " +
                               track.component);
        }
        for (const auto& s : track.signals) {
            const OperationInfo* op = nullptr;
            if (receiver) {
                op = receiver->Type()->FindOperation(s.operation);
                if (!op)
                    problems.push_back(s.where + ".operation: " + track.component + " has no operation '" +
                                       s.operation + "'");
            }
            GameObject* argument = nullptr;
            if (!s.argument.empty()) {
                argument = Require(s.argument, s.where + ".argument", problems);
                // An argument given to an operation that takes none is a problem. The reverse is
                // allowed: an operation that takes an object may be left without one and is then
                // called with null.
                if (op && !op->takesObject)
                    problems.push_back(s.where + ".argument: " + track.component + "." + s.operation +
                                       " takes no object");
            }
            target.operations.push_back(op);
            target.arguments.emplace_back(argument);
        }
        target.receiver = receiver;
        m_Signals.push_back(std::move(target));
        for (std::size_t k = 0; k < track.signals.size(); ++k)
            m_Moments.push_back({track.signals[k].time, Kind::Signal, m_Signals.size() - 1, k});
    }

    // Ties keep the order they were added in: by kind (signals last), then
    // file order. (A plain sort on both keys: no temporary buffer.)
    for (std::size_t i = 0; i < m_Moments.size(); ++i) m_Moments[i].order = i;
    // Since order differs for each moment, no two compare as equal and the result does not depend
    // on how std::sort treats ties. An audio key and a signal both at 2 s fire in that order.
    std::sort(m_Moments.begin(), m_Moments.end(), [](const Moment& a, const Moment& b) {
        return a.time < b.time || (a.time == b.time && a.order < b.order);
    });
    // The director is needed only for looking up paths, so no pointer to it is kept beyond this
    // call.
    m_Director = nullptr;
    return problems.size() == before;
}

// Times in a timeline are never negative, so -1 lies before them all and each key and span counts
// as still ahead. Without this, a run that ended at 5 s would make a curve from 1 to 2 look long
// finished, and a first sample at 3 s would not write it.
void TimelineBinding::Restart() {
    m_LastSample = -1.0;
    for (auto& a : m_Activations) a.last = -1;
}

// Tells whether a curve from start to end is to be written at t. With keys from 1 to 2, samples at
// 1.9, 2.1 and 2.5 write, write and leave alone: at 2.1 the previous sample was still before the
// end, at 2.5 it was not. Before the start nothing is written, so outside its keys the property is
// free for others.
bool TimelineBinding::Written(double previous, double t, float start, float end) {
    if (t >= start && t <= end) return true;
    // Passed its end since the last sample: it lands on its last key.
    return t > end && previous < end;
}

// Expects times that move forward from one call to the next; to go back, call Restart first.
// Transforms are written before activations, so an object switched on here already has this
// sample's pose. Targets that are gone are skipped.
void TimelineBinding::Sample(double t) {
    const Timeline& tl = *m_Timeline;
    const double prev = m_LastSample;
    const float ft = static_cast<float>(t);
    for (const TransformTarget& target : m_Transforms) {
        Transform* tr = target.target.Get();
        if (!tr) continue;
        const TimelineTransformTrack& track = tl.transforms[target.track];
        float v[3];
        if (track.hasPosition && Written(prev, t, track.position.StartTime(), track.position.EndTime())) {
            track.position.Evaluate(ft, v);
            tr->SetLocalPosition(Vec3(v[0], v[1], v[2]));
        }
        if (track.hasRotation && Written(prev, t, track.rotation.StartTime(), track.rotation.EndTime())) {
            track.rotation.Evaluate(ft, v);
            // The curve blends three angles as plain numbers, and they become a rotation only
            // after that.
            tr->SetLocalRotation(math::Euler(Vec3(v[0], v[1], v[2])));
        }
        if (track.hasScale && Written(prev, t, track.scale.StartTime(), track.scale.EndTime())) {
            track.scale.Evaluate(ft, v);
            tr->SetLocalScale(Vec3(v[0], v[1], v[2]));
        }
    }
    for (ActivationTarget& target : m_Activations) {
        GameObject* go = target.target.Get();
        if (!go) continue;
        // Written at the first sample and whenever an edge was passed, so a
        // span skipped in one frame still leaves the object off, and
        // between edges others may switch the object.
        bool on = false;
        // A negative last means no sample since Restart, which forces the first write even if no
        // span begins or ends there.
        bool edge = target.last < 0;
        for (const TimelineSpan& s : tl.activations[target.track].spans) {
            const bool holds = s.end >= tl.duration;  // reaches the end: stays on
            on = on || (ft >= s.start && (ft < s.end || holds));
            // With a span from 1 to 2 in a timeline of 5 s, a step from 0.9 to 2.1 passes both
            // edges and switches the object off, while a step from 1.5 to 1.6 passes none and
            // leaves it alone. The end of a span that reaches the timeline's end is no edge, so
            // the object stays on.
            edge = edge || (prev < s.start && s.start <= ft) || (!holds && prev < s.end && s.end <= ft);
        }
        if (edge) {
            target.last = on ? 1 : 0;
            go->SetActive(on);
        }
    }
    for (std::size_t a = 0; a < m_Animators.size(); ++a) {
        Animator* animator = m_Animators[a].animator.Get();
        if (!animator) continue;
        // Matched by position, which holds because a Bind that returned true skipped no track.
        const TimelineAnimatorTrack& track = tl.animators[a];
        for (std::size_t f = 0; f < track.floats.size(); ++f) {
            const AnimationCurve& c = track.floats[f].curve;
            if (!Written(prev, t, c.StartTime(), c.EndTime())) continue;
            float v = 0.0f;
            c.Evaluate(ft, &v);
            animator->SetFloat(m_Animators[a].floatIds[f], v);
        }
    }
    m_LastSample = t;
}

// Carries out moment i of the sorted list, whatever the current time; choosing when is up to the
// caller. Targets are fetched again on each call, since they may have been destroyed after Bind.
// The context object only goes along with log messages.
void TimelineBinding::Fire(std::size_t i, const Object* context) {
    const Timeline& tl = *m_Timeline;
    const Moment& m = m_Moments[i];
    switch (m.kind) {
        case Kind::Animator: {
            const AnimatorTarget& target = m_Animators[m.track];
            const TimelineAnimatorKey& k = tl.animators[m.track].keys[m.key];
            Animator* animator = target.animator.Get();
            int id = target.keyIds[m.key];
            switch (k.action) {
                case TimelineAnimatorAction::Set:
                    if (!animator || id < 0) break;
                    if (k.isBool)
                        animator->SetBool(id, k.value != 0.0f);
                    else if (animator->Controller()->parameters[id].type == AnimatorParameterType::Int)
                        animator->SetInteger(k.name, static_cast<int>(k.value));
                    else
                        animator->SetFloat(id, k.value);
                    break;
                case TimelineAnimatorAction::Trigger:
                    if (animator) animator->SetTrigger(k.name);
                    break;
                case TimelineAnimatorAction::Play:
                    if (animator) animator->Play(k.name, k.value);
                    break;
                case TimelineAnimatorAction::CrossFade:
                    if (animator) animator->CrossFade(k.name, k.duration);
                    break;
                case TimelineAnimatorAction::Clip:
                    if (Animation* legacy = target.legacy.Get()) legacy->Play(k.name);
                    break;
            }
            break;
        }
        case Kind::Audio: {
            AudioTarget& target = m_Audio[m.track];
            AudioSource* source = target.source.Get();
            if (!source) break;
            const TimelineAudioKey& k = tl.audio[m.track].keys[m.key];
            // Clip and volume are set before Play, so that they already hold for the sound this
            // key starts. A null clip leaves the source's own.
            if (target.clips[m.key]) source->SetClip(target.clips[m.key]);
            if (k.volume >= 0.0f) source->volume = k.volume;
            source->Play();
            break;
        }
        case Kind::Parent: {
            ParentTarget& target = m_Parents[m.track];
            Transform* tr = target.target.Get();
            if (!tr) break;
            const TimelineParentKey& k = tl.parents[m.track].keys[m.key];
            Transform* parent = target.parents[m.key].Get();
            // A parent that was given but is gone since: leave the object be.
            if (!k.parent.empty() && !parent) break;
            // The tree may have changed since Bind looked, so a move that would now put the object
            // below itself is left out.
            if (parent && parent->IsChildOf(tr)) break;
            // Parent is null here only if the key asked for it, and that detaches the object.
            tr->SetParent(parent, k.keepWorldPose);
            break;
        }
        case Kind::Field: {
            FieldTarget& target = m_Fields[m.track];
            Component* component = target.component.Get();
            if (!component || component->IsDestroying()) break;
            const TimelineFieldKey& k = tl.fields[m.track].keys[m.key];
            // The value goes through the field's own reader, as from a scene
            // file; a path it names is looked up at once.
            LoadContext refs;
            try {
                // The reader leaves the paths it met in refs, and the loop resolves them right
                // after. An exception from either step becomes a warning, so one bad value does
                // not stop the rest of the timeline.
                target.fields[m.key]->read(*component, *k.value, refs);
                for (auto& ref : refs.m_Refs) {
                    GameObject* go = FindGameObject(ref.path);
                    if (!go) throw LoadError("no object at path '" + ref.path + "'");
                    ref.resolve(go);
                }
            } catch (const std::exception& e) {
                Log::Warning(tl.source + ": " + k.where + ".value: " + e.what(), context);
            }
            break;
        }
        case Kind::Signal: {
            SignalTarget& target = m_Signals[m.track];
            const TimelineSignalTrack& track = tl.signals[m.track];
            const TimelineSignal& s = track.signals[m.key];
            Component* receiver = target.receiver.Get();
            // Warns once per track, not once per signal. Restart does not clear the mark, so a
            // later run stays quiet about it too.
            if (!receiver || receiver->IsDestroying()) {
                if (!target.warned)
                    Log::Warning(tl.source + ": the receiver of " + track.where + " (" + track.component +
                                     " on '" + track.path + "') is gone; its signals are skipped",
                                 context);
                target.warned = true;
                break;
            }
            // Null if the signal names no object, and also if the named one is gone by now; the
            // operation is called in both cases.
            GameObject* argument = target.arguments[m.key].Get();
            // Logged before the call, so the line stands ahead of whatever the operation logs
            // itself.
            Log::Info(tl.source + ": signal " + s.operation +
                          (s.argument.empty() ? "" : "(" + s.argument + ")") + " at " + Seconds(s.time),
                      context);
            target.operations[m.key]->call(*receiver, argument);
            break;
        }
    }
}
