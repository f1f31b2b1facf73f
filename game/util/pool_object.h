#pragma once
#include <string>
#include <vector>

#include "engine/core/prefab.h"

namespace game {

// One kind of pooled effect, identified by the name of the physics layer its templates sit on.
struct PoolObject {
    std::string strObjectGroup;                // a label for the scene author; the pool ignores it
    std::string strLayerName;                  // e.g. "VFX_Money_Splash"
    std::vector<engine::Prefab> goToBePooled;  // the variants of this kind
    int nCount = 0;                            // rounds of copies made at start, one per variant
    bool bExpandableList = false;              // may grow by one copy per request when none is free
};

}  // namespace game
