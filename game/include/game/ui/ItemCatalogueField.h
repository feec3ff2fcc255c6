#pragma once
// A component field that names an item catalogue ("Items"): read by loading
// that catalogue, written back as its name. For the sources that register
// such a field (they include Reflection.h and Json.h already).
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Json.h"
#include "engine/core/Reflection.h"
#include "game/ui/ShopItemList.h"

inline void ReadItemCatalogue(std::shared_ptr<const ShopItemList>& field, const Json& j) {
    if (j.is_null()) {
        field.reset();
        return;
    }
    if (!j.is_string()) throw LoadError("wrong type: expected the name of an item catalogue");
    try {
        field = ShopItemList::Load(j.get<std::string>());
    } catch (const nlohmann::json::exception&) {
        throw;
    } catch (const std::exception& e) {
        throw LoadError(e.what());
    }
}

inline Json WriteItemCatalogue(const std::shared_ptr<const ShopItemList>& field) {
    return field ? Json(field->Name()) : Json(nullptr);
}
