/*
 * Blends a list of images to one colour together. Begin takes the start colour from the first
 * image alone, so images of other colours take on that one as the run starts; empty slots are
 * passed over.
 */
#include "game/tweens/TweenUIArrayColor.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"

HH_COMPONENT_DERIVED(TweenUIArrayColor, Tweener)
    .Field("from", &TweenUIArrayColor::from)
    .Field("to", &TweenUIArrayColor::to)
    .Field("mImage", &TweenUIArrayColor::mImage);

Color TweenUIArrayColor::color() const {
    // Later slots are not tried: if the first is empty, the start is opaque black.
    if (!mImage.empty())
        if (Image* first = mImage.front().Get()) return first->color;
    return Color(0.0f, 0.0f, 0.0f, 1.0f);
}

void TweenUIArrayColor::SetColor(const Color& c) {
    for (const Ref<Image>& slot : mImage)
        if (Image* image = slot.Get()) image->color = c;
}

void TweenUIArrayColor::OnUpdate(float factor, bool) {
    SetColor(factor >= 1.0f ? to : from * (1.0f - factor) + to * factor);
}

TweenUIArrayColor* TweenUIArrayColor::Begin(GameObject* go, float duration, const Color& color) {
    auto* comp = Tweener::Begin<TweenUIArrayColor>(go, duration);
    if (!comp) return nullptr;
    comp->from = comp->color();
    comp->to = color;
    if (duration <= 0.0f) {
        comp->Sample(1.0f, true);
        comp->SetEnabled(false);
    }
    return comp;
}
