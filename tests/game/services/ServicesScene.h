#pragma once
// A small world for the services' tests: a headless engine with the
// game's systems, a level scene holding the long-lived managers (the ads
// manager, analytics, the cross-promotion from its template), and helpers
// that step frames while letting the SDK's thread catch up, press canvas
// buttons as a finger would, and read the analytics log.
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/HeadlessAdViewer.h"
#include "engine/services/ServicesSystem.h"
#include "engine/services/StandInAds.h"
#include "engine/ui/RectTransform.h"
#include "support/TestEngine.h"

namespace services_test {

inline Json Object(const std::string& name, const std::string& type, Json fields = Json::object()) {
    fields["type"] = type;
    return Json{{"name", name}, {"components", Json::array({fields})}};
}

// The managers of "Preloader" that the advertisement flow needs.
inline Json Managers(const std::string& streamingAssets = "StreamingAssets") {
    Json promo = {
        {"template", "CrossPromo"},
        {"name", "CrossPromoteBundleVideo"},
        {"components",
         Json::array({{{"type", "CrossPromoteBundleVideo"}, {"m_StreamingAssets", streamingAssets}}})}};
    return Json::array(
        {Object("AnalyticsManager", "AnalyticsManager"), Object("AdsManager", "AdsManager"), promo});
}

class World {
public:
    explicit World(AdFill fill = AdFill::Fill, const std::string& streamingAssets = "StreamingAssets",
                   const std::string& scene = "Level3") {
        AnalyticsSdk::Instance().Configure(DependencyStatus::Available, 0);
        Screen::SetSize(1280, 720);
        te->RegisterScene(scene, Json{{"objects", Managers(streamingAssets)}});
        services = ServicesSystem::Current();
        ads = services->AdsStandIn();
        ads->SetFill(fill);
        ok = te->LoadSceneNow(scene);
        Step(1);
        AnalyticsSdk::Instance().Join();
    }
    ~World() {
        AnalyticsSdk::Instance().Join();
        AnalyticsSdk::Instance().Configure(DependencyStatus::Available, 50);
        Screen::SetSleepTimeout(Screen::kSystemSetting);
    }
    HeadlessAdViewer& Viewer() { return static_cast<HeadlessAdViewer&>(ads->Presenter()); }

    // Frames, each followed by the SDK's thread raising what fell due, so the
    // next frame hands it to the main thread.
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            te.Frames(1);
            ads->WaitIdle();
        }
    }
    void Seconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }

    // A tap in the middle of a canvas object, as a finger gives it.
    bool Tap(GameObject* target) {
        if (!target || !target->activeInHierarchy()) return false;
        UiRect r = target->GetComponent<RectTransform>()->GetRect();
        float scale = Screen::height / RectTransform::kReferenceHeight;
        Vec2 px(r.Center().x * scale, Screen::height - r.Center().y * scale);
        Input::PushPointer({PointerEvent::Type::Down, 0, px});
        Step(1);
        Input::PushPointer({PointerEvent::Type::Up, 0, px});
        Step(1);
        return true;
    }

    // Event names in the analytics log, in order.
    std::vector<std::string> Events() const {
        AnalyticsSdk::Instance().Join();
        std::vector<std::string> out;
        std::ifstream in(Settings::DataDir() + "/analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            Json j = Json::parse(line);
            if (j["type"] == "event") out.push_back(j["name"]);
        }
        return out;
    }

    TestEngine te;
    ServicesSystem* services = nullptr;
    StandInAds* ads = nullptr;
    bool ok = false;
};

}  // namespace services_test
