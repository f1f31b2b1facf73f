#include "game/level/gate_percent_text.h"

#include <cmath>
#include <cstdio>

namespace game {

std::string GatePercentText(float fValue) {
    const double v = static_cast<double>(fValue * 100);
    // A float's 24 bits times ten fit a double, so v * 10 is exact and rounding it to a whole
    // number as printf rounds (to nearest, halves to even: 0.25 shows as 0.2) gives its
    // tenths. Noughts, negatives (their sign shows) and the rest go through printf.
    if (!(v > 0 && v < 1e6)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f%%", v);
        return buf;
    }
    auto k = static_cast<long>(std::nearbyint(v * 10));
    char buf[16];
    char* p = buf + sizeof buf;
    *--p = '%';
    *--p = static_cast<char>('0' + k % 10);
    *--p = '.';
    k /= 10;
    do {
        *--p = static_cast<char>('0' + k % 10);
        k /= 10;
    } while (k > 0);
    return std::string(p, buf + sizeof buf);
}

}  // namespace game
