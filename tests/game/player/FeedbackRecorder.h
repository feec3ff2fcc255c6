#pragma once
// Watches a running scene, frame by frame, for what the player's feedback
// leaves in it: the sound player's one-shot objects (an AudioSource with a
// clip) and the particle manager's effect objects (named after their
// templates). It reads the scene, never the feedback components.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/particles/ParticleSystem.h"

struct SeenObject {
    std::string what;          // clip name of a sound, object name of an effect
    long long frame = 0;       // the frame it was first seen after
    double fixedTime = 0.0;    // game time of the last physics step of that frame
    long long goneFrame = -1;  // the frame after which it was gone
    float volume = 0.0f;       // sounds
    Vec3 position{0.0f};       // world position when first seen
    Ref<GameObject> object;
    Ref<Transform> parent;
};

class FeedbackRecorder {
public:
    static bool IsEffectName(const std::string& n) {
        return n == "HitGround" || n == "Sparks" || n == "StunnedStars" || n == "JumpCircle" ||
               n == "JumpTrail";
    }

    // After every frame.
    void Scan() {
        const long long frame = Time::frameCount();
        for (auto* list : {&sounds, &effects})
            for (SeenObject& s : *list)
                if (s.goneFrame < 0 && !s.object) s.goneFrame = frame;
        for (AudioSource* a : FindObjectsOfType<AudioSource>()) {
            if (!a->clip() || Known(sounds, a->gameObject())) continue;
            SeenObject s = Seen(a->gameObject(), a->clip()->Name(), frame);
            s.volume = a->volume;
            sounds.push_back(s);
        }
        for (ParticleSystem* p : FindObjectsOfType<ParticleSystem>()) {
            GameObject* go = p->gameObject();
            if (!IsEffectName(go->name) || Known(effects, go)) continue;
            effects.push_back(Seen(go, go->name, frame));
        }
    }

    // Sounds whose clip name starts with `prefix` ("P_Step" finds every step clip).
    std::vector<SeenObject> Sounds(const std::string& prefix) const { return Matching(sounds, prefix); }
    std::vector<SeenObject> Effects(const std::string& name) const { return Matching(effects, name); }
    int AliveNow(const std::string& prefix) const {
        int n = 0;
        for (const SeenObject& s : Matching(sounds, prefix)) n += s.object ? 1 : 0;
        return n;
    }

    std::vector<SeenObject> sounds, effects;

private:
    static bool Known(const std::vector<SeenObject>& list, GameObject* go) {
        return std::any_of(list.begin(), list.end(),
                           [go](const SeenObject& s) { return s.object.Get() == go; });
    }
    static SeenObject Seen(GameObject* go, const std::string& what, long long frame) {
        SeenObject s;
        s.what = what;
        s.frame = frame;
        s.fixedTime = Time::fixedTime();
        s.position = go->transform.position();
        s.object = go;
        s.parent = go->transform.parent();
        return s;
    }
    static std::vector<SeenObject> Matching(const std::vector<SeenObject>& list, const std::string& prefix) {
        std::vector<SeenObject> out;
        for (const SeenObject& s : list)
            if (s.what.rfind(prefix, 0) == 0) out.push_back(s);
        return out;
    }
};
