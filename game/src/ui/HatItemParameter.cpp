/*
 * Reads a worn item from catalogue JSON and puts it on or takes it off a model. ReadMember turns
 * m_Hat into an object description plus a source text, ApplyToModel instantiates that description
 * under the attachment point, and RemoveFromModel destroys a child found there. No handle to the
 * created copy is kept, so removal relies on the attachment point holding nothing but worn items.
 */
#include "game/ui/HatItemParameter.h"

#include <functional>
#include <memory>
#include <stdexcept>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

void HatItemParameter::ApplyToModel(GameObject* model, Transform* parent) const {
    if (!parent) {
        Log::Warning("The " + name + " has no attachment point to go on", model);
        return;
    }
    // An item without a description changes nothing, not even the hair.
    if (!m_Hat) return;
    GameObject* copy = Engine::Get().InstantiateJson(*m_Hat.m_Description, m_Hat.m_Source, parent);
    // Not made (the engine has logged why): the model is not wearing it, so
    // its hair stays as it was too.
    if (!copy) return;
    // Puts the copy exactly on the attachment point, whatever position its description gave.
    copy->transform.SetLocalPosition(Vec3(0.0f));
    // Glasses stop here, so only hats decide whether the hair shows.
    if (m_Category != StoreCategory::Hat) return;
    // The search starts at the parent of the attachment point, so the hair may sit beside the
    // hat's slot or deeper in that branch.
    if (Transform* head = parent->parent())
        if (Transform* hair = FindBelow(head, "Hair2")) hair->gameObject()->SetActive(!m_RemoveHair2);
}

void HatItemParameter::RemoveFromModel(GameObject*, Transform* parent) const {
    if (!parent) return;
    // The first child still there: one taken off earlier in this frame is
    // only gone at the frame's end, and must not be taken off twice while
    // the one put on after it stays.
    for (Transform* child : parent->children()) {
        if (child->gameObject()->IsDestroying()) continue;
        Engine::Get().Destroy(child->gameObject());
        return;
    }
}

// Asks root's own Find first, then walks depth first: a child's whole branch is searched before
// its next sibling. With several objects of that name, the first met in this order wins; null
// means none.
Transform* HatItemParameter::FindBelow(Transform* root, const std::string& name) {
    if (!root) return nullptr;
    if (Transform* direct = root->Find(name)) return direct;
    std::function<Transform*(Transform*)> search = [&](Transform* t) -> Transform* {
        for (Transform* child : t->children()) {
            if (child->gameObject()->name == name) return child;
            if (Transform* found = search(child)) return found;
        }
        return nullptr;
    };
    return search(root);
}

bool HatItemParameter::ReadMember(const std::string& key, const Json& value) {
    if (key == "m_Hat") {
        if (value.is_string()) {
            // A path "hats/Cap" is checked as "templates/hats/Cap.json", while the description
            // keeps the bare "hats/Cap".
            const std::string path = value.get<std::string>();
            const std::string file = "templates/" + path + ".json";
            if (path.empty() || !AssetStore::IsContentName(file))
                throw std::runtime_error("\"" + path +
                                         "\" is not a template's path inside the content folder");
            std::string error;
            // The loaded content is not used here; loading it makes an unreadable template fail
            // while the catalogue is read, not when the item is put on.
            if (!Assets::LoadJson(file, error))
                throw std::runtime_error("the template cannot be read: " + error);
            m_Hat.m_Description = std::make_shared<const Json>(Json{{"template", path}});
            m_Hat.m_Source = file;
        } else if (value.is_object()) {
            m_Hat.m_Description = std::make_shared<const Json>(value);
            // Uses the item's name, which ShopItemList reads before the other members; without one
            // the text says "hat".
            m_Hat.m_Source = "the " + (name.empty() ? std::string("hat") : name) + "'s own object";
        } else {
            throw std::runtime_error("must be a template's path or an object description");
        }
    } else if (key == "m_RemoveHair2") {
        if (!value.is_boolean()) throw std::runtime_error("must be true or false");
        m_RemoveHair2 = value.get<bool>();
    } else {
        // Keys that are not special to worn items go to the base class, whose false marks them as
        // unknown.
        return ShopItemParameter::ReadMember(key, value);
    }
    return true;
}

std::string HatItemParameter::Missing() const { return m_Hat ? std::string() : "\"m_Hat\" (what is worn)"; }
