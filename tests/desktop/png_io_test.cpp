// Screenshots go out and come back through these two; a failure must say which file and why,
// and a good write must read back pixel for pixel.
#include "engine/render/gl/png_io.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/scoped_temp_dir.h"

namespace {

using engine::gl::ReadPng;
using engine::gl::WritePng;

TEST(PngIo, AWrittenPictureReadsBackPixelForPixel) {
    testsupport::ScopedTempDir dir;
    // Three by two, every byte different, alpha included: a row or channel swap shows.
    std::vector<uint8_t> rgba(3 * 2 * 4);
    // The 24 values run from 5 to 235 (23 * 10 + 5), so the cast never wraps and no two bytes
    // match.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 10 + 5);
    const std::string path = dir.File("shot.png");
    engine::Status written = WritePng(path, 3, 2, rgba);
    ASSERT_TRUE(written) << written.error();

    auto image = ReadPng(path);
    // Fatal, unlike the checks below it, because they dereference the image.
    ASSERT_TRUE(image) << image.error();
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->rgba, rgba);
}

TEST(PngIo, FailuresNameTheFileAndWhy) {
    testsupport::ScopedTempDir dir;
    const std::string path = dir.File("shot.png");
    // Four bytes fill a 1 x 1 picture but are half of the eight that 2 x 1 needs; the
    // missing-folder row uses 1 x 1, so its size and bytes agree and only the path can fail.
    const std::vector<uint8_t> onePixel(4, 255);
    struct Case {
        const char* name;
        std::string path;
        int width, height;
        const std::vector<uint8_t>* rgba;
        std::string why;
    } cases[] = {
        {"no pixels", path, 0, 0, &onePixel, "no picture to write to " + path},
        {"fewer bytes than the size says", path, 2, 1, &onePixel, "no picture to write to " + path},
        {"a folder that is not there", dir.File("none/shot.png"), 1, 1, &onePixel,
         "cannot write " + dir.File("none/shot.png")},
    };
    for (const Case& c : cases) {
        engine::Status written = WritePng(c.path, c.width, c.height, *c.rgba);
        EXPECT_FALSE(written) << c.name;
        EXPECT_EQ(written.error(), c.why) << c.name;
        // The first two rows share a path in the existing temporary folder, so a file left by
        // either would show here.
        EXPECT_FALSE(testsupport::FileExists(c.path)) << c.name << ": nothing is left behind";
    }

    auto missing = ReadPng(dir.File("missing.png"));
    EXPECT_FALSE(missing);
    // Searching backwards from position 0 can match only at the start, so 0 means the message
    // begins with this prefix; the reason after the colon is left open.
    EXPECT_EQ(missing.error().rfind("cannot read " + dir.File("missing.png") + ": ", 0), 0u)
        << missing.error();
    // This file exists, so the read has to fail on its contents instead of on a missing path.
    testsupport::WriteFile(dir.File("text.png"), "not a picture");
    auto notPng = ReadPng(dir.File("text.png"));
    EXPECT_FALSE(notPng);
    EXPECT_EQ(notPng.error().rfind("cannot read " + dir.File("text.png") + ": ", 0), 0u)
        << notPng.error();
}

}  // namespace
