// What the front ends call, the same with OpenAL or without it (openal_none.cpp).
#include <cstdio>

#include "engine/audio/openal/openal_backend.h"

namespace engine {

std::unique_ptr<AudioBackend> MakeOpenAlBackend(const std::vector<PcmSound>& sounds,
                                                const OpenAlOptions& options) {
    auto opened = OpenAlBackend::Open(sounds, options);
    if (opened) return std::move(*opened);
    std::fprintf(stderr, "audio: sound is off (%s); the game goes on without it\n",
                 opened.error().c_str());
    return nullptr;
}

}  // namespace engine
