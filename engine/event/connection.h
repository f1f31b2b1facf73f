#pragma once
// Connection: one subscription to an Event, closed by Close() (move-only, so one owner closes
// it). Closing twice, or after the event itself is gone, does nothing.
// ScopedConnection closes on destruction; a Component keeps its own list (Component::Listen),
// closed when it is disabled or destroyed.
#include <cstdint>
#include <memory>
#include <utility>

namespace engine {

namespace detail {
struct EventCore {
    virtual ~EventCore() = default;
    virtual void Disconnect(uint64_t id) = 0;
    virtual bool Has(uint64_t id) const = 0;
};
}  // namespace detail

class Connection {
  public:
    Connection() = default;
    Connection(std::weak_ptr<detail::EventCore> core, uint64_t id)
        : core_(std::move(core)), id_(id) {}
    Connection(Connection&& o) noexcept : core_(std::move(o.core_)), id_(o.id_) {}
    Connection& operator=(Connection&& o) noexcept {
        core_ = std::move(o.core_);
        id_ = o.id_;
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Close() {
        if (auto core = core_.lock()) core->Disconnect(id_);
        core_.reset();
    }
    bool connected() const {
        auto core = core_.lock();
        return core && core->Has(id_);
    }

  private:
    std::weak_ptr<detail::EventCore> core_;
    uint64_t id_ = 0;
};

class ScopedConnection {
  public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : c_(std::move(c)) {}  // NOLINT: takes over a subscription
    ScopedConnection(ScopedConnection&& o) noexcept : c_(std::exchange(o.c_, {})) {}
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) {
            c_.Close();
            c_ = std::exchange(o.c_, {});
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { c_.Close(); }

    void Close() { c_.Close(); }
    bool connected() const { return c_.connected(); }

  private:
    Connection c_;
};

}  // namespace engine
