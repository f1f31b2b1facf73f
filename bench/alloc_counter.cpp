/*
 * Counts heap allocations by replacing the global operator new and delete. The new forms end in
 * Allocate or AllocateAligned, which add one to a shared atomic before asking for memory, so a
 * failed request counts too. The delete forms leave the count alone, so a caller measures work as
 * the difference of two Allocations() readings.
 */
#include "bench/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Constant-initialised, so allocations made by static constructors elsewhere can already count
// here.
std::atomic<int64_t> g_allocations{0};

void* Allocate(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which operator new would turn into bad_alloc, so zero bytes
    // become one.
    return std::malloc(n ? n : 1);
}

void* AllocateAligned(std::size_t n, std::align_val_t a) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    auto align = static_cast<std::size_t>(a);
    // Rounds up to a multiple of the alignment, which aligned_alloc may demand: 40 bytes at 32
    // become 64.
    std::size_t size = (n + align - 1) / align * align;
    return std::aligned_alloc(align, size ? size : align);
}
}  // namespace

namespace bench {
int64_t Allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}
}  // namespace bench

// Every form of the global operators, so nothing is allocated by one family and freed by another.
void* operator new(std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    if (void* p = AllocateAligned(n, a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return operator new(n, a);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return AllocateAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return AllocateAligned(n, a);
}
// free takes back memory from both malloc and aligned_alloc, so no delete needs its size or
// alignment.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
