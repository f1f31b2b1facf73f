// Interface: rect layout over screen sizes, ray casts, button presses from touches, views,
// sliders and texts, and the widget list scripts and bots read.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui.h"

namespace {

using engine::Engine;
using engine::InputState;
using engine::Object;
using engine::Scene;
using engine::Vec2;
using engine::Vec3;
namespace ui = engine::ui;

// Touch tests advance the engine by this step. The view tests use kStep instead, because their
// expected percentages depend on how much time each frame covers.
constexpr float kDt = 1.0f / 60;

// Layout values that MakeRect copies onto a RectTransform. The tests fill it by position in
// braces, so the field order is part of its contract: anchorMin, anchorMax, pivot, position, size.
struct Place {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    // Offset in canvas units from the anchor point to the rect's pivot. With a pivot at the top
    // centre, {0, -100} leaves a gap of 100 units above the rect.
    Vec2 position;
    // Added to the span between the anchors. When both anchors are the same point this is the size
    // itself; when they are apart it grows or shrinks the stretched rect.
    Vec2 size{100, 100};
};

Place Centered(Vec2 size, Vec2 position = {}) {
    return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size};
}
// The size is relative to the parent when the anchors span it, so an inset on both sides needs
// twice the inset taken off. An inset of 20 gives -40: a 1080x1920 parent holds a 1040x1880 rect
// starting at 20,20.
Place Stretched(float inset = 0) {
    return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-2 * inset, -2 * inset}};
}

// Renders a rect as "x,y WxH" so that a table row can hold the expected layout as one string and a
// failure prints both rects readably.
std::string Str(const ui::Rect& r) {
    // std::to_string writes six decimals, so 340 arrives as "340.000000", loses its zeros to
    // "340." and then the point. The point stops the trimming before the zeros of a number such as
    // 100, and float noise below the sixth decimal disappears.
    auto n = [](float v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    };
    return n(r.x) + "," + n(r.y) + " " + n(r.width) + "x" + n(r.height);
}

// An engine with one empty scene and helpers that build interface objects by name.
class UiWorld {
  public:
    // The scene has to be loaded here because derived worlds create their objects in their own
    // constructors, which run right after this one.
    UiWorld() {
        eng.RegisterScene("t", [](Scene&) {});
        eng.LoadScene("t");
    }
    Scene& scene() { return eng.scene(); }

    // Without a parent the canvas becomes a root object. With one it hangs under that object's
    // transform, which the world-space label test relies on.
    ui::Canvas* MakeCanvas(const std::string& name, int sortOrder = 0, Object* parent = nullptr) {
        Object& o = scene().CreateObject(name, parent ? &parent->transform() : nullptr);
        auto* c = o.AddComponent<ui::Canvas>();
        c->sortOrder = sortOrder;
        objects[name] = &o;
        return c;
    }
    // The parent must have been built already under that name: at() throws for an unknown one.
    // Siblings stack in the order of these calls, so reordering them changes what hits and draw
    // lists return.
    Object& MakeRect(const std::string& name, const std::string& parent, Place p) {
        Object& o = scene().CreateObject(name, &objects.at(parent)->transform());
        auto* rt = o.AddComponent<ui::RectTransform>();
        rt->anchorMin = p.anchorMin;
        rt->anchorMax = p.anchorMax;
        rt->pivot = p.pivot;
        rt->anchoredPosition = p.position;
        rt->sizeDelta = p.size;
        // A repeated name replaces the earlier entry, while the earlier object stays in the scene
        // and can no longer be reached by name. WidgetListWorld does this with "play".
        objects[name] = &o;
        return o;
    }
    ui::Image* MakeImage(const std::string& name, const std::string& parent, Place p) {
        return MakeRect(name, parent, p).AddComponent<ui::Image>();
    }
    // The image is what a touch can hit. Ray casts find objects through their graphics, so a
    // button without one would get no touches in these tests.
    ui::Button* MakeButton(const std::string& name, const std::string& parent, Place p) {
        Object& o = MakeRect(name, parent, p);
        o.AddComponent<ui::Image>();
        return o.AddComponent<ui::Button>();
    }
    // Uses at() so that a mistyped name throws, where the map's own operator[] would insert a null
    // pointer and hand it on.
    Object& operator[](const std::string& name) { return *objects.at(name); }
    template <class T>
    T* Get(const std::string& name) {
        return objects.at(name)->GetComponent<T>();
    }
    ui::Rect RectOf(const std::string& name) { return ui::ScreenRectOf(*objects.at(name)); }

    // Joins the names of the hit objects with spaces in the order the ray cast gives them, topmost
    // first. An empty string means that nothing was hit.
    std::string Hits(Vec2 point) {
        std::vector<Object*> hits;
        ui::RaycastAll(scene(), point, hits);
        std::string s;
        for (Object* o : hits) s += (s.empty() ? "" : " ") + o->name;
        return s;
    }

    Engine eng;
    // Plain pointers to objects created in the scene. Destroying an object leaves its entry
    // behind, so a test must not look it up afterwards.
    std::map<std::string, Object*> objects;
};

// googletest constructs a new fixture for each test, so each one starts with its own engine, empty
// scene and name map.
class UiTest : public ::testing::Test, public UiWorld {};

// ---------------------------------------------------------------------------------------------
// Layout

