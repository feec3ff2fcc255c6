#pragma once
// What the cross-promotion bundle's template carries: the promotional video,
// the end card's background and the promoted game's icon (named assets of
// the bundle), its store link and its display name. The link and name start
// from the settings (content/data/CrossPromo.json); the template's values
// replace them.
#include <memory>
#include <string>

#include "engine/core/Component.h"

class AssetBundle;
struct VideoClip;

// A picture of the bundle, registered with the texture store under `key`.
struct BundleTexture {
    std::string key;
    int width = 0;
    int height = 0;
};

class CrossPromoteBundleData : public Component {
public:
    CrossPromoteBundleData();

    std::shared_ptr<const VideoClip> m_Ad;
    std::shared_ptr<const BundleTexture> m_Background;
    std::shared_ptr<const BundleTexture> m_Icon;
    std::string m_Link;  // ends in a query: further parameters join with "&"
    std::string m_AppName;

    // The assets' names in the bundle, as the template gives them.
    std::string m_AdAsset, m_BackgroundAsset, m_IconAsset;

    // Takes the named assets from the bundle; one that is missing or cannot
    // be read stays none (logged).
    void Resolve(const AssetBundle& bundle, const std::string& keyPrefix);
};
