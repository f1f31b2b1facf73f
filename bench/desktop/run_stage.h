#pragma once
// Plays the game to the run stage (a few batteries bought, GO, the first touch) in a scene a
// renderer can draw: shared by the window benchmark and the tools that look at its frames.
#include <string>

#include "engine/engine.h"

namespace bench {

// Builds the game scene on `eng` (whose store should hold money and the onboarding flag), buys
// `batteries` batteries, presses GO and plays frames until the run has begun with a finger
// steering. False with the step that did not happen when the game did not get there.
bool PlayToRunStage(engine::Engine& eng, int batteries, std::string& why);

// One more frame of the run: the finger keeps steering from side to side.
void RunFrame(engine::Engine& eng);

// The runner is still running (not yet stopped at a line, at the podium or failed).
bool InRun();

}  // namespace bench