// Anchored to the top centre, a stretched panel with insets, a child pinned to the panel's
// bottom-right corner and a bottom-left block, on the reference screen, half of it, a taller
// phone (width matches, height grows) and a squat screen (height matches, width grows).
TEST_F(UiTest, RectsFollowTheirAnchorsOnEveryScreenSize) {
    MakeCanvas("canvas");
    // Pivot and anchor are both the top centre, so on a 1920-high screen the upper edge lies at
    // 1820 and the lower one at 1620. Horizontally it starts at 540 - 200 = 340.
    MakeRect("top", "canvas", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -100}, {400, 200}});
    MakeRect("panel", "canvas", Stretched(20));
    // Anchored to the panel and not to the screen: the panel's right edge is at 1060, less the
    // offset of 10 and the width of 100 gives x = 950, and y is 20 + 10 = 30.
    MakeRect("corner", "panel", {{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 50}});
    MakeRect("bottomLeft", "canvas", {{0, 0}, {0, 0}, {0, 0}, {}, {200, 100}});

    struct Row {
        int w, h;
        float scale;
        const char* top;
        const char* panel;
        const char* corner;
        const char* bottomLeft;
    };
    // The scale is the smaller of width / 1080 and height / 1920. On 1620x1920 that is min(1.5, 1)
    // = 1, so the canvas becomes 1620 units wide and the centred block moves to 810 - 200 = 610.
    const Row rows[] = {
        {1080, 1920, 1, "340,1620 400x200", "20,20 1040x1880", "950,30 100x50", "0,0 200x100"},
        {540, 960, 0.5f, "170,810 200x100", "10,10 520x940", "475,15 50x25", "0,0 100x50"},
        {1080, 2400, 1, "340,2100 400x200", "20,20 1040x2360", "950,30 100x50", "0,0 200x100"},
        {1620, 1920, 1, "610,1620 400x200", "20,20 1580x1880", "1490,30 100x50", "0,0 200x100"},
    };
    // The objects are built once and no frame runs between the rows, so the rects have to follow a
    // new screen size as soon as they are asked for.
    for (const Row& r : rows) {
        eng.SetScreenSize(r.w, r.h);
        SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h));
        EXPECT_FLOAT_EQ(Get<ui::Canvas>("canvas")->scaleFactor(), r.scale);
        EXPECT_EQ(Str(RectOf("top")), r.top);
        EXPECT_EQ(Str(RectOf("panel")), r.panel);
        EXPECT_EQ(Str(RectOf("corner")), r.corner);
        EXPECT_EQ(Str(RectOf("bottomLeft")), r.bottomLeft);
    }
}

// A phone's notch and home bar: screen-space canvases lay out inside the engine's safe area, so
// a bar pinned to the top sits under the notch and a panel pinned to the bottom above the home
// bar, and the scale fits the reference into what is left. A canvas told to use the whole
// screen (a backdrop) still does; so does every canvas with no insets.
TEST_F(UiTest, CanvasesLayTheirRootOutInsideTheSafeArea) {
    MakeCanvas("canvas");
    // Spans the safe width, because its anchors reach from side to side with no size added, and
    // hangs 200 units down from the top edge.
    MakeRect("hud", "canvas", {{0, 1}, {1, 1}, {0.5f, 1}, {}, {0, 200}});
    MakeRect("panel", "canvas", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {1080, 400}});
    // The one object here with a graphic. The hit checks at the end can therefore return this
    // button or nothing.
    MakeButton("go", "panel", Centered({300, 100}));
    ui::Canvas* backdrop = MakeCanvas("backdrop", -1);
    backdrop->fitSafeArea = false;
    MakeRect("shade", "backdrop", Stretched());

    // The four inset numbers are top, bottom, left and right. The safe string is checked twice,
    // against the safe area itself and against the rect of the canvas.
    struct Row {
        int w, h;
        engine::ScreenInsets insets;
        const char* safe;
        float scale;
        const char* hud;
        const char* panel;
    };
    // In the landscape row the safe area is 2400 - 264 = 2136 by 1080 - 42 = 1038, and height is
    // the tighter side: 1038 / 1920 = 0.540625. The bar is then 200 * 0.540625 = 108.125 high and
    // starts at 42 + 1038 - 108.125 = 971.875. In the last row the insets overlap, and the area
    // collapses to zero height at 960, midway between 1500 and 1920 - 1500 = 420, while the scale
    // stays at 1.
    const Row rows[] = {
        // No insets: the whole screen, as before.
        {1080, 1920, {}, "0,0 1080x1920", 1, "0,1720 1080x200", "0,0 1080x400"},
        // A 9:20 phone with a notch of 96 px and a home bar of 63 px: width still matches.
        {1080, 2400, {96, 63, 0, 0}, "0,63 1080x2241", 1, "0,2104 1080x200", "0,63 1080x400"},
        // So tall an inset that the height no longer fits: the scale follows the safe height.
        {1080, 1920, {192, 0, 0, 0}, "0,0 1080x1728", 0.9f, "0,1548 1080x180", "54,0 972x360"},
        // Landscape-held phone: the notch at the side.
        {2400,
         1080,
         {0, 42, 132, 132},
         "132,42 2136x1038",
         0.540625f,
         "132,971.875 2136x108.125",
         "908.0625,42 583.875x216.25"},
        // Insets that meet: nothing left, no negative rect.
        {1080, 1920, {1500, 1500, 0, 0}, "0,960 1080x0", 1, "0,760 1080x200", "0,960 1080x400"},
    };
    // Screen size and insets are both set for each row, so that no result depends on the insets of
    // the row before.
    for (const Row& r : rows) {
        eng.SetScreenSize(r.w, r.h);
        eng.SetSafeAreaInsets(r.insets);
        // Three rows share the size 1080x1920, so the top inset is needed to tell them apart in a
        // failure message.
        SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h) + " top " +
                     std::to_string(r.insets.top));
        const ui::Rect safe = ui::SafeArea();
        EXPECT_EQ(Str(safe), r.safe);
        EXPECT_FLOAT_EQ(Get<ui::Canvas>("canvas")->scaleFactor(), r.scale);
        EXPECT_EQ(Str(RectOf("canvas")), r.safe);
        EXPECT_EQ(Str(RectOf("hud")), r.hud);
        EXPECT_EQ(Str(RectOf("panel")), r.panel);
        // The backdrop opted out of the safe area, so its stretched child covers the full screen
        // from 0,0 whatever the insets are.
        EXPECT_EQ(Str(RectOf("shade")), "0,0 " + std::to_string(r.w) + "x" + std::to_string(r.h));
        // Top- and bottom-anchored rects stay inside the insets.
        if (safe.height > 0) {
            // The small slack absorbs float rounding from the scaled positions and sizes.
            EXPECT_LE(RectOf("hud").yMax(), safe.yMax() + 1e-3f);
            EXPECT_GE(RectOf("panel").y, safe.y - 1e-3f);
        }
    }

    // A touch lands on the button where it is drawn, moved up by the home bar.
    eng.SetScreenSize(1080, 2400);
    eng.SetSafeAreaInsets({96, 63, 0, 0});
    // The panel spans y 63 to 463, so its centre is at 263 and the button of height 100 starts at
    // 213.
    EXPECT_EQ(Str(RectOf("go")), "390,213 300x100");
    EXPECT_EQ(Hits({540, 263}), "go");
    // With no insets the button would span y 150 to 250 and this point would hit it. The miss
    // shows that hits use the moved rect too.
    EXPECT_EQ(Hits({540, 205}), "") << "below the moved button";
}

