// The state hash: equal states hash alike, and a change to any part it covers (one float bit
// of a pose, an active flag, a stored value, a random draw) changes it.
#include "app/session/state_hash.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/random/random.h"
#include "support/files.h"
#include "support/scoped_temp_dir.h"

namespace {

using session::HashState;

class StateHash : public testing::Test {
  public:  // the cases' changes reach in
    // Loading the scene fills root and child, so both point into the engine built here. The
    // generator is seeded last, which gives it the same state for each case, whatever was drawn
    // before or during loading.
    void SetUp() override {
        engine::EngineConfig config;
        config.store = engine::MakeMemoryBackend({{"MoneyAmount", engine::StoreValue::Float(10)}});
        eng = std::make_unique<engine::Engine>(std::move(config));
        eng->RegisterScene("t", [this](engine::Scene& scene) {
            root = &scene.CreateObject("root");
            child = &scene.CreateObject("child", &root->transform());
            child->transform().SetLocalPosition({1, 2, 3});
        });
        eng->LoadScene("t");
        engine::Random::InitState(7);
    }
    // The engine takes its scene with it, but root and child keep their old addresses: they must
    // not be used until SetUp has loaded the scene again.
    void TearDown() override { eng.reset(); }

    std::unique_ptr<engine::Engine> eng;
    engine::Object* root = nullptr;
    engine::Object* child = nullptr;
};

TEST_F(StateHash, TheSameStateHashesAlikeAndLooking) {
    const uint64_t first = HashState(*eng);
    EXPECT_EQ(HashState(*eng), first) << "hashing reads the state, changes nothing";
    // SetUp used the same seed, so this puts the generator back where it was for the first hash.
    engine::Random::InitState(7);
    EXPECT_EQ(HashState(*eng), first) << "a generator seeded again is in the same state";
}

TEST_F(StateHash, EachPartOfTheStateChangesTheHash) {
    struct Case {
        const char* what;
        std::function<void(StateHash&)> change;
    };
    // The type case writes int 10 over float 10, so the number is the same and only its type can
    // tell the two apart.
    const Case cases[] = {
        {"a parent moved one float bit (its child's world position follows)",
         [](StateHash& t) {
             // nextafter gives the neighbouring float towards 1, the smallest step x can take in
             // that direction.
             const engine::Vec3 p = t.root->transform().localPosition();
             t.root->transform().SetLocalPosition({std::nextafter(p.x, 1.0f), p.y, p.z});
         }},
        {"a rotation",
         [](StateHash& t) {
             t.child->transform().SetLocalEulerAngles({0, 90, 0});
         }},
        {"a scale",
         [](StateHash& t) {
             t.child->transform().SetLocalScale({1, 2, 1});
         }},
        {"zero turned to minus zero",
         [](StateHash& t) {
             // Zero and minus zero compare equal and differ in the sign bit alone, so this passes
             // only if the hash works from the bits.
             t.root->transform().SetLocalPosition({-0.0f, 0, 0});
         }},
        {"an object made inactive", [](StateHash& t) { t.child->SetActive(false); }},
        {"an object renamed to another length", [](StateHash& t) { t.child->name = "kid"; }},
        {"an object added", [](StateHash& t) { t.eng->scene().CreateObject("new"); }},
        {"a stored value", [](StateHash& t) { t.eng->store().SetDouble("MoneyAmount", 11); }},
        {"a stored value's type", [](StateHash& t) { t.eng->store().SetInt("MoneyAmount", 10); }},
        {"a key added", [](StateHash& t) { t.eng->store().SetString("Name", ""); }},
        {"a number drawn", [](StateHash&) { engine::Random::value(); }},
    };
    for (const Case& c : cases) {
        TearDown();  // each case from the same fresh state
        SetUp();
        const uint64_t before = HashState(*eng);
        c.change(*this);
        EXPECT_NE(HashState(*eng), before) << c.what;
    }
}

TEST(StateHashFile, WritesEveryNthFrameAsFrameAndSixteenHexDigits) {
    testsupport::ScopedTempDir dir;
    engine::EngineConfig config;
    config.store = engine::MakeMemoryBackend();
    engine::Engine eng(std::move(config));
    session::StateHashFile file;
    // With an interval of 3, seven frames give lines after frames 3 and 6, and frame 7 gives none.
    // The pattern below must match the whole text, so an extra line fails the test too.
    ASSERT_TRUE(file.Open(dir.path() + "/h", 3));
    for (int i = 0; i < 7; ++i) {
        eng.Frame(1.0f / 60.0f);
        file.AfterFrame(eng);
    }
    // Closing comes before reading, so that the text read is all that was written.
    ASSERT_TRUE(file.Close());
    const std::string text = testsupport::ReadFile(dir.path() + "/h");
    EXPECT_THAT(text, testing::MatchesRegex("frame 3 [0-9a-f]{16}\nframe 6 [0-9a-f]{16}\n"));
    EXPECT_FALSE(session::StateHashFile().Open(dir.path() + "/no/such/folder/h", 1));
}

}  // namespace
