#pragma once
// SceneSingleton<T>: a component class with one instance per scene, reached through
// T::Instance(). It reads null when no such component is alive.
#include "engine/core/component.h"

namespace engine {

template <class T>
class SceneSingleton : public Component {
public:
    // Cast on read: during the base constructor and destructor `this` is not yet (or no
    // longer) a T, so the downcast there would be undefined.
    static T* Instance() { return static_cast<T*>(instance_); }

protected:
    SceneSingleton() {
        ENGINE_ASSERT(!instance_, "a second instance of a scene singleton was created");
        instance_ = this;
    }
    ~SceneSingleton() override {
        if (instance_ == this) instance_ = nullptr;
    }

private:
    static inline SceneSingleton* instance_ = nullptr;
};

}  // namespace engine
