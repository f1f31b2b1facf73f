#pragma once
// A battery definition: the level it stands for, its template and the icon the interface shows.
#include <string>

#include "engine/core/prefab.h"

namespace game {

struct MergeableSO {
    std::string strName;
    int nLevel = 1;
    std::string spIcon;  // sprite name
    engine::Prefab mergeablePrefab;
};

}  // namespace game
