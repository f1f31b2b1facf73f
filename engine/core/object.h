#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "engine/core/type_id.h"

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
        Attach(std::move(owned), detail::HooksOf<T>());
        return raw;
    }
    // The first component, in the order they were added, that is a T (its class, a base or an
    // interface of it). Remembered per type until the next AddComponent.
    template <class T>
    T* GetComponent() const {
        const TypeId type = TypeIdOf<T>();
        if (const int i = Remembered(type); i >= 0) return static_cast<T*>(lookupFound_[i]);
        T* found = nullptr;
        for (const auto& c : components_)
            if ((found = dynamic_cast<T*>(c.get()))) break;
        Remember(type, const_cast<std::remove_cv_t<T>*>(found));
        return found;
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
        if (GetComponent<T>())  // most objects of a subtree hold none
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
    void Attach(std::unique_ptr<Component> c, uint8_t hooks);
    // Index of what GetComponent found for `type`, or -1 if it is not remembered.
    int Remembered(TypeId type) const {
        for (int i = 0; i < kLookups; ++i)
            if (lookupType_[i] == type) return i;
        return -1;
    }
    void Remember(TypeId type, void* found) const;
    void ForgetLookups();
    void Activate();    // Awake/OnEnable down the subtree that became active
    void Deactivate();  // OnDisable down the subtree that became inactive
    void ParentChanged(bool wasActiveInHierarchy);

    Scene& scene_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    static constexpr size_t kFewComponents = 4;
    // GetComponent's answers (none included) per type, kept inline so a lookup never allocates.
    // Eight covers the types asked of one object on a frame's paths.
    static constexpr int kLookups = 8;
    mutable std::array<TypeId, kLookups> lookupType_{};
    mutable std::array<void*, kLookups> lookupFound_{};
    mutable uint8_t nextLookup_ = 0;  // replaced in turn when all are taken
    bool activeSelf_ = true;
    bool destroyRequested_ = false;  // Destroy was called on this object itself
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
    uint32_t created_ = 0;  // creation order in its scene
};

}  // namespace engine
