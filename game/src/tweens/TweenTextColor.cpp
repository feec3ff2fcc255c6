/*
 * Blends the colour of the Text and the Image on one object, either of which may be absent. Both
 * are looked up in OnCreate; Begin takes the colour now shown as the start, and OnUpdate writes
 * each blend to both.
 */
#include "game/tweens/TweenTextColor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

HH_COMPONENT_DERIVED(TweenTextColor, Tweener)
    .Field("from", &TweenTextColor::from)
    .Field("to", &TweenTextColor::to);

void TweenTextColor::OnCreate() {
    mText = gameObject()->GetComponent<Text>();
    mImage = gameObject()->GetComponent<Image>();
}

Color TweenTextColor::color() const {
    // The image is asked first, so where both exist a text of another colour takes on the image's
    // colour as the run starts.
    if (Image* image = mImage.Get()) return image->color;
    if (Text* text = mText.Get()) return text->color;
    return Color(0.0f, 0.0f, 0.0f, 1.0f);
}

void TweenTextColor::SetColor(const Color& c) {
    if (Text* text = mText.Get()) text->color = c;
    if (Image* image = mImage.Get()) image->color = c;
}

void TweenTextColor::OnUpdate(float factor, bool) {
    SetColor(factor >= 1.0f ? to : from * (1.0f - factor) + to * factor);
}

TweenTextColor* TweenTextColor::Begin(GameObject* go, float duration, const Color& color) {
    return Begin(go, 0.0f, duration, color, nullptr);
}

TweenTextColor* TweenTextColor::Begin(GameObject* go, float duration, const Color& color, Callback del) {
    auto* comp = Tweener::Begin<TweenTextColor>(go, duration);
    if (!comp) return nullptr;
    comp->from = comp->color();
    comp->to = color;
    if (duration <= 0.0f) {
        // The end colour is applied before `del` is called, so a callback that starts the next
        // step finds this one complete.
        comp->Sample(1.0f, true);
        comp->SetEnabled(false);
        // No run is left to call it later: a waiting step would never come.
        if (del) del();
        return comp;
    }
    comp->onFinished = std::move(del);
    return comp;
}

TweenTextColor* TweenTextColor::Begin(GameObject* go, float delay, float duration, const Color& color,
                                      Callback del) {
    auto* comp = Tweener::Begin<TweenTextColor>(go, duration);
    if (!comp) return nullptr;
    comp->from = comp->color();
    comp->to = color;
    comp->delay = delay;
    // A duration of 0 or less skips the delay as well: with a delay of 2 and a duration of 0, the
    // colour is set and `del` called before Begin returns.
    if (duration <= 0.0f) {
        comp->Sample(1.0f, true);
        comp->SetEnabled(false);
        if (del) del();
        return comp;
    }
    comp->onFinished = std::move(del);
    return comp;
}
