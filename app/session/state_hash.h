#pragma once
// A fingerprint of the game's state after a frame, so two builds (or two runs) can be compared
// frame by frame: every object's world pose and active flag in scene order, the stored
// settings, and the shared random generator. One float bit apart anywhere and the hashes differ.
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/core/result.h"

namespace engine {
class Engine;
}

namespace session {

// FNV-1a, 64 bits (numbers folded in a 32-bit word at a time, text a byte at a time): fixed,
// so the hex in a file means the same on every build.
class StateHasher {
  public:
    void Bytes(const void* data, size_t size);
    void U32(uint32_t v);
    void U64(uint64_t v);
    void Float(float v);  // its bits: -0 and 0 differ, as any other bit would
    void Double(double v);
    uint64_t value() const { return h_; }

  private:
    uint64_t h_ = 14695981039346656037ull;
};

// The state after the last frame (no scene yet: the store and generator alone).
uint64_t HashState(engine::Engine& eng);

// `--state-hash FILE`: "frame F HASH" (16 hex digits) for every frame F that is a multiple of
// `every`.
class StateHashFile {
  public:
    // Fails with why the file cannot be written.
    engine::Status Open(const std::string& path, int every);
    bool IsOpen() const { return out_.is_open(); }
    void AfterFrame(engine::Engine& eng);
    // Failed once a line could not be written (a full disk), with why.
    engine::Status Close();

  private:
    std::ofstream out_;
    int every_ = 1;
    std::string failure_;  // why the first line that could not be written was lost
};

}  // namespace session
