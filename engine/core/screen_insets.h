#pragma once
// How far in from each edge of a screen, in pixels, the interface must keep clear of what a
// phone covers or takes touches at (a notch or camera cut-out above, a home bar below). The
// world is still drawn under them.

namespace engine {

struct ScreenInsets {
    int top = 0, bottom = 0, left = 0, right = 0;
    bool operator==(const ScreenInsets&) const = default;
};

}  // namespace engine
