/*
 * Gives each object a numbered slot for handles and carries changes of activity down the hierarchy
 * to its components. Attaching a component, switching an object or moving it under another parent
 * compares activity before and after, and wakes or silences the subtree only when that differs.
 * Handlers run in the middle of these walks and may change the same objects, so flags are set
 * before a call and conditions are tested again after it.
 */
#include "engine/core/object.h"

#include <algorithm>

#include "engine/core/scene.h"

namespace engine {

namespace detail {
namespace {
std::vector<SlotEntry>& Slots() {
    // Never freed: handles may still be checked while statics are torn down.
    static auto* slots = new std::vector<SlotEntry>(1);  // index 0 is never used
    return *slots;
}
std::vector<uint32_t>& FreeSlots() {
    static std::vector<uint32_t> free;
    return free;
}
}  // namespace

uint32_t AllocateSlot(Object* object, uint32_t& generationOut) {
    auto& slots = Slots();
    uint32_t index;
    if (!FreeSlots().empty()) {
        index = FreeSlots().back();
        FreeSlots().pop_back();
    } else {
        // Slot 0 exists from the start, so the first index handed out is 1.
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
        // Growing may move the entries, so the published pointer and size are renewed. Reusing a
        // freed slot changes neither.
        slotTable = {slots.data(), slots.size()};
    }
    slots[index].object = object;
    generationOut = slots[index].generation;
    return index;
}

void ReleaseSlot(uint32_t index) {
    auto& e = Slots()[index];
    e.object = nullptr;
    // A reference that recorded the old generation no longer matches once the slot is reused.
    ++e.generation;
    FreeSlots().push_back(index);
}

SlotRef SlotOf(const Object& object) {
    return {object.slot_, object.generation_};
}
}  // namespace detail

Object::Object(Scene& scene, std::string name_)
    : name(std::move(name_)), scene_(scene), transform_(*this) {
    slot_ = detail::AllocateSlot(this, generation_);
}

Object::~Object() {
    // The destructor body runs before the members go, so the slot is already empty while the
    // components are destroyed.
    detail::ReleaseSlot(slot_);
}

bool Object::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->object().activeSelf_) return false;
    return true;
}

bool Object::IsDestroyPending() const {
    // Scene::Destroy flags only the object it is given, so a child learns of it by climbing to the
    // root.
    for (const Transform* t = &transform_; t; t = t->parent())
        if (t->object().destroyRequested_) return true;
    return false;
}

void Object::Attach(std::unique_ptr<Component> c, uint8_t hooks) {
    Component* raw = c.get();
    raw->object_ = this;
    raw->transform_ = &transform_;
    raw->hooks_ = hooks;
    // Most objects get a few: one block for them instead of growing one by one.
    if (components_.empty()) components_.reserve(kFewComponents);
    components_.push_back(std::move(c));
    ForgetLookups();  // a remembered miss, or a later match, may now be this one
    // Registering before Awake gives this component an earlier place in creation order than those
    // its Awake adds.
    scene_.Register(raw);
    if (activeInHierarchy()) {
        raw->awoken_ = true;
        raw->Awake();
        // Awake may have disabled the component, switched the object off, asked for its
        // destruction, or already made the component live by toggling the object.
        if (raw->enabled_ && !raw->live_ && activeInHierarchy() && !IsDestroyPending())
            raw->GoLive();
    }
}

void Object::Remember(TypeId type, void* found) const {
    // Slots are filled in a ring, so a ninth type replaces the first. A null result is stored too,
    // which makes a repeated miss cheap.
    lookupType_[nextLookup_] = type;
    lookupFound_[nextLookup_] = found;
    nextLookup_ = static_cast<uint8_t>((nextLookup_ + 1) % kLookups);
}

void Object::ForgetLookups() {
    // Clearing the types is enough: a lookup matches on type before it reads the pointer stored
    // beside it.
    lookupType_.fill(nullptr);
    nextLookup_ = 0;
}

void Object::SetActive(bool active) {
    if (active == activeSelf_) return;
    // Must be read before the flag changes. Under an inactive parent both readings are false, so
    // only the flag and the change counter move.
    bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    ++detail::activityChanges;
    bool nowActive = activeInHierarchy();
    if (wasActive && !nowActive) Deactivate();
    if (!wasActive && nowActive) Activate();
}

// The caller passes the earlier state because it can't be worked out once the parent has changed.
// A move between two active parents calls no handler.
void Object::ParentChanged(bool wasActiveInHierarchy) {
    bool nowActive = activeInHierarchy();
    if (wasActiveInHierarchy && !nowActive) Deactivate();
    if (!wasActiveInHierarchy && nowActive) Activate();
}

void Object::Activate() {
    // A child switched off by itself stays off, with everything below it, when its parent comes
    // back.
    if (!activeSelf_) return;
    // Index loops: handlers may add components or children while we walk.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;  // a dead subtree being detached
        if (!c->awoken_) {
            // Set before the call so that a nested activation from inside Awake doesn't wake the
            // component twice.
            c->awoken_ = true;
            c->Awake();
        }
        // An earlier handler in this walk may have switched the object or an ancestor off again,
        // so activity is tested for each component.
        if (c->enabled_ && !c->live_ && activeInHierarchy()) c->GoLive();
    }
    auto& kids = transform_.children();
    for (size_t i = 0; i < kids.size(); ++i) kids[i]->object().Activate();
}

void Object::Deactivate() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // Components already dormant are passed over, so children that were off before hear
        // nothing a second time.
        if (c->live_) c->GoDormant();
    }
    auto& kids = transform_.children();
    for (size_t i = 0; i < kids.size(); ++i) kids[i]->object().Deactivate();
}

}  // namespace engine
