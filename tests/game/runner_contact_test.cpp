/*
 * Checks which layers get through the trigger handling of game::RunnerContact to its
 * OnRunnerContact hook. One marker is handed a new object per layer, and its list must hold that
 * object for the player layer and stay empty for the other four.
 */
#include "game/level/runner_contact.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "game/scene/game_scene.h"

namespace {

// A kind of road content of the test's own: it only notes who touched it.
class Marker : public game::RunnerContact {
  public:
    std::vector<engine::Object*> touched;

  protected:
    void OnRunnerContact(engine::Object& runnerPart) override { touched.push_back(&runnerPart); }
};

TEST(RunnerContactTest, OnlyTheRunnersCollidersReachTheContent) {
    game::DefineGameLayers();
    engine::Engine eng;
    eng.RegisterScene("t", [](engine::Scene&) {});
    eng.LoadScene("t");
    auto* marker = eng.scene().CreateObject("Marker").AddComponent<Marker>();
    struct Row {
        const char* name;
        int layer;
        bool bHeard;
    };
    for (Row r : {Row{"Player", game::PhysicsLayer::kPlayer, true},
                  Row{"Default", game::PhysicsLayer::kDefault, false},
                  Row{"Mergeable", game::PhysicsLayer::kMergeable, false},
                  Row{"Obstacle", game::PhysicsLayer::kObstacle, false},
                  Row{"CleaningArea", game::PhysicsLayer::kCleaningArea, false}}) {
        SCOPED_TRACE(r.name);
        engine::Object& other = eng.scene().CreateObject(r.name);
        other.layer = r.layer;
        // The rows share one marker; without this the player object of the first row would still
        // be listed in the rows after it.
        marker->touched.clear();
        // Called directly, so no colliders or physics step are needed.
        marker->OnTriggerEnter(other);
        EXPECT_EQ(marker->touched,
                  r.bHeard ? std::vector<engine::Object*>{&other} : std::vector<engine::Object*>{});
    }
}

}  // namespace
