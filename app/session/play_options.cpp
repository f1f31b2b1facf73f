/*
 * Turns the words of a `voltrun play` command line into a PlayOptions in one pass from left to
 * right, ending at the first problem with the text of the error as its result. Most branches store
 * straight into the options, which are handed back only when everything passed. Rules that tie two
 * options together wait until the loop is over, so the order on the command line does not matter.
 * Files are only named here, not opened.
 */
#include "app/session/play_options.h"

#include <charconv>
#include <cmath>

#include "app/session/bots.h"

namespace session {

const char* PlayUsage() {
    return "usage: voltrun play [--headless] [--store FILE | --memory-store] [--bot NAME]\n"
           "                    [--profile skilled|casual|careless] [--seed N]\n"
           "                    [--script FILE|-] [--levels N] [--max-seconds S] [--screen WxH]\n"
           "                    [--safe-area T,B,L,R]\n"
           "                    [--log FILE|-] [--report FILE] [--levels-csv FILE]\n"
           "                    [--analytics FILE]\n"
           "                    [--sounds FILE] [--state-hash FILE [--state-hash-every N]]\n"
           "                    [--publisher-delay S] [--record FILE] [--color]\n"
           "                    [--tuning FILE]\n";
}

namespace {
// The whole text has to be the number: "12a" stops at the "a" and fails, as do "", " 5" and "+5".
// A failed call may still have written `out` (12 here), so callers must drop it. Negative numbers
// pass, which leaves the range to the caller.
bool ParseInt(const std::string& s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}
// from_chars also reads "inf" and "nan" as doubles, hence the isfinite test; with those let
// through, "nan" would slip past comparisons such as s < 0. Exponents ("1e3") are accepted.
bool ParseDouble(const std::string& s, double& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size() && std::isfinite(out);
}
}  // namespace

// args[0] is already read as an option, so the caller passes only what follows `play`. An option
// given twice keeps its last value.
engine::Result<PlayOptions> ParsePlayOptions(const std::vector<std::string>& args) {
    PlayOptions o;
    // These two remember that the option was typed: the value alone cannot tell, since
    // `--state-hash-every 1` and `--seed 0` equal the defaults.
    bool everyGiven = false;
    bool seedGiven = false;
    std::string error;  // what the value and name readers below found wrong
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next word whatever it looks like, so "-" and "-5" reach the branch's own
        // check. Moving i makes the loop step over the value, while `a` still refers to the
        // option's name for the messages.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // An empty name would read as the option left out (the default store, no bot...).
        auto named = [&](std::string& out, const char* what) {
            if (!value(out)) return false;
            if (!out.empty()) return true;
            error = a + " needs " + what + ", not an empty one";
            return false;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--memory-store") {
            o.memoryStore = true;
        } else if (a == "--color") {
            o.color = true;
        } else if (a == "--store") {
            if (!named(o.storePath, "a file name")) return engine::Fail(error);
        } else if (a == "--bot") {
            if (!named(o.bot, "a bot name (merge, casual)")) return engine::Fail(error);
        } else if (a == "--profile") {
            if (!named(o.botProfile, "a profile name")) return engine::Fail(error);
            // Checked here so that a misspelt profile fails with the list of names; a --bot name
            // is only checked for being there.
            if (!FindBotProfile(o.botProfile)) {
                return engine::Fail("--profile needs one of " + BotProfileNames() + ", not '" +
                                    o.botProfile + "'");
            }
        } else if (a == "--seed") {
            if (!value(v)) return engine::Fail(error);
            // botSeed is unsigned, so from_chars refuses a minus sign, and 2^64 comes back as out
            // of range instead of wrapping.
            auto r = std::from_chars(v.data(), v.data() + v.size(), o.botSeed);
            if (v.empty() || r.ec != std::errc{} || r.ptr != v.data() + v.size()) {
                return engine::Fail("--seed needs a whole number from 0 to 2^64-1, not '" + v +
                                    "'");
            }
            seedGiven = true;
        } else if (a == "--levels-csv") {
            if (!named(o.levelsCsvPath, "a file name")) return engine::Fail(error);
        } else if (a == "--script") {
            if (!named(o.scriptPath, "a file name or -")) return engine::Fail(error);
        } else if (a == "--tuning") {
            if (!named(o.tuningPath, "a file name")) return engine::Fail(error);
        } else if (a == "--log") {
            if (!named(o.logPath, "a file name or -")) return engine::Fail(error);
        } else if (a == "--report") {
            if (!named(o.reportPath, "a file name")) return engine::Fail(error);
        } else if (a == "--analytics") {
            if (!named(o.analyticsPath, "a file name")) return engine::Fail(error);
        } else if (a == "--sounds") {
            if (!named(o.soundsPath, "a file name")) return engine::Fail(error);
        } else if (a == "--record") {
            if (!named(o.recordPath, "a file name")) return engine::Fail(error);
        } else if (a == "--state-hash") {
            if (!named(o.stateHashPath, "a file name")) return engine::Fail(error);
        } else if (a == "--state-hash-every") {
            if (!value(v)) return engine::Fail(error);
            if (!ParseInt(v, o.stateHashEvery) || o.stateHashEvery < 1) {
                return engine::Fail(
                    "--state-hash-every needs a whole number of frames of at least 1, not '" + v +
                    "'");
            }
            everyGiven = true;
        } else if (a == "--publisher-delay") {
            if (!value(v)) return engine::Fail(error);
            double s = 0;
            // The range is tested on the double, before it is narrowed to float. A delay of 0 is
            // kept as a given value, apart from the empty optional that means the engine's
            // default.
            if (!ParseDouble(v, s) || s < 0 || s > 3600) {
                return engine::Fail(
                    "--publisher-delay needs a number of seconds from 0 to 3600, not '" + v + "'");
            }
            o.publisherReadyDelay = static_cast<float>(s);
        } else if (a == "--levels") {
            if (!value(v)) return engine::Fail(error);
            // 0 is refused because in PlayOptions it stands for no limit, which is had by leaving
            // the option out.
            if (!ParseInt(v, o.levels) || o.levels < 1) {
                return engine::Fail("--levels needs a whole number of at least 1, not '" + v + "'");
            }
        } else if (a == "--max-seconds") {
            if (!value(v)) return engine::Fail(error);
            double s = 0;
            if (!ParseDouble(v, s) || s <= 0) {
                return engine::Fail("--max-seconds needs a positive number of seconds, not '" + v +
                                    "'");
            }
            o.maxSeconds = s;
        } else if (a == "--screen") {
            if (!value(v)) return engine::Fail(error);
            // Splits at the first "x": "1080x1920" gives "1080" and "1920". A second "x" ends up
            // in the height's text, where ParseInt fails on it.
            size_t x = v.find('x');
            if (x == std::string::npos || !ParseInt(v.substr(0, x), o.screenWidth) ||
                !ParseInt(v.substr(x + 1), o.screenHeight) || o.screenWidth < 1 ||
                o.screenHeight < 1 || o.screenWidth > 16384 || o.screenHeight > 16384) {
                return engine::Fail("--screen needs WIDTHxHEIGHT in pixels, not '" + v + "'");
            }
            // Asking for 1080x1920 leaves the same numbers as the defaults, so only this flag
            // shows that a size was asked for.
            o.screenGiven = true;
        } else if (a == "--safe-area") {
            if (!value(v)) return engine::Fail(error);
            // Four whole pixel counts, none negative, separated by commas.
            bool ok = true;
            size_t from = 0;
            for (size_t k = 0; k < 4 && ok; ++k) {
                // The fourth count runs to the end of the text, so in "1,2,3,4,5" it is "4,5" and
                // fails. With too few commas, find gives npos and ok turns false before substr is
                // reached.
                const size_t comma = k < 3 ? v.find(',', from) : v.size();
                ok = comma != std::string::npos &&
                     ParseInt(v.substr(from, comma - from), o.safeArea[k]) && o.safeArea[k] >= 0 &&
                     o.safeArea[k] <= 16384;
                // While ok holds, a comma found lies inside v, so the next start is at most
                // v.size() and substr cannot throw: "1,2,3," yields an empty fourth count, which
                // ParseInt refuses.
                from = comma + 1;
            }
            if (!ok) {
                return engine::Fail("--safe-area needs TOP,BOTTOM,LEFT,RIGHT in pixels, not '" + v +
                                    "'");
            }
        } else {
            return engine::Fail("unknown option '" + a + "'");
        }
    }
    // An empty path means the option was not given, since `named` refuses empty values.
    if (o.memoryStore && !o.storePath.empty())
        return engine::Fail("--store and --memory-store exclude each other");
    // Together with the next check this makes a chain: a seed needs a profile, and a profile needs
    // a bot.
    if (!o.botProfile.empty() && o.bot.empty()) return engine::Fail("--profile needs --bot NAME");
    if (seedGiven && o.botProfile.empty()) return engine::Fail("--seed needs --profile NAME");
    if (everyGiven && o.stateHashPath.empty())
        return engine::Fail("--state-hash-every needs --state-hash FILE");
    return o;
}

}  // namespace session
