#include "engine/core/scene.h"

#include <algorithm>

#include "engine/tween/tween.h"

namespace engine {

Scene::Scene(std::string name)
    : name_(std::move(name)), tweens_(std::make_unique<TweenManager>()) {}

Scene::~Scene() {
    Unload();
}

void Scene::Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    // Every live component hears OnDisable before any hears OnDestroy, so disable handlers
    // can still reach the managers they unsubscribe from. Handlers may create objects while
    // the scene goes; those go in a further round.
    size_t done = 0;
    while (done < objects_.size()) {
        const size_t end = objects_.size();
        for (size_t i = done; i < end; ++i) objects_[i]->destroyRequested_ = true;
        for (size_t i = done; i < end; ++i) {
            Object& o = *objects_[i];
            for (size_t k = 0; k < o.components_.size(); ++k) {
                Component* c = o.components_[k].get();
                if (c->live_) c->GoDormant();
            }
        }
        for (size_t i = done; i < end; ++i) {
            Object& o = *objects_[i];
            for (size_t k = 0; k < o.components_.size(); ++k) {
                Component* c = o.components_[k].get();
                if (c->destroyed_) continue;
                if (c->awoken_) c->OnDestroy();
                c->destroyed_ = true;
                c->CloseConnections();
            }
        }
        done = end;
    }
    sequences_.Clear();
    tweens_->Clear();
    pendingDestroy_.clear();
    components_.clear();
    fixedUpdates_.clear();
    updates_.clear();
    lateUpdates_.clear();
    pendingStarts_.clear();
    objects_.clear();
}

size_t Scene::FirstAfter(const std::vector<Component*>& list, uint32_t order) {
    auto at = std::upper_bound(list.begin(), list.end(), order,
                               [](uint32_t o, const Component* p) { return o < p->order_; });
    return static_cast<size_t>(at - list.begin());
}

void Scene::InsertInOrder(std::vector<Component*>& list, Component* c) {
    // Mostly the newest; a pooled one goes back to its place.
    if (list.empty() || list.back()->order_ < c->order_)
        list.push_back(c);
    else
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(FirstAfter(list, c->order_)), c);
}

void Scene::Register(Component* c) {
    c->order_ = nextOrder_++;
    components_.push_back(c);
}

void Scene::QueueStart(Component* c) {
    c->startQueued_ = true;
    InsertInOrder(pendingStarts_, c);
}

void Scene::BeginFrameWork(Component* c) {
    c->started_ = true;
    if (c->hooks_ & detail::kFixedUpdate) InsertInOrder(fixedUpdates_, c);
    if (c->hooks_ & detail::kUpdate) InsertInOrder(updates_, c);
    if (c->hooks_ & detail::kLateUpdate) InsertInOrder(lateUpdates_, c);
}

Object& Scene::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<Object>(*this, std::move(name)));
    Object& o = *objects_.back();
    o.created_ = nextObject_++;
    if (parent) o.transform().SetParent(parent, false);
    return o;
}

Object* Scene::Find(const std::string& name) const {
    for (const auto& o : objects_)
        if (o->name == name && o->activeInHierarchy() && !o->IsDestroyPending()) return o.get();
    return nullptr;
}

void Scene::Destroy(Object& object) {
    // The subtree is taken at the end of the frame: what still hangs under it then goes too.
    if (object.destroyRequested_) return;
    object.destroyRequested_ = true;
    pendingDestroy_.push_back(&object);
}

void Scene::CollectSubtree(Object& root, std::vector<Object*>& out) {
    out.push_back(&root);
    for (Transform* c : root.transform().children()) CollectSubtree(c->object(), out);
}

void Scene::DestroyNow(Object& object) {
    // The buffer of the last subtree, unless a handler is destroying one right now.
    std::vector<Object*> subtree = std::move(spareSubtree_);
    subtree.clear();
    CollectSubtree(object, subtree);
    for (Object* o : subtree) o->destroyRequested_ = true;
    // Index loops: handlers may add components while we walk.
    for (Object* o : subtree) {
        for (size_t k = 0; k < o->components_.size(); ++k) {
            Component* c = o->components_[k].get();
            if (c->live_) c->GoDormant();
        }
    }
    for (Object* o : subtree) {
        for (size_t k = 0; k < o->components_.size(); ++k) {
            Component* c = o->components_[k].get();
            if (c->awoken_) c->OnDestroy();
            c->destroyed_ = true;
            firstDeadOrder_ = std::min(firstDeadOrder_, c->order_);
            c->CloseConnections();
            // Also ends what a disable or destroy handler started: nothing outlives its owner.
            sequences_.StopAll(c);
        }
        tweens_->Kill(&o->transform());
    }
    object.transform().SetParent(nullptr, false);
    for (Object* o : subtree) {
        o->generation_ = 0;  // marks for the sweep
        firstDeadObject_ = std::min(firstDeadObject_, o->created_);
    }
    // Handlers may have moved objects across the subtree's edge. One taken out still goes, and
    // leaves its new parent; one put in goes with its new parent, in a further round.
    for (Object* o : subtree) {
        if (Transform* p = o->transform().parent(); p && p->object().generation_ != 0)
            o->transform().SetParent(nullptr, false);
        for (Transform* k : o->transform().children())
            if (k->object().generation_ != 0) Destroy(k->object());
    }
    sweepDirty_ = true;
    if (subtree.capacity() >= spareSubtree_.capacity()) spareSubtree_ = std::move(subtree);
}

