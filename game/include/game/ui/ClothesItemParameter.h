#pragma once
// Clothes: putting them on gives the body's renderer ("Model/Body" below
// the model) the clothes' material; taking them off does what the base does,
// nothing, so the material stays.
#include "engine/render/Material.h"
#include "game/ui/ShopItemParameter.h"

class MeshRenderer;

class ClothesItemParameter : public ShopItemParameter {
public:
    Material ClothesMaterial;

    void ApplyToModel(GameObject* model, Transform* parent) const override;

    const char* KindName() const override { return "ClothesItemParameter"; }
    bool ReadMember(const std::string& key, const Json& value) override;

    // The renderer on "Model/Body" below `model`; for a model whose body sits
    // deeper in its rig (under hips that the animation moves), the first
    // "Body" below "Model". Null when there is none.
    static MeshRenderer* BodyRenderer(GameObject* model);
};