TEST_F(UiTest, ScaleModesPickTheScreenSideTheyMatch) {
    ui::Canvas* c = MakeCanvas("canvas");
    struct Row {
        ui::ScaleMode mode;
        int w, h;
        float scale;
    };
    // On 1620x1920 Expand takes the smaller ratio, 1, while MatchWidth takes 1620 / 1080 = 1.5. On
    // 1080x2400 MatchHeight takes 2400 / 1920 = 1.25 where Expand gives 1. ConstantPixelSize
    // ignores the screen.
    const Row rows[] = {
        {ui::ScaleMode::Expand, 1080, 2400, 1},
        {ui::ScaleMode::Expand, 1620, 1920, 1},
        {ui::ScaleMode::Expand, 2160, 3840, 2},
        {ui::ScaleMode::MatchWidth, 1620, 1920, 1.5f},
        {ui::ScaleMode::MatchHeight, 1080, 2400, 1.25f},
        {ui::ScaleMode::ConstantPixelSize, 540, 960, 1},
    };
    for (const Row& r : rows) {
        // The mode is changed on a live canvas, and the next call to scaleFactor() has to reflect
        // it without a frame in between.
        c->scaleMode = r.mode;
        eng.SetScreenSize(r.w, r.h);
        EXPECT_FLOAT_EQ(c->scaleFactor(), r.scale)
            << static_cast<int>(r.mode) << " " << r.w << "x" << r.h;
        // The canvas rect is in screen pixels, so it covers the whole screen in each mode. The
        // scale changes how many units fit into it, not its extent.
        EXPECT_EQ(Str(RectOf("canvas")), "0,0 " + std::to_string(r.w) + "x" + std::to_string(r.h));
    }
}

// Transform tweens drive widgets: local position adds to the pivot point, local scale scales
// the rect and everything under it about the pivot.
TEST_F(UiTest, LocalPositionAndScaleMoveARectAboutItsPivot) {
    MakeCanvas("canvas");
    Object& box = MakeRect("box", "canvas", Centered({200, 200}));
    MakeRect("fill", "box", Stretched());
    MakeRect("pin", "box", {{1, 1}, {1, 1}, {1, 1}, {}, {40, 40}});
    EXPECT_EQ(Str(RectOf("box")), "440,860 200x200");

    // The pivot is the centre at 540,960, so halving the box leaves it at 490 to 590 and 910 to
    // 1010. The pin keeps to the scaled top-right corner and is halved itself: 590 - 20 = 570 and
    // 1010 - 20 = 990.
    box.transform().SetLocalScale({0.5f, 0.5f, 1});
    EXPECT_EQ(Str(RectOf("box")), "490,910 100x100");
    EXPECT_EQ(Str(RectOf("fill")), "490,910 100x100");
    EXPECT_EQ(Str(RectOf("pin")), "570,990 20x20");

    // The offset is not shrunk by the box's own scale: the rect moves by the full 10 and -20, from
    // 490,910 to 500,890.
    box.transform().SetLocalPosition({10, -20, 0});
    EXPECT_EQ(Str(RectOf("box")), "500,890 100x100");

    // Popup tweens can pass through zero scale. The children must then collapse to zero width and
    // not yield an invalid number.
    box.transform().SetLocalScale({0, 0, 1});
    EXPECT_EQ(RectOf("pin").width, 0);
}

TEST_F(UiTest, ObjectsOutsideACanvasHaveNoScreenRect) {
    Object& loose = scene().CreateObject("loose");
    // The rect has no canvas above it, so there is no screen to place it on, but its own rect is
    // still defined around the pivot: half of 50x20 on each side gives -25,-10.
    loose.AddComponent<ui::RectTransform>()->sizeDelta = {50, 20};
    EXPECT_EQ(ui::ScreenRectOf(loose), ui::Rect{});
    EXPECT_EQ(ui::CanvasOf(loose), nullptr);
    EXPECT_EQ(Str(loose.GetComponent<ui::RectTransform>()->rect()), "-25,-10 50x20");
}

// A label over a game object: its canvas plane rides on the object's transform, and a
// world canvas takes no touches.
TEST_F(UiTest, WorldSpaceLabelFollowsItsObject) {
    Object& battery = scene().CreateObject("battery");
    battery.transform().SetPosition({2, 0, 10});
    ui::Canvas* canvas = MakeCanvas("label", 0, &battery);
    canvas->renderMode = ui::RenderMode::WorldSpace;
    // A world canvas has no screen to take its size from, so its own RectTransform supplies the
    // 200x50 plane that the stretched text fills.
    canvas->object().AddComponent<ui::RectTransform>()->sizeDelta = {200, 50};
    canvas->transform().SetLocalPosition({0, 1, 0});
    // One canvas unit becomes 0.01 world units, which makes the 200-unit label 2 world units wide.
    canvas->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    auto* text = MakeRect("text", "label", Stretched()).AddComponent<ui::Text>();
    text->text = "LV.3";

    EXPECT_TRUE(text->IsWorldSpace());
    // For a world canvas this rect is in units of the canvas plane, centred on its pivot, and not
    // in screen pixels.
    EXPECT_EQ(Str(text->ScreenRect()), "-100,-25 200x50");
    // 100 units to the right at a scale of 0.01 is one world unit, added to the object's x of 2.
    // The y of 1 comes from the canvas's local offset and the z of 10 from the battery.
    Vec3 right = canvas->PlaneToWorld({100, 0});
    EXPECT_FLOAT_EQ(right.x, 3);
    EXPECT_FLOAT_EQ(right.y, 1);
    EXPECT_FLOAT_EQ(right.z, 10);

    battery.transform().SetPosition({0, 0, 20});
    EXPECT_FLOAT_EQ(canvas->PlaneToWorld({}).z, 20);
    // The text is a grandchild of the battery, below the canvas object, so the search has to go
    // deeper than direct children.
    EXPECT_EQ(battery.GetComponentInChildren<ui::Text>(), text);
    // The plane rect contains 0,0, so a ray cast that mistook plane units for pixels would report
    // the text here. The next check tries the middle of the screen.
    EXPECT_EQ(Hits({0, 0}), "");
    EXPECT_EQ(Hits({540, 960}), "");
}

// ---------------------------------------------------------------------------------------------
// Ray cast

