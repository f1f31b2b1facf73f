// `voltrun map`: the picture shows a level's gates and end-line blocks where the level's content
// puts them. Where to look comes from the same levels built in this process (the marks and the
// map's frame), never from fixed pixels. The picture is drawn under Xvfb on Mesa's software GL,
// with leak checks off in that process as in the window's tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/map/level_layout.h"
#include "app/map/map_frame.h"
#include "desktop/screenshot.h"
#include "engine/log/log.h"
#include "engine/render/gl/png_io.h"
#include "game/core/level_data.h"
#include "game/core/level_manager.h"
#include "support/run_voltrun.h"

namespace {

using levelmap::ColumnFrame;
using levelmap::LevelLayout;
using levelmap::Mark;
using levelmap::MarkKind;
using testsupport::Describe;
using testsupport::ReadFile;
using testsupport::RunVoltrun;
using testsupport::ShellQuote;

struct Built {
    std::vector<LevelLayout> layouts;
    std::vector<ColumnFrame> frames;
    engine::Vec2 size;
};

// Small pictures draw fast on a software rasteriser and still show every gate and block.
constexpr float kPixelsPerMetre = 8;

// The levels as the map builds them, placed as the map places them.
Built BuildLevels(int first, int last) {
    const engine::LogSink before = engine::SetLogSink([](std::string_view) {});
    Built b;
    levelmap::MapStyle style;
    style.pixelsPerMetre = kPixelsPerMetre;
    for (int level = first; level <= last; ++level) {
        auto world = levelmap::LevelWorld::Build(level, true);
        EXPECT_TRUE(world) << world.error();
        if (!world) break;
        b.layouts.push_back((*world)->layout());
        b.frames.push_back(levelmap::FrameFor(b.layouts.back(), style));
    }
    b.size = levelmap::Arrange(b.frames, style);
    engine::SetLogSink(before);
    return b;
}

// The share of pixels within `radius` of a picture pixel (y down from the top) that show `c`
// as the renderer lights a face turned to the sky: near its own colour.
float ShareShowing(const engine::gl::Image& image, engine::Vec2 at, int radius, engine::Color c) {
    int near = 0, all = 0;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx, ++all) {
            const int x = static_cast<int>(at.x) + dx, y = static_cast<int>(at.y) + dy;
            if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
            const uint8_t* px = &image.rgba[static_cast<size_t>((y * image.width + x) * 4)];
            near += testsupport::Shot::Close({px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, 1}, c,
                                             0.12f);
        }
    return static_cast<float>(near) / static_cast<float>(all);
}

std::string DrawMap(const std::string& dir, const std::string& levels) {
    const std::string cmd =
        "xvfb-run -a -s '-screen 0 1280x1024x24' env LIBGL_ALWAYS_SOFTWARE=1 "
        "ASAN_OPTIONS=detect_leaks=0 " +
        ShellQuote(VOLTRUN_BINARY) + " map " + levels + " --scale " +
        std::to_string(static_cast<int>(kPixelsPerMetre)) + " --out " +
        ShellQuote(dir + "/map.png") + " >" + ShellQuote(dir + "/out") + " 2>" +
        ShellQuote(dir + "/err");
    const int raw = std::system(cmd.c_str());
    if (WIFEXITED(raw) && WEXITSTATUS(raw) == 0) return {};
    return "the map run failed:\n" + ReadFile(dir + "/err");
}

struct PictureCase {
    const char* args;
    int first, last;
};

