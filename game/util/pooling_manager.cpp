#include "game/util/pooling_manager.h"

#include <algorithm>

#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/random/random.h"

namespace game {

namespace {
bool HasLayerName(const engine::Object& go, std::string_view strLayer) {
    return engine::Layers::LayerToName(go.layer) == strLayer;
}
}  // namespace

engine::Object& PoolingManager::MakeCopy(const PoolObject& kind) {
    // Variants are drawn, not dealt, so two variants need not be equally represented.
    int variant = engine::Random::Range(0, static_cast<int>(kind.goToBePooled.size()));
    engine::Object& go =
        engine::Instantiate(kind.goToBePooled[static_cast<size_t>(variant)], scene());
    go.SetActive(false);
    listPooledObjects.emplace_back(&go);
    return go;
}

void PoolingManager::Start() {
    listPooledObjects.clear();
    for (const PoolObject& kind : listObjectsToPool) {
        if (kind.goToBePooled.empty()) continue;
        for (int round = 0; round < kind.nCount; ++round)
            for (size_t i = 0; i < kind.goToBePooled.size(); ++i) MakeCopy(kind);
    }
}

engine::Object* PoolingManager::GetPooledObject(std::string_view strLayer,
                                                std::string_view strTag) {
    for (const auto& entry : listPooledObjects) {
        // Effects parented under level content can be destroyed with it; skip their entries
        // here and leave the clean-up to the next release-all.
        engine::Object* go = entry.Get();
        if (!go || go->IsDestroyPending() || go->activeInHierarchy()) continue;
        if (!HasLayerName(*go, strLayer)) continue;
        if (!strTag.empty() && go->tag != strTag) continue;
        return go;
    }
    for (const PoolObject& kind : listObjectsToPool) {
        if (kind.goToBePooled.empty() || kind.strLayerName != strLayer || !kind.bExpandableList)
            continue;
        engine::Log("<color='red'>Expand List</color> -> " + std::string(strLayer));
        return &MakeCopy(kind);
    }
    return nullptr;
}

void PoolingManager::ReleasePooledObject(engine::Object* go, bool bScaleDown) {
    if (!go) return;
    go->transform().SetParent(nullptr);
    go->SetActive(false);
    if (bScaleDown) go->transform().SetLocalScale(engine::Vec3::Zero());
}

void PoolingManager::ReleaseAllPooledObjects(std::string_view strLayer) {
    std::erase_if(listPooledObjects, [](const auto& entry) { return !entry; });
    // Releasing runs OnDisable handlers; index the list in case one asks the pool for more.
    for (size_t i = 0; i < listPooledObjects.size(); ++i) {
        engine::Object* go = listPooledObjects[i].Get();
        if (!go || !go->activeInHierarchy()) continue;
        if (!strLayer.empty() && !HasLayerName(*go, strLayer)) continue;
        ReleasePooledObject(go, false);
    }
}

}  // namespace game
