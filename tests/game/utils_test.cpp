/*
 * Checks the list, maths, colour and random helpers with worked values, then a rotating component
 * inside a small running engine. The helpers that draw random numbers share one global generator,
 * so their tests seed it first; that makes the counts repeatable and the tests independent of
 * their order. Pure functions are mostly checked through tables of inputs and expected results,
 * with a tolerance where floats are involved. The rotator needs a scene and frames, so its fixture
 * loads one, lets a test set the public fields, and then steps time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "engine/engine.h"
#include "engine/random/random.h"
#include "game/util/basic_object_rotator.h"
#include "game/util/extension_methods.h"
#include "game/util/ilist_extensions.h"

namespace {

using game::ExtensionMethods;
using game::IListExtensions;

enum class Lane { Left = 1, Middle = 5, Right = 9 };  // gaps: only declared values may come out

}  // namespace

// A specialisation must be declared in a namespace that encloses the template, so the unnamed
// namespace is closed around it. Lane stays reachable because both parts belong to the same
// translation unit.
template <>
struct game::EnumValues<Lane> {
    static constexpr std::array kValues{Lane::Left, Lane::Middle, Lane::Right};
};

namespace {

void ExpectNear(engine::Vec3 a, engine::Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

void ExpectNear(engine::Color a, engine::Color b, float eps = 1e-5f) {
    EXPECT_NEAR(a.r, b.r, eps);
    EXPECT_NEAR(a.g, b.g, eps);
    EXPECT_NEAR(a.b, b.b, eps);
    EXPECT_NEAR(a.a, b.a, eps);
}

// With 6000 runs over 3! = 6 orders, each is expected 1000 times with a standard deviation of
// about 29, so the band of 850 to 1150 leaves roughly five deviations on either side.
TEST(ListShuffle, EveryOrderOfThreeLanesComesUpAboutEquallyOften) {
    engine::Random::InitState(2024);
    std::map<std::vector<float>, int> orders;
    constexpr int kRuns = 6000;
    for (int i = 0; i < kRuns; ++i) {
        std::vector<float> lanes{-2.75f, 0, 2.75f};
        IListExtensions::Shuffle(lanes);
        ++orders[lanes];
    }
    // The loop below sees only orders that occurred, so a missing one has to be caught here.
    ASSERT_EQ(orders.size(), 6u);
    // A biased shuffle (e.g. j drawn from the whole list) misses this band by far.
    for (const auto& [order, n] : orders) {
        EXPECT_GT(n, kRuns / 6 - 150);
        EXPECT_LT(n, kRuns / 6 + 150);
    }
}

TEST(ListShuffle, SameSeedSameOrder) {
    auto shuffled = [](int32_t seed) {
        engine::Random::InitState(seed);
        std::vector<int> v{0, 1, 2, 3, 4, 5, 6, 7};
        IListExtensions::Shuffle(v);
        return v;
    };
    EXPECT_EQ(shuffled(7), shuffled(7));
    // Equal results alone would also pass if elements were lost or repeated; sorting shows that
    // the shuffle only permutes.
    std::vector<int> v = shuffled(7);
    std::sort(v.begin(), v.end());
    EXPECT_EQ(v, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(ListShuffle, ShortListsAreLeftAsTheyAreAndDrawNothing) {
    engine::Random::InitState(3);
    std::vector<int> empty, one{42};
    IListExtensions::Shuffle(empty);
    IListExtensions::Shuffle(one);
    IListExtensions::GetRandomStartingPoint(empty);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(one, std::vector<int>{42});
    // Later draws of the level must not shift.
    engine::RandomGenerator fresh;
    // A second generator with the same seed gives the first number of the sequence. Had a call
    // above drawn anything, the global one would already be a step further on.
    fresh.InitState(3);
    EXPECT_EQ(engine::Random::Range(0, 1000000), fresh.Range(0, 1000000));
}

TEST(ListRotation, StartsAtARandomElementAndKeepsTheCyclicOrder) {
    engine::Random::InitState(11);
    std::vector<int> starts;
    for (int i = 0; i < 200; ++i) {
        std::vector<int> v{10, 20, 30, 40};
        std::vector<int>& out = IListExtensions::GetRandomStartingPoint(v);
        // The list is rotated in place and returned by reference, not copied.
        EXPECT_EQ(&out, &v);
        // Reading on from wherever 10 landed, with wrap-around, must give the original order: for
        // {30, 40, 10, 20}, at is 2 and the indexes run 2, 3, 0, 1.
        auto at = std::find(v.begin(), v.end(), 10) - v.begin();
        for (size_t k = 0; k < 4; ++k)
            EXPECT_EQ(v[(static_cast<size_t>(at) + k) % 4], static_cast<int>(10 * (k + 1)));
        if (std::find(starts.begin(), starts.end(), v[0]) == starts.end()) starts.push_back(v[0]);
    }
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(starts, (std::vector<int>{10, 20, 30, 40}));
}

// Only the difference to - from matters, as the length: 2..5 gives three numbers, 0 to 2. A zero
// or negative difference gives an empty list.
TEST(ListFill, CountsFromZeroWhateverTheStart) {
    struct Row {
        int from, to;
        std::vector<int> expected;
    };
    const Row rows[] = {
        {2, 5, {0, 1, 2}}, {0, 3, {0, 1, 2}}, {-1, 1, {0, 1}}, {4, 4, {}}, {5, 2, {}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(IListExtensions::FillStartingFromtoCount(r.from, r.to), r.expected)
            << r.from << ".." << r.to;
}

// The fourth row has a reversed target range: 2 is 0.2 of the way from 0 to 10, so the result is
// 200 - 0.2 * 100 = 180.
TEST(Remap, MapsLinearlyWithoutClamping) {
    struct Row {
        float value, from1, to1, from2, to2, expected;
    };
    const Row rows[] = {
        {5, 0, 10, 100, 200, 150}, {15, 0, 10, 100, 200, 250}, {-5, 0, 10, 100, 200, 50},
        {2, 0, 10, 200, 100, 180}, {7.5f, 5, 10, 0, 1, 0.5f},
    };
    for (const Row& r : rows)
        EXPECT_FLOAT_EQ(ExtensionMethods::Remap(r.value, r.from1, r.to1, r.from2, r.to2),
                        r.expected)
            << r.value;
}

// The first argument is a length in world units, not a fraction, so it may overshoot the end or,
// when negative, go behind the start.
TEST(LerpByDistance, WalksAlongTheDirectionAndStaysAtACoincidentStart) {
    engine::Vec3 p{1, 2, 3};
    EXPECT_EQ(ExtensionMethods::LerpByDistance(3, p, p), p);
    // The offset survives float rounding next to 1 but is too short to give a direction, so the
    // start comes back instead of a point 3 units away.
    EXPECT_EQ(ExtensionMethods::LerpByDistance(3, p, p + engine::Vec3{0.000001f, 0, 0}), p);
    ExpectNear(ExtensionMethods::LerpByDistance(3, {0, 0, 0}, {10, 0, 0}), {3, 0, 0});
    ExpectNear(ExtensionMethods::LerpByDistance(15, {0, 0, 0}, {10, 0, 0}), {15, 0, 0});
    ExpectNear(ExtensionMethods::LerpByDistance(5, {1, 1, 0}, {4, 5, 0}), {4, 5, 0});
    ExpectNear(ExtensionMethods::LerpByDistance(-1, {0, 0, 0}, {0, 0, 2}), {0, 0, -1});
}

TEST(Geometry, RotatesAroundThePivotAndFindsTheTangentAngle) {
    // The offset from the pivot, (1, 0, 0), turns to (0, 0, -1) and the pivot is added back.
    ExpectNear(ExtensionMethods::RotatePointAroundPivot({2, 0, 0}, {1, 0, 0}, {0, 90, 0}),
               {1, 0, -1});
    ExpectNear(ExtensionMethods::RotatePointAroundPivot({0, 1, 5}, {0, 0, 5}, {90, 0, 0}),
               {0, 0, 6});
    ExpectNear(ExtensionMethods::RotatePointAroundPivot({3, 4, 5}, {3, 4, 5}, {10, 20, 30}),
               {3, 4, 5});
    // The angle is asin(radius / distance), here asin(1 / 2). At distance equal to radius it
    // reaches 90, where asin is steep, hence the wider tolerance; inside the circle no tangent
    // exists and the result is NaN.
    EXPECT_NEAR(ExtensionMethods::CalculateAngleCenterToTangent({2, 0, 0}, {0, 0, 0}, 1), 30, 1e-4);
    EXPECT_NEAR(ExtensionMethods::CalculateAngleCenterToTangent({0, 0, 5}, {0, 0, 0}, 5), 90, 1e-3);
    EXPECT_TRUE(std::isnan(ExtensionMethods::CalculateAngleCenterToTangent({1, 0, 0}, {}, 2)));
}

TEST(ColourHelpers, ChangeSaturationAndBrightnessThroughHsv) {
    const engine::Color red{1, 0, 0, 0.5f};      // the alpha is not carried through
    const engine::Color pink{1, 0.5f, 0.5f, 1};  // saturation 0.5
    struct Row {
        const char* name;
        engine::Color result, expected;
    };
    // Amounts are in hundredths: adding 20 lifts saturation 0.5 to 0.7, leaving green and blue at
    // 0.3, while 50 percent scales it to 0.25. Saturation is clamped to 0..1, but brightness may
    // exceed 1.
    const Row rows[] = {
        {"half", ExtensionMethods::ChangeSaturationToHalf(red), {1, 0.5f, 0.5f, 1}},
        {"add", ExtensionMethods::AddToSaturation(pink, 20), {1, 0.3f, 0.3f, 1}},
        {"add clamps high", ExtensionMethods::AddToSaturation(red, 50), {1, 0, 0, 1}},
        {"add clamps low", ExtensionMethods::AddToSaturation(pink, -80), {1, 1, 1, 1}},
        {"percent", ExtensionMethods::ChangeSaturationPercent(pink, 50), {1, 0.75f, 0.75f, 1}},
        {"percent clamps", ExtensionMethods::ChangeSaturationPercent(pink, 400), {1, 0, 0, 1}},
        {"to", ExtensionMethods::ChangeSaturationTo(red, 0), {1, 1, 1, 1}},
        {"brightness", ExtensionMethods::ChangeBrightnessTo(pink, 0.5f), {0.5f, 0.25f, 0.25f, 1}},
        {"brightness hdr", ExtensionMethods::ChangeBrightnessTo(red, 2), {2, 0, 0, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ExpectNear(r.result, r.expected);
    }
}

TEST(RandomEnum, DrawsOnlyDeclaredValuesAndReachesEach) {
    engine::Random::InitState(5);
    std::map<Lane, int> seen;
    for (int i = 0; i < 300; ++i) ++seen[ExtensionMethods::RandomEnum(Lane::Left)];
    // A draw from the numeric range 1 to 9 would add undeclared keys and fail here.
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& [lane, n] : seen) EXPECT_GT(n, 60) << static_cast<int>(lane);

    // Given a list, the draw is limited to its entries, so the declared but unlisted Left must not
    // appear.
    constexpr std::array only{Lane::Right, Lane::Middle};
    for (int i = 0; i < 50; ++i) EXPECT_NE(ExtensionMethods::RandomEnum(only), Lane::Left);
}

class RotatorTest : public ::testing::Test {
  protected:
    RotatorTest() {
        // The scene owns the component; the fixture keeps a plain pointer, valid while that scene
        // is loaded.
        eng.RegisterScene("t", [this](engine::Scene& s) {
            rotator = s.CreateObject("Spinner").AddComponent<game::BasicObjectRotator>();
        });
        eng.LoadScene("t");
    }
    engine::Quat RotationAfter(int frames) {
        for (int i = 0; i < frames; ++i) eng.Frame(1.0f / 60);
        return rotator->transform().localRotation();
    }
    engine::Engine eng;
    game::BasicObjectRotator* rotator = nullptr;
};

// Compares rotations by what they do to two axes; closer than a tenth of a degree passes.
void ExpectSameRotation(engine::Quat a, engine::Quat b) {
    // One axis alone would miss a spin about itself. Comparing turned axes also accepts q and -q,
    // which are the same rotation.
    ExpectNear(a * engine::Vec3::Forward(), b * engine::Vec3::Forward(), 1e-3f);
    ExpectNear(a * engine::Vec3::Up(), b * engine::Vec3::Up(), 1e-3f);
}

// About y this is 2 * 45 = 90 degrees a second, for 60 frames of 1/60 s.
TEST_F(RotatorTest, SpinsByRotateTimesSpeedDegreesPerSecond) {
    rotator->v3Rotate = {0, 2, 0};
    rotator->v3Speed = {7, 45, 7};  // only the rotated axis counts
    engine::Quat q = RotationAfter(60);
    ExpectSameRotation(q, engine::Quat::Euler({0, 90, 0}));
}

TEST_F(RotatorTest, DefaultsSpinOneDegreeASecondAboutX) {
    engine::Quat q = RotationAfter(120);
    ExpectSameRotation(q, engine::Quat::Euler({2, 0, 0}));
}

// The default axis is not zero, so the raised speed would turn the object if the flag were
// ignored.
TEST_F(RotatorTest, DisabledRotationHoldsStill) {
    rotator->bIsRotationEnabled = false;
    rotator->v3Speed = {90, 90, 90};
    EXPECT_EQ(RotationAfter(30), engine::Quat::Identity());
}

}  // namespace
