/*
 * Fades a full cover image to black or to clear and then runs a callback. Both directions go
 * through Cover, which switches the image on first, and TweenTextColor does the timed change.
 */
#include "game/flow/Fader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Singleton.h"
#include "game/tweens/TweenTextColor.h"

HH_COMPONENT(Fader).Field("m_Image", &Fader::m_Image);

namespace {
const Color kOpaque{0.0f, 0.0f, 0.0f, 1.0f};
const Color kClear{0.0f, 0.0f, 0.0f, 0.0f};
}  // namespace

Fader* Fader::GetInstance() { return GetInstanceOf(m_Instance); }

void Fader::OnStart() { FadeOut(kFirstFadeDelay, nullptr); }

GameObject* Fader::Cover(const Callback& actionAfter) {
    GameObject* cover = m_Image.Get();
    if (cover) {
        cover->SetActive(true);
        return cover;
    }
    // A scene without a cover is a building fault; the step after the fade
    // still has to happen, or the game would wait for it for ever.
    Log::Error("Fader has no cover image (m_Image)", this);
    if (actionAfter) actionAfter();
    return nullptr;
}

void Fader::FadeIn(Callback actionAfter) {
    GameObject* cover = Cover(actionAfter);
    if (!cover) return;
    TweenTextColor::Begin(cover, 0.0f, kFadeDuration, kOpaque, std::move(actionAfter));
}

void Fader::FadeOut(float delay, Callback actionAfter) {
    // Cover only borrows the callback and runs it itself when there is no image, so returning
    // below loses nothing.
    GameObject* cover = Cover(actionAfter);
    if (!cover) return;
    // The cover may be destroyed during the fade; the callback still runs then.
    Ref<GameObject> coverRef = cover;
    TweenTextColor::Begin(cover, delay, kFadeDuration, kClear,
                          [coverRef, actionAfter = std::move(actionAfter)] {
                              // Hidden before the callback runs: a callback that starts a new
                              // FadeIn switches the cover on again, and hiding it afterwards would
                              // undo that.
                              if (GameObject* c = coverRef.Get()) c->SetActive(false);
                              if (actionAfter) actionAfter();
                          });
}
