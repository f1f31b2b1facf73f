/*
 * Turns a scene into one frame's draw data: mesh instances grouped in batches, and overlay quads
 * for ribbons, particles, sprites, shadows, labels and the interface. Build first sets the camera,
 * fog and frustum planes, which culling reads, then Walk goes down the object tree and files each
 * drawable in a sorted list or an overlay layer. Build then turns the lists into batches and
 * appends the layers in drawing order, while the interface comes from its own canvas list. Scratch
 * members such as ribbon_, chars_ and glyphs_ are overwritten by each user, so nothing may rely on
 * them across calls.
 */
#include "engine/render/gl/draw_list.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <typeinfo>

#include "engine/core/float_math.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/deformers.h"
#include "engine/render/gl/mesh_builder.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/spline_mesh.h"
#include "engine/render/text_label.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace engine::gl {

namespace {

constexpr float kTiny = 1e-6f;
constexpr int kMaxParticlesDrawn = 48;  // per system: enough to read as a burst
// A little under 1, so an alpha that lost a trace to rounding still counts as opaque.
constexpr float kOpaqueAlpha = 0.999f;
constexpr float kLabelReach = 10;  // world units a label may run from its origin, for culling

PropertyId ColorId() {
    return Material::MainColorId();
}
PropertyId TintId() {
    static const PropertyId id = PropertyToId("_TintColor");
    return id;
}
PropertyId DissolveId() {
    static const PropertyId id = PropertyToId("_DissolvePower");
    return id;
}

Color Mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The colour a renderer's first slot shows: "_Color" (white when unset) times "_TintColor".
Color RendererColor(const Renderer& r) {
    Color c = Color::White();
    if (const auto* e = r.EffectiveProperty(ColorId(), 0)) c = ToColor(e->value);
    if (const auto* e = r.EffectiveProperty(TintId(), 0)) c = Mul(c, ToColor(e->value));
    return c;
}

// Decided by the shader's name: "Unlit" anywhere in it, or exactly "Skybox". A renderer without a
// material counts as lit.
bool IsUnlit(const Renderer& r) {
    const auto& m = r.sharedMaterial();
    if (!m) return false;
    return m->shader.find("Unlit") != std::string::npos || m->shader == "Skybox";
}

int RenderQueue(const Renderer& r) {
    const auto& m = r.sharedMaterial();
    // The value used without a material lies below the 3000 at which AddMesh treats a mesh as
    // see-through.
    return m ? m->renderQueue : 2000;
}

// Columns 0 to 2 are the object's axes, their lengths its scale; column 3 is its position.
Vec3 Column(const Mat4& m, int c) {
    return {m.at(0, c), m.at(1, c), m.at(2, c)};
}

// Keeps the top three rows; the last row of a matrix made of moves, turns and scales is constant
// and need not be stored.
void Rows(const Mat4& m, MeshInstance& inst) {
    float* rows[3] = {inst.row0, inst.row1, inst.row2};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) rows[r][c] = m.at(r, c);
}

void Store(float* dst, Color c) {
    dst[0] = c.r;
    dst[1] = c.g;
    dst[2] = c.b;
    dst[3] = c.a;
}

// Bounds of each primitive, for culling: centre and radius in mesh units.
struct Bound {
    Vec3 centre;
    float radius = 0;
};
// Worked out once, from the real mesh data, and indexed by the enum's value. A primitive missing
// from kDrawnPrimitives keeps a zero radius and would be culled as if it were a point.
const std::array<Bound, kPrimitiveCount>& Bounds() {
    static const std::array<Bound, kPrimitiveCount> bounds = [] {
        std::array<Bound, kPrimitiveCount> b{};
        for (PrimitiveMesh p : kDrawnPrimitives) {
            MeshData m = BuildPrimitiveMesh(p);
            b[static_cast<size_t>(p)] = {m.boundsCenter(), m.boundingRadius};
        }
        return b;
    }();
    return bounds;
}

// A fixed scramble with no state: the same number gives the same result in every frame, which lets
// particles be placed without storing them.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
// Uses the low 24 bits, which a float holds exactly, so the result is at least 0 and strictly
// below 1.
float Unit(uint32_t h) {
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

// The order matches the four-colour arrays: the two y0 corners first, then the two y1 corners
// going back.
QuadCorners Corners(const Mat4& m, float x0, float y0, float x1, float y1) {
    return {{m.MultiplyPoint3x4({x0, y0, 0}), m.MultiplyPoint3x4({x1, y0, 0}),
             m.MultiplyPoint3x4({x1, y1, 0}), m.MultiplyPoint3x4({x0, y1, 0})}};
}

Mat4 LocalMatrix(const Transform& t) {
    return Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale());
}

// Multiplies matrices up to the root, giving the same product that Walk builds on its way down.
// Needed for canvases, because the interface is not drawn from Walk.
Mat4 WorldMatrixOf(const Transform& t) {
    const Mat4 local = LocalMatrix(t);
    return t.parent() ? WorldMatrixOf(*t.parent()) * local : local;
}

// How much bigger than its canvas units an element is drawn: the canvas's scale factor times
// the local scales of the rects between them, as the layout applies them.
Vec2 InterfaceScale(const Object& object, const ui::Canvas& canvas) {
    Vec2 s{canvas.scaleFactor(), canvas.scaleFactor()};
    for (const Transform* t = &object.transform(); t && &t->object() != &canvas.object();
         t = t->parent()) {
        // Plain transforms between the element and its canvas do not count. With a scale factor of
        // 2 and one rect scaled by 1.5 in between, the result is 3.
        if (!t->object().GetComponent<ui::RectTransform>()) continue;
        s = {s.x * t->localScale().x, s.y * t->localScale().y};
    }
    return s;
}

