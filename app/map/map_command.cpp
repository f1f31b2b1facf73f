/*
 * Runs the whole `voltrun map` command, from arguments to a written PNG. It parses the options,
 * reads the tuning and store files, and builds the first level before touching GL, so that a
 * picture too large is refused early. Each level is then built, drawn into a column of its own and
 * let go. Once every column's size is known, Arrange gives them their places and Paste copies them
 * into one picture. The renderer needs the context for its whole life, and the parsed tuning must
 * outlive the worlds built from it.
 */
#include "app/map/map_command.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/map/gl_context.h"
#include "app/map/level_layout.h"
#include "app/map/map_frame.h"
#include "app/map/map_options.h"
#include "app/map/map_picture.h"
#include "app/session/tuning_file.h"
#include "engine/log/log.h"
#include "engine/render/gl/png_io.h"
#include "engine/render/gl/renderer.h"
#include "engine/store/store.h"
#include "game/looks/sprite_looks.h"

namespace levelmap {

namespace {

constexpr uint8_t kBetweenColumns[4] = {24, 26, 32, 255};
constexpr double kMostBytes = 2.0 * 1024 * 1024 * 1024;

struct Column {
    ColumnFrame frame;
    std::vector<uint8_t> rgba;
};

// Copies row by row, as the picture is wider than the column whenever there is a strip. In a
// picture 100 pixels wide, the first row of a column at left 10, top 2 starts at byte (2 * 100 +
// 10) * 4 = 840. The frame must already hold its place from Arrange and fit inside the picture,
// since nothing is clipped here.
void Paste(const Column& c, int width, std::vector<uint8_t>& into) {
    const size_t rowBytes = static_cast<size_t>(c.frame.width) * 4;
    for (int y = 0; y < c.frame.height; ++y) {
        const size_t from = static_cast<size_t>(y) * rowBytes;
        const size_t to = (static_cast<size_t>(c.frame.top + y) * static_cast<size_t>(width) +
                           static_cast<size_t>(c.frame.left)) *
                          4;
        std::copy_n(c.rgba.begin() + static_cast<std::ptrdiff_t>(from), rowBytes,
                    into.begin() + static_cast<std::ptrdiff_t>(to));
    }
}

// The store's keys as they are; the file is only read (a game may be playing on it).
engine::Result<engine::StoreTable> ReadStoreFile(const std::string& path) {
    std::error_code ec;
    // The error_code overload does not throw; a path that cannot be examined counts as no store.
    if (!std::filesystem::is_regular_file(path, ec)) return engine::Fail("no store at " + path);
    engine::SqliteOpenResult opened =
        engine::OpenSqliteStore(path, engine::DamagedStore::Fail, engine::StoreAccess::Read);
    if (!opened) return engine::Fail(opened.error());
    return engine::Store(std::move(opened.backend)).Entries();
}

}  // namespace

int RunMapCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << MapUsage();
        return 0;
    }
    auto parsed = ParseMapOptions(args);
    if (!parsed) {
        err << "voltrun map: " << parsed.error() << '\n' << MapUsage();
        return 2;
    }
    const MapOptions& options = *parsed;
    // The game scene's parts: where a tuning file's values go in.
    game::GameSceneParts parts;
    // Outlives every world below, because parts.tuning points into it rather than holding a copy.
    std::optional<game::Tuning> tuning;
    if (!options.tuning.empty()) {
        auto read = session::ReadTuningFile(options.tuning);
        if (!read) {
            // The error may run over several lines; each gets the command's prefix.
            std::istringstream lines(read.error());
            for (std::string line; std::getline(lines, line);)
                err << "voltrun map: " << line << '\n';
            return 2;
        }
        tuning = std::move(read).value();
        parts.tuning = &*tuning;
    }

    // The game logs as it builds each level; a map says only what it drew.
    struct QuietLog {
        // The old sink comes back on every return path. Worlds and renderer are declared later and
        // so destroyed earlier, which keeps their teardown quiet too.
        engine::LogSink before = engine::SetLogSink([](std::string_view) {});
        ~QuietLog() { engine::SetLogSink(std::move(before)); }
    } quiet;
    engine::StoreTable stored;
    if (!options.store.empty()) {
        auto read = ReadStoreFile(options.store);
        if (!read) {
            err << "voltrun map: " << read.error() << '\n';
            return 1;
        }
        stored = std::move(*read);
    }
    MapStyle style;
    style.pixelsPerMetre = options.pixelsPerMetre;
    auto first = LevelWorld::Build(options.firstLevel, true, parts, stored);
    if (!first) {
        err << "voltrun map: " << first.error() << '\n';
        return 1;
    }
    // The picture and its columns are held whole in memory before the file is written; the
    // first level tells how large they come.
    const ColumnFrame firstFrame = FrameFor((*first)->layout(), style);
    // Both ends count: levels 3 to 5 are three.
    const int levels = options.lastLevel - options.firstLevel + 1;
    // Eight bytes a pixel: four in the columns and four in the joined picture. The 8.0 makes the
    // product a double, so it cannot overflow an int. Twelve levels of 300 x 6000 pixels come to
    // about 173 million bytes, well under the limit.
    if (8.0 * firstFrame.width * firstFrame.height * levels > kMostBytes) {
        err << "voltrun map: a picture of about " << firstFrame.width * levels << "x"
            << firstFrame.height << " pixels is too large; give a smaller --scale or fewer "
            << "--levels\n"
            << MapUsage();
        return 2;
    }

    auto context = OpenGlContext();
    if (!context) {
        err << "voltrun map: " << context.error() << '\n';
        return 1;
    }
    // Declared after the context, so an early return also destroys the renderer first.
    auto renderer = std::make_unique<engine::gl::Renderer>();
    if (engine::Status init = renderer->Init({}); !init) {
        err << "voltrun map: the renderer cannot start: " << init.error() << '\n';
        return 1;
    }
    game::AddGameSpriteLooks(renderer->sprites());

    std::vector<Column> columns;
    // Build gets a fresh copy of `stored` each time, so every level starts from the same board and
    // upgrades.
    for (int level = options.firstLevel; level <= options.lastLevel; ++level) {
        // One engine at a time: the first level's goes before the next is built.
        auto world = level == options.firstLevel ? std::move(first)
                                                 : LevelWorld::Build(level, true, parts, stored);
        if (!world) {
            err << "voltrun map: " << world.error() << '\n';
            return 1;
        }
        Column c;
        c.frame = FrameFor((*world)->layout(), style);
        auto drawn = DrawColumn(**world, c.frame, *renderer);
        if (!drawn) {
            err << "voltrun map: level " << level << ": " << drawn.error() << '\n';
            return 1;
        }
        c.rgba = std::move(*drawn);
        columns.push_back(std::move(c));
    }

    // Arrange works on frames alone, so they are copied out here and put back, with left and top
    // filled in, before pasting.
    std::vector<ColumnFrame> frames;
    for (const Column& c : columns) frames.push_back(c.frame);
    const engine::Vec2 size = Arrange(frames, style);
    const int width = static_cast<int>(size.x), height = static_cast<int>(size.y);
    std::vector<uint8_t> picture(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Fills everything first; the colour stays visible in the gaps and above or below the shorter
    // columns.
    for (size_t i = 0; i < picture.size(); i += 4) std::copy_n(kBetweenColumns, 4, &picture[i]);
    for (size_t i = 0; i < columns.size(); ++i) {
        columns[i].frame = frames[i];
        Paste(columns[i], width, picture);
    }
    renderer.reset();  // its GL objects go while the context lives

    if (engine::Status written = engine::gl::WritePng(options.out, width, height, picture);
        !written) {
        err << "voltrun map: " << written.error() << '\n';
        return 1;
    }
    // Reported only after the file is written, so this line on `out` means success.
    out << "voltrun map: level" << (options.firstLevel == options.lastLevel ? " " : "s ")
        << options.firstLevel;
    if (options.lastLevel != options.firstLevel) out << '-' << options.lastLevel;
    out << " drawn to " << options.out << " (" << width << "x" << height << " pixels, "
        << options.pixelsPerMetre << " per metre)\n";
    return 0;
}

}  // namespace levelmap
