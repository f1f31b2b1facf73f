// The effects that answer the player only draw: a level played with them gives the same log,
// line for line and frame for frame, and the same store as one played without them; and while
// it plays they do show (bursts, popups of the gate passed, coins, confetti) from their pools.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/event/connection.h"
#include "engine/render/text_label.h"
#include "game/fx/feedback_effects.h"
#include "game/level/gate_option_controller.h"
#include "support/game_fixture.h"

namespace {

using engine::StoreValue;
using game::FeedbackEffects;
using game::GateOperationType;
using game::GateOptionController;

struct Played {
    std::vector<std::string> log;  // "frame line"
    engine::StoreTable store;
    size_t objects = 0;  // scene objects at the end
    int maxBursts = 0, maxPopups = 0, maxCoins = 0, flashes = 0;
    int gatesPassed = 0;
    std::vector<std::string> popupMismatches;
};

// What the panel of an option says it does, read from its type and amount.
std::string ExpectedPopup(const GateOptionController& o) {
    switch (o.operationType) {
        case GateOperationType::DoubleShot:
            return GateOptionController::strPostfixDoubleShot;
        case GateOperationType::SpreadShot:
            return GateOptionController::strPostfixSpreadShot;
        default: {
            const int n = o.nOperationCoefficient;
            const std::string amount = n > 0 ? "+" + std::to_string(n) : std::to_string(n);
            const std::string& what = o.operationType == GateOperationType::ExtraRange
                                          ? GateOptionController::strPostfixExtraRange
                                      : o.operationType == GateOperationType::ExtraFireRate
                                          ? GateOptionController::strPostfixExtraFireRate
                                          : GateOptionController::strPostfixExtraPower;
            return amount + " " + what;
        }
    }
}

class FeedbackDeterminism : public testsupport::GameFixture {
  protected:
    // Level 4 of a player past the tutorial: buy four batteries, go, then run to the end
    // weaving across the road so the lasers charge gates and the runner passes some.
    Played Play(bool bFeedback) {
        sceneParts.bFeedback = bFeedback;
        drawn = true;  // effects show only where something draws
        log.Clear();
        Boot({{"MoneyAmount", StoreValue::Float(3000)},
              {"Onboarding", StoreValue::Int(1)},
              {"Stats_MaxFinishedLevel", StoreValue::Int(3)}});
        Played out;
        int frame = 0;
        size_t seen = 0;
        auto step = [&](int n) {
            for (int i = 0; i < n; ++i) {
                eng->Frame(1.0f / 60.0f);
                ++frame;
                for (; seen < log.lines.size(); ++seen)
                    out.log.push_back(std::to_string(frame) + " " + log.lines[seen]);
                if (auto* fx = eng->scene().FindObjectOfType<FeedbackEffects>()) {
                    out.maxBursts = std::max(out.maxBursts, fx->ActiveBursts());
                    out.maxPopups = std::max(out.maxPopups, fx->ActivePopups());
                    out.maxCoins = std::max(out.maxCoins, fx->FlyingCoins());
                    out.flashes += fx->Flashing() ? 1 : 0;
                }
            }
        };
        auto tap = [&](const char* name) {
            engine::ui::Button* b = Button(name);
            ASSERT_NE(b, nullptr) << name;
            eng->input().TouchDown(0, engine::ui::ScreenCenterOf(b->object()));
            step(1);
            eng->input().TouchUp(0);
            step(2);
        };
        step(60 * 4);
        for (int i = 0; i < 4; ++i) tap("spawn");
        tap("go");
        for (int i = 0; i < 60 * 20 && lm().stage != game::Stage::LevelRun; ++i) step(1);
        EXPECT_EQ(lm().stage, game::Stage::LevelRun);

        engine::ScopedConnection gates = hub().OnGateTriggered.Subscribe(
            this, [&out](game::GateController*, GateOptionController* option) {
                ++out.gatesPassed;
                auto* fx = engine::Engine::Current().scene().FindObjectOfType<FeedbackEffects>();
                if (!fx || !option) return;
                const std::string want = ExpectedPopup(*option);
                if (fx->LatestPopup()->text != want)
                    out.popupMismatches.push_back(fx->LatestPopup()->text + " / " + want);
            });
        eng->input().TouchDown(0, {540, 960});
        for (int i = 0; i < 60 * 120 && !hub().isLevelEnded; ++i) {
            eng->input().TouchMove(0, {540 + 320 * std::sin(static_cast<float>(frame) / 45), 960});
            step(1);
        }
        eng->input().TouchUp(0);
        EXPECT_TRUE(hub().isLevelEnded);
        step(60 * 4);
        gates.Close();
        out.store = eng->store().Entries();
        out.objects = eng->scene().objects().size();
        return out;
    }
};

TEST_F(FeedbackDeterminism, ALevelWithEffectsLogsAndStoresExactlyAsOneWithout) {
    const Played without = Play(false);
    const Played with = Play(true);

    ASSERT_EQ(with.log.size(), without.log.size());
    for (size_t i = 0; i < with.log.size(); ++i)
        ASSERT_EQ(with.log[i], without.log[i]) << "line " << i;
    EXPECT_EQ(with.store, without.store);
    EXPECT_GT(with.gatesPassed, 0) << "the weave passes gates";

    // And the effects did show.
    EXPECT_GT(with.maxBursts, 0);
    EXPECT_GT(with.maxPopups, 0);
    EXPECT_GT(with.maxCoins, 0) << "coins fly to the counter from the end line";
    EXPECT_LE(with.maxBursts, FeedbackEffects::kBursts);
    EXPECT_LE(with.maxCoins, FeedbackEffects::kCoins);
    EXPECT_TRUE(with.popupMismatches.empty()) << with.popupMismatches.front();
    EXPECT_EQ(without.maxBursts + without.maxPopups + without.flashes, 0);
}

TEST_F(FeedbackDeterminism, ThePoolsAreReusedAndNeverGrow) {
    sceneParts.bFeedback = true;
    drawn = true;
    Boot({{"Onboarding", StoreValue::Int(1)}});
    Frames(60 * 4);
    auto* fx = eng->scene().FindObjectOfType<FeedbackEffects>();
    ASSERT_NE(fx, nullptr);
    const size_t objects = eng->scene().objects().size();
    // Far more moments than any pool holds, a few a frame.
    for (int i = 0; i < 200; ++i) {
        fx->OnLevelEndPodiumReached();  // confetti and coins
        fx->OnPlayerHitObstacle(nullptr);
        fx->OnMergeableSpawned(nullptr);
        Frames(1);
        ASSERT_LE(fx->ActiveBursts(), FeedbackEffects::kBursts);
        ASSERT_LE(fx->FlyingCoins(), FeedbackEffects::kCoins);
    }
    EXPECT_TRUE(fx->Flashing());
    EXPECT_GT(fx->ActiveBursts(), 0);
    EXPECT_EQ(eng->scene().objects().size(), objects);
    // Left alone, everything settles back into the pools.
    Frames(60 * 3);
    EXPECT_EQ(fx->ActiveBursts(), 0);
    EXPECT_EQ(fx->FlyingCoins(), 0);
    EXPECT_FALSE(fx->Flashing());
    EXPECT_FALSE(fx->Shaking());
}

}  // namespace
