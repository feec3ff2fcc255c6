#pragma once
// Pictures by key for the backends: files under the content folder (loaded
// on first use) and pictures made in memory (the font atlas). Built in:
// "builtin:circle", a white disc with a soft edge (stick and button faces).
#include <cstdint>
#include <map>
#include <string>

#include "engine/render/ImageData.h"

class TextureStore {
public:
    static void SetBaseDir(const std::string& dir);
    // The picture for a key, or null (logged once) when the file is missing
    // or broken.
    static const ImageData* Get(const std::string& key);
    // Registering a key again replaces its picture (a video's frames): its
    // revision grows, and backends that keep a copy upload it again.
    static void Register(const std::string& key, ImageData image);
    static std::uint64_t Revision(const std::string& key);
    static void Clear();
};
