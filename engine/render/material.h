#pragma once
// Shader properties by name ("_Color", "_TintColor", "_DissolvePower", "_MainTex"): a shared
// Material holds a look many renderers use; a MaterialPropertyBlock holds one renderer's
// overrides of it, so tinting one battery never recolours the others.
//
// A property has one value of one kind; setting it again with another kind replaces it.
// Reading a property that is not there gives zeros (a clear colour, 0, an empty texture
// name, texture scale (1, 1)). Setting an existing property never allocates.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mat4.h"

namespace engine {

// A property name turned into a number once; the same name always gives the same id.
struct PropertyId {
    int32_t value = -1;
    constexpr bool operator==(const PropertyId&) const = default;
    constexpr explicit operator bool() const { return value >= 0; }
};
PropertyId PropertyToId(std::string_view name);
const std::string& PropertyName(PropertyId id);  // "" for an id never handed out

enum class PropertyKind : uint8_t { Color, Float, Vector, Texture };

// The storage behind materials and blocks, in the order properties were first set.
class PropertySet {
  public:
    struct Entry {
        PropertyId id;
        PropertyKind kind = PropertyKind::Float;
        Vec4 value;           // a colour, (f, 0, 0, 0), a vector, or a texture's (scale, offset)
        std::string texture;  // texture name, for Texture entries
    };

    void SetColor(PropertyId id, Color c);
    void SetFloat(PropertyId id, float f);
    void SetVector(PropertyId id, Vec4 v);
    void SetTexture(PropertyId id, std::string_view texture);
    void SetTextureScale(PropertyId id, Vec2 scale);
    void SetTextureOffset(PropertyId id, Vec2 offset);

    Color GetColor(PropertyId id) const;
    float GetFloat(PropertyId id) const;
    Vec4 GetVector(PropertyId id) const;
    const std::string& GetTexture(PropertyId id) const;
    Vec2 GetTextureScale(PropertyId id) const;
    Vec2 GetTextureOffset(PropertyId id) const;

    bool Has(PropertyId id) const { return Find(id) != nullptr; }
    bool Has(PropertyId id, PropertyKind kind) const;
    const Entry* Find(PropertyId id) const;
    void Clear() { entries_.clear(); }  // keeps the capacity
    bool empty() const { return entries_.empty(); }
    const std::vector<Entry>& entries() const { return entries_; }

  private:
    Entry& Slot(PropertyId id, PropertyKind kind);
    std::vector<Entry> entries_;
};

// Typed access by name or id, shared by Material and MaterialPropertyBlock.
template <class Self>
class PropertyAccess {
  public:
    void SetColor(std::string_view name, Color c) { set().SetColor(PropertyToId(name), c); }
    void SetColor(PropertyId id, Color c) { set().SetColor(id, c); }
    void SetFloat(std::string_view name, float f) { set().SetFloat(PropertyToId(name), f); }
    void SetFloat(PropertyId id, float f) { set().SetFloat(id, f); }
    void SetVector(std::string_view name, Vec4 v) { set().SetVector(PropertyToId(name), v); }
    void SetVector(PropertyId id, Vec4 v) { set().SetVector(id, v); }
    void SetTexture(std::string_view name, std::string_view texture) {
        set().SetTexture(PropertyToId(name), texture);
    }
    void SetTexture(PropertyId id, std::string_view texture) { set().SetTexture(id, texture); }

    Color GetColor(std::string_view name) const { return get().GetColor(PropertyToId(name)); }
    Color GetColor(PropertyId id) const { return get().GetColor(id); }
    float GetFloat(std::string_view name) const { return get().GetFloat(PropertyToId(name)); }
    float GetFloat(PropertyId id) const { return get().GetFloat(id); }
    Vec4 GetVector(std::string_view name) const { return get().GetVector(PropertyToId(name)); }
    Vec4 GetVector(PropertyId id) const { return get().GetVector(id); }
    const std::string& GetTexture(std::string_view name) const {
        return get().GetTexture(PropertyToId(name));
    }
    const std::string& GetTexture(PropertyId id) const { return get().GetTexture(id); }

    bool HasProperty(std::string_view name) const { return get().Has(PropertyToId(name)); }
    bool HasProperty(PropertyId id) const { return get().Has(id); }
    bool HasColor(std::string_view name) const {
        return get().Has(PropertyToId(name), PropertyKind::Color);
    }
    bool HasFloat(std::string_view name) const {
        return get().Has(PropertyToId(name), PropertyKind::Float);
    }
    bool HasVector(std::string_view name) const {
        return get().Has(PropertyToId(name), PropertyKind::Vector);
    }
    bool HasTexture(std::string_view name) const {
        return get().Has(PropertyToId(name), PropertyKind::Texture);
    }

    const PropertySet& properties() const { return get(); }

  private:
    PropertySet& set() { return static_cast<Self&>(*this).props_; }
    const PropertySet& get() const { return static_cast<const Self&>(*this).props_; }
};

// A named, shared look: shader name plus properties. Renderers hold it through shared_ptr;
// copy it to get an independent one.
class Material : public PropertyAccess<Material> {
  public:
    explicit Material(std::string name_ = "Material", std::string shader_ = "Standard")
        : name(std::move(name_)), shader(std::move(shader_)) {}

    std::string name;
    std::string shader;
    int renderQueue = 2000;  // drawn in ascending order; 3000 and up are see-through

    using PropertyAccess<Material>::SetColor;
    // "_Color", the main colour most shaders read.
    Color color() const { return GetColor(MainColorId()); }
    void SetColor(Color c) { SetColor(MainColorId(), c); }

    // Tiling and offset of a texture property ("_MainTex", "_Noise").
    void SetTextureScale(std::string_view name_, Vec2 scale) {
        props_.SetTextureScale(PropertyToId(name_), scale);
    }
    void SetTextureOffset(std::string_view name_, Vec2 offset) {
        props_.SetTextureOffset(PropertyToId(name_), offset);
    }
    Vec2 GetTextureScale(std::string_view name_) const {
        return props_.GetTextureScale(PropertyToId(name_));
    }
    Vec2 GetTextureOffset(std::string_view name_) const {
        return props_.GetTextureOffset(PropertyToId(name_));
    }

    static PropertyId MainColorId();

  private:
    friend class PropertyAccess<Material>;
    PropertySet props_;
};

// One renderer's overrides, per renderer or per material slot. Renderers copy blocks in and
// out, so a block kept in a field and reused every frame allocates nothing once warm.
class MaterialPropertyBlock : public PropertyAccess<MaterialPropertyBlock> {
  public:
    void Clear() { props_.Clear(); }
    bool isEmpty() const { return props_.empty(); }

  private:
    friend class PropertyAccess<MaterialPropertyBlock>;
    friend class Renderer;
    PropertySet props_;
};

}  // namespace engine
