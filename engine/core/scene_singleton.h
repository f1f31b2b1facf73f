#pragma once
// SceneSingleton<T>: a component class with one instance per scene.
// T::Get() is the way to reach it: the scene composes every manager before anything runs, so
// a missing one is a programmer error and stops at once. T::Instance() reads null when none is
// alive, for the few callers that truly run without one (say so where it is used).
#include "engine/core/component.h"

namespace engine {

template <class T>
class SceneSingleton : public Component {
  public:
    // Cast on read: during the base constructor and destructor `this` is not yet (or no
    // longer) a T, so the downcast there would be undefined.
    static T* Instance() { return static_cast<T*>(instance_); }
    static T& Get() {
        ENGINE_ASSERT(instance_,
                      "a scene singleton was used before it was created (or after it went)");
        return *static_cast<T*>(instance_);
    }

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
