/*
 * Checks the numbers the level manager derives from money and stored levels: the short text of an
 * amount, the prices of upgrades and spawns, and the fill amount and hit intervals. The text tests
 * call a static function and need no game. The others boot the game with chosen store values and
 * read the results through the manager, and those that boot once per case reset the engine in
 * between. Much of the checking is at the edges: zero and negative levels, huge ones, and values
 * read again after the store has changed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/store/store.h"
#include "support/game_fixture.h"

namespace {

using game::LevelManager;

TEST(PriceText, ThousandsSuffixesCutDownToOneDecimal) {
    struct Case {
        float price;
        const char* text;
    };
    // The suffix starts at 900 rather than 1000, so 900 is 0.90K and 999999 is 0.90M. Digits after
    // the first decimal are cut, not rounded: 1999 gives 1.90K and 12345 gives 12.30K. A negative
    // amount gets no suffix, as -5000 shows.
    const Case cases[] = {
        {0, "$0"},        {100, "$100"},       {150.5f, "$150.50"}, {899, "$899"},
        {900, "$0.90K"},  {1000, "$1K"},       {1500, "$1.50K"},    {1999, "$1.90K"},
        {3000, "$3K"},    {3100, "$3.10K"},    {12345, "$12.30K"},  {999999, "$0.90M"},
        {1000000, "$1M"}, {2500000, "$2.50M"}, {-50, "$-50"},       {-5000, "$-5000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelManager::GetPriceWithTags(c.price), c.text) << c.price;
}

TEST(PriceText, TheLargestFloatStillGetsASuffix) {
    // After K, M, B and T come letter pairs, from aa for 1e15 up by a thousand each, so ah is 1e36
    // and 3e38 is 300 of them. A float ends at about 3.4e38.
    EXPECT_EQ(LevelManager::GetPriceWithTags(3.0e38f), "$300ah");
}

TEST(PriceText, NoAmountShowsAsNanOrInfinity) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(LevelManager::GetPriceWithTags(std::numeric_limits<double>::quiet_NaN()), "$0");
    EXPECT_EQ(LevelManager::GetPriceWithTags(inf), "$0");
    EXPECT_EQ(LevelManager::GetPriceWithTags(-inf), "$0");
    // With no suffix left, the number is held at 999999; uncapped, it would run to more than a
    // hundred digits.
    EXPECT_EQ(LevelManager::GetPriceWithTags(1e300), "$999999bz") << "past the last suffix";
    // A double holds 1e15 + 0.5 exactly; the half is lost in the cut to one decimal.
    EXPECT_EQ(LevelManager::GetPriceWithTags(1e15 + 0.5), "$1aa");
}

// Texts are remembered for the last few amounts asked: whatever the order of asking, and however
// many amounts come between two asks, each amount keeps its own text. Amounts a bit apart
// (0 and -0, neighbouring doubles) must not share one.
TEST(PriceText, EveryAmountKeepsItsOwnTextHoweverOftenAndInWhateverOrderAsked) {
    struct Case {
        double price;
        const char* text;
    };
    // Pairs that a careless lookup would merge: 0.0 == -0.0 is true though their texts differ, and
    // 1499.9999999 turns into 1500 when narrowed to float. NaN is not even equal to itself.
    const Case cases[] = {
        {0.0, "$0"},        {-0.0, "$-0"},    {1500, "$1.50K"},    {1499.9999999, "$1.40K"},
        {150.5, "$150.50"}, {3100, "$3.10K"}, {2500000, "$2.50M"}, {-50, "$-50"},
        {899, "$899"},      {900, "$0.90K"},  {12345, "$12.30K"},  {std::nan(""), "$0"},
    };
    const size_t n = std::size(cases);
    // Forward, backward, one amount again and again, and strides that evict between asks.
    std::vector<size_t> order;
    for (size_t i = 0; i < n; ++i) order.push_back(i);
    for (size_t i = n; i-- > 0;) order.push_back(i);
    for (int k = 0; k < 3; ++k) order.push_back(2);
    // 5, 7 and 11 share no factor with the 12 cases, so each run of 12 steps visits every case
    // once, and the second run asks again after 11 others. If the number of cases changes, a
    // stride sharing a factor with it would skip some.
    for (size_t stride : {5u, 7u, 11u})
        for (size_t i = 0; i < 2 * n; ++i) order.push_back((i * stride) % n);
    for (size_t i : order)
        EXPECT_EQ(LevelManager::GetPriceWithTags(cases[i].price), cases[i].text) << cases[i].price;
}

class PricesTest : public testsupport::GameFixture {};

TEST_F(PricesTest, UpgradePriceDoublesWithEveryStoredLevel) {
    struct Case {
        int stored;  // 0 means "nothing stored" is not the case here: 0 is a stored 0
        float next, previous;
    };
    // The price is 100 * 2^(level - 1), and the previous one is half of it: level 10 gives 100 *
    // 512 = 51200 and 25600. A stored 0 is not raised to 1 here, so it gives 50 and 25.
    const Case cases[] = {
        {1, 100, 50}, {2, 200, 100}, {3, 400, 200}, {10, 51200, 25600}, {0, 50, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Boot({{"RangeLevel", engine::StoreValue::Int(c.stored)},
              {"CleanerPolePowerLevel", engine::StoreValue::Int(c.stored)}});
        EXPECT_FLOAT_EQ(lm().CalculateCostForNextRangeUpgrade(false), c.next);
        EXPECT_FLOAT_EQ(lm().CalculateCostForNextRangeUpgrade(true), c.previous);
        EXPECT_FLOAT_EQ(lm().CalculateCostForNextCleanerPowerUpgrade(false), c.next);
        // Kinds with nothing stored read level 1.
        EXPECT_FLOAT_EQ(lm().CalculateCostForNextShieldUpgrade(false), 100);
        eng.reset();
    }
}

TEST_F(PricesTest, EachKindUsesItsOwnBasePrice) {
    Boot();
    game::LevelMetaDataSO& m = lm().levelMetaData;
    // Eight different bases, so a function that read another kind's field would return a wrong
    // number. With nothing stored the level is 1 and the factor 2^0 leaves the bare base.
    m.fStartingLevelUpgradeLevelPriceStartLevel = 1;
    m.fShieldUpgradeLevelPriceStartLevel = 2;
    m.fRangeUpgradeLevelPriceStartLevel = 3;
    m.fPowerUpgradeLevelPriceStartLevel = 4;
    m.fFireRateUpgradeLevelPriceStartLevel = 5;
    m.fCleanerWidthUpgradeLevelPriceStartLevel = 6;
    m.fCleanerPowerUpgradeLevelPriceStartLevel = 7;
    m.fIncomeUpgradeLevelPriceStartLevel = 8;
    EXPECT_FLOAT_EQ(lm().CalculateCostForNextStartingLevelUpgrade(false), 1);
    EXPECT_FLOAT_EQ(lm().CalculateCostForNextShieldUpgrade(false), 2);
    EXPECT_FLOAT_EQ(lm().CalculateCostForNextRangeUpgrade(false), 3);
    EXPECT_FLOAT_EQ(lm().CalculateCostForNextPowerUpgrade(false), 4);
    EXPECT_FLOAT_EQ(lm().CalculateCostForNextFireRateUpgrade(false), 5);
    EXPECT_FLOAT_EQ(lm().CalculateCostForNextCleanerWidthUpgrade(false), 6);
    EXPECT_FLOAT_EQ(lm().CalculateCostForNextCleanerPowerUpgrade(false), 7);
    EXPECT_FLOAT_EQ(lm().CalculateCostForNextIncomeUpgrade(false), 8);
}

TEST_F(PricesTest, BatteryPriceFollowsTheSpawnGoal) {
    Boot();
    EXPECT_DOUBLE_EQ(lm().CalculateCostForNextMergeableSpawn(), 100);
    inventory().SetMergeableSpawnGoalLevel(2);
    // Unlike an upgrade, the second goal costs half as much again, not double.
    EXPECT_DOUBLE_EQ(lm().CalculateCostForNextMergeableSpawn(), 150);
}

TEST_F(PricesTest, AStoredSpawnGoalOfZeroOrLessPricesAsGoalOne) {
    // The smallest int is included because subtracting 1 from it would overflow; the goal has to
    // be raised to 1 before any arithmetic.
    for (int goal : {0, -3, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(goal);
        Boot({{"MergeableSpawnGoalLevel", engine::StoreValue::Int(goal)}});
        EXPECT_EQ(inventory().GetMergeableSpawnGoalLevel(), 1);
        EXPECT_DOUBLE_EQ(lm().CalculateCostForNextMergeableSpawn(), 100);
        eng.reset();
    }
}

// However far a level is pushed, its price is a finite amount a player can read, and it costs
// more than any balance: nothing that dear is ever bought.
TEST_F(PricesTest, HugeLevelsHaveFiniteReadablePricesBeyondAnyBalance) {
    // At level 100 the price, about 6.3e31, still fits a float. From 100000 on the doubling goes
    // far past the float range, so the result has to be held at a finite value.
    for (int level : {100, 100000, 1000000, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(level);
        Boot({{"PowerLevel", engine::StoreValue::Int(level)},
              {"MoneyAmount", engine::StoreValue::Float(1e15)}});
        const float price = lm().CalculateCostForNextPowerUpgrade(false);
        EXPECT_TRUE(std::isfinite(price));
        EXPECT_GT(price, inventory().GetMoneyAmount());
        EXPECT_FALSE(inventory().HasEnoughMoney(price));
        const std::string text = LevelManager::GetPriceWithTags(price);
        // The list has no plus or minus sign, so exponent notation such as 1e+30 would fail here.
        // Lowercase letters are allowed for the suffixes, so inf or nan would pass; the isfinite
        // check above catches those.
        EXPECT_EQ(text.find_first_not_of("$0123456789.KMBTabcdefghijklmnopqrstuvwxyz"),
                  std::string::npos)
            << text;
        EXPECT_LE(text.size(), 10u) << text;
        eng.reset();
    }
}

TEST_F(PricesTest, CumulativeLevelsAddTheRunExtrasAndNeverFallBelowOne) {
    Boot({{"PowerLevel", engine::StoreValue::Int(0)}, {"RangeLevel", engine::StoreValue::Int(4)}});
    // The floor of 1 applies to the stored level plus the run's extra: 0 + 0 becomes 1, 4 + 3 is
    // 7, 1 - 5 = -4 becomes 1, and 1 + 2 is 3.
    EXPECT_EQ(lm().GetCummulativePowerLevel(), 1);
    datas().nExtraRange = 3;
    EXPECT_EQ(lm().GetCummulativeRangeLevel(), 7);
    datas().nExtraShield = -5;
    EXPECT_EQ(lm().GetCummulativeShieldLevel(), 1);
    datas().nExtraFireRate = 2;
    EXPECT_EQ(lm().GetCummulativeFireRateLevel(), 3);
}

TEST_F(PricesTest, FillAmountAndHitIntervalAtTheirBounds) {
    struct Case {
        int level;
        float fill, interval;
    };
    // The fill is 1 + 0.1 * level, at most 100, and the interval 1 - 0.05 * level, at least 0.1.
    // Level 17 is the last above that minimum, with 0.15, and 18 reaches it; at 2000 the fill
    // would be 201 without its cap.
    const Case cases[] = {{1, 1.1f, 0.95f},
                          {10, 2.0f, 0.5f},
                          {17, 2.7f, 0.15f},
                          {18, 2.8f, 0.1f},
                          {2000, 100.0f, 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Boot({{"PowerLevel", engine::StoreValue::Int(c.level)},
              {"FireRateLevel", engine::StoreValue::Int(c.level)}});
        EXPECT_NEAR(lm().CalculateCurrentFillAmount(), c.fill, 1e-5f);
        EXPECT_NEAR(lm().CalculateMeltableHitInterval(), c.interval, 1e-5f);
        // Compared without a tolerance: the other three intervals must be the very same value.
        EXPECT_EQ(lm().CalculateGateFillHitInterval(), lm().CalculateMeltableHitInterval());
        EXPECT_EQ(lm().CalculateGateValueHitInterval(), lm().CalculateMeltableHitInterval());
        EXPECT_EQ(lm().CalculateLevelEndLineItemValueHitInterval(),
                  lm().CalculateMeltableHitInterval());
        eng.reset();
    }
}

// What a price or a hit interval reads of the stored levels follows every change of the store,
// made through the inventory or straight to the store, and every new store.
TEST_F(PricesTest, StoredLevelsAreReadAgainAfterEveryChangeOfTheStore) {
    struct Step {
        const char* what;
        std::function<void()> change;
        int fireRate, power;  // stored levels afterwards
    };
    // Each step starts from the store the one before left behind, so the order matters: "other
    // key" expects the fire rate of 2 written just before it. A deleted key reads as level 1
    // again.
    const Step steps[] = {
        {"booted", [] {}, 10, 1},
        {"inventory write", [this] { inventory().SetFireRateLevel(17); }, 17, 1},
        {"store write", [] { engine::Prefs::SetInt("FireRateLevel", 2); }, 2, 1},
        {"other key", [] { engine::Prefs::SetInt("PowerLevel", 3); }, 2, 3},
        {"same value again", [] { engine::Prefs::SetInt("PowerLevel", 3); }, 2, 3},
        {"key deleted", [] { engine::Prefs::DeleteKey("FireRateLevel"); }, 1, 3},
        {"all deleted", [] { engine::Prefs::Get().DeleteAll(); }, 1, 1},
        {"new store",
         [this] {
             // The old engine has to be gone before Boot makes the new one. As this happens inside
             // the loop, lm() and inventory() are called afresh each time; a reference kept across
             // steps would dangle.
             eng.reset();
             Boot({{"FireRateLevel", engine::StoreValue::Int(18)}});
         },
         18, 1},
    };
    Boot({{"FireRateLevel", engine::StoreValue::Int(10)}});
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Read before the change, so a level remembered from then would show after it.
        lm().CalculateMeltableHitInterval();
        lm().CalculateCostForNextPowerUpgrade(false);
        step.change();
        // The expected value is worked out here from the level: 10 gives 0.5, and 18 gives the
        // minimum of 0.1.
        const float interval = std::max(0.1f, 1.0f - 0.05f * static_cast<float>(step.fireRate));
        EXPECT_NEAR(lm().CalculateMeltableHitInterval(), interval, 1e-5f);
        EXPECT_EQ(lm().GetCummulativePowerLevel(), step.power);
        // ldexp(base, n) is base * 2^n, so a power level of 3 expects four times the base price.
        EXPECT_FLOAT_EQ(
            lm().CalculateCostForNextPowerUpgrade(false),
            std::ldexp(lm().levelMetaData.fPowerUpgradeLevelPriceStartLevel, step.power - 1));
        EXPECT_EQ(inventory().GetFireRateLevel(), step.fireRate);
    }
}

TEST_F(PricesTest, AtFireRateEighteenTheBoundApplies) {
    Boot({{"FireRateLevel", engine::StoreValue::Int(18)}});
    // On paper 1 - 0.05 * 18 is 0.1, but in float it can come out a hair off, hence the exact
    // comparison where other tests allow 1e-5.
    EXPECT_EQ(lm().CalculateMeltableHitInterval(), 0.1f)
        << "exactly the minimum, not the raw value";
}

}  // namespace
