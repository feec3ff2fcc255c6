/*
 * Builds the item catalogue from JSON and answers questions about items by id, where an id is the
 * item's position in m_Items. Load fetches a named data file, lets FromJson check and convert it,
 * and caches the result; the lookups then work on the finished list. Mistakes in the data throw
 * with the exact place, while a lookup with an unknown id logs a warning or returns null. The list
 * owns its items, so the pointers it hands out last only as long as it does.
 */
#include "game/ui/ShopItemList.h"

#include <stdexcept>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "game/ui/ClothesItemParameter.h"
#include "game/ui/HatItemParameter.h"

namespace {
// The type text selects the class, and with it which members ReadMember accepts. A new kind must
// be added here and in the two error texts of FromJson.
std::unique_ptr<ShopItemParameter> MakeKind(const std::string& type) {
    if (type == "HatItemParameter") return std::make_unique<HatItemParameter>();
    if (type == "ClothesItemParameter") return std::make_unique<ClothesItemParameter>();
    if (type == "ShopItemParameter") return std::make_unique<ShopItemParameter>();
    return nullptr;
}
}  // namespace

// The silent lookup, for callers that handle null themselves; the getters below go through
// Checked, which logs.
const ShopItemParameter* ShopItemList::GetItem(int id) const {
    if (id < 0 || id >= Count()) return nullptr;
    return m_Items[static_cast<std::size_t>(id)].get();
}

const ShopItemParameter* ShopItemList::Checked(int id) const {
    const ShopItemParameter* item = GetItem(id);
    if (!item)
        Log::Warning("Item " + std::to_string(id) + " is not in the item catalogue \"" + m_Name + "\" (" +
                     IdRange() + ")");
    return item;
}

std::string ShopItemList::IdRange() const {
    // Three items give "ids 0 to 2"; the empty case is apart because it would read "ids 0 to -1".
    return m_Items.empty() ? "no items" : "ids 0 to " + std::to_string(Count() - 1);
}

int ShopItemList::GetItemPrice(int id) const {
    const ShopItemParameter* item = Checked(id);
    // An unknown id costs 0, the same as a free item, so a caller that must tell them apart should
    // use GetItem.
    return item ? item->m_Price : 0;
}

std::string ShopItemList::GetItemSprite(int id) const {
    const ShopItemParameter* item = Checked(id);
    return item ? item->m_Sprite : std::string();
}

StoreCategory ShopItemList::GetItemCategory(int id) const {
    const ShopItemParameter* item = Checked(id);
    // An unknown id falls back to Hat, so the category alone does not prove that the item exists.
    return item ? item->m_Category : StoreCategory::Hat;
}

// Throws on the first mistake and returns only a complete catalogue, never one with items left
// out, which would shift the ids after them.
std::shared_ptr<ShopItemList> ShopItemList::FromJson(const Json& data, const std::string& source) {
    if (!data.is_object() || !data.contains("m_Items") || !data["m_Items"].is_array())
        throw std::runtime_error(source + ": an item catalogue needs an \"m_Items\" array");
    // Keys starting with an underscore are allowed as notes: rfind with position 0 matches only at
    // the very start. Other unknown keys are refused, so a misspelt one is noticed.
    for (auto& [key, value] : data.items())
        if (key != "m_Items" && key.rfind('_', 0) != 0)
            throw std::runtime_error(source + ": unknown key \"" + key + "\"");
    const Json& list = data["m_Items"];
    // Ids index the saved progress's item slots: an item past them could be
    // bought but never kept.
    if (list.size() > static_cast<std::size_t>(kMaxItems))
        throw std::runtime_error(source + ": " + std::to_string(list.size()) +
                                 " items, but the saved progress keeps " + std::to_string(kMaxItems) +
                                 " (item ids 0 to " + std::to_string(kMaxItems - 1) + ")");
    auto catalogue = std::make_shared<ShopItemList>();
    catalogue->m_Name = source;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& e = list[i];
        // Grows into a prefix such as data/shop.json: m_Items[2] "Cap", which starts the later
        // errors about this item.
        std::string where = source + ": m_Items[" + std::to_string(i) + "]";
        if (!e.is_object()) throw std::runtime_error(where + " must be an object");
        if (auto n = e.find("name"); n != e.end() && n->is_string())
            where += " \"" + n->get<std::string>() + "\"";
        auto t = e.find("type");
        if (t == e.end() || !t->is_string())
            throw std::runtime_error(where +
                                     ": \"type\" (HatItemParameter, ClothesItemParameter or "
                                     "ShopItemParameter) is missing");
        std::unique_ptr<ShopItemParameter> item = MakeKind(t->get<std::string>());
        if (!item)
            throw std::runtime_error(where + ": \"type\" \"" + t->get<std::string>() +
                                     "\" is not a kind of item (HatItemParameter, ClothesItemParameter or "
                                     "ShopItemParameter)");
        // ReadMember knows only what is wrong with a value, so its exception is caught and thrown
        // again with the item and key in front. The unknown-member error is thrown outside the
        // try, so it does not get that prefix twice.
        auto read = [&](const std::string& key, const Json& value) {
            bool known = false;
            try {
                known = item->ReadMember(key, value);
            } catch (const std::exception& ex) {
                throw std::runtime_error(where + ": \"" + key + "\" " + ex.what());
            }
            if (!known)
                throw std::runtime_error(where + ": unknown member \"" + key + "\" for a " +
                                         item->KindName());
        };
        // The name first, so what is read after it can use it.
        if (auto n = e.find("name"); n != e.end()) read("name", *n);
        // Type was used to choose the class and name has been read already, so both are skipped
        // here.
        for (auto& [key, value] : e.items())
            if (key != "type" && key != "name" && key.rfind('_', 0) != 0) read(key, value);
        // Asked only after all members are read, since the keys may come in any order.
        if (std::string missing = item->Missing(); !missing.empty())
            throw std::runtime_error(where + ": " + missing + " is missing");
        catalogue->m_Items.push_back(std::move(item));
    }
    return catalogue;
}

std::shared_ptr<ShopItemList> ShopItemList::Load(const std::string& name) {
    // The content folder is part of the key, so the same name under another folder is loaded
    // afresh.
    const std::string key = Assets::ContentDir() + "|" + name;
    auto& loaded = m_Loaded.Get();
    if (auto it = loaded.find(key); it != loaded.end()) return it->second;
    std::string error;
    const Json* data = Assets::LoadData(name, error);
    if (!data) throw std::runtime_error(error);
    // Errors thrown while parsing name the file path; afterwards the catalogue goes by its short
    // name.
    auto catalogue = FromJson(*data, "data/" + name + ".json");
    catalogue->m_Name = name;
    // A missing icon only warns, because the item can still be bought and worn without it.
    for (const auto& item : catalogue->m_Items)
        if (!item->m_Sprite.empty() && !Assets::Exists(item->m_Sprite))
            Log::Warning("The icon \"" + item->m_Sprite + "\" of the " + item->name + " in data/" + name +
                         ".json is not there; the item shows without one");
    // Stored only once everything has succeeded, so a failed load leaves no entry and the next
    // call tries again.
    loaded[key] = catalogue;
    return catalogue;
}
