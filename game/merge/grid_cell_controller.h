#pragma once
// One square of the board: the battery standing on it, and a tint for "you could merge here".
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class MergeableController;

// Whether a battery put on a cell moves onto it, making it the battery's home.
enum class Placement { AlignToCell, KeepPosition };
// A cell's tint: idle, or lit for "you could merge here".
enum class Highlight { Off, On };

class GridCellController : public engine::Component {
  public:
    static inline const std::string strColorMain = "_Color";

    engine::Handle<MergeableController> mergeable;  // none: the cell is available
    // Parts of the cell's own object (the rim a child of it): they go when the cell goes.
    engine::MeshRenderer* mr = nullptr;              // taken from the cell's own object when unset
    engine::Vec2i v2iGridCoord;                      // (row, column)
    engine::Color colIdle = engine::Color::White();  // the tile when nothing is highlighted
    // The tile's rim, if it has one: lit up with the tile, so a highlight shows round the
    // battery standing on it.
    engine::MeshRenderer* mrRim = nullptr;
    engine::Color colRimIdle = engine::Color::White();

    void Awake() override;

    // Puts a battery here (or none); aligning makes this cell the battery's home and moves
    // it there. Always announces the change through the hub.
    void SetMergeable(MergeableController* m, Placement placement = Placement::AlignToCell);
    MergeableController* GetMergeable() const { return mergeable.Get(); }
    bool IsAvailable() const { return !mergeable; }
    void SetGridCoord(engine::Vec2i v) { v2iGridCoord = v; }
    engine::Vec2i GetGridCoord() const { return v2iGridCoord; }
    void SetHighlight(Highlight highlight);
    void SetColor(engine::Color col);

    // Pure green darkened to three quarters of its value: (0, 0.75, 0, 1).
    static engine::Color HighlightColor();

  private:
    engine::MaterialPropertyBlock mpb;
    engine::MaterialPropertyBlock mpbRim;
};

}  // namespace game
