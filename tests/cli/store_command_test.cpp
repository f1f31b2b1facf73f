/*
 * Runs the `store` command inside the test process, on a database in a fresh temp folder, and
 * checks its exit code, its output and what it leaves on disk. The fixture's Run adds the
 * `--store` option for that database, while RunRaw passes the arguments as they are, for the cases
 * about options and usage. What was written is then read back through the command itself, through
 * the engine's own store, or as raw bytes where nothing may change. The last test stands apart: it
 * sets environment variables and checks the default store path.
 */
#include "app/cli/store_command.h"
#include "app/session/store_opening.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/store/store.h"

namespace {

namespace fs = std::filesystem;

struct Result {
    int code;
    std::string out;
    std::string err;
};

// Binary mode keeps the bytes as they are. A file that can't be opened reads as an empty string,
// not as an error.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class StoreCommand : public testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/voltrun-store-cmd-test-XXXXXX";
        // mkdtemp writes the chosen name over the X's, so it needs a writable array. The pointer
        // it returns is into that local array, so dir_ takes a copy.
        const char* made = mkdtemp(tmpl);
        ASSERT_NE(made, nullptr);
        dir_ = made;
        path_ = dir_ + "/store.db";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Runs `voltrun store ARGS --store <temp file>`.
    Result Run(std::vector<std::string> args) {
        // The option goes last, so arguments that contain `--` must use RunRaw: after it,
        // `--store` would no longer be read as an option.
        args.push_back("--store");
        args.push_back(path_);
        return RunRaw(args);
    }
    Result RunRaw(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        int code = cli::RunStoreCommand(args, out, err);
        return {code, out.str(), err.str()};
    }
    // Sets the value, failing the test if the tool refuses.
    void Set(const std::string& key, const std::string& type, const std::string& value) {
        // ASSERT_EQ leaves this helper, not the test that called it: after a refused write the
        // test goes on with its next line.
        Result r = Run({"set", key, type, value});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
    }

    std::string dir_;
    std::string path_;
};

TEST_F(StoreCommand, SetStoresTheParsedValueAndGetPrintsIt) {
    using engine::StoreValue;
    struct Row {
        const char* type;
        const char* value;
        StoreValue stored;
    };
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int before
    // the minus applies. 16777217 is 2^24 + 1, the first whole number a float can't hold, so it
    // must be stored as the double. 0.1 is expected as the rounded 0.1f, not as the double 0.1.
    const Row rows[] = {
        {"int", "42", StoreValue::Int(42)},
        {"int", "-2147483648", StoreValue::Int(-2147483647 - 1)},
        {"int", "2147483647", StoreValue::Int(2147483647)},
        {"float", "0.1", StoreValue::Float(0.1f)},
        {"float", "1.50", StoreValue::Float(1.5f)},
        {"float", "-0", StoreValue::Float(-0.0f)},
        {"float", "1e-45", StoreValue::Float(std::numeric_limits<float>::denorm_min())},
        {"float", "3.4028235e38", StoreValue::Float(std::numeric_limits<float>::max())},
        {"float", "inf", StoreValue::Float(std::numeric_limits<float>::infinity())},
        // Only a double holds these: stored as one, printed in its own shortest digits.
        {"float", "1000000000000.01", StoreValue::Float(1000000000000.01)},
        {"float", "16777217", StoreValue::Float(16777217.0)},
        {"float", "-3000000100.25", StoreValue::Float(-3000000100.25)},
        {"string", "hello world", StoreValue::String("hello world")},
        {"string", "", StoreValue::String("")},
        {"string", "-5", StoreValue::String("-5")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.type) + " " + row.value);
        Set("k", row.type, row.value);
        {
            // This handle lives in its own scope, so it is gone before `get` opens the same file
            // below.
            auto opened = engine::OpenSqliteStore(path_, engine::DamagedStore::Fail);
            ASSERT_TRUE(opened.backend) << opened.error();
            auto table = opened.backend->Load();
            ASSERT_EQ(table.count("k"), 1u);
            const StoreValue& got = table.at("k");
            EXPECT_EQ(got.type, row.stored.type);
            EXPECT_EQ(got.i, row.stored.i);
            // == would take -0 for 0, so the bits are compared.
            EXPECT_EQ(std::bit_cast<uint64_t>(got.f), std::bit_cast<uint64_t>(row.stored.f));
            EXPECT_EQ(got.s, row.stored.s);
        }
        // The expected text comes from the stored value, not from the argument, so 1.50 need not
        // come back as it was typed.
        std::string printed =
            row.stored.type == engine::StoreType::Float ? engine::FormatStoreFloat(row.stored.f)
            : row.stored.type == engine::StoreType::Int ? std::to_string(row.stored.i)
                                                        : row.stored.s;
        Result r = Run({"get", "k"});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, printed + "\n");
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(StoreCommand, WritesAreInTheFileWhenTheCommandReturns) {
    Set("money", "int", "250");
    Set("volume", "float", "0.75");
    Set("name", "string", "Ann");
    auto opened = engine::OpenSqliteStore(path_, engine::DamagedStore::Fail);
    ASSERT_TRUE(opened.backend) << opened.error();
    EXPECT_EQ(opened.backend->Load(), (engine::StoreTable{
                                          {"money", engine::StoreValue::Int(250)},
                                          {"name", engine::StoreValue::String("Ann")},
                                          {"volume", engine::StoreValue::Float(0.75f)},
                                      }));
}

