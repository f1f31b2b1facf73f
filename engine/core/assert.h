#pragma once
// Programmer errors: stop at once with a message that says what to do.
#include <cstdio>
#include <cstdlib>

#define ENGINE_ASSERT(cond, msg)                                                      \
    do {                                                                              \
        if (!(cond)) {                                                                \
            std::fprintf(stderr, "%s:%d: %s (%s)\n", __FILE__, __LINE__, msg, #cond); \
            std::abort();                                                             \
        }                                                                             \
    } while (0)
