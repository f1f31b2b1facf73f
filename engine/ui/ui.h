#pragma once
// The interface layer in one include: canvases and rects, widgets, views, the event system
// that presses buttons from touches, the ray cast and the widget queries.
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_raycast.h"
#include "engine/ui/view.h"
#include "engine/ui/widget_query.h"
#include "engine/ui/widgets.h"
