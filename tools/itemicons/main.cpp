// itemicons: draws the store's item icons from the items' own models, so an
// icon always shows the hat or glasses the hero wears. Each item of the
// catalogue is copied alone onto a small stage, framed from the front (a
// little from above and aside), drawn over black and over white to find its
// cover, shrunk, outlined, and written where its `m_Sprite` says.
//   itemicons [content folder] [--only NAME]... [--sheet FILE]
// Without a display it draws through Mesa's offscreen driver.
#include <SDL.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "IconPicture.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/StandardSystems.h"
#include "game/ui/HatItemParameter.h"
#include "game/ui/ModelBounds.h"
#include "game/ui/ShopItemList.h"

namespace {
constexpr float kFieldOfView = 20.0f;
constexpr float kFill = 0.86f;  // share of the picture the item spans
const Color kOutline{0.22f, 0.16f, 0.3f, 1.0f};

struct Angles {
    float yaw;    // degrees; 180 looks at the item's front
    float pitch;  // degrees down
};

// Hats are seen a little from above to show their tops; glasses nearly
// straight on, where their shape is.
Angles ViewOf(StoreCategory cat) { return cat == StoreCategory::Hat ? Angles{200, 20} : Angles{180, 4}; }

Json Stage() {
    return {
        {"objects",
         {{{"name", "Camera"},
           {"components", {{{"type", "Camera"}, {"fieldOfView", kFieldOfView}, {"nearClipPlane", 0.05}}}}},
          {{"name", "Sun"}, {"components", {{{"type", "Light"}, {"shadows", false}, {"intensity", 0.95}}}}},
          {{"name", "Environment"},
           {"components", {{{"type", "Environment"}, {"ambient", {0.56, 0.56, 0.62, 1}}}}}}}}};
}

// Area of the outline of the points seen along the view (a convex hull of
// their flat picture): how much of the item a view shows.
float SeenArea(const std::vector<Vec3>& points, const Angles& view) {
    const Quat rotation = math::Euler(Vec3(view.pitch, view.yaw, 0.0f));
    const Vec3 r = rotation * kRight, u = rotation * kUp;
    std::vector<Vec2> flat;
    for (const Vec3& p : points) flat.push_back(Vec2(glm::dot(p, r), glm::dot(p, u)));
    std::sort(flat.begin(), flat.end(),
              [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (flat.size() < 3) return 0.0f;
    auto cross = [](const Vec2& o, const Vec2& a, const Vec2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<Vec2> hull(flat.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < flat.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], flat[i]) <= 0.0f) --k;
        hull[k++] = flat[i];
    }
    for (size_t i = flat.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], flat[i - 1]) <= 0.0f) --k;
        hull[k++] = flat[i - 1];
    }
    float area = 0.0f;
    for (size_t i = 0; i + 1 < k; ++i) area += hull[i].x * hull[i + 1].y - hull[i + 1].x * hull[i].y;
    return std::fabs(area) * 0.5f;
}

// The category's view, unless the item is worn turned aside (a flower over
// an ear): then the front-ish view that shows clearly more of it.
Angles BestView(const std::vector<Vec3>& points, StoreCategory cat) {
    const Angles usual = ViewOf(cat);
    Angles best = usual;
    float bestArea = SeenArea(points, usual) * 1.3f;
    for (float yaw = 110.0f; yaw <= 250.0f; yaw += 5.0f) {
        const Angles view{yaw, usual.pitch};
        const float area = SeenArea(points, view);
        if (area > bestArea) best = view, bestArea = area;
    }
    return best;
}

// Places the camera so every drawn point of the item is in view, its
// picture centred and spanning kFill of the frame.
void Frame(Transform& camera, const std::vector<Vec3>& points, const Angles& view) {
    const Quat rotation = math::Euler(Vec3(view.pitch, view.yaw, 0.0f));
    const Vec3 f = rotation * kForward, r = rotation * kRight, u = rotation * kUp;
    Vec3 lo(1e9f), hi(-1e9f);
    for (const Vec3& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const Vec3 centre = (lo + hi) * 0.5f;
    const float k = std::tan(glm::radians(kFieldOfView * 0.5f)) * kFill;
    float sx = 0.0f, sy = 0.0f, d = 1.0f;
    for (int pass = 0; pass < 6; ++pass) {
        d = 0.0f;
        for (const Vec3& p : points) {
            const Vec3 q = p - centre;
            const float x = glm::dot(q, r) - sx, y = glm::dot(q, u) - sy, z = glm::dot(q, f);
            d = std::max(d, std::max(std::fabs(x), std::fabs(y)) / k - z);
        }
        // Centre the picture: shift sideways by the middle of what is seen.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const Vec3& p : points) {
            const Vec3 q = p - centre;
            const float z = glm::dot(q, f) + d;
            const float x = (glm::dot(q, r) - sx) / z, y = (glm::dot(q, u) - sy) / z;
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
            maxY = std::max(maxY, y);
        }
        sx += (minX + maxX) * 0.5f * d;
        sy += (minY + maxY) * 0.5f * d;
    }
    camera.SetPositionAndRotation(centre - f * d + r * sx + u * sy, rotation);
}