TEST_F(StoreCommand, DumpIsOneSortedJsonObjectWithShortestFloats) {
    Set("zeta", "int", "-7");
    Set("alpha", "float", "0.1");
    Set("Mid", "string", "quote\" back\\ line\nend");
    Set("SavedGrid", "string", R"({"cells":[1,2]})");
    Set("big", "float", "1e20");
    Set("nan", "float", "nan");
    Set("money", "float", "3000000100.25");

    Result r = Run({"dump"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The keys come out in byte order, capitals first, not in the order they were set. JSON has no
    // NaN, so it appears as null, and the JSON text in SavedGrid stays a string with its quotes
    // escaped.
    EXPECT_EQ(r.out, R"({"Mid":"quote\" back\\ line\nend","SavedGrid":"{\"cells\":[1,2]}",)"
                     R"("alpha":0.1,"big":)" +
                         engine::FormatFloat(1e20f) +
                         R"(,"money":3000000100.25,"nan":null,"zeta":-7})" + "\n");
    auto parsed = nlohmann::json::parse(r.out);
    EXPECT_EQ(parsed["zeta"].get<int>(), -7);
    // alpha was stored as a float: its digits 0.1 parse to the double 0.1, which narrows back to
    // exactly 0.1f.
    EXPECT_EQ(parsed["alpha"].get<float>(), 0.1f);
    EXPECT_EQ(parsed["big"].get<float>(), 1e20f);
    EXPECT_EQ(parsed["money"].get<double>(), 3000000100.25);
    EXPECT_EQ(parsed["SavedGrid"].get<std::string>(), R"({"cells":[1,2]})");
}

TEST_F(StoreCommand, SetReplacesTheTypeDeleteAndResetRemove) {
    Set("k", "int", "1");
    Set("k", "string", "now text");
    EXPECT_EQ(Run({"dump"}).out, "{\"k\":\"now text\"}\n");

    Set("other", "int", "2");
    Result del = Run({"delete", "k"});
    EXPECT_EQ(del.code, 0) << del.err;
    EXPECT_EQ(Run({"dump"}).out, "{\"other\":2}\n");

    Result again = Run({"delete", "k"});
    EXPECT_EQ(again.code, 1);
    EXPECT_NE(again.err.find("'k'"), std::string::npos) << again.err;
    EXPECT_EQ(Run({"dump"}).out, "{\"other\":2}\n");

    Result reset = Run({"reset"});
    EXPECT_EQ(reset.code, 0) << reset.err;
    EXPECT_EQ(Run({"dump"}).out, "{}\n");
}

TEST_F(StoreCommand, MissingKeyIsExitOneWithAMessage) {
    Set("present", "int", "1");
    Result r = Run({"get", "absent"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("absent"), std::string::npos) << r.err;
}

TEST_F(StoreCommand, ReadingANonExistentStoreShowsItEmptyWithoutCreatingIt) {
    struct Row {
        std::vector<std::string> args;
        int code;
        const char* out;
    };
    // An absent store counts as empty: dump and reset succeed, while get and delete fail for want
    // of the key.
    const Row rows[] = {
        {{"dump"}, 0, "{}\n"},
        {{"get", "k"}, 1, ""},
        {{"delete", "k"}, 1, ""},
        {{"reset"}, 0, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args[0]);
        Result r = Run(row.args);
        EXPECT_EQ(r.code, row.code) << r.err;
        EXPECT_EQ(r.out, row.out);
        // Checked after each command, so the trace names the command that created the file.
        EXPECT_FALSE(fs::exists(path_));
    }
    Set("k", "int", "1");
    EXPECT_TRUE(fs::exists(path_));
}

TEST_F(StoreCommand, BadValuesAreRefusedAndWriteNothing) {
    struct Row {
        const char* type;
        const char* value;
        const char* says;  // part of the message
    };
    // The whole text must be a number: a leading space, a hex prefix or a trailing letter is
    // refused. 2147483648 and -2147483649 are one past the int limits, and 1e39 is beyond the
    // largest float, about 3.4e38; these get a message about the 32-bit range instead.
    const Row rows[] = {
        {"int", "abc", "not an int"},      {"int", "", "not an int"},
        {"int", "1.5", "not an int"},      {"int", "12abc", "not an int"},
        {"int", " 12", "not an int"},      {"int", "0x10", "not an int"},
        {"int", "2147483648", "32-bit"},   {"int", "-2147483649", "32-bit"},
        {"float", "x", "not a float"},     {"float", "1.5f", "not a float"},
        {"float", "1,5", "not a float"},   {"float", "", "not a float"},
        {"float", "1e39", "32-bit float"},
    };
    // The rows try to overwrite this key, so a write that slipped through would show in the bytes
    // and in the value.
    Set("keep", "int", "5");
    std::string before = ReadBytes(path_);
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.type) + " '" + row.value + "'");
        Result r = Run({"set", "keep", row.type, row.value});
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(row.says), std::string::npos) << r.err;
    }
    EXPECT_EQ(ReadBytes(path_), before);
    EXPECT_EQ(Run({"get", "keep"}).out, "5\n");
}

