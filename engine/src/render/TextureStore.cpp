/*
 * Keeps decoded images by key in one process-wide store. Get answers from the map and loads from
 * disk only on a miss, remembering failures as well. Register puts in or replaces an image under a
 * key, and Revision tells holders of an older copy that it was replaced.
 */
#include "engine/render/TextureStore.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "engine/core/Log.h"

namespace {
struct Store {
    std::string baseDir;
    std::map<std::string, std::optional<ImageData>> images;  // nullopt: failed once, not retried
    std::map<std::string, std::uint64_t> revisions;          // keys registered more than once
};
Store& GetStore() {
    static Store store;
    return store;
}

ImageData Circle(int size) {
    ImageData img;
    img.width = img.height = size;
    img.pixels.assign(static_cast<size_t>(size) * size * 4, 255);
    float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            // With size 256 the radius is 128, so a pixel centre 127.25 away gets 0.75 / 1.5 =
            // 0.5, stored as alpha 128.
            float a = std::clamp(r - d, 0.0f, 1.5f) / 1.5f;  // a pixel and a half of soft edge
            img.pixels[(static_cast<size_t>(y) * size + x) * 4 + 3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
        }
    return img;
}
}  // namespace

void TextureStore::SetBaseDir(const std::string& dir) { GetStore().baseDir = dir; }

const ImageData* TextureStore::Get(const std::string& key) {
    Store& s = GetStore();
    auto it = s.images.find(key);
    // Made on first use and only if the key is absent, so an image registered under this name
    // wins.
    if (it == s.images.end() && key == "builtin:circle") it = s.images.emplace(key, Circle(256)).first;
    if (it == s.images.end()) {
        std::filesystem::path path(key);
        if (path.is_relative() && !s.baseDir.empty()) path = std::filesystem::path(s.baseDir) / path;
        ImageData image;
        std::string error;
        if (image.Load(path.string(), &error)) {
            it = s.images.emplace(key, std::move(image)).first;
        } else {
            Log::Warning("Texture '" + key + "' could not be loaded from " + path.string() + ": " + error);
            it = s.images.emplace(key, std::nullopt).first;
        }
    }
    // Map nodes do not move, so the pointer survives later insertions, but not Clear.
    return it->second ? &*it->second : nullptr;
}

void TextureStore::Register(const std::string& key, ImageData image) {
    Store& s = GetStore();
    auto [it, added] = s.images.insert_or_assign(key, std::move(image));
    (void)it;
    // A key that was loaded from a file, or failed to load, counts as present too, so registering
    // over it raises the revision.
    if (!added) ++s.revisions[key];
}

std::uint64_t TextureStore::Revision(const std::string& key) {
    const Store& s = GetStore();
    auto it = s.revisions.find(key);
    return it == s.revisions.end() ? 0 : it->second;
}

// Failed keys are forgotten as well, so the next Get tries their files again.
void TextureStore::Clear() { GetStore().images.clear(); }
