/*
 * Checks that the byte count fits the picture's size, packs the colours without alpha and hands
 * them to stb.
 */
#include "engine/render/Screenshot.h"

#include <stb_image_write.h>

namespace engine {

bool SavePng(const std::string& path, const std::vector<uint8_t>& rgba, glm::ivec2 size, std::string& error) {
    // Widened before multiplying, so a large picture cannot overflow int; 2x2 pixels need exactly
    // 16 bytes.
    if (size.x <= 0 || size.y <= 0 || rgba.size() != static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4) {
        error = "no picture to write to " + path;
        return false;
    }
    // A screenshot shows what the window showed: the framebuffer's alpha means nothing there.
    std::vector<uint8_t> rgb(static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 3);
    for (size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3) {
        rgb[j] = rgba[i];
        rgb[j + 1] = rgba[i + 1];
        rgb[j + 2] = rgba[i + 2];
    }
    // The last argument is the row stride in bytes: three per pixel, no padding.
    if (!stbi_write_png(path.c_str(), size.x, size.y, 3, rgb.data(), size.x * 3)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace engine
