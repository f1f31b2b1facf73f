#pragma once
// The world as a script sees it: where the game's things stand on screen and what colour
// they are drawn in, so a test can look for them in a screenshot of the same moment.
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class MeshRenderer;
class Object;
class Scene;
}  // namespace engine

namespace session {

struct WorldThing {
    std::string thing;  // "battery", "runner", "sub-character", "gate", "laser", "block", "podium"
    engine::Vec2 at;    // screen pixels, origin bottom-left as `touch` takes it
    float depth = 0;    // distance in front of the camera
    engine::Color color;  // the colour its renderer is given (lit, it reads a little darker)
    int level = 0;        // a battery's level, else 0
};

// The mesh when it is drawn (active and enabled), else null.
const engine::MeshRenderer* DrawnMesh(const engine::MeshRenderer* mr);
// The first drawn mesh under `o`, itself included.
const engine::MeshRenderer* FirstDrawnMesh(engine::Object& o);

// The things in front of the game camera and inside the screen, in scene order.
void ListWorldThings(engine::Scene& scene, std::vector<WorldThing>& out);

// One JSON line per thing:
//   {"thing":"battery","at":[270.5,480.0],"depth":9.8,"color":[0.98,0.85,0.20],"level":2}
void PrintWorld(engine::Scene& scene, std::ostream& out);

}  // namespace session
