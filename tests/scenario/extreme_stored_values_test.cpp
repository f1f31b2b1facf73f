// Stores holding the extremes of every stored int and money that is not a number, played by
// the casual bot under the sanitizer build: no undefined behaviour (UBSan stops the suite), one
// line for each value the game cannot use, texts a player can read, and a level that ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/ui/widget_query.h"
#include "support/bot_level_fixture.h"

namespace {

using engine::StoreValue;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

const std::string kSpawnGoal = "MergeableSpawnGoalLevel";
const char* const kLevelKeys[] = {
    "StartingLevel",
    "ShieldLevel",
    "RangeLevel",
    "PowerLevel",
    "FireRateLevel",
    "IncomeLevel",
    "CleanerPoleWidthLevel",
    "CleanerPolePowerLevel",
    "PlayerLevel",
    "MaxUnlockedLaserGunLevel",
    "MergeableSpawnGoalLevel",
};
// Every other stored int the game reads.
const char* const kOtherIntKeys[] = {
    "CoinsCount",
    "GemsCount",
    "MergeableSpawnGoalSpawnedAmount",
    "Stats_MaxFinishedLevel",
    "Stats_LastFinishedLevel",
    "Stats_Highscore",
    "Stats_PlayedGamesCount",
    "Stats_MaxUnlockedMilestone",
    "Stats_TutorialPlayed",
    "MusicEnabled",
    "SfxEnabled",
    "RemainderEnabled",
    "VibrationEnabled",
    "UsageAgreementAccepted",
    "DragToMove",
    "SpawnNew",
    "SpawnNewOneMore",
    "Merge",
    "Go",
};

std::string Board(int32_t nLevel) {
    const std::string n = std::to_string(nLevel);
    return "{\"nRows\":2,\"nColumns\":5,\"listMergeableLevels\":[" + n + "," + n + ",1,0,0,0,0,0," +
           "0,0]}";
}

bool Unreadable(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text.find("nan") != std::string::npos || text.find("inf") != std::string::npos ||
           text.find("2147483") != std::string::npos;
}

class ExtremeStoredValues : public testsupport::BotLevelFixture {
  protected:
    // The `what` lines logged by the stores about the stored values they mended.
    std::vector<std::string> MendedLines() const {
        std::vector<std::string> out;
        for (const std::string& l : log.lines)
            if (l.find("out of range") != std::string::npos ||
                l.find("not a finite amount") != std::string::npos)
                out.push_back(l);
        return out;
    }

    bool HasLineFor(const std::string& key) const {
        for (const std::string& l : MendedLines())
            if (l.find(" " + key + " ") != std::string::npos) return true;
        return false;
    }

    // No visible text shows nan, inf or a wrapped number.
    void ExpectReadableTexts(const std::string& when) {
        std::vector<engine::ui::WidgetInfo> widgets;
        engine::ui::ListVisibleWidgets(eng->scene(), widgets);
        EXPECT_FALSE(widgets.empty()) << when;
        for (const auto& w : widgets)
            EXPECT_FALSE(Unreadable(w.text))
                << when << ": " << w.view << "/" << w.name << " shows '" << w.text << "'";
    }

