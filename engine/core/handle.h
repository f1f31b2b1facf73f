#pragma once
// Handle<T>: a non-owning reference to an object or one of its parts that reads as null once
// the object has been destroyed (slot + generation check).
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/core/assert.h"

namespace engine {

class Object;
class Component;

namespace detail {
struct SlotRef {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live object
};
struct SlotEntry {
    Object* object = nullptr;
    uint32_t generation = 1;
};
// Every object's slot by index, where a handle check reads it without a call: the slots'
// storage (object.cpp) keeps this pointing at its entries.
struct SlotTable {
    const SlotEntry* entries = nullptr;
    size_t size = 0;
};
inline SlotTable slotTable;
uint32_t AllocateSlot(Object* object, uint32_t& generationOut);
void ReleaseSlot(uint32_t index);
inline bool SlotAlive(SlotRef ref) {
    // Slot 0 is never handed out and never holds an object, so an empty ref fails below.
    if (ref.index >= slotTable.size) return false;
    const SlotEntry& e = slotTable.entries[ref.index];
    return e.generation == ref.generation && e.object;
}
SlotRef SlotOf(const Object& object);
SlotRef LifeOf(const Component& c);  // its object's slot; empty before it is attached
}  // namespace detail

template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) { Reset(p); }  // NOLINT: implicit by design, like a pointer

    void Reset(T* p = nullptr) {
        ptr_ = p;
        ref_ = p ? detail::SlotOf(OwnerOf(*p)) : detail::SlotRef{};
    }
    T* Get() const { return ptr_ && detail::SlotAlive(ref_) ? ptr_ : nullptr; }
    T* operator->() const {
        T* p = Get();
        ENGINE_ASSERT(p, "Handle used after its object was destroyed; check it first");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

  private:
    template <class U>
    static const Object& OwnerOf(const U& u) {
        if constexpr (std::is_same_v<std::remove_cv_t<U>, Object>)
            return u;
        else
            return u.object();
    }
    T* ptr_ = nullptr;
    detail::SlotRef ref_;
};

}  // namespace engine
