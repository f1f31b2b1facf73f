/*
 * Computes where interface elements land, from canvases, anchors and local transforms. CanvasFrame
 * gives a root's Frame, ChildFrame derives a child's from its parent's, and ToScreen flattens one
 * into a rect; FrameOf climbs to the root and runs that chain back down. Group alpha, locks and
 * view state travel the same hierarchy through Descend. Layout is not cached, so a query reflects
 * the fields as they are at that moment. The registries filled from Awake live here too, and
 * RootCanvases reads one to decide which canvases a walk starts from.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <utility>

#include "engine/engine.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_internal.h"

namespace engine::ui {

namespace detail {

// Built on the first call, so it does not depend on static initialization order. The list does not
// own its canvases; each one has to remove itself.
std::vector<Canvas*>& Canvases() {
    static std::vector<Canvas*> list;
    return list;
}
std::vector<View*>& Views() {
    static std::vector<View*> list;
    return list;
}
std::vector<EventSystem*>& EventSystems() {
    static std::vector<EventSystem*> list;
    return list;
}

namespace {
Vec2 Mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}

// Pixels per canvas unit of a screen-space canvas whose root rect covers `area`.
float ScaleIn(const Canvas& c, Rect area) {
    // A reference side of zero or less counts as ratio 1 instead of dividing by it. Example: a
    // 1080x2340 area with a 1080x1920 reference gives w = 1 and h = 1.21875; Expand takes 1, so
    // the canvas becomes 2340 units tall.
    float w = c.referenceResolution.x > 0 ? area.width / c.referenceResolution.x : 1;
    float h = c.referenceResolution.y > 0 ? area.height / c.referenceResolution.y : 1;
    float s = 1;
    switch (c.scaleMode) {
        case ScaleMode::Expand:
            s = std::min(w, h);
            break;
        case ScaleMode::MatchWidth:
            s = w;
            break;
        case ScaleMode::MatchHeight:
            s = h;
            break;
        case ScaleMode::ConstantPixelSize:
            s = 1;
            break;
    }
    return s > 0 ? s : 1;  // a zero-sized screen keeps the layout finite
}

Vec2 ScreenSize() {
    if (!Engine::HasCurrent()) return {1080, 1920};
    const Engine& e = Engine::Current();
    return {static_cast<float>(e.screenWidth()), static_cast<float>(e.screenHeight())};
}
}  // namespace

Rect ToScreen(const Frame& f) {
    // A negative scale swaps the corners, so both are mapped and then ordered. With origin 100,
    // scale -2, min -50 and size 100, a is 200 and b is 0, which gives x0 = 0 and width 200.
    Vec2 a = f.origin + Mul(f.scale, f.min);
    Vec2 b = f.origin + Mul(f.scale, f.min + f.size);
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}

Frame CanvasFrame(const Canvas& canvas) {
    Frame f;
    if (canvas.renderMode == RenderMode::ScreenSpace) {
        // The area once: it is the scale factor's and the size's too.
        const Rect area = canvas.screenArea();
        const float s = ScaleIn(canvas, area);
        f.origin = {area.x, area.y};
        f.scale = {s, s};
        f.size = {area.width / s, area.height / s};  // min stays at the area's bottom-left
        return f;
    }
    // In world space the origin stays 0 and the scale 1, so frames below come out in plane units.
    // The canvas's own transform is left out here and applied by PlaneToWorld.
    f.size = canvas.size();
    const auto* rt = canvas.object().GetComponent<RectTransform>();
    Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
    f.min = Vec2{} - Mul(f.size, pivot);
    return f;
}

Frame ChildFrame(const Frame& parent, const Object& child) {
    const auto* rt = child.GetComponent<RectTransform>();
    // The whole frame is passed on, so this child's local position and scale have no effect on
    // layout.
    if (!rt) return parent;
    Vec2 aMin = parent.min + Mul(parent.size, rt->anchorMin);
    Vec2 aMax = parent.min + Mul(parent.size, rt->anchorMax);
    Vec2 span = aMax - aMin;
    Vec3 lp = child.transform().localPosition();
    Vec3 ls = child.transform().localScale();
    // Example on one axis: parent origin 500, scale 2, min -200, size 400, with anchors 0 and 1,
    // pivot 0.5, sizeDelta -40 and no offsets. The span is 400, the pivot lands at 0, the size is
    // 360 and min is -180. On screen that is 500 plus or minus 360, so 140 to 860.
    Vec2 pivotAt = aMin + Mul(span, rt->pivot) + rt->anchoredPosition + Vec2{lp.x, lp.y};
    Frame f;
    f.origin = parent.origin + Mul(parent.scale, pivotAt);
    // Local scale goes into the frame's scale, not its size, so descendants inherit it while size
    // stays in unscaled units.
    f.scale = Mul(parent.scale, {ls.x, ls.y});
    f.size = span + rt->sizeDelta;
    f.min = Vec2{} - Mul(f.size, rt->pivot);
    return f;
}

bool FrameOf(const Object& object, Frame& out, Canvas** root) {
    Frame parent;
    const Transform* p = object.transform().parent();
    // The parent is tried before the object's own Canvas, so the outermost canvas becomes the root
    // and a nested one is laid out like any other child. When no canvas is found, `out` and `root`
    // are left untouched.
    if (p && FrameOf(p->object(), parent, root)) {
        out = ChildFrame(parent, object);
        return true;
    }
    if (Canvas* c = object.GetComponent<Canvas>()) {
        out = CanvasFrame(*c);
        if (root) *root = c;
        return true;
    }
    return false;
}

Inherited Descend(const Inherited& parent, const Object& child) {
    Inherited r = parent;
    if (const auto* g = child.GetComponent<CanvasGroup>(); g && g->enabled()) {
        // Example: a parent alpha of 0.5 and a group alpha of 0.4 combine to 0.2, while an
        // ignoring group yields 0.4. Only the three group values start afresh; the view flags
        // below still carry over.
        if (g->ignoreParentGroups) {
            r.alpha = g->alpha;
            r.interactable = g->interactable;
            r.blocksRaycasts = g->blocksRaycasts;
        } else {
            r.alpha *= g->alpha;
            r.interactable = r.interactable && g->interactable;
            r.blocksRaycasts = r.blocksRaycasts && g->blocksRaycasts;
        }
    }
    if (const auto* v = child.GetComponent<View>(); v && v->enabled()) {
        // The nearest view replaces the one above, but the flags only accumulate: a visible view
        // inside a hidden one still counts as hidden.
        r.view = v;
        r.viewHidden = r.viewHidden || v->IsHidden();
        r.viewHiding = r.viewHiding || v->IsHiding();
    }
    return r;
}

Inherited InheritedAt(const Object& object) {
    const Transform* p = object.transform().parent();
    // Recurses to the top first, so groups combine from the root down and the object's own group
    // and view are included.
    return Descend(p ? InheritedAt(p->object()) : Inherited{}, object);
}

void RootCanvases(const Scene& scene, RenderMode mode, std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : Canvases()) {
        // Nested canvases are left out because the walk of their root already reaches them;
        // listing them would visit their elements twice.
        if (&c->scene() != &scene || c->renderMode != mode || !c->isActiveAndEnabled() ||
            c->object().IsDestroyPending() || !c->isRootCanvas())
            continue;
        out.push_back(c);
    }
    // Creation order breaks ties, so equal sort orders stack as they were made. Sorted in
    // place, stably: the library's stable sort borrows from the heap, and canvases are few.
    if (mode == RenderMode::ScreenSpace)
        for (size_t i = 1; i < out.size(); ++i)
            for (size_t j = i; j > 0 && out[j]->sortOrder < out[j - 1]->sortOrder; --j)
                std::swap(out[j], out[j - 1]);
}

}  // namespace detail

Canvas::~Canvas() {
    // Repeats what OnDestroy does. Erasing a pointer that is no longer listed does nothing, and
    // this way no entry outlives its canvas.
    detail::Unregister(detail::Canvases(), this);
}

void Canvas::Awake() {
    detail::Canvases().push_back(this);
    EventSystem::Ensure(scene());
}

void Canvas::OnDestroy() {
    detail::Unregister(detail::Canvases(), this);
}

Rect Canvas::screenArea() const {
    if (fitSafeArea) return SafeArea();
    const Vec2 screen = detail::ScreenSize();
    return {0, 0, screen.x, screen.y};
}

float Canvas::scaleFactor() const {
    if (renderMode == RenderMode::WorldSpace) return 1;
    return detail::ScaleIn(*this, screenArea());
}

Vec2 Canvas::size() const {
    if (renderMode == RenderMode::WorldSpace) {
        const auto* rt = object().GetComponent<RectTransform>();
        return rt ? rt->sizeDelta : referenceResolution;
    }
    float s = scaleFactor();
    const Rect area = screenArea();
    return {area.width / s, area.height / s};
}

bool Canvas::isRootCanvas() const {
    // Whether the canvas above is enabled is not asked, and FrameOf does not ask either, so both
    // agree on what is nested.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->object().GetComponent<Canvas>()) return false;
    return true;
}

Vec3 Canvas::PlaneToWorld(Vec2 planePoint) const {
    return transform().TransformPoint({planePoint.x, planePoint.y, 0});
}

void RectTransform::StretchToParent(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {};
    sizeDelta = {-2 * inset, -2 * inset};
}

Rect RectTransform::rect() const {
    detail::Frame f;
    if (!detail::FrameOf(object(), f, nullptr)) {
        // Outside a canvas only the own size is known.
        f.size = sizeDelta;
        f.min = Vec2{} - detail::Mul(sizeDelta, pivot);
    }
    return {f.min.x, f.min.y, f.size.x, f.size.y};
}

Rect RectTransform::ScreenRect() const {
    return ScreenRectOf(object());
}

Canvas* RectTransform::canvas() const {
    return CanvasOf(object());
}

Rect SafeArea() {
    const Vec2 screen = detail::ScreenSize();
    if (!Engine::HasCurrent()) return {0, 0, screen.x, screen.y};
    const ScreenInsets& in = Engine::Current().safeAreaInsets();
    // Insets that meet or cross leave a line in the middle rather than a negative rect.
    auto span = [](float length, int lo, int hi, float& start, float& size) {
        // Each inset is first limited to the screen length. If they still overlap, the line falls
        // in proportion: length 900 with insets 800 and 400 gives start 600 and size 0. The
        // divisor cannot be zero there, since the sum exceeds a length that is at least 0.
        const float a = std::clamp(static_cast<float>(lo), 0.0f, length);
        const float b = std::clamp(static_cast<float>(hi), 0.0f, length);
        if (a + b > length) {
            start = length * a / (a + b);
            size = 0;
            return;
        }
        start = a;
        size = length - a - b;
    };
    Rect r;
    span(screen.x, in.left, in.right, r.x, r.width);
    // The bottom inset is the low end because y grows upward from the bottom-left.
    span(screen.y, in.bottom, in.top, r.y, r.height);
    return r;
}

Rect ScreenRectOf(const Object& object) {
    detail::Frame f;
    if (!detail::FrameOf(object, f, nullptr)) return {};
    return detail::ToScreen(f);
}

Canvas* CanvasOf(const Object& object) {
    detail::Frame f;
    Canvas* root = nullptr;
    return detail::FrameOf(object, f, &root) ? root : nullptr;
}

float GroupAlphaOf(const Object& object) {
    return detail::InheritedAt(object).alpha;
}

}  // namespace engine::ui
