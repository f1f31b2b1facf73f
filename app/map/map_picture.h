#pragma once
// A level's column of the map, drawn by the game's renderer: an orthographic camera looking
// straight down, moved along the road a tile at a time into an off-screen framebuffer, with
// the labels and the distance scale laid over each tile by the interface renderer.
#include <cstdint>
#include <vector>

#include "app/map/level_layout.h"
#include "app/map/map_frame.h"
#include "engine/core/result.h"

namespace engine::gl {
class Renderer;
}

namespace levelmap {

// RGBA, frame.width × frame.height, top row first. The world is changed for the picture
// (its cameras, interface and fog), so it is good for nothing after.
engine::Result<std::vector<uint8_t>> DrawColumn(LevelWorld& world, const ColumnFrame& frame,
                                                engine::gl::Renderer& renderer);

}  // namespace levelmap
