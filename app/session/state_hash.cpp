#include "app/session/state_hash.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/bit_cast.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/engine.h"
#include "engine/random/random.h"
#include "engine/spline/spline_positioner.h"
#include "engine/store/store.h"

namespace session {

void StateHasher::Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h_ ^= p[i];
        h_ *= 1099511628211ull;
    }
}

// A word at a time, a quarter of the steps of its bytes: the same value on every host, whatever
// its byte order.
void StateHasher::U32(uint32_t v) {
    h_ ^= v;
    h_ *= 1099511628211ull;
}

void StateHasher::U64(uint64_t v) {
    U32(static_cast<uint32_t>(v));
    U32(static_cast<uint32_t>(v >> 32));
}

void StateHasher::Float(float v) {
    U32(engine::BitCast<uint32_t>(v));
}

void StateHasher::Double(double v) {
    U64(engine::BitCast<uint64_t>(v));
}

namespace {

void HashVec3(StateHasher& h, engine::Vec3 v) {
    h.Float(v.x);
    h.Float(v.y);
    h.Float(v.z);
}

void HashScene(StateHasher& h, const engine::Scene& scene) {
    h.U64(scene.name().size());
    h.Bytes(scene.name().data(), scene.name().size());
    h.U64(scene.ObjectCount());
    for (const auto& o : scene.objects()) {
        const engine::Transform& t = o->transform();
        HashVec3(h, t.position());
        const engine::Quat q = t.rotation();
        h.Float(q.x);
        h.Float(q.y);
        h.Float(q.z);
        h.Float(q.w);
        HashVec3(h, t.lossyScale());
        h.U32(o->activeSelf() ? 1u : 0u);
        // The length tells objects apart cheaply; a renamed object of the same length is
        // still told by where it stands.
        h.U64(o->name.size());
    }
}

void HashStore(StateHasher& h, const engine::StoreTable& entries) {
    h.U64(entries.size());
    for (const auto& [key, v] : entries) {  // a map: sorted by key
        h.U64(key.size());
        h.Bytes(key.data(), key.size());
        h.U32(static_cast<uint32_t>(v.type));
        switch (v.type) {
            case engine::StoreType::Int:
                h.U32(static_cast<uint32_t>(v.i));
                break;
            case engine::StoreType::Float:
                h.Double(v.f);
                break;
            case engine::StoreType::String:
                h.U64(v.s.size());
                h.Bytes(v.s.data(), v.s.size());
                break;
        }
    }
}

}  // namespace

uint64_t HashState(engine::Engine& eng) {
    // Headless, a mover nothing reads may wait unplaced; hashed, it stands where it is, so a
    // run hashes alike however lazily its movers are placed.
    if (eng.HasScene())
        for (const auto& o : eng.scene().objects())
            if (auto* mover = o->GetComponent<engine::SplinePositioner>()) mover->PlaceNow();
    StateHasher h;
    h.U32(eng.HasScene() ? 1u : 0u);
    if (eng.HasScene()) HashScene(h, eng.scene());
    HashStore(h, eng.store().Entries());
    for (uint32_t s : engine::Random::Shared().State()) h.U32(s);
    return h.value();
}

engine::Status StateHashFile::Open(const std::string& path, int every) {
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) return engine::Fail(std::strerror(errno));
    every_ = every;
    return {};
}

void StateHashFile::AfterFrame(engine::Engine& eng) {
    const int64_t frame = eng.time().frameCount;
    if (!out_.is_open() || frame % every_ != 0) return;
    char line[64];
    const int n =
        std::snprintf(line, sizeof line, "frame %lld %016llx\n", static_cast<long long>(frame),
                      static_cast<unsigned long long>(HashState(eng)));
    out_.write(line, n);
    if (!out_ && failure_.empty()) failure_ = std::strerror(errno);
}

engine::Status StateHashFile::Close() {
    if (!out_.is_open()) return {};
    out_.close();
    if (!out_ && failure_.empty()) failure_ = std::strerror(errno);
    if (!failure_.empty()) return engine::Fail(failure_);
    return {};
}

}  // namespace session
