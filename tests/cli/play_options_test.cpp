/*
 * Checks how the arguments of the play command become options, and the exact message for each kind
 * of refusal. ParsePlayOptions returns either the filled options or an error text, so a test looks
 * at the result before reading fields through it. It is called directly with a list of arguments,
 * and no game is started. Bad values, options that need or exclude one another, and empty values
 * are each covered.
 */
#include "app/session/play_options.h"

#include <gtest/gtest.h>

namespace {

using session::ParsePlayOptions;

// Each file option gets a different name and the numbers differ too, so a value stored in the
// wrong field fails a check.
TEST(PlayOptions, EveryOptionIsRead) {
    auto r = ParsePlayOptions({"--headless",
                               "--store",
                               "s.db",
                               "--script",
                               "-",
                               "--levels",
                               "3",
                               "--max-seconds",
                               "2.5",
                               "--screen",
                               "720x1280",
                               "--log",
                               "l.txt",
                               "--report",
                               "r.json",
                               "--analytics",
                               "a.jsonl",
                               "--publisher-delay",
                               "1.25",
                               "--color",
                               "--safe-area",
                               "96,63,0,8",
                               "--sounds",
                               "s.txt",
                               "--state-hash",
                               "h.txt",
                               "--state-hash-every",
                               "4",
                               "--tuning",
                               "t.json"});
    // Stops here on a refusal, because the checks below read through r.
    ASSERT_TRUE(r) << r.error();
    EXPECT_TRUE(r->headless);
    EXPECT_EQ(r->storePath, "s.db");
    EXPECT_EQ(r->scriptPath, "-");
    EXPECT_EQ(r->levels, 3);
    EXPECT_DOUBLE_EQ(*r->maxSeconds, 2.5);
    EXPECT_EQ(r->screenWidth, 720);
    EXPECT_EQ(r->screenHeight, 1280);
    // Tells a size that was asked for from the default one, which the width and height alone
    // cannot do.
    EXPECT_TRUE(r->screenGiven);
    EXPECT_EQ(r->logPath, "l.txt");
    EXPECT_EQ(r->reportPath, "r.json");
    EXPECT_EQ(r->analyticsPath, "a.jsonl");
    EXPECT_EQ(r->soundsPath, "s.txt");
    EXPECT_EQ(r->stateHashPath, "h.txt");
    EXPECT_EQ(r->stateHashEvery, 4);
    EXPECT_EQ(r->tuningPath, "t.json");
    EXPECT_FALSE(r->tuning) << "read by Play, not by the option parser";
    // The interval may be left out: --state-hash alone gives 1.
    EXPECT_EQ(ParsePlayOptions({"--state-hash", "h"})->stateHashEvery, 1) << "every frame";
    EXPECT_FLOAT_EQ(*r->publisherReadyDelay, 1.25f);
    EXPECT_TRUE(r->color);
    // The four insets keep the order of the command line: top, bottom, left, right.
    EXPECT_EQ(r->safeArea, (std::array<int, 4>{96, 63, 0, 8}));
    EXPECT_EQ(ParsePlayOptions({})->safeArea, (std::array<int, 4>{})) << "no insets unless asked";
    EXPECT_FALSE(ParsePlayOptions({})->screenGiven);
}

// The seed is 2^64-1, the largest that is accepted. It does not fit a signed 64-bit number, and a
// double would round it, so it has to be read as an unsigned integer.
TEST(PlayOptions, ABotsProfileSeedAndLevelFiguresAreRead) {
    auto r = ParsePlayOptions({"--bot", "casual", "--profile", "careless", "--seed",
                               "18446744073709551615", "--levels-csv", "l.csv"});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->botProfile, "careless");
    EXPECT_EQ(r->botSeed, 18446744073709551615ull);
    EXPECT_EQ(r->levelsCsvPath, "l.csv");
    auto plain = ParsePlayOptions({"--bot", "casual"});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->botProfile, "") << "no profile: the bot plays as it always has";
}

