// What the front ends call, the same with OpenAL or without it (openal_none.cpp).
#include <cstdio>

#include "engine/audio/openal/openal_backend.h"

namespace engine {

std::unique_ptr<AudioBackend> MakeOpenAlBackend(const std::vector<PcmSound>& sounds,
                                                const OpenAlOptions& options) {
    std::string error;
    if (auto backend = OpenAlBackend::Open(sounds, options, &error)) return backend;
    std::fprintf(stderr, "audio: sound is off (%s); the game goes on without it\n", error.c_str());
    return nullptr;
}

}  // namespace engine
