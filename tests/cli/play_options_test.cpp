#include "app/cli/play_options.h"

#include <gtest/gtest.h>

namespace {

using cli::ParsePlayOptions;

TEST(PlayOptions, EveryOptionIsRead) {
    auto r = ParsePlayOptions({"--headless",  "--store",           "s.db",     "--script",
                               "-",           "--levels",          "3",        "--max-seconds",
                               "2.5",         "--screen",          "720x1280", "--log",
                               "l.txt",       "--report",          "r.json",   "--analytics",
                               "a.jsonl",     "--publisher-delay", "1.25",     "--color",
                               "--safe-area", "96,63,0,8",         "--sounds", "s.txt"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.storePath, "s.db");
    EXPECT_EQ(r.options.scriptPath, "-");
    EXPECT_EQ(r.options.levels, 3);
    EXPECT_DOUBLE_EQ(*r.options.maxSeconds, 2.5);
    EXPECT_EQ(r.options.screenWidth, 720);
    EXPECT_EQ(r.options.screenHeight, 1280);
    EXPECT_TRUE(r.options.screenGiven);
    EXPECT_EQ(r.options.logPath, "l.txt");
    EXPECT_EQ(r.options.reportPath, "r.json");
    EXPECT_EQ(r.options.analyticsPath, "a.jsonl");
    EXPECT_EQ(r.options.soundsPath, "s.txt");
    EXPECT_FLOAT_EQ(*r.options.publisherReadyDelay, 1.25f);
    EXPECT_TRUE(r.options.color);
    EXPECT_EQ(r.options.safeArea, (std::array<int, 4>{96, 63, 0, 8}));
    EXPECT_EQ(ParsePlayOptions({}).options.safeArea, (std::array<int, 4>{}))
        << "no insets unless asked";
    EXPECT_FALSE(ParsePlayOptions({}).options.screenGiven);
}

TEST(PlayOptions, BadOptionsAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--fast"}, "unknown option '--fast'"},
        {{"--store"}, "--store needs a value"},
        {{"--levels", "0"}, "--levels needs a whole number of at least 1, not '0'"},
        {{"--levels", "two"}, "--levels needs a whole number of at least 1, not 'two'"},
        {{"--max-seconds", "-3"}, "--max-seconds needs a positive number of seconds, not '-3'"},
        {{"--max-seconds", "inf"}, "--max-seconds needs a positive number of seconds, not 'inf'"},
        {{"--screen", "1080"}, "--screen needs WIDTHxHEIGHT in pixels, not '1080'"},
        {{"--screen", "0x10"}, "--screen needs WIDTHxHEIGHT in pixels, not '0x10'"},
        {{"--safe-area", "96,63,0"},
         "--safe-area needs TOP,BOTTOM,LEFT,RIGHT in pixels, not '96,63,0'"},
        {{"--safe-area", "96,63,0,0,1"},
         "--safe-area needs TOP,BOTTOM,LEFT,RIGHT in pixels, not '96,63,0,0,1'"},
        {{"--safe-area", "96,-1,0,0"},
         "--safe-area needs TOP,BOTTOM,LEFT,RIGHT in pixels, not '96,-1,0,0'"},
        {{"--store", "a", "--memory-store"}, "--store and --memory-store exclude each other"},
        {{"--analytics"}, "--analytics needs a value"},
        {{"--sounds"}, "--sounds needs a value"},
        {{"--publisher-delay", "-1"},
         "--publisher-delay needs a number of seconds from 0 to 3600, not '-1'"},
        {{"--publisher-delay", "soon"},
         "--publisher-delay needs a number of seconds from 0 to 3600, not 'soon'"},
    };
    for (const Case& c : cases) EXPECT_EQ(ParsePlayOptions(c.args).error, c.error);
}

TEST(PlayOptions, AnEmptyNameIsRefusedRatherThanReadAsTheOptionLeftOut) {
    struct Case {
        const char* option;
        const char* error;
    };
    const Case cases[] = {
        {"--store", "--store needs a file name, not an empty one"},
        {"--bot", "--bot needs a bot name (merge, casual), not an empty one"},
        {"--script", "--script needs a file name or -, not an empty one"},
        {"--log", "--log needs a file name or -, not an empty one"},
        {"--report", "--report needs a file name, not an empty one"},
        {"--analytics", "--analytics needs a file name, not an empty one"},
        {"--sounds", "--sounds needs a file name, not an empty one"},
        {"--levels", "--levels needs a whole number of at least 1, not ''"},
        {"--max-seconds", "--max-seconds needs a positive number of seconds, not ''"},
        {"--screen", "--screen needs WIDTHxHEIGHT in pixels, not ''"},
        {"--safe-area", "--safe-area needs TOP,BOTTOM,LEFT,RIGHT in pixels, not ''"},
        {"--publisher-delay", "--publisher-delay needs a number of seconds from 0 to 3600, not ''"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParsePlayOptions({"--headless", c.option, "", "--color"}).error, c.error);
}

}  // namespace
