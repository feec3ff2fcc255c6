/*
 * Reads the members that all shop items share, such as name, category, icon and price. ReadMember
 * returns false for a key it does not know and throws for a bad value, without naming the item or
 * key, which ShopItemList adds. Kinds with members of their own handle those first and pass the
 * rest here.
 */
#include "game/ui/ShopItemParameter.h"

#include <stdexcept>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Reflection.h"

// A plain item has nothing to wear, so putting it on and taking it off leave the model alone.
void ShopItemParameter::ApplyToModel(GameObject*, Transform*) const {}
void ShopItemParameter::RemoveFromModel(GameObject*, Transform*) const {}

bool ShopItemParameter::ReadMember(const std::string& key, const Json& value) {
    if (key == "name") {
        if (!value.is_string()) throw std::runtime_error("must be a text");
        name = value.get<std::string>();
    } else if (key == "m_Category") {
        // A slot may be written as text or number: "Glasses" and 1 mean the same.
        if (value == "Hat" || value == 0) {
            m_Category = StoreCategory::Hat;
        } else if (value == "Glasses" || value == 1) {
            m_Category = StoreCategory::Glasses;
        } else {
            throw std::runtime_error(DescribeJson(value) + " is not a slot (Hat, Glasses, or 0 and 1)");
        }
    } else if (key == "m_Sprite") {
        // Null clears the icon, as an empty text does; any other path must lie inside the content
        // folder.
        if (value.is_null()) {
            m_Sprite.clear();
            return true;
        }
        if (!value.is_string()) throw std::runtime_error("must be a picture's content path or null");
        std::string path = value.get<std::string>();
        if (!path.empty() && !AssetStore::IsContentName(path))
            throw std::runtime_error("\"" + path + "\" is not a path inside the content folder");
        m_Sprite = path;
    } else if (key == "m_SpritePosition") {
        reflect::Read(value, m_SpritePosition);
    } else if (key == "m_SpriteSize") {
        reflect::Read(value, m_SpriteSize);
    } else if (key == "m_Price") {
        // A negative price would pay the buyer.
        if (!IsInt32(value) || value.get<long long>() < 0)
            throw std::runtime_error("must be a whole number of coins, 0 or more (got " +
                                     DescribeJson(value) + ")");
        // The range check above comes first, so this conversion cannot cut off a larger number.
        m_Price = value.get<int>();
    } else {
        return false;
    }
    return true;
}
