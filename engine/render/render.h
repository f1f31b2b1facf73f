#pragma once
// Everything the game reads and writes of the render data, in one include.
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mat4.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/text_label.h"
