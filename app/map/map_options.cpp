/*
 * Turns the command line into MapOptions, or into one line saying what is wrong. Arguments are
 * read as pairs of option and value; a bad value stops at once, while a missing level or output
 * file is noticed after the loop. Options other than the level may be repeated, and the last one
 * counts.
 */
#include "app/map/map_options.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace levelmap {

namespace {

bool ParseLevel(std::string_view s, int& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    // The whole text must be used up, so "5x" and an empty string both fail.
    return ec == std::errc() && p == end;
}

}  // namespace

const char* MapUsage() {
    return "usage: voltrun map --level N | --levels A-B  --out FILE.png  [--tuning FILE]\n"
           "                   [--store FILE] [--scale PIXELS_PER_METRE]\n"
           "  draws a level's road from above (a strip of levels side by side with --levels)\n"
           "  with the game's renderer: it needs a display (xvfb-run -a) or Mesa's EGL;\n"
           "  --store builds them on a copy of that store's board and upgrades (only read)\n";
}

engine::Result<MapOptions> ParseMapOptions(const std::vector<std::string>& args) {
    MapOptions o;
    bool levelGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a != "--level" && a != "--levels" && a != "--out" && a != "--tuning" &&
            a != "--store" && a != "--scale")
            return engine::Fail("unknown option '" + a + "'");
        if (i + 1 >= args.size() || args[i + 1].empty()) return engine::Fail(a + " needs a value");
        const std::string& v = args[++i];
        if (a == "--level" || a == "--levels") {
            if (levelGiven) return engine::Fail("give one --level or --levels");
            levelGiven = true;
            // For --level the dash stays npos, so the whole value is the first level and is used
            // again as the last. For "3-5-7" the last part is "5-7", which ParseLevel refuses.
            const size_t dash = a == "--levels" ? v.find('-') : std::string::npos;
            if (a == "--levels" && dash == std::string::npos)
                return engine::Fail("--levels takes a range A-B, not '" + v + "'");
            const std::string_view first = std::string_view(v).substr(0, dash);
            const std::string_view last =
                dash == std::string::npos ? first : std::string_view(v).substr(dash + 1);
            if (!ParseLevel(first, o.firstLevel) || !ParseLevel(last, o.lastLevel))
                return engine::Fail(a + " takes whole numbers, not '" + v + "'");
            if (o.firstLevel < 1 || o.lastLevel < 1)
                return engine::Fail("levels start at 1, not '" + v + "'");
            if (o.firstLevel > o.lastLevel)
                return engine::Fail("--levels " + v + " runs backwards: give A-B with A <= B");
            // The difference is one less than the count: 1-12 gives 11 and passes, 1-13 gives 12
            // and fails. Both ends are at least 1 by now, so the subtraction cannot overflow.
            if (o.lastLevel - o.firstLevel >= kMaxLevelsInStrip)
                return engine::Fail("--levels " + v + " is more than " +
                                    std::to_string(kMaxLevelsInStrip) + " levels in one strip");
        } else if (a == "--out") {
            o.out = v;
        } else if (a == "--tuning") {
            o.tuning = v;
        } else if (a == "--store") {
            o.store = v;
        } else {
            const char* end = v.data() + v.size();
            auto [p, ec] = std::from_chars(v.data(), end, o.pixelsPerMetre);
            // from_chars also reads "nan", which would slip through both range comparisons as they
            // are false for it; isfinite stops it.
            if (ec != std::errc() || p != end || !std::isfinite(o.pixelsPerMetre) ||
                o.pixelsPerMetre < 4 || o.pixelsPerMetre > 40)
                return engine::Fail("--scale takes pixels per metre from 4 to 40, not '" + v + "'");
        }
    }
    if (!levelGiven) return engine::Fail("give the level: --level N or --levels A-B");
    if (o.out.empty()) return engine::Fail("give the picture's file: --out FILE.png");
    return o;
}

}  // namespace levelmap