TEST(Map, GatesAndEndLinesAreDrawnWhereTheLevelPutsThem) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        FAIL() << "xvfb-run is missing: apt-get install xvfb (./voltrun test installs it)";
    // One level, and a strip whose second column must land beside the first.
    for (const PictureCase& pc : {PictureCase{"--level 1", 1, 1}, {"--levels 1-2", 1, 2}}) {
        SCOPED_TRACE(pc.args);
        const Built built = BuildLevels(pc.first, pc.last);
        ASSERT_EQ(built.layouts.size(), static_cast<size_t>(pc.last - pc.first + 1));
        const std::string dir = testsupport::TempDir();
        const std::string failed = DrawMap(dir, pc.args);
        ASSERT_TRUE(failed.empty()) << failed;
        auto image = engine::gl::ReadPng(dir + "/map.png");
        ASSERT_TRUE(image) << image.error();
        ASSERT_EQ(image->width, static_cast<int>(built.size.x));
        ASSERT_EQ(image->height, static_cast<int>(built.size.y));

        for (size_t i = 0; i < built.layouts.size(); ++i) {
            int gates = 0, blocks = 0;
            for (const Mark& m : built.layouts[i].marks) {
                if (m.kind != MarkKind::Gate && m.kind != MarkKind::EndBlock) continue;
                (m.kind == MarkKind::Gate ? gates : blocks) += 1;
                const engine::Vec2 at = built.frames[i].Pixel(m.at);
                // A gate's words, a block's price and the tag under it lie over part of it, and the
                // finish's banner over the first line; a thing drawn elsewhere shows none.
                EXPECT_GE(ShareShowing(*image, at, 5, m.color), 0.2f)
                    << "level " << built.layouts[i].level << " " << levelmap::MarkKindName(m.kind)
                    << " at " << m.at.z << " m ahead, pixel (" << at.x << ", " << at.y
                    << "): not its colour " << Describe(m.color);
            }
            // Not a picture checked against nothing: these levels hold both.
            EXPECT_GT(gates, 0) << "level " << built.layouts[i].level;
            EXPECT_GT(blocks, 0) << "level " << built.layouts[i].level;
        }
    }
}

// The pre-run blocks' numbers, highest first.
std::vector<int> PreRunNumbers(const LevelLayout& layout) {
    std::vector<int> numbers;
    for (const Mark& m : layout.marks)
        if (m.kind == MarkKind::PreRunBlock) numbers.push_back(std::stoi(m.text));
    std::sort(numbers.rbegin(), numbers.rend());
    return numbers;
}

TEST(MapLevel, AStoresBoardSetsThePreRunBlocksAndTheLevelStaysTheOneAskedFor) {
    const engine::LogSink before = engine::SetLogSink([](std::string_view) {});
    auto fresh = levelmap::LevelWorld::Build(7, false);
    ASSERT_TRUE(fresh) << fresh.error();
    EXPECT_EQ(game::LevelManager::Get().datas->nLevelNumber, 7);
    const std::vector<int> freshNumbers = PreRunNumbers((*fresh)->layout());
    fresh->reset();

    // A player with strong batteries, and a win of a later level noted but not yet finished.
    engine::StoreTable stored;
    stored["SavedGrid"] = engine::StoreValue::String(
        R"({"nRows":3,"nColumns":5,"listMergeableLevels":[9,8,7,5,4,2,3,0,0,0,0,0,0,0,0]})");
    stored["Stats_MaxFinishedLevel"] = engine::StoreValue::Int(2);
    stored["Stats_PendingWinLevel"] = engine::StoreValue::Int(9);
    auto played = levelmap::LevelWorld::Build(7, false, {}, stored);
    ASSERT_TRUE(played) << played.error();
    EXPECT_EQ(game::LevelManager::Get().datas->nLevelNumber, 7);
    const std::vector<int> playedNumbers = PreRunNumbers((*played)->layout());
    engine::SetLogSink(before);

    ASSERT_FALSE(freshNumbers.empty());
    EXPECT_EQ(freshNumbers.front(), 1) << "a fresh board's best battery is 1";
    ASSERT_FALSE(playedNumbers.empty());
    EXPECT_GT(playedNumbers.front(), 1) << "some blocks go up to the board's best battery";
    EXPECT_LE(playedNumbers.front(), 9);
}

