#pragma once
// Small builders the scene's templates share: a coloured material and a primitive part.
#include <memory>
#include <string>
#include <utility>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace game::assets {

using MaterialPtr = std::shared_ptr<engine::Material>;

inline MaterialPtr MakeMaterial(std::string name, engine::Color c, std::string shader = "Standard",
                                int renderQueue = 2000) {
    auto m = std::make_shared<engine::Material>(std::move(name), std::move(shader));
    m->SetColor(c);
    m->renderQueue = renderQueue;
    return m;
}

// A child box (or other primitive) under `parent`, for the look of a template.
inline engine::Object& Part(engine::Scene& s, engine::Transform& parent, const char* name,
                            engine::PrimitiveMesh mesh, engine::Vec3 pos, engine::Vec3 scale,
                            MaterialPtr mat) {
    engine::Object& o = s.CreateObject(name, &parent);
    o.transform().SetLocalPosition(pos);
    o.transform().SetLocalScale(scale);
    o.AddComponent<engine::MeshRenderer>(mesh, std::move(mat));
    return o;
}

}  // namespace game::assets
