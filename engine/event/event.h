#pragma once
// Event<Args...>: a multicast list of (owner, handler) subscriptions.
// Subscribe appends; Unsubscribe removes one matching entry; Raise calls a snapshot of the
// list in order, so handlers may subscribe or unsubscribe while it runs without affecting
// that raise. Raising an empty list does nothing. Raising allocates nothing.
// A component owner whose object has been freed is skipped, so a subscriber that forgot to
// unsubscribe is never called through a dangling pointer.
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

template <class... Args>
class Event {
    // Handlers get the raise's arguments by reference: one copy per raise, not per handler.
    template <class A>
    using Param = const A&;

  public:
    template <class T>
    void Subscribe(T* owner, void (T::*method)(Args...)) {
        Entry e;
        e.owner = owner;
        e.thunk = &CallMember<T>;
        static_assert(sizeof(method) <= sizeof(e.method), "member pointer too large");
        std::memcpy(e.method, &method, sizeof(method));
        if constexpr (std::is_base_of_v<Component, T>) e.life = detail::LifeOf(*owner);
        Mutable().push_back(std::move(e));
    }
    // Takes out the most recent matching entry, so a handler added twice and removed once
    // keeps its first place in the order.
    template <class T>
    void Unsubscribe(T* owner, void (T::*method)(Args...)) {
        unsigned char key[sizeof(Entry::method)] = {};
        std::memcpy(key, &method, sizeof(method));
        EraseLast([&](const Entry& e) {
            return e.owner == owner && e.thunk == &CallMember<T> &&
                   std::memcmp(e.method, key, sizeof(key)) == 0;
        });
    }
    // A free handler under an owner token; Unsubscribe(token) removes the latest one.
    template <class F>
    void Subscribe(const void* token, F&& fn) {
        Entry e;
        e.owner = const_cast<void*>(token);
        e.thunk = &CallFunction;
        e.fn = std::function<void(Args...)>(std::forward<F>(fn));
        Mutable().push_back(std::move(e));
    }
    void Unsubscribe(const void* token) {
        EraseLast([&](const Entry& e) { return e.owner == token && e.thunk == &CallFunction; });
    }

    void Raise(Param<Args>... args) const {
        if (!entries_) return;
        std::shared_ptr<const List> snapshot = entries_;  // keeps this raise's list alive
        for (const Entry& e : *snapshot) {
            if (e.life.index != 0 && !detail::SlotAlive(e.life)) continue;
            e.thunk(e, args...);
        }
    }
    void operator()(Param<Args>... args) const { Raise(args...); }

    size_t Count() const { return entries_ ? entries_->size() : 0; }
    void Clear() { entries_.reset(); }

  private:
    struct Entry {
        void* owner = nullptr;
        void (*thunk)(const Entry&, Param<Args>...) = nullptr;
        alignas(void*) unsigned char method[2 * sizeof(void*)] = {};
        detail::SlotRef life;  // set for component owners
        std::function<void(Args...)> fn;
    };
    using List = std::vector<Entry>;

    template <class T>
    static void CallMember(const Entry& e, Param<Args>... args) {
        void (T::*method)(Args...);
        std::memcpy(&method, e.method, sizeof(method));
        (static_cast<T*>(e.owner)->*method)(args...);
    }
    static void CallFunction(const Entry& e, Param<Args>... args) { e.fn(args...); }

    template <class Match>
    void EraseLast(Match match) {
        if (!entries_) return;
        // Look first, so a miss during a raise does not copy the list.
        const List& current = *entries_;
        size_t i = current.size();
        while (i > 0 && !match(current[i - 1])) --i;
        if (i == 0) return;
        List& list = Mutable();
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i - 1));
    }

    // Copy on write while a raise holds the current list.
    List& Mutable() {
        if (!entries_)
            entries_ = std::make_shared<List>();
        else if (entries_.use_count() > 1)
            entries_ = std::make_shared<List>(*entries_);
        return *entries_;
    }
    std::shared_ptr<List> entries_;
};

// Subscribes when `on`, else takes that same subscription out: a component wires one set of
// handlers when it is enabled and the same set when it is disabled.
template <class E, class T, class M>
void Wire(bool on, E& event, T* owner, M method) {
    if (on)
        event.Subscribe(owner, method);
    else
        event.Unsubscribe(owner, method);
}

}  // namespace engine
