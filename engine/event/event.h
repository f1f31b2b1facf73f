#pragma once
// Event<Args...>: a multicast list of (owner, handler) subscriptions.
// Subscribe appends; Unsubscribe removes one matching entry; Raise calls a snapshot of the
// list in order, so handlers may subscribe or unsubscribe while it runs without affecting
// that raise. Raising an empty list does nothing. Raising allocates nothing.
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    template <class T>
    void Subscribe(T* owner, void (T::*method)(Args...)) {
        Entry e;
        e.owner = owner;
        e.thunk = &CallMember<T>;
        static_assert(sizeof(method) <= sizeof(e.method), "member pointer too large");
        std::memcpy(e.method, &method, sizeof(method));
        Mutable().push_back(std::move(e));
    }
    template <class T>
    void Unsubscribe(T* owner, void (T::*method)(Args...)) {
        unsigned char key[sizeof(Entry::method)] = {};
        std::memcpy(key, &method, sizeof(method));
        auto& list = Mutable();
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->owner == owner && it->thunk == &CallMember<T> &&
                std::memcmp(it->method, key, sizeof(key)) == 0) {
                list.erase(it);
                return;
            }
        }
    }
    // A free handler under an owner token; Unsubscribe(token) removes the first one.
    template <class F>
    void Subscribe(const void* token, F&& fn) {
        Entry e;
        e.owner = const_cast<void*>(token);
        e.thunk = &CallFunction;
        e.fn = std::function<void(Args...)>(std::forward<F>(fn));
        Mutable().push_back(std::move(e));
    }
    void Unsubscribe(const void* token) {
        auto& list = Mutable();
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->owner == token && it->thunk == &CallFunction) {
                list.erase(it);
                return;
            }
        }
    }

    void Raise(Args... args) const {
        if (!entries_) return;
        std::shared_ptr<const List> snapshot = entries_;  // keeps this raise's list alive
        for (const Entry& e : *snapshot) e.thunk(e, args...);
    }
    void operator()(Args... args) const { Raise(args...); }

    size_t Count() const { return entries_ ? entries_->size() : 0; }
    void Clear() { entries_.reset(); }

private:
    struct Entry {
        void* owner = nullptr;
        void (*thunk)(const Entry&, Args...) = nullptr;
        alignas(void*) unsigned char method[2 * sizeof(void*)] = {};
        std::function<void(Args...)> fn;
    };
    using List = std::vector<Entry>;

    template <class T>
    static void CallMember(const Entry& e, Args... args) {
        void (T::*method)(Args...);
        std::memcpy(&method, e.method, sizeof(method));
        (static_cast<T*>(e.owner)->*method)(args...);
    }
    static void CallFunction(const Entry& e, Args... args) { e.fn(args...); }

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

}  // namespace engine
