#pragma once
// One entry of the item catalogue (ShopItemList): the slot it is worn in,
// its icon in the store and in the new-item notice, and its price; the kinds
// below it say what putting it on does to a character model. The base does
// nothing to a model.
#include <string>

#include "engine/core/JsonFwd.h"
#include "engine/core/Math.h"
#include "game/progress/LevelData.h"

class GameObject;
class Transform;

class ShopItemParameter {
public:
    virtual ~ShopItemParameter() = default;

    std::string name;  // for log lines; the catalogue file gives it
    StoreCategory m_Category = StoreCategory::Hat;
    std::string m_Sprite;               // the icon: a picture's content path; empty for none
    Vec2 m_SpritePosition{0.0f, 0.0f};  // anchored position of the icon in its store button
    Vec2 m_SpriteSize{1.0f, 1.0f};      // scale of the icon in its store button
    int m_Price = 0;                    // coins

    // `model` is the character object, `parent` the attachment point of the
    // item's slot.
    virtual void ApplyToModel(GameObject* model, Transform* parent) const;
    virtual void RemoveFromModel(GameObject* model, Transform* parent) const;

    // The catalogue file's type name of the kind.
    virtual const char* KindName() const { return "ShopItemParameter"; }
    // Reads one member of a catalogue entry. False when the key is none of
    // this kind's; throws std::runtime_error saying what is wrong with the
    // value (the catalogue adds file, entry and key).
    virtual bool ReadMember(const std::string& key, const Json& value);
    // What the entry lacks once all its members are read; empty when whole.
    virtual std::string Missing() const { return {}; }
};
