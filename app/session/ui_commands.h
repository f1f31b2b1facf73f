#pragma once
// The interface as a script sees it: where to touch a button, and what is on screen.
#include <ostream>
#include <string>

#include "engine/core/math.h"
#include "engine/core/result.h"

namespace engine {
class Scene;
}

namespace session {

// The screen centre of the visible button of that object name, where a touch presses it.
// A button counts as visible when a player can see it and a touch at its centre would reach
// it (nothing drawn over it takes the touch). When none matches, the failure names the visible
// buttons.
engine::Result<engine::Vec2> FindVisibleButtonCentre(engine::Scene& scene, const std::string& name);

// One JSON line per visible widget of the shown views, in draw order:
//   {"view":"play","kind":"button","name":"spawn","text":"$100","interactable":true,
//    "rect":[390,40,260,150]}
// "text" for texts and labelled buttons, "interactable" for buttons and sliders, "fill" for
// sliders (0..1 of the way) and filled images. "rect" is the widget's screen rectangle
// [x,y,w,h] in pixels, origin bottom-left as `touch` takes it. Texts add "fontSize", the
// size in pixels they are drawn at, and "textRect", the block their drawn lines fill (the
// renderer's own layout and font metrics): wider or taller than "rect" means it overflows.
void PrintUi(engine::Scene& scene, std::ostream& out);

}  // namespace session
