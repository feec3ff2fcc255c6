/*
 * Plays a full-screen promotion out of an asset bundle: a video first, then an image panel with
 * its buttons. LoadAsset makes the template and resolves its media, SetFinishAction stores the two
 * ways out, and InitVideo fills the widgets and starts the player. From there the player's events
 * and the buttons drive the state, and each way of closing goes through CompleteDialogClose before
 * one callback is run. m_Running tells whether the player's events still matter.
 */
#include "game/services/CrossPromoteBundleVideo.h"

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Singleton.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/services/AssetBundle.h"
#include "engine/services/CardButton.h"
#include "engine/services/ServicesSystem.h"
#include "engine/services/UrlOpener.h"
#include "engine/services/VideoPlayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/services/CrossPromoteBundleData.h"

HH_COMPONENT(CrossPromoteBundleVideo)
    .Field("m_Player", &CrossPromoteBundleVideo::m_Player)
    .Field("m_Background", &CrossPromoteBundleVideo::m_Background)
    .Field("m_Icon", &CrossPromoteBundleVideo::m_Icon)
    .Field("m_AppName", &CrossPromoteBundleVideo::m_AppName)
    .Field("m_Camera", &CrossPromoteBundleVideo::m_Camera)
    .Field("m_ImagePanel", &CrossPromoteBundleVideo::m_ImagePanel)
    .Field("m_VideoPanel", &CrossPromoteBundleVideo::m_VideoPanel)
    .Field("m_CloseButton", &CrossPromoteBundleVideo::m_CloseButton)
    .Field("m_StoreButton", &CrossPromoteBundleVideo::m_StoreButton)
    .Field("m_SkipButton", &CrossPromoteBundleVideo::m_SkipButton)
    .Field("m_StreamingAssets", &CrossPromoteBundleVideo::m_StreamingAssets);

CrossPromoteBundleVideo* CrossPromoteBundleVideo::GetInstance() { return GetInstanceOf(m_Instance); }

void CrossPromoteBundleVideo::OnCreate() { DontDestroyOnLoad(gameObject()); }

void CrossPromoteBundleVideo::OnStart() {
    if (GameObject* v = m_VideoPanel.Get()) v->SetActive(false);
    if (GameObject* i = m_ImagePanel.Get()) i->SetActive(false);
    BindButtons();
}

// Called from both OnStart and InitVideo, so the buttons work whichever comes first; m_Bound keeps
// the second call from doing it again. The handlers hold a Ref, not a bare this, and do nothing
// once the component is gone.
void CrossPromoteBundleVideo::BindButtons() {
    if (m_Bound) return;
    m_Bound = true;
    Ref<CrossPromoteBundleVideo> self(this);
    if (CardButton* b = m_CloseButton.Get())
        b->onClick = [self] {
            if (auto* p = self.Get()) p->OnButtonCloseAd();
        };
    if (CardButton* b = m_StoreButton.Get())
        b->onClick = [self] {
            if (auto* p = self.Get()) p->OnButtonOpenStore();
        };
    if (CardButton* b = m_SkipButton.Get())
        b->onClick = [self] {
            if (auto* p = self.Get()) p->OnButtonSkipVideo();
        };
}

// The bundle file and the template inside it share one name.
bool CrossPromoteBundleVideo::LoadAd() { return LoadAsset(kBundleName, kBundleName); }

// Returns true at once when a template is already held, whatever names are passed. Otherwise it
// reads the bundle, makes the template under this object and resolves its media. True means that
// the template exists, not that its media loaded: IsAllLoaded tells that.
bool CrossPromoteBundleVideo::LoadAsset(const std::string& bundleName, const std::string& assetName) {
    if (m_Data) return true;
    // A bundle that could not be read stays unread for the run: it ships
    // with the app and will not mend itself.
    if (!m_LoadFailed) {
        std::string error;
        // A folder that starts with a slash is taken as an absolute path; anything else, the empty
        // string included, goes through Assets::Path.
        std::string folder = !m_StreamingAssets.empty() && m_StreamingAssets[0] == '/'
                                 ? m_StreamingAssets
                                 : Assets::Path(m_StreamingAssets);
        std::shared_ptr<AssetBundle> bundle = AssetBundle::LoadFromFile(folder + "/" + bundleName, error);
        std::unique_ptr<Json> asset;
        if (bundle) asset = bundle->LoadJson(assetName, error);
        GameObject* go = nullptr;
        if (asset) {
            go = Engine::Get().InstantiateJson(*asset, bundleName + "/" + assetName, &transform());
            if (!go) error = "the template " + assetName + " cannot be made";
        }
        CrossPromoteBundleData* data = go ? go->GetComponent<CrossPromoteBundleData>() : nullptr;
        // A template without the data component is of no use here, so the object just made is
        // destroyed instead of being left under this one.
        if (go && !data) {
            error = "the template " + assetName + " has no CrossPromoteBundleData";
            Destroy(go);
        }
        if (data) {
            go->SetActive(false);
            // The template only carries data, so it is kept inactive. Resolve needs the bundle, so
            // it runs before the pointer is moved into m_Bundle.
            data->Resolve(*bundle, "bundle/" + bundleName + "/");
            m_Bundle = std::move(bundle);
            m_Data = data;
            Log::Info(data->m_Link, this);
            return true;
        }
        // The flag is not kept per name: after one failure, later calls skip the loading and go
        // straight to the return of false.
        m_LoadFailed = true;
        Log::Warning("Cross-promotion bundle " + bundleName + ": " + error, this);
    }
    Log::Info(" no asset", this);
    return false;
}

