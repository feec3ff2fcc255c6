#pragma once
// Something worn on the head, made from a template: hats in the Hat slot
// and glasses (the same kind, in the Glasses slot, at the glasses point).
//
// Putting it on copies `m_Hat` under the attachment point at local position
// (0, 0, 0) and then, for the Hat slot, shows the model's "Hair2" (the hair
// a hat covering the head would poke through, found below the attachment
// point's parent) exactly when `m_RemoveHair2` is false. Taking it off
// destroys the attachment point's first child and leaves "Hair2" as it is:
// a head whose hat hid it stays that way until a hat that shows it is put
// on, or the model is made again.
//
// Glasses leave "Hair2" alone: they cover no hair, and putting them on under
// a hat that hides it must not make the hair poke through the hat.
#include "game/player/EffectData.h"
#include "game/ui/ShopItemParameter.h"

class HatItemParameter : public ShopItemParameter {
public:
    // The object template worn: {"template": "Items/Cap"} for a template
    // file, or an object as scene files write one.
    ObjectTemplate m_Hat;
    bool m_RemoveHair2 = false;

    void ApplyToModel(GameObject* model, Transform* parent) const override;
    void RemoveFromModel(GameObject* model, Transform* parent) const override;

    const char* KindName() const override { return "HatItemParameter"; }
    bool ReadMember(const std::string& key, const Json& value) override;
    std::string Missing() const override;

    // The object named `name` below `root`: the direct path first, then the
    // first one found depth first, inactive ones included (a hidden Hair2).
    static Transform* FindBelow(Transform* root, const std::string& name);
};
