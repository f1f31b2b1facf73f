#pragma once
// PNG files of RGBA pixels, top row first: screenshots out, and back in for the tests that
// look at them. No GL here.
#include <cstdint>
#include <string>
#include <vector>

namespace engine::gl {

// False with the reason when it cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error);

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width × height × 4
};
// False with the reason when it is not a readable PNG.
bool ReadPng(const std::string& path, Image& out, std::string* error);

}  // namespace engine::gl