    // Plays the level to its end with the bot, looking at the texts at GO and at the finish.
    void PlayTheLevel() {
        bool bLookedAtTheRun = false;
        UntilFinished([&](int) {
            if (bLookedAtTheRun) return;
            bLookedAtTheRun = true;
            ExpectReadableTexts("the run");
        });
        EXPECT_TRUE(bLookedAtTheRun) << "the level never reached its run";
        Frames(120);
        ExpectReadableTexts("the finish view");
    }
};

TEST_F(ExtremeStoredValues, EveryStoredIntAtItsExtremesPlaysALevel) {
    struct Row {
        int32_t value;
        int32_t nBoardLevel;  // the saved board's two equal batteries
    };
    const Row rows[] = {{kMin, kMin}, {-1, 1}, {0, 1}, {100000, 5}, {kMax, kMax}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        log.Clear();
        engine::StoreTable stored;
        for (const char* k : kLevelKeys) stored.emplace(k, StoreValue::Int(r.value));
        for (const char* k : kOtherIntKeys) stored.emplace(k, StoreValue::Int(r.value));
        stored.emplace("SavedGrid", StoreValue::String(Board(r.nBoardLevel)));
        StartBot(std::move(stored));
        Frames(1);

        // A level far past anything money buys is mended, once, as it says; so is a spawn goal
        // below 1.
        const bool bExtreme = r.value == kMin || r.value == kMax;
        for (const char* k : kLevelKeys)
            EXPECT_EQ(HasLineFor(k), bExtreme || (k == kSpawnGoal && r.value < 1)) << k;
        EXPECT_EQ(HasLineFor("Stats_MaxFinishedLevel"), bExtreme);
        for (const std::string& l : MendedLines()) {
            const size_t at = l.rfind("reads as ");
            ASSERT_NE(at, std::string::npos) << l;
            const size_t keyAt = l.find("stored ") + 7;
            const std::string key = l.substr(keyAt, l.find(' ', keyAt) - keyAt);
            EXPECT_EQ(std::to_string(store().GetInt(key, -12345)), l.substr(at + 9)) << l;
        }
        EXPECT_GE(store().GetInt("MergeableSpawnGoalLevel", 0), 1);
        EXPECT_GE(lm().CalculateCostForNextMergeableSpawn(), 100) << "no battery is free";

        Seconds(3);  // the play view is up, its prices and levels shown
        ExpectReadableTexts("the merge stage");
        PlayTheLevel();
        EXPECT_EQ(log.Has("LevelSpawner: the saved board has 2 battery levels out of range; "
                          "they read as 1000000 or -1000000"),
                  r.nBoardLevel == kMax || r.nBoardLevel == kMin);
        EXPECT_EQ(motor().GetState(), game::GameState::FINISHED);
        EXPECT_TRUE(std::isfinite(inventory().GetMoneyAmount()));
        eng.reset();
    }
}

TEST_F(ExtremeStoredValues, MoneyThatIsNotANumberOrTooLargeReadsAsAnAmountWithOneLine) {
    struct Row {
        const char* name;
        double stored;
        double reads;
        const char* line;  // none when the value is used as it is
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Row rows[] = {
        {"NaN", std::numeric_limits<double>::quiet_NaN(), 0,
         "InventoryManager: the stored MoneyAmount NaN is not a finite amount; it reads as 0"},
        {"+inf", inf, 0,
         "InventoryManager: the stored MoneyAmount Infinity is not a finite amount; it reads as 0"},
        {"-inf", -inf, 0,
         "InventoryManager: the stored MoneyAmount -Infinity is not a finite amount; it reads as "
         "0"},
        {"-0", -0.0, 0, nullptr},
        {"1e38", 1e38, 1e15,
         "InventoryManager: the stored MoneyAmount 1E+38 is out of range; it reads as 1E+15"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        log.Clear();
        // The play time, the other stored amount, carries the same value as a float.
        StartBot({{"MoneyAmount", StoreValue::Float(r.stored)},
                  {"Stats_TotalPlayDuration", StoreValue::Float(static_cast<float>(r.stored))},
                  {"Stats_MaxFinishedLevel", StoreValue::Int(3)},
                  {"SavedGrid", StoreValue::String(Board(3))}});
        Frames(1);
        const bool bFinite = std::isfinite(r.stored);
        EXPECT_EQ(MendedLines().size(), (r.line ? 1u : 0u) + (bFinite ? 0u : 1u));
        if (r.line) {
            EXPECT_TRUE(log.Has(r.line));
        }
        if (!bFinite) {
            EXPECT_TRUE(log.Has("PlayerStatsManager: the stored Stats_TotalPlayDuration " +
                                engine::FormatFloat(static_cast<float>(r.stored)) +
                                " is not a finite amount; it reads as 0"));
        }
        EXPECT_EQ(stats().GetTotalPlayDuration(), bFinite ? static_cast<float>(r.stored) : 0.0f);
        EXPECT_EQ(inventory().GetMoneyAmount(), r.reads);
        EXPECT_FALSE(std::signbit(inventory().GetMoneyAmount()));
        Seconds(3);  // the play view is up
        ExpectReadableTexts("the merge stage");
        // The mended value is stored: the next start has nothing to say.
        engine::StoreTable after = store().Entries();
        log.Clear();
        Boot(std::move(after));
        Frames(1);
        EXPECT_TRUE(MendedLines().empty());
        eng.reset();
    }
}

}  // namespace
