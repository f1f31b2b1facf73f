#pragma once
// Marks the bin a dragged battery can be thrown into; the board's ray cast looks for it.
#include "engine/core/component.h"

namespace game {

class MergeableThrashController : public engine::Component {};

}  // namespace game
