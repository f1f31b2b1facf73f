// The models' looks are drawn only: the objects that carry a model mesh or a stride hold no
// collider and no body, so neither the lasers nor the triggers ever meet them. (Blob shadows
// are plain render data and may sit on a body's own object.)
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/prefab.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/deformers.h"
#include "engine/render/renderer.h"
#include "game/core/level_manager.h"
#include "game/level/level_spawner.h"
#include "game/runner/player_controller.h"
#include "game/scene/board_assets.h"
#include "game/scene/runner_assets.h"
#include "support/game_fixture.h"

namespace {

using engine::PrimitiveMesh;

bool IsModel(PrimitiveMesh m) {
    return m == PrimitiveMesh::Cell || m == PrimitiveMesh::Figure || m == PrimitiveMesh::Blaster ||
           m == PrimitiveMesh::Frame || m == PrimitiveMesh::Dashes;
}

class ModelLooksTest : public testsupport::GameFixture {};

TEST_F(ModelLooksTest, LooksCarryNoColliderAndNoBody) {
    Boot();
    Frames(4);
    engine::Scene& scene = eng->scene();
    engine::Instantiate(game::MakeSubCharacterPrefab(), scene);
    engine::Instantiate(game::MakeMergeablePrefab(), scene);
    Frames(2);
    ASSERT_NE(scene.FindObjectOfType<game::PlayerController>(true), nullptr)
        << "the level's runner";

    int looks = 0, strides = 0, shadows = 0;
    std::vector<PrimitiveMesh> seen;
    for (const auto& o : scene.objects()) {
        const auto* mr = o->GetComponent<engine::MeshRenderer>();
        const bool model = mr && IsModel(mr->mesh);
        const bool stride = o->GetComponent<engine::StrideDeformer>() != nullptr;
        const bool shadow = o->GetComponent<engine::BlobShadow>() != nullptr;
        if (!model && !stride && !shadow) continue;
        ++looks;
        strides += stride ? 1 : 0;
        shadows += shadow ? 1 : 0;
        if (model) seen.push_back(mr->mesh);
        if (!model && !stride) continue;
        EXPECT_EQ(o->GetComponent<engine::Collider>(), nullptr) << o->name;
        EXPECT_EQ(o->GetComponent<engine::Rigidbody>(), nullptr) << o->name;
    }
    // The runner's figures stride, the batteries, blocks and runners cast shadows, and every
    // model the scene builds is among those checked.
    EXPECT_GE(strides, 1);
    EXPECT_GE(shadows, 3);
    for (PrimitiveMesh m : {PrimitiveMesh::Figure, PrimitiveMesh::Blaster, PrimitiveMesh::Frame,
                            PrimitiveMesh::Dashes})
        EXPECT_NE(std::find(seen.begin(), seen.end(), m), seen.end())
            << engine::PrimitiveMeshName(m);
    EXPECT_GT(looks, 0);
}

}  // namespace
