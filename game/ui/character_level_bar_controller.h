#pragma once
// The character level bar lives with the object label: same behaviour, prefix "LV.".
#include "game/ui/object_label_controller.h"
