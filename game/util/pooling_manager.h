#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/scene_singleton.h"
#include "game/util/pool_object.h"

namespace game {

// Lends short-lived effect objects by layer name. Copies are made once when the pool starts
// and kept inactive; an object is free while it is inactive and lent while it is active.
class PoolingManager : public engine::SceneSingleton<PoolingManager> {
  public:
    std::vector<PoolObject> listObjectsToPool;  // the kinds, in priority order
    // Everything the pool made, in creation order; lent objects stay listed.
    std::vector<engine::Handle<engine::Object>> listPooledObjects;

    void Start() override;

    // A free object of the kind, neither activated, placed nor parented; null when none is free
    // and the kind may not grow. An empty tag matches any tag.
    engine::Object* GetPooledObject(std::string_view strLayer, std::string_view strTag = {});
    // Needs nothing of the pool itself, so an effect can hand itself back without one.
    static void ReleasePooledObject(engine::Object* go, bool bScaleDown);
    // Every lent object of the kind, or of every kind when strLayer is empty.
    void ReleaseAllPooledObjects(std::string_view strLayer = {});

  private:
    engine::Object& MakeCopy(const PoolObject& kind);
};

}  // namespace game