// Turns a wanted line height into an em size. If the regular face's line is 40 pixels at a bake
// size of 32, a line is 1.25 em, so a line height of 1 needs an em of 0.8.
float EmForLineHeight(const FontAtlas& atlas, float lineHeight) {
    const float perEm = atlas.metrics(FontFace::Regular).lineHeight() / atlas.bakeEm();
    return perEm > 0 ? lineHeight / perEm : lineHeight;
}

}  // namespace

// Lays the text out in the box's own units and then carries each glyph quad into the target space.
// The scratch vector is cleared here and holds this text's glyphs afterwards; passing it in saves
// an allocation per text.
void AddTextQuads(const FontAtlas& atlas, std::span<const StyledChar> chars, const TextBox& box,
                  HAlign h, VAlign v, const Mat4& toSpace, OverlayBatch& out,
                  std::vector<PlacedGlyph>& scratch) {
    scratch.clear();
    LayoutText(atlas, chars, box, h, v, scratch);
    for (const PlacedGlyph& g : scratch)
        out.AddGlyph(Corners(toSpace, g.x0, g.y0, g.x1, g.y1), g.u0, g.v0, g.u1, g.v1, g.color);
}

// A camera-facing ribbon through the points of ribbon_, each with its own width and colour.
void DrawListBuilder::AddRibbon(const CameraView& cam, OverlayBatch& out) {
    const std::vector<RibbonPoint>& pts = ribbon_;
    if (pts.size() < 2) return;
    // The side at a point is taken from its two neighbours, so a bend is split evenly between its
    // segments; an end point has one neighbour and uses its own segment.
    auto side = [&](size_t i) {
        const Vec3 prev = pts[i > 0 ? i - 1 : i].p, next = pts[i + 1 < pts.size() ? i + 1 : i].p;
        Vec3 dir = next - prev;
        Vec3 view = cam.orthographic ? cam.forward : pts[i].p - cam.position;
        Vec3 s = Vec3::Cross(dir, view).Normalized();
        // Seen end on, a line has no side: stand it up across the view instead of losing it.
        if (s == Vec3{}) s = cam.up;
        return s * (pts[i].width * 0.5f);
    };
    Vec3 sa = side(0);
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        Vec3 sb = side(i + 1);
        const RibbonPoint& a = pts[i];
        const RibbonPoint& b = pts[i + 1];
        // A segment with one end of zero width still draws as a wedge; only one that is zero at
        // both ends is skipped.
        if (a.width > 0 || b.width > 0) {
            const Color colors[4] = {a.color, b.color, b.color, a.color};
            out.AddShape({{a.p - sa, b.p - sb, b.p + sb, a.p + sa}}, {1, 1}, ShapeKind::Solid, 0,
                         colors);
        }
        // The next segment starts with the side this one ended on, so the two share an edge and
        // leave no gap.
        sa = sb;
    }
}

// The unit side of a camera-facing ribbon at point i, across both the line and the view.
template <class Points>
Vec3 RibbonSide(const CameraView& cam, const Points& pts, size_t i) {
    const Vec3 prev = pts[i > 0 ? i - 1 : i].p, next = pts[i + 1 < pts.size() ? i + 1 : i].p;
    const Vec3 view = cam.orthographic ? cam.forward : pts[i].p - cam.position;
    const Vec3 s = Vec3::Cross(next - prev, view).Normalized();
    return s == Vec3{} ? cam.up : s;
}

Color Whitened(Color c, float whiten, float alpha) {
    const Color w = Color::Lerp(c, Color::White(), Clamp01(whiten));
    // Whitening changes the colour channels only; the alpha is the original one times the factor.
    return {w.r, w.g, w.b, c.a * alpha};
}

// Reads pts[0] without a check, so the ribbon must hold at least one point; AddBeam returns early
// below two. The scale multiplies each point's width, which lets one ribbon be drawn in several
// thicknesses.
void DrawListBuilder::AddSoftRibbon(const CameraView& cam, float scale, float whiten, float alpha,
                                    OverlayBatch& out) {
    const std::vector<RibbonPoint>& pts = ribbon_;
    Vec3 sa = RibbonSide(cam, pts, 0) * (pts[0].width * scale * 0.5f);
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const RibbonPoint& a = pts[i];
        const RibbonPoint& b = pts[i + 1];
        const Vec3 sb = RibbonSide(cam, pts, i + 1) * (b.width * scale * 0.5f);
        const Color ca = Whitened(a.color, whiten, alpha), cb = Whitened(b.color, whiten, alpha);
        // The rims keep the colour and lose only the alpha, so the edge fades out without
        // darkening.
        const Color ea{ca.r, ca.g, ca.b, 0}, eb{cb.r, cb.g, cb.b, 0};
        // Two halves, bright down the middle and clear at the rims: the blend of the corner
        // colours is the falloff, so no shape needs cutting.
        const Color lower[4] = {ea, eb, cb, ca};
        const Color upper[4] = {ca, cb, eb, ea};
        out.AddShape({{a.p - sa, b.p - sb, b.p, a.p}}, {1, 1}, ShapeKind::Solid, 0, lower);
        out.AddShape({{a.p, b.p, b.p + sb, a.p + sa}}, {1, 1}, ShapeKind::Solid, 0, upper);
        sa = sb;
    }
}

