#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

// A named thing in the scene with a transform and the components that give it behaviour.
class Object {
  public:
    Object(Scene& scene, std::string name);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    Object& object() { return *this; }
    const Object& object() const { return *this; }
    Scene& scene() const { return scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  // 0..31; names come from Layers

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    // True once Destroy was called on it or on an ancestor it still hangs under.
    bool IsDestroyPending() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetOrAddComponent() {
        if (T* t = GetComponent<T>()) return t;
        return AddComponent<T>();
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (T* t = c->object().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* c : transform_.children())
            c->object().GetComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class Scene;
    friend class Transform;
    friend detail::SlotRef detail::SlotOf(const Object&);
    void Attach(std::unique_ptr<Component> c);
    void Activate();    // Awake/OnEnable down the subtree that became active
    void Deactivate();  // OnDisable down the subtree that became inactive
    void ParentChanged(bool wasActiveInHierarchy);

    Scene& scene_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool destroyRequested_ = false;  // Destroy was called on this object itself
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace engine
