#pragma once
// PNG files of RGBA pixels, top row first: screenshots out, and back in for the tests that
// look at them. No GL here.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/result.h"

namespace engine::gl {

// Fails with the reason when it cannot be written.
Status WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width × height × 4
};
// Fails with the reason when it is not a readable PNG.
Result<Image> ReadPng(const std::string& path);

}  // namespace engine::gl
