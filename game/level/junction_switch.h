#pragma once
// Data on a junction node where a bonus road leaves the main road: which of the node's
// connections may be crossed, and in which follower direction. The runner's movement reads
// it as it passes the node; the bonus road switches the first bridge on and off.
#include <vector>

#include "engine/core/component.h"

namespace game {

class JunctionSwitch : public engine::Component {
  public:
    enum class Direction { Backward = -1, None = 0, Forward = 1 };

    struct Bridge {
        bool active = true;  // cleared by the movement once it has switched across
        int a = 0;           // connection indices of the node
        int b = 1;
        Direction aDirection = Direction::Forward;  // follower direction to cross from b to a
        Direction bDirection = Direction::Forward;  // and to cross from a to b
    };

    std::vector<Bridge> bridges;  // examined in order
};

}  // namespace game
