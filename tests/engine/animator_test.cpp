/*
 * Checks the two records an animator keeps of SetTrigger calls: which triggers are set now, and a
 * bounded history with a running count. ResetTrigger touches the first and ClearHistory the
 * second, so the tests look at both after a change. The fixture gives each test a new engine,
 * scene and animator.
 */
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"

namespace {

class AnimatorTest : public testing::Test {
  protected:
    void SetUp() override {
        eng.RegisterScene("t", [](engine::Scene&) {});
        eng.LoadScene("t");
        animator = eng.scene().CreateObject("Hero").AddComponent<engine::Animator>();
    }
    engine::Engine eng;
    engine::Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ATriggerStaysSetUntilReset) {
    EXPECT_FALSE(animator->IsTriggerSet("Run"));
    EXPECT_EQ(animator->lastTrigger(), "");
    animator->SetTrigger("Run");
    animator->SetTrigger("Jump");
    // Setting a trigger that is already set adds to the history, but a single ResetTrigger below
    // still clears it.
    animator->SetTrigger("Run");
    EXPECT_TRUE(animator->IsTriggerSet("Run"));
    EXPECT_TRUE(animator->IsTriggerSet("Jump"));
    animator->ResetTrigger("Run");
    EXPECT_FALSE(animator->IsTriggerSet("Run"));
    EXPECT_TRUE(animator->IsTriggerSet("Jump"));
    animator->ResetTrigger("Never");  // an unknown name is no error
    EXPECT_EQ(animator->recentTriggers(), (std::vector<std::string>{"Run", "Jump", "Run"}))
        << "the history keeps every call, repeats included";
    EXPECT_EQ(animator->lastTrigger(), "Run");
    EXPECT_EQ(animator->triggerCount(), 3u);
}

TEST_F(AnimatorTest, TheHistoryKeepsTheLatestTriggersOldestFirst) {
    // Five more than fit, so T0 to T4 drop out and T5 becomes the oldest, while triggerCount still
    // counts them all.
    const size_t n = engine::Animator::kHistoryLength + 5;
    for (size_t i = 0; i < n; ++i) animator->SetTrigger("T" + std::to_string(i));
    const auto& h = animator->recentTriggers();
    ASSERT_EQ(h.size(), engine::Animator::kHistoryLength);
    EXPECT_EQ(h.front(), "T5");
    EXPECT_EQ(h.back(), "T" + std::to_string(n - 1));
    EXPECT_EQ(animator->triggerCount(), n);
    animator->ClearHistory();
    EXPECT_TRUE(animator->recentTriggers().empty());
    EXPECT_EQ(animator->triggerCount(), 0u);
    EXPECT_TRUE(animator->IsTriggerSet("T0")) << "clearing the history resets no trigger";
}

}  // namespace
