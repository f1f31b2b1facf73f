#pragma once
// Marks an object on the "Meltable" layer as something the lasers report hits on. Nothing
// reacts to those reports yet; the mark is all there is.
#include "engine/core/component.h"

namespace game {

class MeltableController : public engine::Component {};

}  // namespace game
