// Status and Result<T>: the one way a call that can fail says why.
#include "engine/core/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using engine::Fail;
using engine::Result;
using engine::Status;

// Only the empty string turns into a failure here; std::stoi throws on text that does not start
// with a number, so the cases keep to numbers.
Result<int> Parse(const std::string& s) {
    if (s.empty()) return Fail("empty");
    return std::stoi(s);
}

Status Check(int v) {
    if (v < 0) return Fail("negative: " + std::to_string(v));
    return {};
}

// A failure passed up keeps its words.
Result<int> ParseChecked(const std::string& s) {
    auto v = Parse(s);
    if (!v) return Fail("cannot read '" + s + "': " + v.error());
    // A failed Status converts straight to a Result, so Check's words go out unchanged, while a
    // failure from Parse gets a prefix: "-3" gives "negative: -3" and "" gives "cannot read '':
    // empty".
    if (Status ok = Check(*v); !ok) return ok;
    return *v;
}

TEST(ResultTest, GoodAndFailedCarryTheValueOrTheReason) {
    struct Case {
        const char* input;
        bool ok;
        int value;
        const char* error;
    };
    const Case cases[] = {
        {"42", true, 42, ""},
        {"", false, 0, "cannot read '': empty"},
        {"-3", false, 0, "negative: -3"},
    };
    for (const Case& c : cases) {
        const Result<int> r = ParseChecked(c.input);
        EXPECT_EQ(r.ok(), c.ok) << c.input;
        EXPECT_EQ(static_cast<bool>(r), c.ok) << c.input;
        EXPECT_EQ(r.error(), c.error) << c.input;
        EXPECT_EQ(r.status().ok(), c.ok) << c.input;
        // The value is read only for good results, as reading it from a failure ends the process.
        if (c.ok) {
            EXPECT_EQ(*r, c.value);
        }
    }
}

TEST(ResultTest, AMoveOnlyValueMovesOut) {
    Result<std::unique_ptr<int>> r = std::make_unique<int>(7);
    ASSERT_TRUE(r);
    // std::move lets value() give the pointer away; a unique_ptr cannot be copied out.
    std::unique_ptr<int> p = std::move(r).value();
    EXPECT_EQ(*p, 7);
}

TEST(ResultTest, ReadingTheValueOfAFailureStops) {
    const Result<int> r = Fail("no");
    // The death test runs in a child process, so the checks after it still run.
    EXPECT_DEATH((void)r.value(), "failed Result");
    EXPECT_TRUE(Status::Ok());
    EXPECT_FALSE(Status(Fail("x")));
}

}  // namespace