// Three passes over the same ribbon, widest first: a faint halo, the coloured body and a nearly
// white core. For a width of 0.5 and a glow of 3 they are 1.5, 0.5 and 0.2 wide. A glow below 1 is
// raised to 1, so the halo is never thinner than the body.
void DrawListBuilder::AddBeam(const CameraView& cam, float glow, float flare, OverlayBatch& out) {
    if (ribbon_.size() < 2) return;
    AddSoftRibbon(cam, std::max(glow, 1.0f), 0, 0.5f, out);
    AddSoftRibbon(cam, 1, 0.2f, 0.9f, out);
    AddSoftRibbon(cam, 0.4f, 0.85f, 1, out);
    if (flare <= 0) return;
    const RibbonPoint& end = ribbon_.back();
    // Half the side of the flare's quad: an end width of 0.5 with a flare of 4 gives 1, a quad 2
    // units across.
    const float size = end.width * flare * 0.5f;
    if (size <= 0) return;
    // Towards the camera, so the thing struck (often thicker than what the ray met) does not
    // hide the flare.
    constexpr float kFlareLift = 0.6f;
    const Vec3 toCam = cam.orthographic ? cam.forward * -1.0f : (cam.position - end.p).Normalized();
    const Vec3 p = end.p + toCam * (size + kFlareLift);
    // A coloured disc, then a white one at 45% of its size on top as the hot centre.
    for (const auto& [k, whiten, alpha] : {std::tuple{1.0f, 0.25f, 0.9f}, {0.45f, 1.0f, 1.0f}}) {
        const Vec3 r = cam.right * (size * k), u = cam.up * (size * k);
        out.AddShape({{p - r - u, p + r - u, p + r + u, p - r + u}}, {1, 1}, ShapeKind::SoftDot, 0,
                     Whitened(end.color, whiten, alpha));
    }
}