// Resolve leaves a missing piece null, so the template alone is not enough: background, icon and
// clip must all be there.
bool CrossPromoteBundleVideo::IsAllLoaded() const {
    const CrossPromoteBundleData* d = m_Data.Get();
    return d && d->m_Background && d->m_Icon && d->m_Ad;
}

// Set these before InitVideo, which may run the failed action before it returns. Both callbacks
// are replaced together, so an empty argument clears the earlier one.
void CrossPromoteBundleVideo::SetFinishAction(Callback completed, Callback failed) {
    m_CompleteAction = std::move(completed);
    m_FailedAction = std::move(failed);
}

// Looks only at the direct children of the video panel, and changes those named "Video" that carry
// a VideoPlayer.
void CrossPromoteBundleVideo::SetCamera(Camera* cam) {
    GameObject* panel = m_VideoPanel.Get();
    if (!panel) return;
    for (Transform* child : panel->transform.children())
        if (child->gameObject()->name == "Video")
            if (auto* player = child->gameObject()->GetComponent<VideoPlayer>()) player->targetCamera = cam;
}

// The member is emptied before the call, so the callback runs once and may store a new action in
// the same member without having it wiped afterwards.
void CrossPromoteBundleVideo::RunOnce(Callback& action) {
    if (!action) return;
    Callback run = std::move(action);
    action = nullptr;
    run();
}

void CrossPromoteBundleVideo::InitVideo() {
    CrossPromoteBundleData* data = m_Data.Get();
    VideoPlayer* player = m_Player.Get();
    // Nothing has been shown or changed yet at this point, so the failed action can run without
    // CompleteDialogClose. Past this check data is not null, since IsAllLoaded has tested it.
    if (!IsAllLoaded() || !player) {
        Log::Warning("The promotion cannot start: its bundle or its player is missing", this);
        RunOnce(m_FailedAction);
        return;
    }
    BindButtons();
    m_Running = true;
    if (Camera* cam = m_Camera.Get()) cam->gameObject()->SetActive(true);
    // Sprites are set by texture key, the same one under which Resolve registered the pixels.
    if (Image* bg = m_Background.Get()) bg->sprite = data->m_Background->key;
    if (Image* icon = m_Icon.Get()) icon->sprite = data->m_Icon->key;
    if (Text* name = m_AppName.Get()) name->text = data->m_AppName;
    player->clip = data->m_Ad;
    // Listeners are added once for a given player. Without this test a second showing would add
    // another pair, and each event would be handled twice.
    if (m_Listening != player) {
        Ref<CrossPromoteBundleVideo> self(this);
        player->loopPointReached.AddListener([self](VideoPlayer& p) {
            if (auto* c = self.Get(); c && c->m_Running) c->OnVideoComplete(p);
        });
        player->errorReceived.AddListener([self](VideoPlayer& p, const std::string& message) {
            if (auto* c = self.Get(); c && c->m_Running) c->OnVideoError(p, message);
        });
        m_Listening = player;
    }
    if (GameObject* panel = m_VideoPanel.Get()) panel->SetActive(true);
    // The screen is kept awake while the promotion is up; CompleteDialogClose hands this back to
    // the system setting.
    Screen::SetSleepTimeout(Screen::kNeverSleep);
    player->Play();
}

// The end of the video does not end the promotion: the image panel takes over, m_Running stays
// true, and the callbacks wait for a button.
void CrossPromoteBundleVideo::OnVideoComplete(VideoPlayer&) {
    if (GameObject* v = m_VideoPanel.Get()) v->SetActive(false);
    if (GameObject* i = m_ImagePanel.Get()) i->SetActive(true);
}

void CrossPromoteBundleVideo::OnVideoError(VideoPlayer&, const std::string& message) {
    Log::Warning("The promotion's video failed: " + message, this);
    // Closing comes before the callback here and in the button handlers, so whatever the callback
    // opens is not torn down by this close.
    CompleteDialogClose();
    RunOnce(m_FailedAction);
}

void CrossPromoteBundleVideo::OnButtonCloseAd() {
    CompleteDialogClose();
    RunOnce(m_CompleteAction);
}

// Opening the store also counts as completing: the promotion closes and the complete action runs
// even when no link could be opened.
void CrossPromoteBundleVideo::OnButtonOpenStore() {
    if (CrossPromoteBundleData* data = m_Data.Get()) {
        if (ServicesSystem* services = ServicesSystem::Current())
            services->Urls().Open(data->m_Link + kReferrer);
        else
            Log::Warning("No link opener runs; the store page is not opened", this);
    }
    OnButtonCloseAd();
}

// A skip reports through the failed action, so the caller cannot tell it from a video error.
void CrossPromoteBundleVideo::OnButtonSkipVideo() {
    CompleteDialogClose();
    RunOnce(m_FailedAction);
}

void CrossPromoteBundleVideo::CompleteDialogClose() {
    // Cleared before Stop, so an event the player raises while stopping is ignored by the
    // listeners.
    m_Running = false;
    // The player gives back what it found first; then the system's setting.
    if (VideoPlayer* player = m_Player.Get()) player->Stop();
    Screen::SetSleepTimeout(Screen::kSystemSetting);
    if (GameObject* v = m_VideoPanel.Get()) v->SetActive(false);
    if (GameObject* i = m_ImagePanel.Get()) i->SetActive(false);
    if (Camera* cam = m_Camera.Get()) cam->gameObject()->SetActive(false);
}
