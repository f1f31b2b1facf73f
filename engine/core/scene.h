#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/seq/sequence.h"

namespace engine {

class TweenManager;

// Owns the objects of one loaded scene and walks them in the frame order.
// Structural changes during a walk are safe: new components join the next walk and
// destroyed objects stay in place until the end-of-frame sweep.
class Scene {
  public:
    explicit Scene(std::string name);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();  // unloads: OnDisable for every live component, then OnDestroy for every woken one

    const std::string& name() const { return name_; }

    Object& CreateObject(std::string name, Transform* parent = nullptr);
    void Destroy(Object& object);                 // at the end of the frame, with its children
    Object* Find(const std::string& name) const;  // first active root-to-leaf match
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& o : objects_) {
            if (o->IsDestroyPending() || (!includeInactive && !o->activeInHierarchy())) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    size_t ObjectCount() const { return objects_.size(); }
    // Every object in creation order, those waiting for the sweep included: for renderers,
    // which walk the whole scene after LateUpdate.
    const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }

    SequenceScheduler& sequences() { return sequences_; }
    TweenManager& tweens() { return *tweens_; }

    // Frame steps, called by Engine::Frame in order.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void FlushDestroys();
    void BroadcastFocus(bool hasFocus);
    void BroadcastPause(bool paused);
    void BroadcastQuit();

  private:
    friend class Object;
    friend class Component;
    friend class Engine;
    void Register(Component* c);
    void QueueStart(Component* c);
    void BeginFrameWork(Component* c);  // started: its hooks join the frame's walks
    // Lists of components in creation order.
    static size_t FirstAfter(const std::vector<Component*>& list, uint32_t order);
    static void InsertInOrder(std::vector<Component*>& list, Component* c);
    void Unload();  // the teardown of ~Scene, run while the engine still points at this scene
    void DestroyNow(Object& object);
    void CollectSubtree(Object& root, std::vector<Object*>& out);

    std::string name_;
    std::vector<std::unique_ptr<Object>> objects_;  // creation order
    std::vector<Component*> components_;            // creation order
    // Per hook, the started components whose class overrides it, in creation order: those
    // that never start (pooled, never active) cost the walks nothing.
    std::vector<Component*> fixedUpdates_, updates_, lateUpdates_;
    // Components that went live and have frame work but no Start yet, in creation order; some
    // may have gone dormant again since, and leave at the next RunStarts.
    std::vector<Component*> pendingStarts_;
    uint32_t nextOrder_ = 0;
    uint32_t nextObject_ = 0;  // Object::created_ of the next one
    // The earliest created of those destroyed since the last sweep: the lists are in creation
    // order, so the sweep starts there.
    static constexpr uint32_t kNoneDead = UINT32_MAX;
    uint32_t firstDeadOrder_ = kNoneDead, firstDeadObject_ = kNoneDead;
    int walks_ = 0;  // FixedUpdate/Update/LateUpdate walks under way
    std::vector<Object*> pendingDestroy_;
    std::vector<Object*> spareBatch_, spareSubtree_;  // buffers kept for the next sweep
    SequenceScheduler sequences_;
    std::unique_ptr<TweenManager> tweens_;
    bool sweepDirty_ = false;
    bool unloaded_ = false;
};

}  // namespace engine
