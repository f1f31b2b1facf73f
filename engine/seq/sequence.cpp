#include "engine/seq/sequence.h"

#include <algorithm>

#include "engine/core/assert.h"

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_ASAN 1
#endif
#endif
#ifdef ENGINE_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace engine {

namespace detail {
namespace {
constexpr std::size_t kGrain = 64;              // frame sizes are rounded up to this
constexpr std::size_t kLargestRecycled = 4096;  // bigger frames go straight to the heap

std::vector<void*>& FreeFrames(std::size_t sizeClass) {
    // Never destroyed: frames freed during shutdown still have somewhere to go.
    static auto* lists = new std::vector<void*>[kLargestRecycled / kGrain + 1];
    return lists[sizeClass];
}
}  // namespace

void* AllocateSequenceFrame(std::size_t size) {
    std::size_t sizeClass = (size + kGrain - 1) / kGrain;
    if (sizeClass * kGrain > kLargestRecycled) return ::operator new(size);
    auto& list = FreeFrames(sizeClass);
    if (list.empty()) return ::operator new(sizeClass* kGrain);
    void* frame = list.back();
    list.pop_back();
#ifdef ENGINE_ASAN
    ASAN_UNPOISON_MEMORY_REGION(frame, sizeClass * kGrain);
#endif
    return frame;
}

void FreeSequenceFrame(void* frame, std::size_t size) noexcept {
    std::size_t sizeClass = (size + kGrain - 1) / kGrain;
    if (sizeClass * kGrain > kLargestRecycled) {
        ::operator delete(frame);
        return;
    }
    auto& list = FreeFrames(sizeClass);
    // A full list (it never shrinks) would only grow here; give the frame back instead.
    if (list.size() == list.capacity() && list.size() >= 4096) {
        ::operator delete(frame);
        return;
    }
    list.push_back(frame);
#ifdef ENGINE_ASAN
    // A stale handle touching a recycled frame still trips the sanitizer.
    ASAN_POISON_MEMORY_REGION(frame, sizeClass * kGrain);
#endif
}
}  // namespace detail

namespace {
Sequence::Handle Innermost(Sequence::Handle h) {
    while (h && h.promise().child) h = h.promise().child;
    return h;
}
}  // namespace

SequenceScheduler::~SequenceScheduler() {
    Clear();
}

void SequenceScheduler::Clear() {
    for (auto& t : tasks_)
        if (!t.dead) Kill(t);
    tasks_.clear();
    anyDead_ = false;
}

SequenceHandle SequenceScheduler::Start(Component* owner, Sequence seq) {
    ENGINE_ASSERT(seq.Valid(), "StartSequence needs a sequence that has not been started");
    Task t;
    t.id = nextId_++;
    t.owner = owner;
    t.root = seq.Release();
    tasks_.push_back(t);
    SequenceHandle handle{t.id};
    Resume(tasks_.size() - 1);
    return IsRunning(handle) ? handle : SequenceHandle{};
}

void SequenceScheduler::Kill(Task& t) {
    t.dead = true;
    anyDead_ = true;
    if (t.root) t.root.destroy();
    t.root = {};
}

void SequenceScheduler::Resume(size_t index) {
    // The vector may grow while the coroutine runs; re-find the task by id afterwards.
    uint64_t id = tasks_[index].id;
    tasks_[index].running = true;
    Sequence::Handle h = Innermost(tasks_[index].root);
    h.promise().wait = WaitKind::None;
    h.resume();
    // Ids are unique, and the task mostly stays where it was: look elsewhere only if a compaction
    // during the run moved it.
    auto it = index < tasks_.size() && tasks_[index].id == id
                  ? tasks_.begin() + static_cast<std::ptrdiff_t>(index)
                  : std::find_if(tasks_.begin(), tasks_.end(),
                                 [id](const Task& t) { return t.id == id; });
    it->running = false;
    if (it->stopRequested || it->root.done()) Kill(*it);
    if (!ticking_) Compact();
}

void SequenceScheduler::Stop(SequenceHandle h) {
    if (!h) return;
    for (auto& t : tasks_) {
        if (t.id != h.id || t.dead) continue;
        if (t.running)
            t.stopRequested = true;
        else
            Kill(t);
    }
    if (!ticking_) Compact();
}

void SequenceScheduler::StopAll(const Component* owner) {
    for (auto& t : tasks_) {
        if (t.owner != owner || t.dead) continue;
        if (t.running)
            t.stopRequested = true;
        else
            Kill(t);
    }
    if (!ticking_) Compact();
}

bool SequenceScheduler::IsRunning(SequenceHandle h) const {
    if (!h) return false;
    for (const auto& t : tasks_)
        if (t.id == h.id) return !t.dead && !t.stopRequested;
    return false;
}

size_t SequenceScheduler::RunningCount() const {
    return static_cast<size_t>(
        std::count_if(tasks_.begin(), tasks_.end(), [](const Task& t) { return !t.dead; }));
}

void SequenceScheduler::Tick(float scaledDt, float realDt) {
    ++ticking_;
    int64_t now = detail::CurrentFrame();
    size_t count = tasks_.size();  // sequences started during the tick wait for the next
    for (size_t i = 0; i < count; ++i) {
        if (tasks_[i].dead || tasks_[i].running) continue;
        Sequence::Handle h = Innermost(tasks_[i].root);
        auto& p = h.promise();
        if (p.setFrame >= now) continue;  // a wait never ends on the frame it began
        bool ready = false;
        switch (p.wait) {
            case WaitKind::None:
                ready = true;
                break;
            case WaitKind::Seconds:
                p.remaining -= scaledDt;
                ready = p.remaining <= 1e-6;
                break;
            case WaitKind::RealSeconds:
                p.remaining -= realDt;
                ready = p.remaining <= 1e-6;
                break;
            case WaitKind::Frames:
                ready = now >= p.readyFrame;
                break;
            case WaitKind::Until:
            case WaitKind::Poll:
                // The test may stop this very sequence; its frame must outlive the call.
                tasks_[i].running = true;
                ready = p.wait == WaitKind::Poll ? p.poll(p.pollContext) : p.until && p.until();
                tasks_[i].running = false;
                if (tasks_[i].stopRequested) {
                    Kill(tasks_[i]);
                    continue;
                }
                break;
            case WaitKind::Child:
                break;
        }
        if (ready) Resume(i);
    }
    --ticking_;
    Compact();
}

void SequenceScheduler::Compact() {
    if (!anyDead_) return;  // most frames end nothing
    anyDead_ = false;
    std::erase_if(tasks_, [](const Task& t) { return t.dead; });
}

}  // namespace engine