// The messages are compared whole, so a change of wording in the parser has to be made here too.
// Each one names the option and, for a bad value, repeats it as it was typed.
TEST(PlayOptions, BadOptionsAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // Some cases sit right at a limit. "0x10" has the form of a size but its width is 0. The seed
    // 18446744073709551616 is 2^64, one past the largest, and must be refused, not wrapped round
    // to 0. Other cases have good values but lack the option they depend on: --seed needs
    // --profile, --profile needs --bot, and --state-hash-every needs --state-hash.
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
        {{"--state-hash"}, "--state-hash needs a value"},
        {{"--state-hash", "h", "--state-hash-every", "0"},
         "--state-hash-every needs a whole number of frames of at least 1, not '0'"},
        {{"--state-hash", "h", "--state-hash-every", "-60"},
         "--state-hash-every needs a whole number of frames of at least 1, not '-60'"},
        {{"--state-hash", "h", "--state-hash-every", "1.5"},
         "--state-hash-every needs a whole number of frames of at least 1, not '1.5'"},
        {{"--state-hash-every", "60"}, "--state-hash-every needs --state-hash FILE"},
        {{"--bot", "casual", "--profile", "lazy"},
         "--profile needs one of skilled, casual, careless, not 'lazy'"},
        {{"--profile", "casual"}, "--profile needs --bot NAME"},
        {{"--bot", "casual", "--seed", "7"}, "--seed needs --profile NAME"},
        {{"--bot", "casual", "--profile", "casual", "--seed", "-7"},
         "--seed needs a whole number from 0 to 2^64-1, not '-7'"},
        {{"--bot", "casual", "--profile", "casual", "--seed", "18446744073709551616"},
         "--seed needs a whole number from 0 to 2^64-1, not '18446744073709551616'"},
    };
    for (const Case& c : cases) {
        auto r = ParsePlayOptions(c.args);
        EXPECT_FALSE(r) << c.error;
        EXPECT_EQ(r.error(), c.error);
    }
}

// An empty value is not the same as a missing one: --store as the last argument "needs a value",
// while --store '' has one that names nothing. Taken as left out, it would let a run go on with a
// default that the caller did not ask for, for example when a shell variable was empty.
TEST(PlayOptions, AnEmptyNameIsRefusedRatherThanReadAsTheOptionLeftOut) {
    struct Case {
        const char* option;
        const char* error;
    };
    // Options that take a name have a message of their own for the empty one, while numbers, sizes
    // and insets use their usual message with '' as the value. --profile is given here without
    // --bot and still gets the empty-name message, so the value is checked before what the option
    // depends on.
    const Case cases[] = {
        {"--store", "--store needs a file name, not an empty one"},
        {"--bot", "--bot needs a bot name (merge, casual), not an empty one"},
        {"--script", "--script needs a file name or -, not an empty one"},
        {"--log", "--log needs a file name or -, not an empty one"},
        {"--report", "--report needs a file name, not an empty one"},
        {"--analytics", "--analytics needs a file name, not an empty one"},
        {"--sounds", "--sounds needs a file name, not an empty one"},
        {"--state-hash", "--state-hash needs a file name, not an empty one"},
        {"--record", "--record needs a file name, not an empty one"},
        {"--levels-csv", "--levels-csv needs a file name, not an empty one"},
        {"--profile", "--profile needs a profile name, not an empty one"},
        {"--tuning", "--tuning needs a file name, not an empty one"},
        {"--levels", "--levels needs a whole number of at least 1, not ''"},
        {"--max-seconds", "--max-seconds needs a positive number of seconds, not ''"},
        {"--screen", "--screen needs WIDTHxHEIGHT in pixels, not ''"},
        {"--safe-area", "--safe-area needs TOP,BOTTOM,LEFT,RIGHT in pixels, not ''"},
        {"--publisher-delay", "--publisher-delay needs a number of seconds from 0 to 3600, not ''"},
    };
    for (const Case& c : cases) {
        // The empty value stands between two valid flags, so it is the only thing to refuse, and
        // it must not be skipped in favour of the --color after it.
        auto r = ParsePlayOptions({"--headless", c.option, "", "--color"});
        EXPECT_FALSE(r) << c.error;
        EXPECT_EQ(r.error(), c.error);
    }
}

}  // namespace
