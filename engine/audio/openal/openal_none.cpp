// The backend of a build without OpenAL: it never opens, so the front ends play on silently.

#include "engine/audio/openal/openal_backend.h"

namespace engine {

// Holds only the empty values that firstError and unknownClips return by reference.
struct OpenAlBackend::Impl {
    std::string none;
    std::vector<std::string> unknown;
};

OpenAlBackend::OpenAlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Destroying impl_ needs the complete Impl, so this is defined after the struct.
OpenAlBackend::~OpenAlBackend() = default;

// Ignores its arguments and fails every time, so MakeOpenAlBackend prints this reason and returns
// null.
Result<std::unique_ptr<OpenAlBackend>> OpenAlBackend::Open(const std::vector<PcmSound>&,
                                                           const OpenAlOptions&) {
    return Fail("this build has no OpenAL (install libopenal-dev and build again)");
}

void OpenAlBackend::Apply(const AudioCommand&) {}
// The same answer as for a source that has no voice.
OpenAlBackend::VoiceState OpenAlBackend::ClipState(uint32_t) const {
    return VoiceState::None;
}
int OpenAlBackend::OneShotsPlaying(uint32_t) const {
    return 0;
}
std::string OpenAlBackend::deviceName() const {
    return "";
}
size_t OpenAlBackend::bufferCount() const {
    return 0;
}
int OpenAlBackend::errorCount() const {
    return 0;
}
const std::string& OpenAlBackend::firstError() const {
    return impl_->none;
}
const std::vector<std::string>& OpenAlBackend::unknownClips() const {
    return impl_->unknown;
}

}  // namespace engine
