#pragma once
// Event<Args...>: a multicast list of (owner, handler) subscriptions.
// Subscribe appends and returns the Connection that closes it (components keep theirs with
// Component::Listen); Unsubscribe removes one matching entry; Raise calls a snapshot of the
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
#include "engine/event/connection.h"

namespace engine {

template <class... Args>
class Event {
    // Handlers get the raise's arguments by reference: one copy per raise, not per handler.
    template <class A>
    using Param = const A&;

  public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    template <class T>
    Connection Subscribe(T* owner, void (T::*method)(Args...)) {
        Entry e;
        e.owner = owner;
        e.thunk = &CallMember<T>;
        static_assert(sizeof(method) <= sizeof(e.method), "member pointer too large");
        std::memcpy(e.method, &method, sizeof(method));
        if constexpr (std::is_base_of_v<Component, T>) e.life = detail::LifeOf(*owner);
        return Add(std::move(e));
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
    Connection Subscribe(const void* token, F&& fn) {
        Entry e;
        e.owner = const_cast<void*>(token);
        e.thunk = &CallFunction;
        e.fn = std::function<void(Args...)>(std::forward<F>(fn));
        return Add(std::move(e));
    }
    void Unsubscribe(const void* token) {
        EraseLast([&](const Entry& e) { return e.owner == token && e.thunk == &CallFunction; });
    }

    void Raise(Param<Args>... args) const {
        if (!core_ || !core_->entries) return;
        std::shared_ptr<const List> snapshot = core_->entries;  // keeps this raise's list alive
        for (const Entry& e : *snapshot) {
            if (e.life.index != 0 && !detail::SlotAlive(e.life)) continue;
            e.thunk(e, args...);
        }
    }
    void operator()(Param<Args>... args) const { Raise(args...); }

    size_t Count() const { return core_ && core_->entries ? core_->entries->size() : 0; }
    void Clear() {
        if (core_) core_->entries.reset();
    }

  private:
    struct Entry {
        uint64_t id = 0;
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

    // Connections reach the list through this, so they can outlive the event safely.
    struct Core final : detail::EventCore {
        std::shared_ptr<List> entries;
        uint64_t nextId = 1;

        void Disconnect(uint64_t id) override {
            EraseLast([id](const Entry& e) { return e.id == id; });
        }
        bool Has(uint64_t id) const override {
            if (!entries) return false;
            for (const Entry& e : *entries)
                if (e.id == id) return true;
            return false;
        }
        template <class Match>
        void EraseLast(Match match) {
            if (!entries) return;
            // Look first, so a miss during a raise does not copy the list.
            const List& current = *entries;
            size_t i = current.size();
            while (i > 0 && !match(current[i - 1])) --i;
            if (i == 0) return;
            List& list = Mutable();
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i - 1));
        }
        // Copy on write while a raise holds the current list.
        List& Mutable() {
            if (!entries)
                entries = std::make_shared<List>();
            else if (entries.use_count() > 1)
                entries = std::make_shared<List>(*entries);
            return *entries;
        }
    };

    Connection Add(Entry e) {
        if (!core_) core_ = std::make_shared<Core>();
        e.id = core_->nextId++;
        const uint64_t id = e.id;
        core_->Mutable().push_back(std::move(e));
        return Connection(core_, id);
    }
    template <class Match>
    void EraseLast(Match match) {
        if (core_) core_->EraseLast(match);
    }
    std::shared_ptr<Core> core_;
};

}  // namespace engine
