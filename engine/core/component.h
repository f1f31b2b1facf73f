#pragma once
#include <concepts>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/event/connection.h"
#include "engine/seq/sequence.h"

namespace engine {

class Object;
class Scene;
class Transform;

// Base of every behaviour. The engine calls the lifecycle hooks; see Scene for the order.
class Component {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    Object& object() const { return *object_; }
    Transform& transform() const { return *transform_; }  // inline: on most hot paths
    Scene& scene() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    SequenceHandle StartSequence(Sequence seq);
    void StopSequence(SequenceHandle& h);  // clears the handle
    void StopAllSequences();
    bool IsSequenceRunning(SequenceHandle h) const;

    // Subscribes to `event` for as long as this component is enabled: the connection closes
    // when it is disabled or destroyed, so OnEnable is the place to listen.
    // Listen(hub.OnStageChanged, this, &Gate::OnStageChanged), or (event, this, lambda).
    template <class E, class... A>
    void Listen(E& event, A&&... args) {
        connections_.push_back(event.Subscribe(std::forward<A>(args)...));
    }
    void CloseConnections();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnTriggerEnter(Object& /*other*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

  private:
    // OnEnable after marking it live; queues it for Start if it has frame work.
    void GoLive();
    // Stops its sequences, tells it OnDisable, then closes what it listens to.
    void GoDormant();

    friend class Object;
    friend class Scene;
    friend detail::SlotRef detail::LifeOf(const Component&);
    Object* object_ = nullptr;
    Transform* transform_ = nullptr;  // its object's
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable ran and OnDisable has not
    bool destroyed_ = false;
    bool startQueued_ = false;  // in the scene's pending-start list
    uint8_t hooks_ = 0;         // detail::Hook bits its class overrides
    uint32_t order_ = 0;        // creation order in its scene
    std::vector<Connection> connections_;
};

namespace detail {
// Enable and active flags set to a new value, anywhere: what a component's isActiveAndEnabled
// depends on besides the parent chain, so a cache of it can tell nothing changed.
inline uint64_t activityChanges = 0;

// The per-frame hooks a class overrides, so the scene calls only those that do something.
enum Hook : uint8_t { kStart = 1, kFixedUpdate = 2, kUpdate = 4, kLateUpdate = 8 };

// A hook counts as overridden unless T surely inherits Component's empty one: one that T
// declares out of reach (private) or overloads is called anyway, which costs a call, never skips
// one.
template <class T>
constexpr uint8_t HooksOf() {
    using Empty = void (Component::*)();
    uint8_t hooks = 0;
    if (!requires {
            { &T::Start } -> std::same_as<Empty>;
        })
        hooks |= kStart;
    if (!requires {
            { &T::FixedUpdate } -> std::same_as<Empty>;
        })
        hooks |= kFixedUpdate;
    if (!requires {
            { &T::Update } -> std::same_as<Empty>;
        })
        hooks |= kUpdate;
    if (!requires {
            { &T::LateUpdate } -> std::same_as<Empty>;
        })
        hooks |= kLateUpdate;
    return hooks;
}
}  // namespace detail

}  // namespace engine
