#pragma once
// An RGBA8 picture, rows top to bottom.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4

    bool Empty() const { return width <= 0 || height <= 0; }
    Vec4 Pixel(int x, int y) const;  // 0..1 per channel
    // Decodes PNG/JPEG/... with stb_image; false (and a reason) on failure.
    bool Load(const std::string& path, std::string* error = nullptr);
    bool WritePng(const std::string& path) const;
};
