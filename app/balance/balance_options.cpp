/*
 * Turns the command's arguments into a BalanceOptions or an error text. Arguments are read as
 * pairs of an option and its value, each value is checked as it is met, and the first bad one ends
 * the parsing. What the options need of each other is checked after the loop, where the defaults
 * for profiles and jobs are filled in as well. A caller therefore gets either a complete set of
 * options or an error, never a half-filled set.
 */
#include "app/balance/balance_options.h"

#include <charconv>
#include <thread>

namespace balance {

const char* BalanceUsage() {
    return "usage: voltrun balance --players K --levels N --out DIR [--tuning FILE] [--vs FILE]\n"
           "                       [--profiles skilled,casual,careless] [--seed S] [--jobs J]\n"
           "       voltrun balance --replot DIR   the page and summary again from DIR/levels.csv\n";
}

namespace {

// The number must take up the whole text: "12x", " 5", "+5" and the empty text are refused, as is
// a value too large for T.
template <class T>
bool ParseWhole(const std::string& s, T& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

}  // namespace

engine::Result<BalanceOptions> ParseBalanceOptions(const std::vector<std::string>& args) {
    BalanceOptions o;
    bool profilesGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0) return engine::Fail("unknown argument '" + a + "'");
        // Each option takes a value, and the next argument is used as such whatever it looks like.
        // An option given twice keeps its last value.
        if (i + 1 >= args.size()) return engine::Fail(a + " needs a value");
        const std::string& v = args[++i];
        // May leave an out-of-range number in out, which does no harm because the error makes the
        // parser return without o.
        auto whole = [&](int& out, int low, int high, const char* what) -> engine::Status {
            if (!ParseWhole(v, out) || out < low || out > high) {
                return engine::Fail(a + " needs a whole number of " + what + " from " +
                                    std::to_string(low) + " to " + std::to_string(high) +
                                    ", not '" + v + "'");
            }
            return {};
        };
        auto file = [&](std::string& out) -> engine::Status {
            if (v.empty()) return engine::Fail(a + " needs a file name, not an empty one");
            out = v;
            return {};
        };
        engine::Status ok;
        if (a == "--players") {
            ok = whole(o.players, 1, 100000, "players");
        } else if (a == "--levels") {
            ok = whole(o.levels, 1, 100000, "levels");
        } else if (a == "--jobs") {
            ok = whole(o.jobs, 1, 4096, "processes");
        } else if (a == "--seed") {
            if (!ParseWhole(v, o.seed))
                ok = engine::Fail("--seed needs a whole number from 0 to 2^64-1, not '" + v + "'");
        } else if (a == "--tuning") {
            ok = file(o.tuning);
        } else if (a == "--vs") {
            ok = file(o.vs);
        } else if (a == "--out") {
            ok = file(o.outDir);
        } else if (a == "--replot") {
            ok = file(o.replotDir);
        } else if (a == "--profiles") {
            profilesGiven = true;
            // Starts the list afresh, so a second --profiles replaces the first. Repeated names
            // are kept and weigh the mix: "casual,casual,skilled" gives two players in three the
            // casual profile.
            o.profiles.clear();
            size_t from = 0;
            // Up to and including v.size(), so that the empty name after a closing comma is looked
            // up too and not dropped. For "skilled,casual", from goes 0, 8, 15 and stops past the
            // length of 14.
            while (ok && from <= v.size()) {
                size_t comma = v.find(',', from);
                if (comma == std::string::npos) comma = v.size();
                const std::string name = v.substr(from, comma - from);
                const session::BotProfile* p = session::FindBotProfile(name);
                if (!p) {
                    ok = engine::Fail("--profiles takes names from " + session::BotProfileNames() +
                                      ", not '" + name + "'");
                }
                // After a failed lookup this adds a null, but the list is discarded by the return
                // below.
                o.profiles.push_back(p);
                from = comma + 1;
            }
        } else {
            return engine::Fail("unknown option '" + a + "'");
        }
        if (!ok) return engine::Fail(ok.error());
    }
    if (!o.replotDir.empty()) {
        // Exactly one option and its value. Handled ahead of the checks below, which would ask for
        // players, levels and a folder that replotting does not use.
        if (args.size() != 2) return engine::Fail("--replot DIR takes no other option");
        return o;
    }
    // Zero can stand for "not given" here because the ranges above start at 1.
    if (o.players == 0) return engine::Fail("--players K is needed");
    if (o.levels == 0) return engine::Fail("--levels N is needed");
    if (o.outDir.empty()) return engine::Fail("--out DIR is needed");
    if (!profilesGiven)
        for (const session::BotProfile& p : session::BotProfiles()) o.profiles.push_back(&p);
    // hardware_concurrency may return 0 when the count is unknown; at least one child must run.
    if (o.jobs == 0) o.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return o;
}

}  // namespace balance