class RaycastWorld : public UiWorld {
  public:
    // Builds overlapping squares around the screen centre. Children lie over their parents and
    // later siblings over earlier ones, which gives the order inner, second, first, panel within
    // the base canvas.
    RaycastWorld() {
        // Made first, drawn last: the higher sort order is on top.
        MakeCanvas("overlay", 5);
        MakeImage("badge", "overlay", Centered({100, 100}));
        MakeCanvas("base", 0);
        MakeImage("panel", "base", Stretched());
        MakeImage("first", "panel", Centered({400, 400}));
        MakeImage("second", "panel", Centered({300, 300}));
        MakeRect("inner", "second", Centered({100, 100})).AddComponent<ui::Text>();
        // Last sibling and larger than the others, so it would come before inner in the results if
        // the flag were ignored.
        MakeImage("decor", "panel", Centered({500, 500}))->raycastTarget = false;
    }
};

TEST(RaycastTest, ListsEveryTargetUnderThePointTopmostFirst) {
    struct Row {
        const char* label;
        // Alters the standard world before the ray cast. Null leaves it as built.
        std::function<void(RaycastWorld&)> change;
        Vec2 point;
        const char* hits;
    };
    const Vec2 mid{540, 960};
    // The edge row uses the lower-left corner of first: 540 - 200 = 340 and 960 - 200 = 760. That
    // point is outside second, which starts at 390,810. With equal sort orders the overlay goes
    // underneath because it was created before the base canvas.
    const Row rows[] = {
        {"as built", nullptr, mid, "badge inner second first panel"},
        {"edge of a rect counts", nullptr, {340, 760}, "first panel"},
        {"away from the middle", nullptr, {10, 10}, "panel"},
        {"inactive object takes its children along",
         [](RaycastWorld& t) { t["second"].SetActive(false); }, mid, "badge first panel"},
        {"not a raycast target",
         [](RaycastWorld& t) { t.Get<ui::Image>("first")->raycastTarget = false; }, mid,
         "badge inner second panel"},
        {"disabled graphic", [](RaycastWorld& t) { t.Get<ui::Image>("badge")->SetEnabled(false); },
         mid, "inner second first panel"},
        {"a later graphic is the target",
         [](RaycastWorld& t) {
             // Image and text sit on the same object. One raycast target among them is enough, and
             // the object is listed once.
             t.Get<ui::Image>("first")->raycastTarget = false;
             t["first"].AddComponent<ui::Text>();
         },
         mid, "badge inner second first panel"},
        {"a later graphic stands in for a disabled one",
         [](RaycastWorld& t) {
             t.Get<ui::Image>("first")->SetEnabled(false);
             t["first"].AddComponent<ui::Text>();
         },
         mid, "badge inner second first panel"},
        {"no graphic of it is a target",
         [](RaycastWorld& t) {
             t.Get<ui::Image>("first")->raycastTarget = false;
             t["first"].AddComponent<ui::Text>()->raycastTarget = false;
         },
         mid, "badge inner second panel"},
        {"group that does not block",
         [](RaycastWorld& t) {
             // The group covers the whole subtree, so inner drops out together with second.
             t["second"].AddComponent<ui::CanvasGroup>()->blocksRaycasts = false;
         },
         mid, "badge first panel"},
        {"group ignoring the groups above",
         [](RaycastWorld& t) {
             t["panel"].AddComponent<ui::CanvasGroup>()->blocksRaycasts = false;
             // Cuts second and its child off from the panel's group, so they can be hit again. The
             // panel itself and first stay out.
             t["second"].AddComponent<ui::CanvasGroup>()->ignoreParentGroups = true;
         },
         mid, "badge inner second"},
        {"disabled canvas",
         [](RaycastWorld& t) { t.Get<ui::Canvas>("overlay")->SetEnabled(false); }, mid,
         "inner second first panel"},
        {"lower sort order goes under",
         [](RaycastWorld& t) { t.Get<ui::Canvas>("overlay")->sortOrder = -1; }, mid,
         "inner second first panel badge"},
        {"equal sort orders stack by creation",
         [](RaycastWorld& t) { t.Get<ui::Canvas>("overlay")->sortOrder = 0; }, mid,
         "inner second first panel badge"},
        {"view on its way out",
         [](RaycastWorld& t) { t["second"].AddComponent<ui::View>()->Hide(); }, mid,
         "badge first panel"},
        {"a group ignoring the groups above stays inside a leaving view",
         [](RaycastWorld& t) {
             // A leaving view is stronger than a group: the ignoreParentGroups set below cannot
             // bring second back, and just the badge on the other canvas remains.
             t["panel"].AddComponent<ui::View>()->Hide();
             t["second"].AddComponent<ui::CanvasGroup>()->ignoreParentGroups = true;
         },
         mid, "badge"},
    };
    for (const Row& r : rows) {
        // A new world for each row, because the changes are not undone.
        RaycastWorld t;
        if (r.change) r.change(t);
        EXPECT_EQ(t.Hits(r.point), r.hits) << r.label;
    }
}

TEST(RaycastTest, FollowsTheScreenSize) {
    RaycastWorld t;
    // The scale becomes 0.5, so the centre moves to 270,480 and the 400-unit square covers 200
    // pixels.
    t.eng.SetScreenSize(540, 960);
    EXPECT_EQ(t.Hits({270, 480}), "badge inner second first panel");
    // 180 canvas units above the middle: inside the 400-unit square only.
    EXPECT_EQ(t.Hits({270, 570}), "first panel");
}

TEST_F(UiTest, OneEventSystemServesEveryCanvasOfAScene) {
    MakeCanvas("a");
    ui::EventSystem* es = ui::EventSystem::Of(scene());
    ASSERT_NE(es, nullptr);
    // Counted after the first canvas, which has already brought the scene's event system. The
    // second canvas may then add its own object and nothing else.
    size_t before = scene().ObjectCount();
    MakeCanvas("b");
    EXPECT_EQ(scene().ObjectCount(), before + 1);
    EXPECT_EQ(ui::EventSystem::Of(scene()), es);
}

// ---------------------------------------------------------------------------------------------
// Buttons pressed by touches

class TapWorld : public UiWorld {
  public:
    // The label is a raycast target lying over the button, so a tap there hits the label first and
    // has to be passed up to the button on its parent.
    TapWorld() {
        MakeCanvas("canvas");
        MakeButton("spawn", "canvas", Centered({400, 200}));  // 340..740 x 860..1060
        MakeRect("label", "spawn", Stretched()).AddComponent<ui::Text>()->text = "$100";
        MakeButton("go", "canvas", Centered({200, 100}, {0, -700}));  // around (540, 260)
        MakeImage("blocker", "canvas", Stretched());
        // As the last sibling it would lie over both buttons and swallow their touches, so it
        // stays inactive until a row switches it on.
        objects["blocker"]->SetActive(false);
        Get<ui::Button>("spawn")->onClick.Subscribe(this, [this] { ++clicks["spawn"]; });
        Get<ui::Button>("go")->onClick.Subscribe(this, [this] { ++clicks["go"]; });
    }
    // Reading a missing key through the map's operator[] creates it as 0, so a button that got no
    // clicks still prints a count.
    std::string Clicks() {
        return "spawn=" + std::to_string(clicks["spawn"]) + " go=" + std::to_string(clicks["go"]);
    }
    std::map<std::string, int> clicks;
};

