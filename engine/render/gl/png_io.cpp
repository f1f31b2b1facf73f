/*
 * Checks, writes and reads RGBA pictures through stb, turning its failures into a status with the
 * path in it.
 */
#include "engine/render/gl/png_io.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace engine::gl {

Status WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // Widening before the product keeps it from overflowing int; a 2 by 3 picture must bring 24
    // bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return Fail("no picture to write to " + path);
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4))
        return Fail("cannot write " + path);
    return Status::Ok();
}

Result<Image> ReadPng(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    // The last argument forces four channels, so the copy below counts 4 bytes a pixel whatever
    // the file holds.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) return Fail("cannot read " + path + ": " + stbi_failure_reason());
    Image out;
    out.width = w;
    out.height = h;
    out.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return out;
}

}  // namespace engine::gl
