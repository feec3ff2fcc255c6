#pragma once
// Our own promotion of another game, shown when no rewarded advertisement is
// ready: it loads the bundle "ph_crosspromo" from the streaming-assets
// folder once a run, plays its video full-screen, then shows an end card
// with the game's picture, icon and name, a store button and a close button.
// Closing the end card or opening the store counts as watching to the end.
// The video panel has a close button too: closing there ends the promotion
// without the reward, as closing an advertisement early does.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

class AssetBundle;
class Camera;
class CardButton;
class CrossPromoteBundleData;
class GameObject;
class Image;
class Text;
class VideoPlayer;

class CrossPromoteBundleVideo : public Component {
public:
    static inline Ref<CrossPromoteBundleVideo> m_Instance;
    static CrossPromoteBundleVideo* GetInstance();

    static constexpr const char* kBundleName = "ph_crosspromo";
    static constexpr const char* kReferrer =
        "&referrer=utm_source%3DQuendrel%26utm_campaign%3DCrossPromoteVideo";

    Ref<VideoPlayer> m_Player;
    Ref<Image> m_Background;
    Ref<Image> m_Icon;
    Ref<Text> m_AppName;
    Ref<Camera> m_Camera;
    Ref<GameObject> m_ImagePanel;
    Ref<GameObject> m_VideoPanel;
    Ref<CardButton> m_CloseButton;  // on the end card
    Ref<CardButton> m_StoreButton;  // on the end card
    Ref<CardButton> m_SkipButton;   // on the video panel
    Ref<CrossPromoteBundleData> m_Data;
    Callback m_CompleteAction;
    Callback m_FailedAction;
    // The streaming-assets folder, under the content folder (or a full path).
    std::string m_StreamingAssets = "StreamingAssets";

    void OnCreate() override;
    void OnStart() override;

    bool LoadAd();
    bool LoadAsset(const std::string& bundleName, const std::string& assetName);
    bool IsAllLoaded() const;
    void SetFinishAction(Callback completed, Callback failed);
    void SetCamera(Camera* cam);
    void InitVideo();
    void OnVideoComplete(VideoPlayer& source);
    void OnVideoError(VideoPlayer& source, const std::string& message);
    void OnButtonCloseAd();
    void OnButtonOpenStore();
    void OnButtonSkipVideo();
    void CompleteDialogClose();

    // From InitVideo until the promotion is closed.
    bool IsRunning() const { return m_Running; }

private:
    void BindButtons();
    void RunOnce(Callback& action);

    std::shared_ptr<AssetBundle> m_Bundle;  // kept loaded for the run
    bool m_LoadFailed = false;
    bool m_Running = false;
    bool m_Bound = false;
    VideoPlayer* m_Listening = nullptr;
};