// One entry per frame: what the finger does before it.
struct Act {
    // Hold lets a frame pass without input, and Call runs a function on the world in the middle of
    // a gesture.
    enum Kind { Down, Move, Up, Cancel, Hold, Call } kind;
    // Read for Down and Move. Up and Cancel carry no position, so a finger ends where it was last
    // placed.
    Vec2 at{};
    int finger = 0;
    std::function<void(TapWorld&)> call = nullptr;
};

TEST(TapTest, ATouchThatBeginsAndEndsOverAnInteractableButtonClicksItOnce) {
    // The button spans 340..740 by 860..1060, so the points on, onEdge and onLabel are inside it.
    // off misses both buttons, and go is the centre of the second one.
    const Vec2 on{540, 960}, onEdge{700, 1000}, onLabel{400, 900}, off{100, 1500}, go{540, 260};
    struct Row {
        const char* label;
        std::function<void(TapWorld&)> setup;
        std::vector<Act> acts;
        const char* clicks;
    };
    // Serves both as a setup step and as an action while the finger is down, to show that the flag
    // still counts at release.
    auto notInteractable = [](TapWorld& t) { t.Get<ui::Button>("spawn")->interactable = false; };
    // A click needs the touch to begin and end over the same button. Leaving it in between does
    // not matter if the finger comes back, and each finger is followed on its own, so two fingers
    // can click two buttons.
    const Row rows[] = {
        {"tap", nullptr, {{Act::Down, on}, {Act::Up}}, "spawn=1 go=0"},
        {"tap on its label", nullptr, {{Act::Down, onLabel}, {Act::Up}}, "spawn=1 go=0"},
        {"held for a while",
         nullptr,
         {{Act::Down, on}, {Act::Hold}, {Act::Hold}, {Act::Hold}, {Act::Up}},
         "spawn=1 go=0"},
        {"moves inside then lifts",
         nullptr,
         {{Act::Down, on}, {Act::Move, onEdge}, {Act::Up}},
         "spawn=1 go=0"},
        {"leaves and comes back",
         nullptr,
         {{Act::Down, on}, {Act::Move, off}, {Act::Move, on}, {Act::Up}},
         "spawn=1 go=0"},
        {"two taps",
         nullptr,
         {{Act::Down, on}, {Act::Up}, {Act::Down, on}, {Act::Up}},
         "spawn=2 go=0"},
        {"not interactable", notInteractable, {{Act::Down, on}, {Act::Up}}, "spawn=0 go=0"},
        {"in a group that is not interactable",
         [](TapWorld& t) { t["spawn"].AddComponent<ui::CanvasGroup>()->interactable = false; },
         {{Act::Down, on}, {Act::Up}},
         "spawn=0 go=0"},
        {"disabled button",
         [](TapWorld& t) { t.Get<ui::Button>("spawn")->SetEnabled(false); },
         {{Act::Down, on}, {Act::Up}},
         "spawn=0 go=0"},
        {"turns non-interactable while held",
         nullptr,
         {{Act::Down, on}, {Act::Call, {}, 0, notInteractable}, {Act::Up}},
         "spawn=0 go=0"},
        {"starts on it, ends elsewhere",
         nullptr,
         {{Act::Down, on}, {Act::Move, off}, {Act::Up}},
         "spawn=0 go=0"},
        {"starts elsewhere, ends on it",
         nullptr,
         {{Act::Down, off}, {Act::Move, on}, {Act::Up}},
         "spawn=0 go=0"},
        {"starts on one button, ends on another",
         nullptr,
         {{Act::Down, on}, {Act::Move, go}, {Act::Up}},
         "spawn=0 go=0"},
        {"cancelled by the system", nullptr, {{Act::Down, on}, {Act::Cancel}}, "spawn=0 go=0"},
        {"a panel over it takes the touch",
         [](TapWorld& t) { t["blocker"].SetActive(true); },
         {{Act::Down, on}, {Act::Up}},
         "spawn=0 go=0"},
        {"second finger taps while the first holds elsewhere",
         nullptr,
         {{Act::Down, off, 0}, {Act::Down, on, 1}, {Act::Up, {}, 1}, {Act::Up, {}, 0}},
         "spawn=1 go=0"},
        {"two fingers on two buttons",
         nullptr,
         {{Act::Down, on, 0}, {Act::Down, go, 1}, {Act::Up, {}, 0}, {Act::Up, {}, 1}},
         "spawn=1 go=1"},
    };
    for (const Row& r : rows) {
        TapWorld t;
        if (r.setup) r.setup(t);
        InputState& in = t.eng.input();
        // Each act gets its own frame, so the interface sees the down and the up in separate
        // frames.
        for (const Act& a : r.acts) {
            switch (a.kind) {
                case Act::Down:
                    in.TouchDown(a.finger, a.at);
                    break;
                case Act::Move:
                    in.TouchMove(a.finger, a.at);
                    break;
                case Act::Up:
                    in.TouchUp(a.finger);
                    break;
                case Act::Cancel:
                    in.TouchCancel(a.finger);
                    break;
                case Act::Hold:
                    break;
                case Act::Call:
                    a.call(t);
                    break;
            }
            t.eng.Frame(kDt);
        }
        // One more frame without input, so that a click raised late or twice would show up in the
        // counts.
        t.eng.Frame(kDt);
        EXPECT_EQ(t.Clicks(), r.clicks) << r.label;
    }
}

TEST(TapTest, PressedWhileTheFingerThatWentDownOnItIsDown) {
    TapWorld t;
    ui::Button* spawn = t.Get<ui::Button>("spawn");
    t.eng.input().TouchDown(0, {540, 960});
    t.eng.Frame(kDt);
    EXPECT_TRUE(spawn->isPressed());
    // The finger leaves the button but still counts as pressing it: the state belongs to the
    // finger that went down there, not to where it is now. Releasing out here ends the press
    // without a click.
    t.eng.input().TouchMove(0, {100, 100});
    t.eng.Frame(kDt);
    EXPECT_TRUE(spawn->isPressed());
    t.eng.input().TouchUp(0);
    t.eng.Frame(kDt);
    EXPECT_FALSE(spawn->isPressed());
    EXPECT_EQ(t.Clicks(), "spawn=0 go=0");
}

