/*
 * Turns property names into small ids and keeps each material's or block's values in a flat list
 * searched by id. The name table is shared by the whole program, and an id is simply an index into
 * it. Setters go through Slot, which finds or creates the entry and settles its kind, while
 * getters go through Find and fall back to a default.
 */
#include "engine/render/material.h"

#include <deque>

namespace engine {

namespace {

// Names in the order first seen; a deque keeps references stable as it grows. Shaders use
// a handful of names, so a linear scan beats hashing here.
std::deque<std::string>& Names() {
    static std::deque<std::string> names;
    return names;
}

const std::string& EmptyString() {
    static const std::string empty;
    return empty;
}

}  // namespace

// Looking up an unknown name registers it, so even a read by name can grow the table. Entries are
// never removed, which keeps every id valid.
PropertyId PropertyToId(std::string_view name) {
    auto& names = Names();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return {static_cast<int32_t>(i)};
    names.emplace_back(name);
    return {static_cast<int32_t>(names.size() - 1)};
}

const std::string& PropertyName(PropertyId id) {
    auto& names = Names();
    if (id.value < 0 || static_cast<size_t>(id.value) >= names.size()) return EmptyString();
    return names[static_cast<size_t>(id.value)];
}

// The pointer lasts only until the list grows or is cleared.
const PropertySet::Entry* PropertySet::Find(PropertyId id) const {
    for (const Entry& e : entries_)
        if (e.id == id) return &e;
    return nullptr;
}

bool PropertySet::Has(PropertyId id, PropertyKind kind) const {
    const Entry* e = Find(id);
    return e && e->kind == kind;
}

PropertySet::Entry& PropertySet::Slot(PropertyId id, PropertyKind kind) {
    for (Entry& e : entries_)
        if (e.id == id) {
            // Without the reset, a colour (1, 0, 0, 1) turned into a texture would read as scale
            // (1, 0) and offset (0, 1).
            if (e.kind != kind) {
                e.kind = kind;
                e.value = kind == PropertyKind::Texture ? Vec4{1, 1, 0, 0} : Vec4{};
                e.texture.clear();
            }
            return e;
        }
    Entry& e = entries_.emplace_back();
    e.id = id;
    e.kind = kind;
    if (kind == PropertyKind::Texture) e.value = {1, 1, 0, 0};
    return e;
}

void PropertySet::SetColor(PropertyId id, Color c) {
    Slot(id, PropertyKind::Color).value = ToVec4(c);
}

void PropertySet::SetFloat(PropertyId id, float f) {
    Slot(id, PropertyKind::Float).value = {f, 0, 0, 0};
}

void PropertySet::SetVector(PropertyId id, Vec4 v) {
    Slot(id, PropertyKind::Vector).value = v;
}

void PropertySet::SetTexture(PropertyId id, std::string_view texture) {
    // Only the name changes; scale and offset set earlier stay, so the setters can run in either
    // order.
    Slot(id, PropertyKind::Texture).texture.assign(texture);
}

void PropertySet::SetTextureScale(PropertyId id, Vec2 scale) {
    Entry& e = Slot(id, PropertyKind::Texture);
    e.value.x = scale.x;
    e.value.y = scale.y;
}

void PropertySet::SetTextureOffset(PropertyId id, Vec2 offset) {
    Entry& e = Slot(id, PropertyKind::Texture);
    e.value.z = offset.x;
    e.value.w = offset.y;
}

// The kind is not checked here or in GetFloat and GetVector: a float of 0.5 read as a colour gives
// (0.5, 0, 0, 0).
Color PropertySet::GetColor(PropertyId id) const {
    const Entry* e = Find(id);
    return e ? ToColor(e->value) : Color::Clear();
}

float PropertySet::GetFloat(PropertyId id) const {
    const Entry* e = Find(id);
    return e ? e->value.x : 0.0f;
}

Vec4 PropertySet::GetVector(PropertyId id) const {
    const Entry* e = Find(id);
    return e ? e->value : Vec4{};
}

const std::string& PropertySet::GetTexture(PropertyId id) const {
    const Entry* e = Find(id);
    return e ? e->texture : EmptyString();
}

Vec2 PropertySet::GetTextureScale(PropertyId id) const {
    const Entry* e = Find(id);
    // Other kinds use the same four numbers for their own value, so they must not be read as a
    // scale.
    if (!e || e->kind != PropertyKind::Texture) return {1, 1};
    return {e->value.x, e->value.y};
}

Vec2 PropertySet::GetTextureOffset(PropertyId id) const {
    const Entry* e = Find(id);
    if (!e || e->kind != PropertyKind::Texture) return {0, 0};
    return {e->value.z, e->value.w};
}

PropertyId Material::MainColorId() {
    // Resolved on the first call and kept, so later calls skip the name scan.
    static const PropertyId id = PropertyToId("_Color");
    return id;
}

}  // namespace engine
