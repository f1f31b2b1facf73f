#pragma once
// The one way a call that can fail says why: Status (no value) or Result<T> (a value), each
// either good or holding the reason in words a user can read. Failures are made with
// Fail("why"); a caller tests the result like a bool and reads error().
//
//   Result<Config> Load(const std::string& path);
//   auto config = Load(path);
//   if (!config) return Fail("cannot read " + path + ": " + config.error());
#include <optional>
#include <string>
#include <utility>

#include "engine/core/assert.h"

namespace engine {

struct Failure {
    std::string why;
};
inline Failure Fail(std::string why) {
    return Failure{std::move(why)};
}

class [[nodiscard]] Status {
  public:
    Status() = default;                                             // good
    Status(Failure f) : error_(std::move(f.why)), failed_(true) {}  // NOLINT: Fail(...) converts
    static Status Ok() { return {}; }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }  // empty when good

  private:
    std::string error_;
    bool failed_ = false;
};

template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : value_(std::move(value)) {}    // NOLINT: a value converts
    Result(Failure f) : error_(std::move(f.why)) {}  // NOLINT: Fail(...) converts
    Result(Status s) : error_(s.error()) {           // NOLINT: a failed Status passes on
        ENGINE_ASSERT(!s.ok(), "a Result made from a good Status has no value");
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }

    T& value() & {
        ENGINE_ASSERT(ok(), "value() of a failed Result; test it first");
        return *value_;
    }
    const T& value() const& {
        ENGINE_ASSERT(ok(), "value() of a failed Result; test it first");
        return *value_;
    }
    T&& value() && {
        ENGINE_ASSERT(ok(), "value() of a failed Result; test it first");
        return std::move(*value_);
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    Status status() const { return ok() ? Status::Ok() : Status(Fail(error_)); }

  private:
    std::optional<T> value_;
    std::string error_;
};

}  // namespace engine