void Scene::FlushDestroys() {
    ENGINE_ASSERT(walks_ == 0,
                  "FlushDestroys during a frame walk; the engine sweeps after LateUpdate");
    // Destroying may queue more destroys from OnDestroy handlers; drain them all.
    while (!pendingDestroy_.empty()) {
        // Two buffers take turns, so a steady stream of destroys allocates nothing.
        std::vector<Object*> batch = std::move(spareBatch_);
        batch.clear();
        batch.swap(pendingDestroy_);
        for (Object* o : batch)
            if (o->generation_ != 0) DestroyNow(*o);
        if (batch.capacity() >= spareBatch_.capacity()) spareBatch_ = std::move(batch);
    }
    if (!sweepDirty_) return;
    sweepDirty_ = false;
    // What was created before the first of the dead is all alive and stays where it is.
    auto sweep = [order = firstDeadOrder_](std::vector<Component*>& list) {
        auto from = std::lower_bound(list.begin(), list.end(), order,
                                     [](const Component* c, uint32_t o) { return c->order_ < o; });
        list.erase(
            std::remove_if(from, list.end(), [](const Component* c) { return c->destroyed_; }),
            list.end());
    };
    if (firstDeadOrder_ != kNoneDead) {
        sweep(components_);
        sweep(fixedUpdates_);
        sweep(updates_);
        sweep(lateUpdates_);
        sweep(pendingStarts_);
    }
    auto from = std::lower_bound(
        objects_.begin(), objects_.end(), firstDeadObject_,
        [](const std::unique_ptr<Object>& o, uint32_t created) { return o->created_ < created; });
    objects_.erase(
        std::remove_if(from, objects_.end(),
                       [](const std::unique_ptr<Object>& o) { return o->generation_ == 0; }),
        objects_.end());
    firstDeadOrder_ = firstDeadObject_ = kNoneDead;
}

void Scene::RunStarts() {
    ENGINE_ASSERT(walks_ == 0, "RunStarts during a frame walk; the engine runs it before them");
    // The same walk as over every component in creation order up to those created during it:
    // one that goes live ahead of the walk starts in it, one behind it waits for the next frame.
    const uint32_t end = nextOrder_;
    size_t i = 0;
    while (i < pendingStarts_.size() && pendingStarts_[i]->order_ < end) {
        Component* c = pendingStarts_[i];
        if (!c->started_ && c->live_) {
            BeginFrameWork(c);
            c->Start();
        }
        if (pendingStarts_[i] == c) {
            ++i;
        } else {  // Start queued some before it: find our place again
            i = FirstAfter(pendingStarts_, c->order_);
        }
    }
    std::erase_if(pendingStarts_, [](Component* c) {
        if (!c->started_ && c->live_) return false;
        c->startQueued_ = false;  // dormant ones queue again when they go live
        return true;
    });
}

// The lists change only in RunStarts and at the sweep, never during a walk; the live check is
// made at each call.
void Scene::RunFixedUpdate() {
    ++walks_;
    const size_t n = fixedUpdates_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = fixedUpdates_[i]; c->started_ && c->live_) c->FixedUpdate();
    --walks_;
}

void Scene::RunUpdate() {
    ++walks_;
    const size_t n = updates_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = updates_[i]; c->started_ && c->live_) c->Update();
    --walks_;
}

void Scene::RunLateUpdate() {
    ++walks_;
    const size_t n = lateUpdates_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = lateUpdates_[i]; c->started_ && c->live_) c->LateUpdate();
    --walks_;
}

void Scene::BroadcastFocus(bool hasFocus) {
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c && c->live_) c->OnApplicationFocus(hasFocus);
}

void Scene::BroadcastPause(bool paused) {
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c && c->live_) c->OnApplicationPause(paused);
}

void Scene::BroadcastQuit() {
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c && c->live_) c->OnApplicationQuit();
}

}  // namespace engine
