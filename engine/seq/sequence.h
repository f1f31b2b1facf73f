#pragma once
// Timed sequences on C++20 coroutines. A function returning Sequence may co_await
// WaitSeconds, WaitRealSeconds, NextFrame, WaitFrames, WaitUntil or another Sequence
// (which runs at once, to its first wait, and resumes the caller when it ends).
// Start one with Component::StartSequence; it stops with its owner.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

enum class WaitKind : uint8_t { None, Seconds, RealSeconds, Frames, Until, Poll, Child };

namespace detail {
// Coroutine frames are recycled by size, so starting a sequence in the steady state (an effect's
// return timer, a battery's movement loop) allocates nothing once a frame of its size was freed.
void* AllocateSequenceFrame(std::size_t size);
void FreeSequenceFrame(void* frame, std::size_t size) noexcept;
}  // namespace detail

class Sequence {
  public:
    struct promise_type {
        static void* operator new(std::size_t size) { return detail::AllocateSequenceFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            detail::FreeSequenceFrame(frame, size);
        }

        WaitKind wait = WaitKind::None;
        double remaining = 0;    // seconds left (Seconds, RealSeconds)
        int64_t readyFrame = 0;  // first frame that may resume (Frames)
        int64_t setFrame = 0;    // frame on which the wait began
        std::function<bool()> until;
        bool (*poll)(void*) = nullptr;  // Poll: asked with pollContext
        void* pollContext = nullptr;
        std::coroutine_handle<promise_type> child;   // awaited sequence, if any
        std::coroutine_handle<promise_type> parent;  // who awaits this one
        bool done = false;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto awaiting = h.promise().parent;
                if (awaiting) {
                    awaiting.promise().child = {};
                    awaiting.promise().wait = WaitKind::None;
                    return awaiting;
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept {
            done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    Handle Release() { return std::exchange(h_, {}); }
    bool Valid() const { return static_cast<bool>(h_); }

    // Awaiting a sequence runs it now and resumes the awaiting one when it ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept {
        awaiting.promise().wait = WaitKind::Child;
        awaiting.promise().child = h_;
        h_.promise().parent = awaiting;
        return h_;
    }
    void await_resume() noexcept {}

  private:
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

namespace detail {
int64_t CurrentFrame();  // the scene's frame counter, for wait bookkeeping
}

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        auto& p = h.promise();
        p.wait = WaitKind::Seconds;
        p.remaining = seconds;
        p.setFrame = detail::CurrentFrame();
    }
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        auto& p = h.promise();
        p.wait = WaitKind::RealSeconds;
        p.remaining = seconds;
        p.setFrame = detail::CurrentFrame();
    }
    void await_resume() const noexcept {}
};

struct WaitFrames {
    int frames;
    bool await_ready() const noexcept { return frames <= 0; }
    void await_suspend(Sequence::Handle h) const noexcept {
        auto& p = h.promise();
        p.wait = WaitKind::Frames;
        p.setFrame = detail::CurrentFrame();
        p.readyFrame = p.setFrame + frames;
    }
    void await_resume() const noexcept {}
};

inline WaitFrames NextFrame() {
    return WaitFrames{1};
}

struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return false; }
    void await_suspend(Sequence::Handle h) {
        auto& p = h.promise();
        p.wait = WaitKind::Until;
        p.setFrame = detail::CurrentFrame();
        p.until = std::move(predicate);
    }
    void await_resume() const noexcept {}
};

// Like WaitUntil, for a test asked every frame by a sequence that mostly keeps waiting: a plain
// function and its context, called in the sequence's turn, may do that frame's small work
// itself, so the sequence resumes only on the frames it has more to do.
struct WaitPoll {
    bool (*poll)(void*);
    void* context;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        auto& p = h.promise();
        p.wait = WaitKind::Poll;
        p.setFrame = detail::CurrentFrame();
        p.poll = poll;
        p.pollContext = context;
    }
    void await_resume() const noexcept {}
};

// Names a started sequence so it can be stopped; reads as not running once it ends.
struct SequenceHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const SequenceHandle&) const = default;
};

class Component;

// Runs every started sequence of a scene; frame step 5 (after tweens).
class SequenceScheduler {
  public:
    SequenceScheduler() = default;
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;
    ~SequenceScheduler();

    SequenceHandle Start(Component* owner, Sequence seq);
    void Stop(SequenceHandle h);
    void StopAll(const Component* owner);
    bool IsRunning(SequenceHandle h) const;
    void Tick(float scaledDt, float realDt);
    void Clear();
    size_t RunningCount() const;

  private:
    struct Task {
        uint64_t id = 0;
        Component* owner = nullptr;
        Sequence::Handle root;
        bool running = false;  // inside its own resume
        bool stopRequested = false;
        bool dead = false;
    };
    void Resume(size_t index);
    void Kill(Task& t);
    void Compact();
    std::vector<Task> tasks_;
    uint64_t nextId_ = 1;
    int ticking_ = 0;
    bool anyDead_ = false;  // a task waits to be compacted away
};

}  // namespace engine