TEST(TapTest, AButtonDestroyedWhileHeldIsNotClicked) {
    TapWorld t;
    t.eng.input().TouchDown(0, {540, 960});
    t.eng.Frame(kDt);
    // The touch that began on the button outlives it. The release that follows must neither click
    // nor reach the destroyed object, and the test reads just the counters from here on.
    t.scene().Destroy(t["spawn"]);
    t.eng.Frame(kDt);
    t.eng.input().TouchUp(0);
    t.eng.Frame(kDt);
    t.eng.Frame(kDt);
    EXPECT_EQ(t.Clicks(), "spawn=0 go=0");
}

// ---------------------------------------------------------------------------------------------
// Views

class ViewWorld : public UiWorld {
  public:
    static constexpr float kStep = 0.125f;  // a quarter of the half-second animations

    // Adds a full-canvas view whose events are written to the trace. Subscribing happens after the
    // component is added, so anything raised while it is being created would not be recorded.
    ui::View* MakeView(const std::string& name, ui::ViewDef def = Def()) {
        if (!objects.count("canvas")) MakeCanvas("canvas");
        Object& o = MakeRect(name, "canvas", Stretched());
        auto* v = o.AddComponent<ui::View>(def);
        // The name is captured by value because the parameter is a reference that may be gone when
        // the event fires. Progress moves in steps of 0.125 / 0.5 = 0.25, which floats hold
        // exactly, so the cast to a whole percentage loses nothing.
        v->OnVisibilityProgress.Subscribe(this, [this, v, name](float p) {
            Add(name + " " + std::to_string(static_cast<int>(p * 100)) + "% " +
                ui::VisibilityStateName(v->state()));
        });
        v->OnShown.Subscribe(this, [this, name] { Add(name + " shown"); });
        v->OnHidden.Subscribe(this, [this, name] { Add(name + " hidden"); });
        return v;
    }
    // Linear easing over half a second makes alpha equal to progress, so four frames of kStep run
    // a whole animation in quarters.
    static ui::ViewDef Def() {
        ui::ViewDef d;
        d.show.duration = d.hide.duration = 0.5f;
        d.show.ease = d.hide.ease = engine::Ease::Linear;
        return d;
    }
    void Add(const std::string& s) { trace += (trace.empty() ? "" : ", ") + s; }
    // Returns the recorded events and clears them, so each check covers what happened since the
    // last one.
    std::string Take() { return std::exchange(trace, {}); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng.Frame(kStep);
    }
    // MakeView adds no CanvasGroup itself, so this relies on the view having put one on its
    // object.
    float Alpha(const std::string& name) { return Get<ui::CanvasGroup>(name)->alpha; }
    std::string trace;
};

class ViewTest : public ::testing::Test, public ViewWorld {};

TEST_F(ViewTest, HideAndShowRunThroughTheirStatesWithProgress) {
    ui::View* v = MakeView("play");
    Frames(1);
    EXPECT_EQ(v->state(), ui::VisibilityState::Visible);
    EXPECT_EQ(v->progress(), 1);
    EXPECT_EQ(Take(), "");

    // The state changes within the call, but the first progress event waits for the next frame.
    v->Hide();
    EXPECT_EQ(v->state(), ui::VisibilityState::Hiding);
    Frames(2);
    EXPECT_EQ(Take(), "play 75% Hiding, play 50% Hiding");
    EXPECT_FLOAT_EQ(Alpha("play"), 0.5f);
    Frames(2);
    // The last step already reports the final state: Hidden is set before the 0% event, and the
    // hidden event follows it.
    EXPECT_EQ(Take(), "play 25% Hiding, play 0% Hidden, play hidden");
    EXPECT_FALSE((*this)["play"].activeSelf());

    // Show switches the object on at once with alpha 0, so it cannot appear at full strength
    // before the animation starts.
    v->Show();
    EXPECT_TRUE((*this)["play"].activeSelf());
    EXPECT_EQ(v->state(), ui::VisibilityState::Showing);
    EXPECT_FLOAT_EQ(Alpha("play"), 0);
    Frames(4);
    EXPECT_EQ(
        Take(),
        "play 25% Showing, play 50% Showing, play 75% Showing, play 100% Visible, play shown");
    EXPECT_FLOAT_EQ(Alpha("play"), 1);
    // Further frames on a settled view must not repeat any event.
    Frames(2);
    EXPECT_EQ(Take(), "");
}

TEST_F(ViewTest, InstantAndRepeatedCallsAndTurningBack) {
    ui::View* v = MakeView("play");
    Frames(1);
    v->Show();
    v->Show(true);
    EXPECT_EQ(Take(), "") << "already visible";

    // An instant hide needs no frame, yet it still raises the final progress event and then the
    // hidden event, so listeners see the same ending as after an animation.
    v->Hide(true);
    EXPECT_EQ(Take(), "play 0% Hidden, play hidden");
    v->Hide();
    v->Hide(true);
    EXPECT_EQ(Take(), "") << "already hidden";

    v->Show(true);
    EXPECT_EQ(Take(), "play 100% Visible, play shown");

    v->Hide();
    Frames(2);
    // The animation continues from the 50% it had reached, so two frames complete it. No hidden
    // event is raised, because the view did not get that far.
    v->Show();  // turns back from halfway
    Frames(2);
    EXPECT_EQ(Take(),
              "play 75% Hiding, play 50% Hiding, play 75% Showing, play 100% Visible, play shown");

    v->Hide();
    Frames(1);
    v->Hide(true);  // cuts the animation short
    EXPECT_EQ(Take(), "play 75% Hiding, play 0% Hidden, play hidden");
}

TEST_F(ViewTest, DisabledAnimationsAndInactiveViewsSnap) {
    ui::ViewDef noHide = Def();
    // Without a hide animation, a plain Hide() has to finish within the call, as if it had been
    // asked to be instant.
    noHide.hide.enabled = false;
    ui::View* v = MakeView("finish", noHide);
    Frames(1);
    v->Hide();
    EXPECT_EQ(Take(), "finish 0% Hidden, finish hidden");

    ui::View* w = MakeView("main");
    Frames(1);
    (*this)["main"].SetActive(false);  // switched off from outside while visible
    // The object is inactive although the view still counts as visible. Hide() finishes at once
    // here and does not wait for frames.
    w->Hide();
    EXPECT_EQ(Take(), "main 0% Hidden, main hidden");
}