TEST_F(StoreCommand, UsageErrorsPrintUsageAndExitTwo) {
    const std::vector<std::vector<std::string>> rows = {
        {},
        {"frobnicate"},
        {"get"},
        {"get", "a", "b"},
        {"set", "k", "int"},
        {"set", "k", "bool", "1"},
        {"delete"},
        {"reset", "now"},
        {"dump", "--verbose"},
        {"dump", "--store"},
        {"dump", "--store="},
    };
    for (const auto& args : rows) {
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        SCOPED_TRACE(joined);
        // Run would append its own `--store` and path, which would alter the rows where the option
        // lacks its value.
        Result r = RunRaw(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("usage: voltrun store"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(path_));
}

TEST_F(StoreCommand, StoreOptionGoesAnywhereAndDoubleDashEndsOptions) {
    EXPECT_EQ(RunRaw({"--store", path_, "set", "a", "int", "1"}).code, 0);
    EXPECT_EQ(RunRaw({"set", "--store", path_, "b", "int", "2"}).code, 0);
    // After `--` the next argument is taken as the value, even though it looks like an option.
    EXPECT_EQ(RunRaw({"set", "c", "string", "--store=" + path_, "--", "--not-an-option"}).code, 0);
    Result r = RunRaw({"dump", "--store=" + path_});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "{\"a\":1,\"b\":2,\"c\":\"--not-an-option\"}\n");

    Result help = RunRaw({"--help"});
    // Help that was asked for goes to standard output with code 0; usage errors put the usage line
    // on the error stream with code 2.
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("usage: voltrun store"), std::string::npos);
}

TEST_F(StoreCommand, DamagedStoreIsReportedAndNeverTouched) {
    const std::string garbage = "definitely not a database, just some bytes\n";
    // The temporary stream is destroyed at the end of this statement, so the bytes are written out
    // before the first command runs.
    std::ofstream(path_, std::ios::binary) << garbage;
    const std::vector<std::vector<std::string>> commands = {
        {"dump"}, {"get", "k"}, {"set", "k", "int", "1"}, {"delete", "k"}, {"reset"},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0]);
        Result r = Run(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(path_), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("damaged"), std::string::npos) << r.err;
        EXPECT_EQ(ReadBytes(path_), garbage);
        EXPECT_FALSE(fs::exists(path_ + ".damaged"));
    }
}

TEST_F(StoreCommand, UnopenableStoreIsExitOne) {
    fs::create_directory(path_);  // a folder where the file should be
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"dump"}, std::vector<std::string>{"set", "k", "int", "1"}}) {
        SCOPED_TRACE(args[0]);
        Result r = Run(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(path_), std::string::npos) << r.err;
    }
    EXPECT_TRUE(fs::is_directory(path_));
}

// Sets or clears an environment variable for the scope, then puts it back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied, because the pointer from getenv may not survive the setenv or
        // unsetenv below. An empty optional clears the variable, while an empty string sets it to
        // empty; the path test needs both.
        if (const char* old = getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Not copied: the name must outlive this object, as a literal does.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DefaultStorePath, UsesXdgDataHomeThenHome) {
    struct Row {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        const char* expected;
    };
    // XDG_DATA_HOME counts only if it is set, not empty and an absolute path; in the three other
    // rows the path under HOME is used.
    const Row rows[] = {
        {"/data", "/home/u", "/data/voltrun/store.db"},
        {std::nullopt, "/home/u", "/home/u/.local/share/voltrun/store.db"},
        {"", "/home/u", "/home/u/.local/share/voltrun/store.db"},
        {"relative/dir", "/home/u", "/home/u/.local/share/voltrun/store.db"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expected);
        // Both objects are destroyed at the end of the pass, so the old values are back before the
        // next row.
        ScopedEnv xdg("XDG_DATA_HOME", row.xdg);
        ScopedEnv home("HOME", row.home);
        EXPECT_EQ(session::DefaultStorePath(), row.expected);
    }
}

}  // namespace
