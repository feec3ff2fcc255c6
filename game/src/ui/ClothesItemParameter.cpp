/*
 * Dresses a character model by giving its body renderer the item's material, and reads that
 * material from the item's JSON data. ReadMember has to fill ClothesMaterial before ApplyToModel
 * hands it on; a model without a body renderer is left as it is, with a warning.
 */
#include "game/ui/ClothesItemParameter.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/render/MeshRenderer.h"
#include "game/ui/HatItemParameter.h"

MeshRenderer* ClothesItemParameter::BodyRenderer(GameObject* model) {
    if (!model) return nullptr;
    Transform* body = model->transform.Find("Model/Body");
    if (!body) body = HatItemParameter::FindBelow(model->transform.Find("Model"), "Body");
    return body ? body->gameObject()->GetComponent<MeshRenderer>() : nullptr;
}

void ClothesItemParameter::ApplyToModel(GameObject* model, Transform*) const {
    MeshRenderer* body = BodyRenderer(model);
    if (!body) {
        Log::Warning("The " + name + " finds no body renderer at \"Model/Body\" to dress", model);
        return;
    }
    body->material = ClothesMaterial;
}

bool ClothesItemParameter::ReadMember(const std::string& key, const Json& value) {
    if (key != "ClothesMaterial") return ShopItemParameter::ReadMember(key, value);
    if (!value.is_object())
        throw std::runtime_error("must be a material: {\"color\": [r, g, b, a], \"texture\": ..., ...}");
    // Filled apart and assigned only once every member has been read, so an error partway leaves
    // ClothesMaterial unchanged. Members the data does not name keep the values of a new Material.
    Material m;
    for (auto& [member, v] : value.items()) {
        // A name that starts with an underscore is skipped, so a note in the data is not refused
        // as an unknown member.
        if (!member.empty() && member[0] == '_') continue;
        try {
            if (member == "color") {
                reflect::Read(v, m.color);
            } else if (member == "texture") {
                reflect::Read(v, m.texture);
            } else if (member == "textureScale") {
                reflect::Read(v, m.textureScale);
            } else if (member == "textureOffset") {
                reflect::Read(v, m.textureOffset);
            } else if (member == "castShadows") {
                reflect::Read(v, m.castShadows);
            } else if (member == "unlit") {
                reflect::Read(v, m.unlit);
            } else {
                // Thrown inside the try, so the handler below puts the member's name in front of
                // this message as well.
                throw std::runtime_error(
                    "unknown member (color, texture, textureScale, textureOffset, "
                    "castShadows, unlit)");
            }
        } catch (const std::exception& e) {
            throw std::runtime_error("\"" + member + "\": " + e.what());
        }
    }
    ClothesMaterial = m;
    return true;
}