TEST_F(ViewTest, StartsHiddenWhenAskedOrWhenItsObjectStartsInactive) {
    ui::ViewDef hidden = Def();
    hidden.startHidden = true;
    ui::View* a = MakeView("loading", hidden);
    // Checked without running a frame: the hidden state and the inactive object are settled while
    // the component is being added.
    EXPECT_EQ(a->state(), ui::VisibilityState::Hidden);
    EXPECT_FALSE((*this)["loading"].activeSelf());

    // Built by hand and not through MakeView, because the object has to be inactive before the
    // view is added to it.
    Object& o = MakeRect("settings", "canvas", Stretched());
    o.SetActive(false);
    auto* b = o.AddComponent<ui::View>(Def());
    EXPECT_EQ(b->state(), ui::VisibilityState::Hidden);
    // Just the loading view writes to this trace. It confirms that starting hidden is not reported
    // as being hidden.
    EXPECT_EQ(Take(), "");

    b->Show(true);
    EXPECT_TRUE(o.activeInHierarchy());
    EXPECT_EQ(b->state(), ui::VisibilityState::Visible);
}

TEST_F(ViewTest, VisibleViewsAreTheShownAndShowingOnesInCreationOrder) {
    ui::ViewDef hidden = Def();
    hidden.startHidden = true;
    ui::View* loading = MakeView("loading", hidden);
    ui::View* play = MakeView("play");
    ui::View* finish = MakeView("finish");
    ui::View* main = MakeView("main");
    Frames(1);
    // Shown last but created first, so it must head the list. The one that is still hiding and the
    // one already hidden are both left out.
    loading->Show();
    finish->Hide();
    main->Hide(true);
    std::vector<ui::View*> visible;
    ui::View::VisibleViews(scene(), visible);
    EXPECT_EQ(visible, (std::vector<ui::View*>{loading, play}));
}

TEST_F(ViewTest, AnimatesWhileTheGameIsPausedAndCanScale) {
    ui::ViewDef pop = Def();
    pop.show.alpha = 1;  // no fade: the group keeps its alpha
    pop.show.scale = 0.5f;
    pop.hide.alpha = 1;
    pop.hide.scale = 0.5f;
    ui::View* v = MakeView("popup", pop);
    Frames(1);
    // Hides first so that the next Show() runs its full course from the starting scale of 0.5.
    v->Hide(true);
    // Stops game time. The view must still advance by the frame's real step, or a pause menu could
    // not open.
    eng.time().timeScale = 0;
    v->Show();
    Frames(2);
    EXPECT_EQ(v->state(), ui::VisibilityState::Showing);
    EXPECT_FLOAT_EQ(v->transform().localScale().x, 0.75f);  // halfway from 0.5 to 1
    EXPECT_FLOAT_EQ(Alpha("popup"), 1);
}

TEST_F(ViewTest, ButtonsOfALeavingViewTakeNoTouches) {
    ui::View* v = MakeView("finish");
    auto* play = MakeButton("play", "finish", Centered({200, 200}));
    int clicks = 0;
    play->onClick.Subscribe(this, [&clicks] { ++clicks; });
    Frames(1);
    // The animation lasts four frames and the touch uses two of them, so the view is still on its
    // way out, not yet hidden, when the button is tapped.
    v->Hide();
    EXPECT_FALSE(play->IsInteractable());
    eng.input().TouchDown(0, {540, 960});
    Frames(1);
    eng.input().TouchUp(0);
    Frames(1);
    EXPECT_EQ(clicks, 0);
}

// ---------------------------------------------------------------------------------------------
// Widgets

TEST(SliderTest, ValueStaysInRangeAndReportsChanges) {
    Engine eng;
    eng.RegisterScene("t", [](Scene&) {});
    eng.LoadScene("t");
    Object& o = eng.scene().CreateObject("bar");
    auto* s = o.AddComponent<ui::Slider>();
    auto* fill = eng.scene().CreateObject("fill", &o.transform()).AddComponent<ui::RectTransform>();
    // The slider shows its value by moving this rect's right anchor to the normalized value.
    s->fillRect = fill;
    std::vector<float> changes;
    s->onValueChanged.Subscribe(&changes, [&changes](float v) { changes.push_back(v); });

    // The operations run in order on one slider, so each row starts from the value and range that
    // the row before left.
    struct Row {
        const char* label;
        std::function<void()> op;
        float value, normalized;
    };
    // With a maximum of 50, a value of 12 normalizes to 12 / 50 = 0.24. Shrinking the maximum to
    // 10 pulls the value down to 10. With whole numbers on, 3.6 becomes 4. When minimum and
    // maximum meet at 0, the normalized value is 0 and not the result of a division by zero.
    const Row rows[] = {
        {"inside", [&] { s->SetValue(0.25f); }, 0.25f, 0.25f},
        {"above the range", [&] { s->SetValue(7); }, 1, 1},
        {"below the range", [&] { s->SetValue(-3); }, 0, 0},
        {"range grows",
         [&] {
             s->SetMaxValue(50);
             s->SetValue(12);
         },
         12, 0.24f},
        {"range shrinks under it", [&] { s->SetMaxValue(10); }, 10, 1},
        {"normalized", [&] { s->SetNormalizedValue(0.5f); }, 5, 0.5f},
        {"whole numbers",
         [&] {
             s->wholeNumbers = true;
             s->SetValue(3.6f);
         },
         4, 0.4f},
        {"no range", [&] { s->SetMaxValue(0); }, 0, 0},
    };
    for (const Row& r : rows) {
        r.op();
        EXPECT_FLOAT_EQ(s->value(), r.value) << r.label;
        EXPECT_FLOAT_EQ(s->normalizedValue(), r.normalized) << r.label;
        EXPECT_FLOAT_EQ(fill->anchorMax.x, r.normalized) << r.label;
    }
    // One entry per actual change. Raising the maximum to 50 left the value at 0, so it adds
    // nothing and 12 is the next entry, while lowering it to 10 moved the value and is reported.
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 1, 0, 12, 10, 5, 4, 0}));

    s->SetValue(0);
    s->SetMaxValue(0);
    EXPECT_EQ(changes.size(), 8u) << "setting what it holds raises nothing";
}

