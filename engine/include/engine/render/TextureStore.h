#pragma once
// Pictures by key for the backends: files under the content folder (loaded
// on first use) and pictures made in memory (the font atlas). Built in:
// "builtin:circle", a white disc with a soft edge (stick and button faces).
#include <map>
#include <string>

#include "engine/render/ImageData.h"

class TextureStore {
public:
    static void SetBaseDir(const std::string& dir);
    // The picture for a key, or null (logged once) when the file is missing
    // or broken.
    static const ImageData* Get(const std::string& key);
    static void Register(const std::string& key, ImageData image);
    static void Clear();
};