TEST(Map, AStoreIsOnlyRead) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        FAIL() << "xvfb-run is missing: apt-get install xvfb (./voltrun test installs it)";
    const std::string dir = testsupport::TempDir();
    const std::string store = dir + "/store.db";
    ASSERT_EQ(
        RunVoltrun("store --store " + ShellQuote(store) + " set MoneyAmount float 500").status, 0);
    std::filesystem::remove(store + ".lock");
    const std::string bytes = ReadFile(store);
    const std::string failed = DrawMap(dir, "--level 3 --store " + ShellQuote(store));
    ASSERT_TRUE(failed.empty()) << failed;
    EXPECT_EQ(ReadFile(store), bytes);
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"err", "map.png", "out", "store.db"}));

    // A store that is not there is not made.
    const testsupport::RunResult missing =
        RunVoltrun("map --level 1 --store " + ShellQuote(dir + "/none.db") + " --out " +
                       ShellQuote(dir + "/none.png"),
                   dir + "/err");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(ReadFile(dir + "/err"), "voltrun map: no store at " + dir + "/none.db\n");
    EXPECT_FALSE(testsupport::FileExists(dir + "/none.db"));
    EXPECT_FALSE(testsupport::FileExists(dir + "/none.png"));
}

TEST(Map, BadCommandLinesAreRefusedBeforeDrawing) {
    const std::string dir = testsupport::TempDir();
    const std::string out = ShellQuote(dir + "/map.png");
    struct Case {
        std::string args, says;
    };
    const Case cases[] = {
        {"--level 1", "give the picture's file: --out FILE.png"},
        {"--out " + out, "give the level: --level N or --levels A-B"},
        {"--level 0 --out " + out, "levels start at 1"},
        {"--level -3 --out " + out, "levels start at 1"},
        {"--level two --out " + out, "--level takes whole numbers, not 'two'"},
        {"--levels 3-1 --out " + out, "--levels 3-1 runs backwards"},
        {"--levels 3 --out " + out, "--levels takes a range A-B, not '3'"},
        {"--levels 1-40 --out " + out, "--levels 1-40 is more than 12 levels in one strip"},
        {"--level 1 --levels 1-2 --out " + out, "give one --level or --levels"},
        {"--level 1 --out ''", "--out needs a value"},
        {"--level 1 --out " + out + " --scale 0", "--scale takes pixels per metre from 4 to 40"},
        {"--level 1 --out " + out + " --zoom 2", "unknown option '--zoom'"},
        {"--level 1 --out " + out + " --store", "--store needs a value"},
        {"--levels 1-12 --scale 40 --out " + out, "a picture of about"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const testsupport::RunResult r = RunVoltrun("map " + c.args, dir + "/err");
        EXPECT_EQ(r.status, 2);
        const std::string err = ReadFile(dir + "/err");
        EXPECT_EQ(err.rfind("voltrun map: " + c.says, 0), 0u) << err;
        EXPECT_NE(err.find("usage: voltrun map"), std::string::npos) << err;
        EXPECT_FALSE(testsupport::FileExists(dir + "/map.png"));
    }
}

TEST(Map, WithoutAnyGlItSaysWhatWouldDrawIt) {
    const std::string dir = testsupport::TempDir();
    // No display, and an EGL that finds no driver.
    const std::string cmd =
        "env -u DISPLAY -u WAYLAND_DISPLAY "
        "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json "
        "ASAN_OPTIONS=detect_leaks=0 " +
        ShellQuote(VOLTRUN_BINARY) + " map --level 1 --out " + ShellQuote(dir + "/map.png") +
        " 2>" + ShellQuote(dir + "/err");
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    const std::string err = ReadFile(dir + "/err");
    EXPECT_NE(err.find("voltrun map: no OpenGL ES 3.0 context to draw the map: no display"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("xvfb-run -a"), std::string::npos) << err;
    EXPECT_FALSE(testsupport::FileExists(dir + "/map.png"));
}

}  // namespace