TEST(WidgetTest, FillClampsAndTextKeepsItsMarkup) {
    ui::Image img;
    img.SetFillAmount(1.5f);
    EXPECT_EQ(img.fillAmount(), 1);
    img.SetFillAmount(-0.5f);
    EXPECT_EQ(img.fillAmount(), 0);

    ui::Text t;
    // The tags are dropped whatever their kind, and the text between them is joined without gaps.
    // With richText off the same characters count as plain text and stay.
    t.text = "<color='yellow'><b>LV.</b></color><size=60>7</size>";
    EXPECT_EQ(t.PlainText(), "LV.7");
    t.richText = false;
    EXPECT_EQ(t.PlainText(), t.text);
}

// ---------------------------------------------------------------------------------------------
// What scripts and bots read

class WidgetListWorld : public ViewWorld {
  public:
    // Builds a mix of widgets that should and should not be listed: faded has a transparent
    // colour, popped has zero scale and finish is a hidden view, so none of the three may appear.
    WidgetListWorld() {
        MakeCanvas("canvas");
        playView = MakeView("play");
        MakeButton("spawn", "play", Centered({400, 200}, {0, -600}));
        MakeRect("price", "spawn", Stretched()).AddComponent<ui::Text>()->text =
            "<color=#ffcc00>$</color>100";
        MakeRect("bar", "play", Centered({600, 40})).AddComponent<ui::Slider>()->SetValue(0.25f);
        auto* gun = MakeImage("gun", "play", Centered({100, 100}, {0, 300}));
        gun->type = ui::ImageType::Filled;
        gun->SetFillAmount(0.4f);
        // Stays visible but cannot be pressed, so it must be listed as off and not be left out.
        MakeButton("upgrade-power", "play", Centered({200, 200}, {300, -600}))->interactable =
            false;
        MakeRect("faded", "play", Centered({10, 10})).AddComponent<ui::Text>()->color.a = 0;
        MakeRect("popped", "play", Centered({10, 10})).AddComponent<ui::Text>();
        (*this)["popped"].transform().SetLocalScale({0, 0, 1});
        ui::ViewDef hidden = Def();
        hidden.startHidden = true;
        finishView = MakeView("finish", hidden);
        // Takes over the "play" entry in the name map from the view of that name.
        MakeButton("play", "finish", Centered({300, 150}));
    }
    // Kept as a pointer because looking up "play" by name returns the button in the finish view
    // once the constructor is done.
    ui::View* playView;
    ui::View* finishView;  // its button is named "play" too, as in the game
    // Writes one line per widget as kind, view/name, quoted text, on or off, and fill, leaving out
    // the parts that do not apply.
    std::string Lines() {
        std::vector<ui::WidgetInfo> list;
        ui::ListVisibleWidgets(scene(), list);
        std::string s;
        for (const auto& w : list) {
            s += std::string(ui::WidgetKindName(w.kind)) + " " + w.view + "/" + w.name;
            if (!w.text.empty()) s += " '" + w.text + "'";
            // The on or off mark is printed for buttons and sliders, the two kinds a player can
            // operate.
            if (w.kind == ui::WidgetKind::Button || w.kind == ui::WidgetKind::Slider)
                s += w.interactable ? " on" : " off";
            // The fill is optional. In this scene the slider and the filled image carry one, while
            // the plain images print none.
            if (w.fill) s += " fill=" + std::to_string(static_cast<int>(*w.fill * 100));
            s += "\n";
        }
        return s;
    }
};

class WidgetListTest : public ::testing::Test, public WidgetListWorld {};

TEST_F(WidgetListTest, ListsWhatAPlayerSeesInDrawOrder) {
    // An object with an image and a button gives two lines, the image first. The button's text
    // comes from its child label with the colour tags removed, and that label is then listed as a
    // text too.
    EXPECT_EQ(Lines(),
              "image play/spawn\n"
              "button play/spawn '$100' on\n"
              "text play/price '$100'\n"
              "slider play/bar on fill=25\n"
              "image play/gun fill=40\n"
              "image play/upgrade-power\n"
              "button play/upgrade-power off\n");
    // Counts spawn and upgrade-power: a button that is not interactable is still found, while the
    // one in the hidden view is not.
    EXPECT_EQ(ui::FindButtons(scene()).size(), 2u);
    EXPECT_EQ(ui::FindVisibleButton(scene(), "play"), nullptr);
    EXPECT_EQ(ui::FindVisibleButton(scene(), "spawn"), Get<ui::Button>("spawn"));

    // The view has just started to leave and is still drawn, but its widgets drop out of the list
    // at once.
    playView->Hide();
    finishView->Show(true);
    EXPECT_EQ(Lines(), "image finish/play\nbutton finish/play on\n");
}

// The way a script's "tap spawn" works: find the button, touch its centre.
TEST_F(WidgetListTest, TouchingAListedButtonsCentrePressesIt) {
    ui::Button* spawn = ui::FindVisibleButton(scene(), "spawn");
    ASSERT_NE(spawn, nullptr);
    int clicks = 0;
    spawn->onClick.Subscribe(this, [&clicks] { ++clicks; });
    eng.SetScreenSize(720, 1280);
    // Must be read after the screen size is set, since it is in screen pixels.
    Vec2 c = ui::ScreenCenterOf(spawn->object());
    EXPECT_FLOAT_EQ(c.x, 360);
    EXPECT_FLOAT_EQ(c.y, 240);  // 600 units below the middle at 2/3 px per unit
    eng.input().TouchDown(0, c);
    eng.Frame(kDt);
    eng.input().TouchUp(0);
    eng.Frame(kDt);
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetListTest, DrawListKeepsLeavingViewsAndGroupAlpha) {
    playView->Hide();
    Frames(2);  // halfway out: alpha 0.5
    std::vector<ui::DrawItem> items;
    // Unlike the widget list, the draw list has to keep a view that is fading out, or it would
    // vanish at the first frame of its animation.
    ui::CollectDrawList(scene(), items);
    ASSERT_FALSE(items.empty());
    // The view object has no graphic of its own, so the first thing drawn is the image of its
    // first child.
    EXPECT_EQ(items.front().graphic, Get<ui::Image>("spawn"));
    EXPECT_FLOAT_EQ(items.front().alpha, 0.5f);
    // Two objects are named play, but just the button in the finish view has a graphic, so this
    // name in the list would mean that a hidden view is drawn.
    for (const auto& item : items)
        EXPECT_NE(item.graphic->object().name, "play") << "finish is hidden";
}

}  // namespace
