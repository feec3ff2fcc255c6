/*
 * Loads image files into packed RGBA bytes, four per pixel, reads single pixels as 0 to 1 colours,
 * and writes PNG files.
 */
#include "engine/render/ImageData.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstring>

Vec4 ImageData::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Vec4(0.0f);
    // Rows are stored one after another: with width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4
    // = 36.
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

bool ImageData::Load(const std::string& path, std::string* error) {
    int w = 0, h = 0, n = 0;
    // The last argument forces four channels; n only receives the file's own count.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable";
        return false;
    }
    // Size and pixels change only after a successful decode, so a failed load keeps the old image.
    width = w;
    height = h;
    pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
}

bool ImageData::WritePng(const std::string& path) const {
    if (Empty() || pixels.size() < static_cast<size_t>(width) * height * 4) return false;
    return stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4) != 0;
}
