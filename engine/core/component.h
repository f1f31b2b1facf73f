#pragma once
#include "engine/core/handle.h"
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
    virtual ~Component() = default;

    Object& object() const { return *object_; }
    Transform& transform() const;
    Scene& scene() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    SequenceHandle StartSequence(Sequence seq);
    void StopSequence(SequenceHandle& h);  // clears the handle
    void StopAllSequences();
    bool IsSequenceRunning(SequenceHandle h) const;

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
    friend class Object;
    friend class Scene;
    friend detail::SlotRef detail::LifeOf(const Component&);
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable ran and OnDisable has not
    bool destroyed_ = false;
};

}  // namespace engine
