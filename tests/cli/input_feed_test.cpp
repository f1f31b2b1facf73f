// The input every front end feeds the engine, and the page's key numbers.
#include "app/session/input_feed.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/files.h"

namespace {

using Input = session::PlatformInput;

// Feeds two batches of input and reads the state after each BeginFrame. Each entry holds kind,
// position, key and finger, with {}, None or 0 where a field does not apply.
TEST(InputFeed, TouchesAndKeysReachTheEngineInOrderForTheirFinger) {
    engine::InputState in;
    session::Feed(in, {{Input::Kind::Down, {10, 20}, engine::Key::None, 1},
                       {Input::Kind::KeyDown, {}, engine::Key::W, 0},
                       {Input::Kind::Down, {300, 400}, engine::Key::None, 2}});
    in.BeginFrame();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.GetTouch(0).fingerId, 1);
    EXPECT_EQ(in.GetTouch(0).position, (engine::Vec2{10, 20}));
    EXPECT_EQ(in.GetTouch(0).phase, engine::TouchPhase::Began);
    EXPECT_EQ(in.GetTouch(1).fingerId, 2);
    EXPECT_TRUE(in.GetKeyDown(engine::Key::W));

    // A move, then up in the same frame (a page's touchend): the finger ends where it moved.
    session::Feed(in, {{Input::Kind::Move, {15, 25}, engine::Key::None, 1},
                       {Input::Kind::Up, {15, 25}, engine::Key::None, 1},
                       {Input::Kind::Cancel, {}, engine::Key::None, 2},
                       {Input::Kind::KeyUp, {}, engine::Key::W, 0}});
    in.BeginFrame();
    // Touches that ended or were canceled are still listed in the frame where that happened, so
    // the count stays 2 and the game can see the last phase.
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.GetTouch(0).phase, engine::TouchPhase::Ended);
    EXPECT_EQ(in.GetTouch(0).position, (engine::Vec2{15, 25}));
    EXPECT_EQ(in.GetTouch(1).phase, engine::TouchPhase::Canceled);
    EXPECT_FALSE(in.GetKey(engine::Key::W));
}

// library_voltrun.js names each key the game answers by a number; the two sides must agree.
TEST(InputFeed, ThePagesKeyNumbersAreTheKeysItMeans) {
    // Reads the script's source text from the source tree, so a number changed on one side alone
    // fails here.
    const std::string js =
        testsupport::ReadFile(std::string(VOLTRUN_SOURCE_DIR) + "/app/web/library_voltrun.js");
    struct Case {
        const char* jsKey;
        engine::Key key;
    };
    // The quotes are part of each jsKey because it is matched against source text: "' '" finds the
    // label for the space key.
    const Case cases[] = {{"'l'", engine::Key::L},
                          {"'w'", engine::Key::W},
                          {"'Escape'", engine::Key::Escape},
                          {"' '", engine::Key::Space},
                          {"'Enter'", engine::Key::Return}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jsKey);
        std::smatch m;
        // [^\n]* keeps the match on one line, so a case label and its return must share a line in
        // the script. Group 1 is the number, and the ASSERT below stops before stoi could be given
        // an empty match.
        const std::regex sent(std::string("case ") + c.jsKey + ":[^\\n]*return (\\d+);");
        ASSERT_TRUE(std::regex_search(js, m, sent)) << "the page sends no number for it";
        EXPECT_EQ(session::KeyFromNumber(std::stoi(m[1])), c.key);
    }
    // Numbers that name no key, including Count itself, map to None.
    for (int other : {-1, 0, static_cast<int>(engine::Key::Count), 200})
        EXPECT_EQ(session::KeyFromNumber(other), engine::Key::None) << other;
}

}  // namespace
