/*
 * Builds the interface of the service cards in code: a canvas root first, then images, labels and
 * round buttons below it. The image, text and button helpers all go through AddRect, which creates
 * the child object in its parent's scene, so a parent must exist before its parts. What comes back
 * is a plain pointer, on which the caller sets further fields such as onClick.
 */
#include "engine/services/CardUi.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/services/CardButton.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace cardui {

GameObject* MakeCardCanvas(const std::string& name, int sortOrder) {
    Engine& engine = Engine::Get();
    GameObject* root = engine.CreateObject(name, nullptr, engine.PersistentScene());
    auto* rect = root->AddComponent<RectTransform>();
    // Anchors at 0 and 1 with no extra size stretch the root over the whole area.
    rect->anchorMin = Vec2(0.0f);
    rect->anchorMax = Vec2(1.0f);
    rect->sizeDelta = Vec2(0.0f);
    root->AddComponent<Canvas>()->sortOrder = sortOrder;
    return root;
}

GameObject* AddRect(GameObject* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax,
                    Vec2 position, Vec2 size) {
    GameObject* go = Engine::Get().CreateObject(name, &parent->transform, parent->scene());
    auto* rect = go->AddComponent<RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return go;
}

Image* AddImage(GameObject* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 position,
                Vec2 size, const Color& color, const std::string& sprite) {
    auto* image = AddRect(parent, name, anchorMin, anchorMax, position, size)->AddComponent<Image>();
    image->color = color;
    image->sprite = sprite;
    return image;
}

Text* AddText(GameObject* parent, const std::string& name, const std::string& text, float fontSize,
              const Color& color, Vec2 anchorMin, Vec2 anchorMax) {
    // With no size of its own the label fills the box between its anchors, so callers place text
    // by anchors alone.
    auto* label = AddRect(parent, name, anchorMin, anchorMax, Vec2(0.0f), Vec2(0.0f))->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->font = kBoldFont;
    return label;
}

CardButton* AddRoundButton(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 position,
                           float size, const Color& face, const std::string& symbol,
                           const Color& symbolColor) {
    // The rim is the button's own disc (it takes the touch); the face sits on it.
    Image* rim = AddImage(parent, name, anchor, anchor, position, Vec2(size), kInk, "builtin:circle");
    GameObject* go = rim->gameObject();
    // For a size of 160 the face is 137.6 across, which leaves a rim of 11.2 on each side.
    Image* inner =
        AddImage(go, "Face", Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(size * 0.86f), face, "builtin:circle");
    // The face lies over the rim and would catch the touch, but the CardButton is on the rim's
    // object.
    inner->raycastTarget = false;
    AddText(go, "Symbol", symbol, size * 0.62f, symbolColor);
    return go->AddComponent<CardButton>();
}

}  // namespace cardui
