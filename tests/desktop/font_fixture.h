#pragma once
// The renderer's two faces baked once for every test that lays out text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/gl/font_atlas.h"
#include "engine/render/gl/renderer.h"

namespace desktoptest {

inline const engine::gl::FontAtlas& BakedFont() {
    static engine::gl::FontAtlas atlas;
    static bool tried = false;
    if (!tried) {
        tried = true;
        const engine::gl::RendererConfig paths;
        std::vector<uint8_t> regular, bold;
        std::string error;
        bool ok = engine::gl::ReadFileBytes(paths.regularFontPath, regular, &error) &&
                  engine::gl::ReadFileBytes(paths.boldFontPath, bold, &error) &&
                  atlas.Bake(std::move(regular), std::move(bold), &error);
        EXPECT_TRUE(ok) << error << " (fonts-dejavu-core, fonts-quicksand)";
    }
    return atlas;
}

}  // namespace desktoptest