// The order matters: output and scratch are emptied, then the scene's look and camera are settled,
// then objects are walked, sorted and merged. Without a camera belonging to this scene no object
// is walked, and only the sky values, fog, ambient light and screen interface are filled in.
void DrawListBuilder::Build(Scene& scene, const FontAtlas& atlas, const SpriteLooks& looks,
                            FrameDrawData& out) {
    out.instances.clear();
    out.batches.clear();
    out.world.Clear();
    out.glow.Clear();
    out.screen.Clear();
    out.stats = {};
    for (auto& list : opaque_) list.clear();
    blended_.clear();
    strips_.Clear();
    shadows_.Clear();
    lines_.Clear();
    effects_.Clear();
    labels_.Clear();
    // Restarted each frame, so a system gets the same number again while the walk meets the
    // systems in the same order; otherwise its particles would jump to new directions every frame.
    particleSeed_ = 0;

    // The look of the scene as a whole.
    const RenderSettings* settings = scene.FindObjectOfType<RenderSettings>(true);
    Camera* cam = Camera::main();
    CameraView& view = out.camera;
    view = {};
    out.clearColor = cam ? cam->backgroundColor : Color{0, 0, 0, 1};
    out.fog = {};
    out.ambient = {0.2f, 0.2f, 0.2f, 1};
    if (settings) {
        Color sky = settings->skyTint();
        // A sky tint with any alpha replaces the camera's background colour.
        if (sky.a > 0) out.clearColor = sky;
        out.ambient = settings->ambientLight;
        if (settings->fog) {
            out.fog.kind = settings->fogMode == FogMode::Linear ? FogKind::Linear
                           : settings->fogMode == FogMode::Exponential
                               ? FogKind::Exponential
                               : FogKind::ExponentialSquared;
            out.fog.color = settings->fogColor;
            out.fog.start = settings->fogStartDistance;
            out.fog.end = settings->fogEndDistance;
            out.fog.density = settings->fogDensity;
        }
    }
    out.clearColor.a = 1;
    {
        const Color c = out.clearColor;
        // Squaring darkens every channel below 1 and deepens the hue: 0.5 squares to 0.25, and 60%
        // of the way there is 0.35. A zenith colour in the settings replaces this.
        out.skyTop = Color::Lerp(c, {c.r * c.r, c.g * c.g, c.b * c.b, 1}, 0.6f);
        if (settings && settings->skyZenith.a > 0) out.skyTop = settings->skyZenith;
        out.skyTop.a = 1;
    }
    // Equal means closer than half an 8-bit colour step. LostInFog relies on the result: a fully
    // fogged object can be dropped only if the fog's colour is also the background's.
    auto same = [](float a, float b) { return std::fabs(a - b) < 0.5f / 255; };
    fogIsSky_ = same(out.fog.color.r, out.clearColor.r) &&
                same(out.fog.color.g, out.clearColor.g) && same(out.fog.color.b, out.clearColor.b);

    if (cam && &cam->scene() == &scene) {
        view.valid = true;
        view.view = cam->worldToCameraMatrix();
        view.projection = cam->projectionMatrix();
        view.viewProjection = view.projection * view.view;
        const Transform& t = cam->transform();
        view.position = t.position();
        view.forward = t.forward();
        view.right = t.right();
        view.up = t.up();
        view.orthographic = cam->orthographic();
        view.cullingMask = cam->cullingMask;
        // Frustum planes (Gribb and Hartmann), pointing in.
        const Mat4& m = view.viewProjection;
        auto row = [&](int r) { return Vec4{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
        // A point is in view when each of its clip x, y and z lies between -w and w, so w + x >= 0
        // is the left plane, w - x >= 0 the right one, and so on.
        const Vec4 w = row(3);
        const Vec4 planes[6] = {w + row(0), w - row(0), w + row(1),
                                w - row(1), w + row(2), w - row(2)};
        for (int i = 0; i < 6; ++i) {
            const Vec4 p = planes[i];
            // Scaled to a unit normal, so that a plane's value at a point is a distance in world
            // units and can be compared with a bounding radius.
            const float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
            planes_[static_cast<size_t>(i)] = len > 0 ? p * (1 / len) : p;
        }

        for (const auto& o : scene.objects()) {
            // Starts from roots only; Walk reaches the children, and starting at them too would
            // draw them twice.
            if (o->transform().parent() || !o->activeSelf() || o->IsDestroyPending()) continue;
            Walk(*o, Mat4::Identity(), atlas, looks, out);
        }

        // Opaque batches near to far inside each (so depth tests spare the software
        // rasteriser the hidden pixels), the ground planes last as they lie behind everything;
        // then the see-through ones far to near, neighbours of one kind sharing a batch.
        auto nearFirst = [](const Sorted& a, const Sorted& b) { return a.depth < b.depth; };
        for (bool groundPass : {false, true})
            for (int key = 0; key < kKeys; ++key) {
                auto& list = opaque_[static_cast<size_t>(key)];
                // Taken before the list's instances are appended, so the current size is the index
                // of the batch's first instance.
                MeshBatch b = BatchOf(key, false, static_cast<int>(out.instances.size()));
                if (list.empty() || (b.mesh == PrimitiveMesh::Plane) != groundPass) continue;
                // Stable, so objects at equal depth keep their walk order and do not swap from
                // frame to frame.
                std::stable_sort(list.begin(), list.end(), nearFirst);
                for (const Sorted& item : list) out.instances.push_back(item.instance);
                b.count = static_cast<int>(list.size());
                out.batches.push_back(b);
            }
        std::stable_sort(blended_.begin(), blended_.end(),
                         [](const Sorted& a, const Sorted& b) { return a.depth > b.depth; });
        // Only neighbours are merged: kinds A, A, B, A give three batches, because joining the
        // last A to the first two would break the far-to-near order. Keys are never negative, so
        // -1 always starts a new batch.
        int runKey = -1;
        for (const Sorted& item : blended_) {
            if (item.key != runKey) {
                out.batches.push_back(
                    BatchOf(item.key, true, static_cast<int>(out.instances.size())));
                runKey = item.key;
            }
            out.instances.push_back(item.instance);
            ++out.batches.back().count;
        }
    }

    // World overlay in layers: road strips, the shadows on them, then lines and trails, effects and
    // sprites, the world-space canvases, and the labels over all of them.
    out.world.Append(strips_);
    out.world.Append(shadows_);
    out.world.Append(lines_);
    out.world.Append(effects_);
    worldCanvases_.Clear();
    // Set only while BuildInterface runs, so the pointer never outlives the frame data it points
    // to. Null turns off fog culling of world canvases, which needs a valid camera.
    fogFrame_ = view.valid ? &out : nullptr;
    BuildInterface(scene, atlas, looks, out.screen, worldCanvases_, out.stats);
    fogFrame_ = nullptr;
    // Quads of world canvases are collected either way but kept only when a camera can show them.
    if (view.valid) out.world.Append(worldCanvases_);
    out.world.Append(labels_);
}

// Handles one object and then its children, handing down the world matrix so each level costs one
// multiplication. Checking activeSelf is enough, because an inactive parent ends the walk before
// its children are reached.
void DrawListBuilder::Walk(Object& object, const Mat4& parent, const FontAtlas& atlas,
                           const SpriteLooks& looks, FrameDrawData& out) {
    if (!object.activeSelf() || object.IsDestroyPending()) return;
    // Interface subtrees are drawn from the canvas draw list.
    const auto& components = object.components();
    for (const auto& c : components) {
        const Component& component = *c;
        // Leaves before anything is drawn, so meshes, labels and other drawables below a canvas do
        // not appear through this path, even when the canvas component is disabled.
        if (typeid(component) == typeid(ui::Canvas)) return;
    }

    const Mat4 world = parent * LocalMatrix(object.transform());
    // A layer the camera does not show hides the object's own components but not its children,
    // which may sit on other layers.
    const bool drawn = (out.camera.cullingMask >> (object.layer & 31)) & 1u;
    if (drawn && !components.empty()) {
        // Gathered first and used after the loop, because a deformer or strip may come before or
        // after its renderer in the component list. With several of one kind, the last enabled one
        // counts.
        const MeltDeformer* melt = nullptr;
        const WaveDeformer* wave = nullptr;
        StrideDeformer* stride = nullptr;
        const Renderer* meshRenderer = nullptr;
        PrimitiveMesh mesh = PrimitiveMesh::None;
        const SplineMesh* strip = nullptr;
        for (const auto& c : components) {
            if (!c->enabled()) continue;
            const Component& component = *c;
            const std::type_info& type = typeid(component);
            // Exact types: render components are the engine's own, never subclassed.
            if (type == typeid(MeshRenderer)) {
                meshRenderer = static_cast<const MeshRenderer*>(c.get());
                mesh = static_cast<const MeshRenderer*>(c.get())->mesh;
            } else if (type == typeid(SkinnedMeshRenderer)) {
                meshRenderer = static_cast<const SkinnedMeshRenderer*>(c.get());
                mesh = static_cast<const SkinnedMeshRenderer*>(c.get())->mesh;
            } else if (type == typeid(MeltDeformer)) {
                melt = static_cast<const MeltDeformer*>(c.get());
            } else if (type == typeid(WaveDeformer)) {
                wave = static_cast<const WaveDeformer*>(c.get());
            } else if (type == typeid(StrideDeformer)) {
                stride = static_cast<StrideDeformer*>(c.get());
            } else if (type == typeid(BlobShadow)) {
                AddShadow(static_cast<const BlobShadow&>(*c), world);
            } else if (type == typeid(SplineMesh)) {
                strip = static_cast<const SplineMesh*>(c.get());
            } else if (type == typeid(LineRenderer)) {
                const auto& line = static_cast<const LineRenderer&>(*c);
                const auto pts = line.positions();
                if (pts.size() < 2) continue;
                std::vector<RibbonPoint>& ribbon = ribbon_;
                ribbon.clear();
                const Color base = RendererColor(line);
                // A loop visits the first point again at the end: 4 points become 5, and index 4
                // wraps to 0. Two points cannot form a loop and stay a plain line.
                const size_t count = pts.size() + (line.loop && pts.size() > 2 ? 1 : 0);
                for (size_t i = 0; i < count; ++i) {
                    const Vec3 local = pts[i % pts.size()];
                    ribbon.push_back(
                        {line.useWorldSpace ? local : world.MultiplyPoint3x4(local), 0, base});
                }
                // Width and colour run along the length drawn.
                float total = 0;
                for (size_t i = 1; i < ribbon.size(); ++i)
                    total += Vec3::Distance(ribbon[i - 1].p, ribbon[i].p);
                float along = 0;
                for (size_t i = 0; i < ribbon.size(); ++i) {
                    if (i > 0) along += Vec3::Distance(ribbon[i - 1].p, ribbon[i].p);
                    // Measured by distance, not by point number: points at 0, 1 and 4 along the
                    // line get 0, 0.25 and 1. A line of no length uses 0 throughout.
                    const float t = total > 0 ? along / total : 0;
                    ribbon[i].width = line.style.WidthAt(t);
                    ribbon[i].color = Mul(line.style.ColorAt(t), base);
                }
                if (line.glow > 0)
                    AddBeam(out.camera, line.glow, line.endFlare, out.glow);
                else
                    AddRibbon(out.camera, lines_);
                ++out.stats.lines;
            } else if (type == typeid(TrailRenderer)) {
                const auto& trail = static_cast<const TrailRenderer&>(*c);
                if (trail.positionCount() == 0) continue;
                std::vector<RibbonPoint>& ribbon = ribbon_;
                ribbon.clear();
                const Color base = RendererColor(trail);
                // A fallback of 1 avoids dividing by a zero lifetime.
                const float life = trail.time > 0 ? trail.time : 1;
                for (int i = 0; i < trail.positionCount(); ++i) {
                    const float t = Clamp01(trail.GetAge(i) / life);  // 0 at the head
                    ribbon.push_back({trail.GetPosition(i), trail.style.WidthAt(t),
                                      Mul(trail.style.ColorAt(t), base)});
                }
                // The newest point follows the object itself.
                const Vec3 head = Column(world, 3);
                // Skipped when the last point already lies on the object, since a segment of no
                // length has no direction to take a side from.
                if (Vec3::Distance(ribbon.back().p, head) > kTiny)
                    ribbon.push_back(
                        {head, trail.style.WidthAt(0), Mul(trail.style.ColorAt(0), base)});
                AddRibbon(out.camera, lines_);
                ++out.stats.trails;
            } else if (type == typeid(ParticleSystem)) {
                const auto& ps = static_cast<const ParticleSystem&>(*c);
                // Taken before the check for an empty system, so a system running dry does not
                // shift the numbers, and with them the particle directions, of those after it.
                const int seed = particleSeed_++;
                const int n = std::min(ps.particleCount(), kMaxParticlesDrawn);
                if (n <= 0) continue;
                // No positions are simulated: each particle gets a direction from its number and
                // an age spread over the lifetime, so a burst reads as one.
                const float life = ps.main.startLifetime > 0 ? ps.main.startLifetime : 1;
                const Vec3 origin = Column(world, 3);
                // A one-shot burst flies out from where it was emitted, each particle at its
                // own speed and slowing; a looping system spreads its ages over the lifetime.
                const bool burst = !ps.main.loop;
                const auto& batches = ps.batches();
                size_t batch = 0;
                int inBatch = 0;
                for (int k = 0; k < n; ++k) {
                    // Each system gets its own range of inputs: system 1 starts at 7919, and with
                    // at most 48 particles drawn the ranges do not overlap.
                    const uint32_t h = Hash(static_cast<uint32_t>(seed * 7919 + k));
                    // A uniform height and a uniform angle give directions spread evenly over a
                    // sphere. The height's absolute value then goes into y, folding them into the
                    // upper half, so particles leave sideways or upwards.
                    const float z = Unit(Hash(h)) * 2 - 1;
                    const float a = Unit(Hash(h + 1)) * 6.2831853f;
                    const float rxy = std::sqrt(std::max(0.0f, 1 - z * z));
                    const Vec3 dir{rxy * Cos(a), std::fabs(z), rxy * Sin(a)};
                    // Each particle has its own offset into the cycle. With a life of 2, an offset
                    // of 0.5 and a time of 2.1, the sum 2.6 wraps to 0.6, an age of 0.3.
                    float age = std::fmod(Unit(Hash(h + 2)) * life + ps.time(), life) / life;
                    float reach = age;
                    // Particles are dealt to the emitted batches in order: with counts of 10 and
                    // 20, numbers 0 to 9 take the first batch's age and 10 to 29 the second's. A
                    // particle beyond the last batch keeps the spread age from above.
                    if (burst && batch < batches.size()) {
                        age = Clamp01(batches[batch].age / life);
                        if (++inBatch >= batches[batch].count) {
                            ++batch;
                            inBatch = 0;
                        }
                        // Fast at first, then slowing: at half its age a particle has covered 75%
                        // of its way. The random factor between 0.55 and 1 keeps a burst from
                        // becoming a hollow shell.
                        reach = (1 - (1 - age) * (1 - age)) * (0.55f + 0.45f * Unit(Hash(h + 4)));
                    }
                    // Half of speed times lifetime is the full reach: a speed of 4 and a life of 1
                    // carry a particle 2 units, or 1.5 at a reach of 0.75.
                    Vec3 p = origin + dir * (ps.main.startSpeed * life * reach * 0.5f);
                    const float seconds = age * life;
                    // The usual fall under constant gravity, in real seconds since age is a share
                    // of the lifetime; positive gravity pulls down.
                    p.y -= 0.5f * ps.look.gravity * seconds * seconds;
                    // Half the quad's side. A particle shrinks to half its starting size by the
                    // end of its life.
                    const float size = ps.main.startSize * (1 - 0.5f * age) * 0.5f;
                    Color col = ps.main.startColor;
                    if (ps.look.hueSpread > 0) {
                        Hsv hsv = RgbToHsv(col);
                        // The added 1 keeps the sum positive before wrapping: a hue of 0.05
                        // shifted by -0.1 becomes 0.95 instead of a negative hue.
                        hsv.h = std::fmod(
                            hsv.h + 1 + (Unit(Hash(h + 3)) - 0.5f) * ps.look.hueSpread, 1.0f);
                        const float keep = col.a;
                        col = HsvToRgb(hsv, false);
                        col.a = keep;
                    }
                    // Crisp particles stay at full strength for two thirds of their life and then
                    // fade; soft ones fade evenly from the start.
                    col.a *= ps.look.crisp ? std::min(1.0f, 3 * (1 - age)) : 1 - age;
                    const Vec3 r = out.camera.right * size, u = out.camera.up * size;
                    (ps.look.additive ? out.glow : effects_)
                        .AddShape({{p - r - u, p + r - u, p + r + u, p - r + u}}, {1, 1},
                                  ps.look.crisp ? ShapeKind::Ellipse : ShapeKind::SoftDot, 0, col);
                }
                ++out.stats.particles;
            } else if (type == typeid(SpriteRenderer)) {
                const auto& sprite = static_cast<const SpriteRenderer&>(*c);
                if (sprite.sprite.empty()) continue;
                const SpriteLook& look = looks.Find(sprite.sprite);
                const Vec2 half{sprite.size.x * 0.5f, sprite.size.y * 0.5f};
                const float fx = sprite.flipX ? -1.0f : 1.0f, fy = sprite.flipY ? -1.0f : 1.0f;
                // Flipping swaps the corner positions, while the half size handed to the shape
                // stays positive. The mark and icon below use unflipped bounds, so lettering is
                // not mirrored.
                effects_.AddShape(
                    Corners(world, -half.x * fx, -half.y * fy, half.x * fx, half.y * fy), half,
                    look.shape, look.cornerRadius * std::min(half.x, half.y),
                    Mul(sprite.color, look.tint));
                AddMark(atlas, look, look.markColor,
                        {-half.x, -half.y, sprite.size.x, sprite.size.y, false}, world, effects_);
                AddVectorIcon(look.icon, -half.x, -half.y, half.x, half.y, world, sprite.color,
                              look.grey, effects_);
                ++out.stats.sprites;
            } else if (type == typeid(TextLabel)) {
                const auto& label = static_cast<const TextLabel&>(*c);
                if (label.text.empty() || label.color.a <= 0) continue;
                if (LostInFog(out, Column(world, 3), kLabelReach)) continue;
                const float em = EmForLineHeight(atlas, label.fontSize / 10);
                ParseRichText(label.text, label.richText, label.color, em, chars_, label.bold);
                const HAlign h = label.alignment == TextAlign::Left    ? HAlign::Left
                                 : label.alignment == TextAlign::Right ? HAlign::Right
                                                                       : HAlign::Center;
                if (label.outlineColor.a > 0 && label.outlineWidth > 0) {
                    // The rim: the text in the outline's colour, shifted round a circle in the
                    // label's plane, under the text itself.
                    rimChars_.assign(chars_.begin(), chars_.end());
                    // Every character takes the outline's colour, whatever its own, but keeps its
                    // own alpha as a factor, so a fading label fades its rim as well.
                    for (StyledChar& ch : rimChars_)
                        ch.color = {label.outlineColor.r, label.outlineColor.g,
                                    label.outlineColor.b, label.outlineColor.a * ch.color.a};
                    const float r = label.outlineWidth * label.fontSize / 10;
                    constexpr int kRimSteps = 12;
                    for (int k = 0; k < kRimSteps; ++k) {
                        const float a = 6.2831853f * static_cast<float>(k) / kRimSteps;
                        // Twelve copies, 30 degrees apart. The small step along the label's z puts
                        // them behind the text for a camera looking along that axis.
                        const Mat4 shifted =
                            world * Mat4::Translate({r * Cos(a), r * Sin(a), 0.001f});
                        AddTextQuads(atlas, rimChars_, {0, 0, 0, 0, false}, h, VAlign::Middle,
                                     shifted, labels_, glyphs_);
                    }
                }
                // Appended after the rim copies, so the text is drawn on top of them.
                AddTextQuads(atlas, chars_, {0, 0, 0, 0, false}, h, VAlign::Middle, world, labels_,
                             glyphs_);
                ++out.stats.labels;
            }
        }
        // A strip takes the place of the renderer's mesh and skips AddMesh, so neither culling nor
        // deformers apply to it.
        if (meshRenderer && strip) {
            // A strip laid along a spline, in its renderer's colour.
            const auto& v = strip->vertices();
            const Color col = RendererColor(*meshRenderer);
            // Vertices come in pairs across the strip, and each quad joins a pair to the next: 6
            // vertices make 2 quads. The last two are swapped in the call so that the corners run
            // round the outline instead of crossing it. Fewer than 4 vertices draw nothing.
            for (size_t k = 0; k + 3 < v.size(); k += 2)
                strips_.AddShape({{v[k], v[k + 1], v[k + 3], v[k + 2]}}, {1, 1}, ShapeKind::Solid,
                                 0, col);
        } else if (meshRenderer && mesh != PrimitiveMesh::None) {
            // Runs before AddMesh, which reads the phase and motion set here. It also runs before
            // culling, so an object outside the view keeps its last position up to date and does
            // not seem to jump when it returns.
            if (stride) stride->Follow(Column(world, 3));
            AddMesh(*meshRenderer, mesh, world, melt, wave, stride, out);
        }
    }
    // Children are walked whether or not this object was drawn.
    for (Transform* child : object.transform().children())
        Walk(child->object(), world, atlas, looks, out);
}

// Draws a sprite's body in up to two quads: a soft shadow first, then the face, flat or shaded
// from top to bottom. Half sizes and radii are in the units of the rectangle passed in, before
// toSpace is applied.
void DrawListBuilder::AddFace(const SpriteLook& look, float x0, float y0, float x1, float y1,
                              Color c, const QuadFill& fill, const Mat4& toSpace,
                              OverlayBatch& out) {
    const Vec2 half{(x1 - x0) * 0.5f, (y1 - y0) * 0.5f};
    const float radius = look.cornerRadius * std::min(half.x, half.y);
    // Only for a whole face: under a partly filled one the full-size shadow would show where the
    // face is missing.
    if (look.shadow > 0 && fill.method == 0) {
        // Soft, a little wider than the face and dropped below it: the face floats.
        const float soft = std::max(2.0f, half.y * 0.16f), drop = look.shadow * half.y * 2;
        const Color shade{0.02f, 0.03f, 0.08f, 0.32f * c.a};
        const bool round = look.shape == ShapeKind::Ellipse;
        QuadFill fade;
        // For this shape the fill's amount carries the width of the soft edge, not a filled share.
        fade.amount = soft;
        out.AddShape(Corners(toSpace, x0 - soft, y0 - soft - drop, x1 + soft, y1 + soft - drop),
                     {half.x + soft, half.y + soft}, ShapeKind::SoftRect,
                     round ? std::max(half.x, half.y) + soft : radius + soft, shade, fade);
    }
    if (look.shade <= 0) {
        out.AddShape(Corners(toSpace, x0, y0, x1, y1), half, look.shape, radius, c, fill);
        return;
    }
    // Lit from above: lighter at the top, darker at the bottom, its own colour across the middle.
    const float up = 1 + look.shade * 0.5f, down = 1 - look.shade * 0.5f;
    const Color top{std::min(1.0f, c.r * up), std::min(1.0f, c.g * up), std::min(1.0f, c.b * up),
                    c.a};
    const Color bottom{c.r * down, c.g * down, c.b * down, c.a};
    const Color colors[4] = {bottom, bottom, top, top};
    out.AddShape(Corners(toSpace, x0, y0, x1, y1), half, look.shape, radius, colors, fill);
}

// Draws the look's short text centred in the box, with a line height that is the markSize share of
// the box's height. It overwrites chars_ and glyphs_, so a caller must be done with its own text
// first.
void DrawListBuilder::AddMark(const FontAtlas& atlas, const SpriteLook& look, Color color,
                              const TextBox& box, const Mat4& toSpace, OverlayBatch& out) {
    if (look.mark.empty()) return;
    ParseRichText(look.mark, false, color, EmForLineHeight(atlas, box.height * look.markSize),
                  chars_);
    // Set after parsing, so the look alone decides the weight.
    for (auto& ch : chars_) ch.bold = look.bold;
    AddTextQuads(atlas, chars_, box, HAlign::Center, VAlign::Middle, toSpace, out, glyphs_);
}

// True when even the nearest part of a sphere lies beyond the distance where linear fog is
// complete. The other fog kinds never become fully solid, so they hide nothing. With the end at
// 100, a centre 105 ahead and a radius of 10, the near side is at 95 and the object is kept.
bool DrawListBuilder::LostInFog(const FrameDrawData& out, Vec3 p, float radius) const {
    if (out.fog.kind != FogKind::Linear || !fogIsSky_) return false;
    return Vec3::Dot(p - out.camera.position, out.camera.forward) - radius > out.fog.end;
}

// Unpacks a key: the mesh number times 8, plus 4 for lit, 2 for mirrored and 1 for dissolving. Key
// 22 is mesh 2, lit and mirrored. It must stay the exact reverse of KeyOf, since the lists are
// indexed by these keys.
MeshBatch DrawListBuilder::BatchOf(int key, bool blended, int first) {
    MeshBatch b;
    b.mesh = static_cast<PrimitiveMesh>(key / 8);
    b.lit = (key & 4) != 0;
    b.mirrored = (key & 2) != 0;
    b.dissolve = (key & 1) != 0;
    b.blended = blended;
    b.first = first;
    return b;
}

void DrawListBuilder::AddShadow(const BlobShadow& shadow, const Mat4& world) {
    if (shadow.radius <= 0 || shadow.opacity <= 0) return;
    const Vec3 centre = world.MultiplyPoint3x4(shadow.offset);
    // Only the object's x scale widens the disc.
    const float r = shadow.radius * Column(world, 0).Length();
    if (r < kTiny) return;
    // Planes point inwards, so a value below -r means the whole disc is outside that plane.
    for (const Vec4& p : planes_)
        if (p.x * centre.x + p.y * centre.y + p.z * centre.z + p.w < -r) return;
    // Lifted a hair over the ground so it never fights the surface it lies on.
    const Vec3 c = centre + Vec3{0, 0.015f, 0};
    // The corners are offset along the world's x and z, so the disc lies level however the object
    // is tilted.
    shadows_.AddShape(
        {{c + Vec3{-r, 0, -r}, c + Vec3{r, 0, -r}, c + Vec3{r, 0, r}, c + Vec3{-r, 0, r}}}, {1, 1},
        ShapeKind::SoftDot, 0, Color{0.05f, 0.05f, 0.12f, shadow.opacity});
}

// Culls a mesh by size, view and fog, then packs its instance data and files it as opaque or
// see-through. The checks come first so that a hidden mesh costs no property lookups.
void DrawListBuilder::AddMesh(const Renderer& r, PrimitiveMesh mesh, const Mat4& world,
                              const MeltDeformer* melt, const WaveDeformer* wave,
                              const StrideDeformer* stride, FrameDrawData& out) {
    const Vec3 ax = Column(world, 0), ay = Column(world, 1), az = Column(world, 2);
    const float sx = ax.Length(), sy = ay.Length(), sz = az.Length();
    if (sx < kTiny || sy < kTiny || sz < kTiny) {
        ++out.stats.culled;  // scaled to nothing: a destroyed piece of content
        return;
    }
    const Bound& bound = Bounds()[static_cast<size_t>(mesh)];
    const Vec3 centre = world.MultiplyPoint3x4(bound.centre);
    // A melted foot spreads and a wave lifts: leave room for both.
    const float grow =
        (melt ? 1 + melt->spread : 1.0f) + (wave ? std::fabs(wave->amplitude) : 0.0f);
    const float radius = bound.radius * std::max({sx, sy, sz}) * grow;
    for (const Vec4& p : planes_)
        if (p.x * centre.x + p.y * centre.y + p.z * centre.z + p.w < -radius) {
            ++out.stats.culled;
            return;
        }
    if (LostInFog(out, centre, radius)) {
        ++out.stats.culled;
        return;
    }

    MeshInstance inst;
    Rows(world, inst);
    const Color color = RendererColor(r);
    Store(inst.color, color);
    // Without a deformer the values are neutral: no melting, a residue of 1 that keeps the full
    // height, and a wave of no amplitude. Every instance can then go through the same arithmetic.
    inst.melt[0] = melt ? melt->ClampedFactor() : 0;
    inst.melt[1] = melt ? melt->base : 0;
    inst.melt[2] = melt ? melt->spread : 0;
    inst.melt[3] = melt ? Clamp01(melt->residue) : 1;
    inst.wave[0] = wave ? wave->amplitude : 0;
    inst.wave[1] = wave ? wave->wavelength : 0;
    inst.wave[2] = wave ? wave->phase : 0;
    const auto* dissolve = r.EffectiveProperty(DissolveId(), 0);
    // -1 marks a renderer without the property. A power of 0 still counts as dissolving, because
    // the key below tests for 0 or more.
    inst.wave[3] = dissolve ? dissolve->value.x : -1;
    // Scaled by how far the object is into its stride, so limbs and body ease to rest when it
    // stops.
    inst.pose[0] = stride ? stride->swing * stride->motion : 0;
    inst.pose[1] = stride ? stride->phase : 0;
    inst.pose[2] = stride ? stride->bob * stride->motion : 0;
    inst.pose[3] = 0;

    // Negative when an odd number of axes is flipped: a scale of (-1, 1, 1) gives -1. Such a mesh
    // has its triangles wound the other way, so it needs a batch of its own.
    const bool mirrored = Vec3::Dot(Vec3::Cross(ax, ay), az) < 0;
    const int key = KeyOf(mesh, !IsUnlit(r), mirrored, inst.wave[3] >= 0);
    ++out.stats.meshInstances;
    // Distance along the view direction to the centre of the bounds, not to the object's origin,
    // which may lie at an edge of the mesh.
    const float depth = Vec3::Dot(centre - out.camera.position, out.camera.forward);
    // Either reason is enough: a see-through queue, or a colour that is not fully opaque.
    if (RenderQueue(r) >= 3000 || color.a < kOpaqueAlpha)
        blended_.push_back({depth, key, inst});
    else
        opaque_[static_cast<size_t>(key)].push_back({depth, key, inst});
}

// Draws the canvas items in the order they were collected, since later quads cover earlier ones.
// Items of world-space canvases go to the world batch through their canvas's matrix; the rest go
// to the screen batch with their rectangles unchanged.
void DrawListBuilder::BuildInterface(Scene& scene, const FontAtlas& atlas, const SpriteLooks& looks,
                                     OverlayBatch& screen, OverlayBatch& world, DrawStats& stats) {
    ui::CollectDrawList(scene, items_);
    for (const ui::DrawItem& item : items_) {
        const ui::Rect& r = item.rect;
        // About half an 8-bit step of opacity: below it an item would not be seen.
        if (item.alpha <= 0.002f || r.width <= 0 || r.height <= 0) continue;
        const bool inWorld = item.canvas->renderMode == ui::RenderMode::WorldSpace;
        if (inWorld && fogFrame_ &&
            LostInFog(*fogFrame_, item.canvas->transform().position(), kLabelReach))
            continue;
        const Mat4 toSpace =
            inWorld ? WorldMatrixOf(item.canvas->object().transform()) : Mat4::Identity();
        OverlayBatch& batch = inWorld ? world : screen;
        const Vec2 scale = InterfaceScale(item.graphic->object(), *item.canvas);
        const Vec2 half{r.width * 0.5f, r.height * 0.5f};

        if (const auto* img = dynamic_cast<const ui::Image*>(item.graphic)) {
            const SpriteLook& look = looks.Find(img->sprite);
            Color c = Mul(img->color, look.tint);
            // The item's alpha takes the place of the image colour's own alpha; multiplying by
            // both would apply a second factor.
            c.a = item.alpha * look.tint.a;
            QuadFill fill;
            if (img->type == ui::ImageType::Filled) {
                // Shifted by one, because 0 means no fill at all.
                fill.method = static_cast<float>(img->fillMethod) + 1;
                fill.amount = img->fillAmount();
                fill.origin = static_cast<float>(img->fillOrigin);
                fill.clockwise = img->fillClockwise ? 1.0f : 0.0f;
                // An empty fill skips the mark and icon too, not only the face.
                if (fill.amount <= 0) continue;
            }
            AddFace(look, r.x, r.y, r.xMax(), r.yMax(), c, fill, toSpace, batch);
            Color markColor = look.markColor;
            markColor.a *= item.alpha;
            AddMark(atlas, look, markColor, {r.x, r.y, r.width, r.height, false}, toSpace, batch);
            // The icon is cut along with the face only for the first fill method from origin 0;
            // with other fills it is drawn whole.
            AddVectorIcon(look.icon, r.x, r.y, r.xMax(), r.yMax(), toSpace,
                          {img->color.r, img->color.g, img->color.b, item.alpha}, look.grey, batch,
                          fill.method == 1 && fill.origin == 0 ? fill.amount : 1);
            ++stats.uiItems;
        } else if (const auto* text = dynamic_cast<const ui::Text*>(item.graphic)) {
            if (text->text.empty()) continue;
            Color c = text->color;
            c.a = item.alpha;
            // Rectangles already include the scale while the font size does not, so it is applied
            // here; the vertical scale alone sets the size.
            ParseRichText(text->text, text->richText, c, text->fontSize * scale.y, chars_,
                          text->fontStyle == ui::FontStyle::Bold);
            AddTextQuads(atlas, chars_, {r.x, r.y, r.width, r.height, true},
                         ui::HorizontalOf(text->alignment), ui::VerticalOf(text->alignment),
                         toSpace, batch, glyphs_);
            ++stats.uiItems;
        }
    }
}

}  // namespace engine::gl
