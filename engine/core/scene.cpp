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
    objects_.clear();
}

Object& Scene::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<Object>(*this, std::move(name)));
    Object& o = *objects_.back();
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
    std::vector<Object*> subtree;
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
            c->CloseConnections();
            // Also ends what a disable or destroy handler started: nothing outlives its owner.
            sequences_.StopAll(c);
        }
        tweens_->Kill(&o->transform());
    }
    object.transform().SetParent(nullptr, false);
    for (Object* o : subtree) o->generation_ = 0;  // marks for the sweep
    sweepDirty_ = true;
}

void Scene::FlushDestroys() {
    // Destroying may queue more destroys from OnDestroy handlers; drain them all.
    while (!pendingDestroy_.empty()) {
        std::vector<Object*> batch;
        batch.swap(pendingDestroy_);
        for (Object* o : batch)
            if (o->generation_ != 0) DestroyNow(*o);
    }
    if (!sweepDirty_) return;
    sweepDirty_ = false;
    std::erase_if(components_, [](const Component* c) { return c->destroyed_; });
    std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return o->generation_ == 0; });
}

void Scene::RunStarts() {
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && !c->started_ && c->live_) {
            c->started_ = true;
            c->Start();
        }
    }
}

void Scene::RunFixedUpdate() {
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c && c->started_ && c->live_) c->FixedUpdate();
}

void Scene::RunUpdate() {
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c && c->started_ && c->live_) c->Update();
}

void Scene::RunLateUpdate() {
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c && c->started_ && c->live_) c->LateUpdate();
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
