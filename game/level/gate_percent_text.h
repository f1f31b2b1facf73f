#pragma once
// A gate's charge shown as "87.5%": its percent to one decimal, the bytes "%.1f" prints. A
// slider's tween shows a new value every frame, so the common values skip the printf.
#include <string>

namespace game {

std::string GatePercentText(float fValue);  // a fraction: 0.875 shows as "87.5%"

}  // namespace game
