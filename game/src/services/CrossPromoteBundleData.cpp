/*
 * Gathers what a promotion shows: a link and app name read from the CrossPromo data on
 * construction, and a background, an icon and a video clip taken from an asset bundle by Resolve.
 * The asset names must be set before Resolve runs. A piece that cannot be loaded is left null
 * while the others are still tried.
 */
#include "game/services/CrossPromoteBundleData.h"

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/render/TextureStore.h"
#include "engine/services/AssetBundle.h"
#include "engine/services/VideoPlayer.h"

HH_COMPONENT(CrossPromoteBundleData)
    .Field("m_Ad", &CrossPromoteBundleData::m_AdAsset)
    .Field("m_Background", &CrossPromoteBundleData::m_BackgroundAsset)
    .Field("m_Icon", &CrossPromoteBundleData::m_IconAsset)
    .Field("m_Link", &CrossPromoteBundleData::m_Link)
    .Field("m_AppName", &CrossPromoteBundleData::m_AppName);

CrossPromoteBundleData::CrossPromoteBundleData() {
    std::string error;
    if (const Json* s = Assets::LoadData("CrossPromo", error); s && s->is_object()) {
        m_Link = s->value("link", "");
        m_AppName = s->value("appName", "");
    }
}

void CrossPromoteBundleData::Resolve(const AssetBundle& bundle, const std::string& keyPrefix) {
    auto texture = [&](const std::string& name) -> std::shared_ptr<const BundleTexture> {
        if (name.empty()) return nullptr;
        ImageData image;
        std::string error;
        if (!bundle.LoadImage(name, image, error)) {
            Log::Warning("Cross-promotion bundle: " + error, this);
            return nullptr;
        }
        auto t = std::make_shared<BundleTexture>();
        // With the prefix "bundle/promo/" and the name "icon", the key is "bundle/promo/icon".
        // Width and height are copied before the image is moved into the store.
        t->key = keyPrefix + name;
        t->width = image.width;
        t->height = image.height;
        TextureStore::Register(t->key, std::move(image));
        return t;
    };
    m_Background = texture(m_BackgroundAsset);
    m_Icon = texture(m_IconAsset);
    m_Ad = nullptr;
    // An unnamed ad is left null without a warning; a named one that the bundle lacks is logged
    // below.
    if (const auto* bytes = m_AdAsset.empty() ? nullptr : bundle.Bytes(m_AdAsset)) {
        auto clip = std::make_shared<VideoClip>();
        clip->name = m_AdAsset;
        // The clip gets its own copy of the bytes, so it does not lean on the bundle's buffer.
        clip->data = std::make_shared<const std::vector<std::uint8_t>>(*bytes);
        m_Ad = clip;
    } else if (!m_AdAsset.empty()) {
        Log::Warning("Cross-promotion bundle: the bundle has no asset " + m_AdAsset, this);
    }
}