bool Capture(Engine& engine, Environment& environment, const Color& sky, ImageData& out) {
    environment.settings.skyTop = environment.settings.skyHorizon = environment.settings.skyBottom = sky;
    auto* renderer = engine.GetSystem<RenderSystem>();
    return renderer && renderer->Capture(out);
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"itemicons: draws the store's item icons from the items' models"};
    std::string contentDir = Assets::DefaultContentDir(), sheetPath, catalogueName = "Items";
    std::vector<std::string> only;
    int size = 256, factor = 4;
    cli.add_option("content", contentDir, "The content folder (icons go where each item's m_Sprite says)");
    cli.add_option("--catalogue", catalogueName, "The item catalogue (content/data/<name>.json)");
    cli.add_option("--only", only, "Draw only the items of these names");
    cli.add_option("--size", size, "Icon size in pixels")->check(CLI::Range(32, 1024));
    cli.add_option("--supersample", factor, "Drawn this many times larger, then shrunk")
        ->check(CLI::Range(1, 8));
    cli.add_option("--sheet", sheetPath, "Also write all icons side by side into this PNG, for looking at");
    CLI11_PARSE(cli, argc, argv);
    std::atexit(SDL_Quit);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    contentDir = std::filesystem::absolute(contentDir).string();

    char dataTemplate[] = "/tmp/itemicons-XXXXXX";
    if (!mkdtemp(dataTemplate)) {
        std::cerr << "itemicons: no temporary folder for the engine's settings\n";
        return 1;
    }
    const std::string dataDir = dataTemplate;
    int status = 0;
    {
        StandardConfig systems;
        systems.headless = false;
        systems.width = systems.height = size * factor;
        systems.vsync = false;
        systems.title = "itemicons";
        EngineConfig config;
        config.systems = StandardSystems(systems);
        config.headless = false;
        config.contentDir = contentDir;
        config.dataDir = dataDir;
        Engine engine(config);
        auto* renderer = engine.GetSystem<RenderSystem>();
        if (!renderer || !renderer->HasWindow()) {
            std::cerr << "itemicons: no OpenGL drawing here (Mesa's offscreen driver is needed)\n";
            status = 1;
        }

        std::shared_ptr<ShopItemList> catalogue;
        if (status == 0) {
            try {
                catalogue = ShopItemList::Load(catalogueName);
            } catch (const std::exception& e) {
                std::cerr << "itemicons: " << e.what() << "\n";
                status = 1;
            }
        }
        engine.RegisterScene("IconStage", Stage());
        if (status == 0 && !engine.LoadSceneNow("IconStage")) status = 1;

        std::vector<ImageData> icons;
        for (int id = 0; status == 0 && id < catalogue->Count(); ++id) {
            const auto* item = dynamic_cast<const HatItemParameter*>(catalogue->GetItem(id));
            if (!item) continue;  // clothes have no model of their own to show
            if (!only.empty() && std::find(only.begin(), only.end(), item->name) == only.end()) continue;
            if (item->m_Sprite.empty()) {
                std::cerr << "itemicons: the " << item->name << " has no m_Sprite to write its icon to\n";
                status = 1;
                break;
            }
            GameObject* model = engine.InstantiateJson(*item->m_Hat.m_Description, item->m_Hat.m_Source);
            if (!model) {
                status = 1;
                break;
            }
            engine.Tick(1.0f / 60.0f);
            auto& camera = FindGameObject("Camera")->transform;
            const std::vector<Vec3> points = ModelBounds::Points(model);
            const Angles view = BestView(points, item->m_Category);
            Frame(camera, points, view);
            // The light comes from over the viewer's left shoulder.
            FindGameObject("Sun")->transform.SetRotation(
                math::Euler(Vec3(view.pitch + 30.0f, view.yaw + 35.0f, 0.0f)));
            auto* environment = FindGameObject("Environment")->GetComponent<Environment>();
            ImageData black, white;
            if (!Capture(engine, *environment, Color(0, 0, 0, 1), black) ||
                !Capture(engine, *environment, Color(1, 1, 1, 1), white) || black.width != size * factor) {
                std::cerr << "itemicons: the " << item->name << " could not be drawn\n";
                status = 1;
                break;
            }
            itemicons::Icon icon = itemicons::Separate(black, white, factor);
            itemicons::Outline(icon, size / 48.0f, kOutline);
            const std::string path = contentDir + "/" + item->m_Sprite;
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            if (!icon.picture.WritePng(path)) {
                std::cerr << "itemicons: " << path << " could not be written\n";
                status = 1;
                break;
            }
            std::cout << item->m_Sprite << "\n";
            icons.push_back(std::move(icon.picture));
            engine.Destroy(model);
            engine.Tick(1.0f / 60.0f);
        }
        if (status == 0 && !sheetPath.empty() &&
            !itemicons::Sheet(icons, 7, Color(0.98f, 0.93f, 0.8f, 1.0f)).WritePng(sheetPath)) {
            std::cerr << "itemicons: " << sheetPath << " could not be written\n";
            status = 1;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    return status;
}
