#pragma once
// SceneSingleton<T>: a component class with one instance per scene, reached through
// T::Instance(). It reads null when no such component is alive.
#include "engine/core/component.h"

namespace engine {

template <class T>
class SceneSingleton : public Component {
public:
    static T* Instance() { return instance_; }

protected:
    SceneSingleton() {
        ENGINE_ASSERT(!instance_, "a second instance of a scene singleton was created");
        instance_ = static_cast<T*>(this);
    }
    ~SceneSingleton() override {
        if (instance_ == static_cast<T*>(this)) instance_ = nullptr;
    }

private:
    static inline T* instance_ = nullptr;
};

}  // namespace engine
