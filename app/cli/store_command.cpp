/*
 * Runs one store command from its arguments to an exit status. The arguments are split into
 * options and words, the words are checked against a table of commands, and a value to be set is
 * parsed, all before the store file is opened. A command that reads prints from the store's
 * entries and returns; one that changes them goes on to a final Sync, which decides between
 * success and failure. Problems go to err and results to out, so the output of dump or get can be
 * piped.
 */
#include "app/cli/store_command.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "app/session/store_opening.h"
#include "app/session/store_text.h"
#include "engine/core/result.h"
#include "engine/log/log.h"
#include "engine/store/store.h"

namespace cli {

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

constexpr const char* kUsageText =
    "usage: voltrun store COMMAND [--store FILE]\n"
    "  dump                              print every key and value as one JSON object\n"
    "  get KEY                           print the value of KEY\n"
    "  set KEY int|float|string VALUE    write KEY (ints are 32-bit, floats 32-bit)\n"
    "  delete KEY                        remove KEY\n"
    "  reset                             remove every key\n"
    "  --store FILE   the store to use (default $XDG_DATA_HOME/voltrun/store.db,\n"
    "                 else ~/.local/share/voltrun/store.db)\n"
    "  --             ends the options (for a VALUE that starts with --)\n";

// Hands back the usage status, so a caller can report the problem and leave in one return
// statement.
int Usage(std::ostream& err, const std::string& problem) {
    err << "voltrun store: " << problem << "\n" << kUsageText;
    return kUsage;
}

struct Command {
    std::string_view name;
    // Counts the words after the command name, without options: set has three, the key, the type
    // and the value.
    size_t nArgs;
    bool bCreatesFile;  // the others have nothing to do on a store that does not exist yet
};
constexpr Command kCommands[] = {
    {"dump", 0, false},   {"get", 1, false},   {"set", 3, true},
    {"delete", 1, false}, {"reset", 0, false},
};

// The whole text has to be the number: "12x" stops at the x, short of the end, and is refused, as
// are a leading space or plus sign. 2147483648 is one past the largest int32_t and gets the range
// message instead.
engine::Result<int32_t> ParseInt(const std::string& text) {
    int32_t v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec == std::errc::result_out_of_range)
        return engine::Fail("'" + text + "' does not fit a 32-bit int");
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size())
        return engine::Fail("'" + text + "' is not an int");
    return v;
}

// The float the text names ("0.1" stores 0.1f, as it always has), unless only a double holds
// what it says ("1000000000000.01"); a value past float's range is refused.
engine::Result<double> ParseFloat(const std::string& text) {
    const char* end = text.data() + text.size();
    float f = 0;
    auto [ptr, ec] = std::from_chars(text.data(), end, f);
    if (ec == std::errc::result_out_of_range)
        return engine::Fail("'" + text + "' is out of range for a 32-bit float");
    if (text.empty() || ec != std::errc() || ptr != end)
        return engine::Fail("'" + text + "' is not a float");
    double d = 0;
    std::from_chars(text.data(), end, d);
    // Tests whether the float says the same as the text by writing it out and reading that back as
    // a double. For "0.1" both doubles are 0.1, so the float is kept. For "16777217" the nearest
    // float is 16777216, the two differ, and the double is returned.
    const std::string shortest = engine::FormatFloat(f);
    double back = 0;
    std::from_chars(shortest.data(), shortest.data() + shortest.size(), back);
    // NaN is unequal even to itself, so the comparison alone could not recognise it; it and
    // infinity are returned from the float directly.
    return back == d || std::isnan(d) || !std::isfinite(f) ? static_cast<double>(f) : d;
}

void Dump(const engine::StoreTable& table, std::ostream& out) {
    out << session::StoreJson(table);
}

int MissingKey(std::ostream& err, const std::string& key, const std::string& path) {
    err << "voltrun store: no key '" << key << "' in " << path << "\n";
    return kFailed;
}

// Looks at the path itself without following a link, so a link whose target is gone still counts
// as existing. The error_code form keeps a failed lookup from throwing.
bool FileExists(const std::string& path) {
    std::error_code ec;
    // file_type::none means we could not tell; let opening the store say what is wrong.
    return std::filesystem::symlink_status(path, ec).type() !=
           std::filesystem::file_type::not_found;
}

}  // namespace

int RunStoreCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::optional<std::string> storePath;
    std::vector<std::string> words;
    bool bOptionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Only a leading double dash makes an option, so a negative number such as -5 passes as a
        // plain word. After a bare "--" everything is a word, even "--store".
        if (bOptionsEnded || a.size() < 2 || a.compare(0, 2, "--") != 0) {
            words.push_back(a);
        } else if (a == "--") {
            bOptionsEnded = true;
        } else if (a == "--help") {
            out << kUsageText;
            return kOk;
        } else if (a == "--store" || a.rfind("--store=", 0) == 0) {
            std::string value;
            if (a == "--store") {
                // The next argument is taken as the file whatever it looks like, and stepping i
                // keeps it from being read again as a word. If the option is repeated, the last
                // file wins.
                if (i + 1 >= args.size()) return Usage(err, "--store needs a FILE");
                value = args[++i];
            } else {
                value = a.substr(8);
            }
            if (value.empty()) return Usage(err, "--store needs a FILE");
            storePath = value;
        } else {
            return Usage(err, "unknown option '" + a + "'");
        }
    }

    if (words.empty()) return Usage(err, "missing command");
    const Command* cmd = nullptr;
    for (const auto& c : kCommands)
        if (c.name == words[0]) cmd = &c;
    if (!cmd) return Usage(err, "unknown command '" + words[0] + "'");
    // words holds at least the command here, so the subtraction cannot wrap. Passing this check is
    // what makes words[1] to words[3] valid below: "set k int" leaves 2 where 3 are needed and
    // stops here.
    if (words.size() - 1 != cmd->nArgs)
        return Usage(err, std::string(cmd->name) + (words.size() - 1 < cmd->nArgs
                                                        ? " is missing arguments"
                                                        : " has too many arguments"));

    // Check the value before the store is opened, so a typo never creates or touches a file.
    std::optional<engine::StoreValue> newValue;
    if (cmd->name == "set") {
        const std::string& type = words[2];
        const std::string& text = words[3];
        std::string why;
        if (type == "int") {
            auto v = ParseInt(text);
            if (v) newValue = engine::StoreValue::Int(*v);
            why = v.error();
        } else if (type == "float") {
            auto v = ParseFloat(text);
            if (v) newValue = engine::StoreValue::Float(*v);
            why = v.error();
        } else if (type == "string") {
            newValue = engine::StoreValue::String(text);
        } else {
            return Usage(err, "unknown type '" + type + "' (int, float or string)");
        }
        // Still empty only when the int or float did not parse. The reason is printed without the
        // usage text, but the status is the same as for a usage error.
        if (!newValue) {
            err << "voltrun store: " << why << "\n";
            return kUsage;
        }
    }

    const std::string path = storePath ? *storePath : session::DefaultStorePath();
    // With no file, dump prints an empty table, reset succeeds, and get and delete report a
    // missing key. Returning here means these commands never reach the open below.
    if (!cmd->bCreatesFile && !FileExists(path)) {
        if (cmd->name == "dump") Dump({}, out);
        if (cmd->name == "get" || cmd->name == "delete") return MissingKey(err, words[1], path);
        return kOk;
    }

    // Reads go on while a game plays; writes wait for it to close (it would not see them).
    const bool bReads = cmd->name == "dump" || cmd->name == "get";
    engine::SqliteOpenResult opened =
        engine::OpenSqliteStore(path, engine::DamagedStore::Fail,
                                bReads ? engine::StoreAccess::Read : engine::StoreAccess::Write);
    if (!opened) {
        err << "voltrun store: " << opened.error() << "\n";
        return kFailed;
    }
    // The backend is moved into the Store, so opened must not be used for it after this line.
    engine::Store store(std::move(opened.backend));

    if (cmd->name == "dump") {
        Dump(store.Entries(), out);
        return kOk;
    }
    if (cmd->name == "get") {
        auto it = store.Entries().find(words[1]);
        if (it == store.Entries().end()) return MissingKey(err, words[1], path);
        out << session::StoreValueText(it->second) << "\n";
        return kOk;
    }

    if (cmd->name == "set") {
        const std::string& key = words[1];
        // Only set fills newValue, and a failed parse has already returned, so it holds a value
        // here.
        switch (newValue->type) {
            case engine::StoreType::Int:
                store.SetInt(key, newValue->i);
                break;
            case engine::StoreType::Float:
                store.SetDouble(key, newValue->f);
                break;
            case engine::StoreType::String:
                store.SetString(key, newValue->s);
                break;
        }
    } else if (cmd->name == "delete") {
        // Checked first so that a missing key gives status 1 instead of passing as a successful
        // delete.
        if (!store.HasKey(words[1])) return MissingKey(err, words[1], path);
        store.DeleteKey(words[1]);
    } else {
        // Reached by elimination: reset is the one command left. A command added to kCommands
        // without its own branch above would end up here and erase every key.
        store.DeleteAll();
    }
    if (!store.Sync()) {
        err << "voltrun store: could not write " << path << "\n";
        return kFailed;
    }
    return kOk;
}

}  // namespace cli
