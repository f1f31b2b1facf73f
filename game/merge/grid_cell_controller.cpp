/*
 * Keeps which battery stands on a cell, reports each change to the hub, and tints the tile and rim
 * through property blocks.
 */
#include "game/merge/grid_cell_controller.h"

#include "engine/core/object.h"
#include "engine/render/renderer.h"
#include "game/core/level_controller.h"
#include "game/core/level_manager.h"
#include "game/merge/mergeable_controller.h"

namespace game {

void GridCellController::Awake() {
    if (!mr) mr = object().GetComponent<engine::MeshRenderer>();
}

void GridCellController::SetMergeable(MergeableController* m, Placement placement) {
    mergeable = m;
    // The battery is stored and moved before the hub call, so listeners find the cell in its new
    // state. Clearing with null is announced too.
    if (placement == Placement::AlignToCell && m) m->SetPosition(transform().position(), true);
    LevelManager::Hub().MergeableAssignedToCell(m, this);
}

void GridCellController::SetHighlight(Highlight highlight) {
    const bool bEnable = highlight == Highlight::On;
    SetColor(bEnable ? HighlightColor() : colIdle);
    if (!mrRim) return;
    mrRim->GetPropertyBlock(mpbRim);
    mpbRim.SetColor(strColorMain, bEnable ? engine::Color{0.55f, 1, 0.45f, 1} : colRimIdle);
    mrRim->SetPropertyBlock(mpbRim);
}

void GridCellController::SetColor(engine::Color col) {
    if (!mr) return;
    // The renderer's current block is fetched first, so that writing it back replaces just the
    // colour.
    mr->GetPropertyBlock(mpb);
    mpb.SetColor(strColorMain, col);
    mr->SetPropertyBlock(mpb);
}

engine::Color GridCellController::HighlightColor() {
    engine::Hsv hsv = engine::RgbToHsv(engine::Color{0, 1, 0, 1});
    hsv.v *= 0.75f;
    return engine::HsvToRgb(hsv);
}

}  // namespace game
