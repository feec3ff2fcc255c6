#include "engine/render/TextureStore.h"

#include <filesystem>
#include <optional>

#include "engine/core/Log.h"

namespace {
struct Store {
    std::string baseDir;
    std::map<std::string, std::optional<ImageData>> images;  // nullopt: failed once, not retried
};
Store& GetStore() {
    static Store store;
    return store;
}
}  // namespace

void TextureStore::SetBaseDir(const std::string& dir) { GetStore().baseDir = dir; }

const ImageData* TextureStore::Get(const std::string& key) {
    Store& s = GetStore();
    auto it = s.images.find(key);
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
    return it->second ? &*it->second : nullptr;
}

void TextureStore::Register(const std::string& key, ImageData image) { GetStore().images[key] = std::move(image); }

void TextureStore::Clear() { GetStore().images.clear(); }
