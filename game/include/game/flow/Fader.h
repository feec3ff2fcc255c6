#pragma once
// Covers and uncovers the screen with a full-screen black image. A fade-in
// darkens the screen (the cover fades in); a fade-out shows the scene (the
// cover fades out, then is deactivated so it no longer blocks touches). The
// step that follows a fade is handed over as its finished callback; a fade
// replaced by another before it ends never calls its callback.
//
// Every scene carries one (content/templates/Fader.json) and opens black:
// it uncovers itself 1 s after its first frame, over 0.7 s.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

class GameObject;

class Fader : public Component {
public:
    static inline Ref<Fader> m_Instance;
    static constexpr float kFadeDuration = 0.7f;
    static constexpr float kFirstFadeDelay = 1.0f;

    Ref<GameObject> m_Image;  // the cover: an image with a TweenTextColor

    // The cached fader if alive, else the first one in the loaded scenes (it
    // does not register itself).
    static Fader* GetInstance();

    // To opaque black over 0.7 s, from the cover's current colour; the
    // cover stays active and opaque afterwards.
    void FadeIn(Callback actionAfter);
    void FadeIn() { FadeIn(nullptr); }
    // To transparent after `delay` seconds; at the end the cover is
    // deactivated, then `actionAfter` runs.
    void FadeOut(float delay, Callback actionAfter);
    void FadeOut(Callback actionAfter) { FadeOut(0.0f, std::move(actionAfter)); }
    void FadeOut() { FadeOut(0.0f, nullptr); }

    void OnStart() override;

private:
    GameObject* Cover(const Callback& actionAfter);
};
