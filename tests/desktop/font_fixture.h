/*
 * Loads the font files named by a default RendererConfig into one static atlas on the first call;
 * later calls return that same atlas.
 */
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
        // Set before loading, so a failed attempt is not repeated and only the first call reports
        // it.
        tried = true;
        const engine::gl::RendererConfig paths;
        auto regular = engine::gl::ReadFileBytes(paths.regularFontPath);
        auto bold = engine::gl::ReadFileBytes(paths.boldFontPath);
        // A failed regular read is reported before a bold one; both results are dereferenced only
        // once both reads succeeded.
        engine::Status baked = !regular ? regular.status()
                               : !bold  ? bold.status()
                                        : atlas.Bake(std::move(*regular), std::move(*bold));
        EXPECT_TRUE(baked) << baked.error() << " (fonts-dejavu-core, fonts-quicksand)";
    }
    return atlas;
}

}  // namespace desktoptest
