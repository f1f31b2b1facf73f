// The bots on stored states a normal game does not reach.
#include "app/session/bots.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/prefab.h"
#include "game/level/gate_controller.h"
#include "game/level/gate_option_controller.h"
#include "game/level/level_spawner.h"
#include "support/bot_level_fixture.h"

namespace {

class Bots : public testsupport::BotLevelFixture {};

TEST_F(Bots, AHugeBalanceStillReachesTheRun) {
    // Money that buys and upgrades for hours; the bots must still press GO.
    for (const char* name : {"casual", "merge"}) {
        StartBot({{"MoneyAmount", engine::StoreValue::Float(1e9f)}});
        auto made = session::MakeBot(name);
        ASSERT_TRUE(made) << made.error();
        bot = std::move(made).value();
        const int kThreeMinutes = 3 * 60 * 60;
        int frame = 0;
        for (; frame < kThreeMinutes && lm().stage != game::Stage::LevelRun; ++frame) {
            if (!driver->Busy()) bot->Think(*eng, *driver);
            driver->BeforeFrame();
            eng->Frame(1.0f / 60);
        }
        EXPECT_LT(frame, kThreeMinutes) << name << ": still on the board after three minutes";
        EXPECT_LT(inventory().GetMoneyAmount(), 1e9f) << name << ": the board was played first";
        EXPECT_FALSE(bot->Finished()) << name << ": " << bot->FinishReason();
    }
}

TEST_F(Bots, EveryProfileLeavesTheBoardForTheRunRichOrPoor) {
    // However a profile spends (upgrades first, saving up) and whatever merges it misses, a
    // stage with money for a pair, or for hours of buying, ends in GO.
    for (const session::BotProfile& profile : session::BotProfiles()) {
        for (float money : {250.0f, 1e9f}) {
            StartBot({{"MoneyAmount", engine::StoreValue::Float(money)}});
            auto made = session::MakeBot("casual", &profile, 11);
            ASSERT_TRUE(made) << made.error();
            bot = std::move(made).value();
            // The slowest profile's 300 actions, each with its reaction, take about 3 minutes.
            const int kSixMinutes = 6 * 60 * 60;
            int frame = 0;
            for (; frame < kSixMinutes && lm().stage != game::Stage::LevelRun; ++frame) {
                if (!driver->Busy()) bot->Think(*eng, *driver);
                driver->BeforeFrame();
                eng->Frame(1.0f / 60);
            }
            EXPECT_LT(frame, kSixMinutes) << profile.name << " with " << money;
            EXPECT_FALSE(bot->Finished()) << profile.name << ": " << bot->FinishReason();
        }
    }
}

TEST_F(Bots, TheRunnerSteersByTheGatesTheRoadHoldsNow) {
    // The bot has long looked at the road when a gate comes up beside the runner's lane: it
    // must steer there, and back to the middle once the gate has left the road.
    StartBot({});
    game::GateController* gate = nullptr;
    float xNearGate = 0, xAfterGateLeft = 0;
    UntilFinished([&](int runFrame) {
        engine::Transform* holder = lm().trLevelPlatformHolder;
        const float z = lm().player->transform().position().z;
        if (runFrame == 60) {
            for (engine::Transform* child : holder->children())
                if (child->object().GetComponent<game::GateController>())
                    child->object().SetActive(false);  // only the new gate to aim at
            engine::Object& o =
                engine::Instantiate(lm().levelSpawner->trGateSinglePrefab, eng->scene(), holder);
            o.transform().SetPosition({2.5f, 0, z + 30});
            gate = o.GetComponent<game::GateController>();
            gate->SetOperationTypeSingle(game::GateOperationType::ExtraRange);
            gate->SetCoefficientSingle(5);
            gate->SetEnabled(true);  // the level's own gates were enabled by the first touch
        } else if (runFrame == 120) {
            xNearGate = lm().player->transform().position().x;
            gate->transform().SetParent(nullptr);  // still ahead, but no longer the road's
        } else if (runFrame == 180) {
            xAfterGateLeft = lm().player->transform().position().x;
        }
    });
    ASSERT_NE(gate, nullptr) << "the run was over before the gate came";
    EXPECT_GT(xNearGate, 1.5f);
    EXPECT_LT(std::abs(xAfterGateLeft), 0.5f);
}

}  // namespace
