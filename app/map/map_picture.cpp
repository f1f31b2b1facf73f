/*
 * Draws one level's column of the map as RGBA pixels, from a camera looking straight down.
 * DrawColumn first puts the game's own cameras and screen canvases aside, then adds a map camera
 * and a label canvas to the same scene. It works down the column in tiles: for each it moves the
 * camera, lays out the tags again, renders off screen and copies the rows into the picture.
 * Picture rows count downward while tile coordinates count upward, so places pass through toTile
 * before a tag is put down. The scene is changed for good.
 */
#include "app/map/map_picture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/gl/offscreen_target.h"
#include "engine/render/gl/renderer.h"
#include "engine/render/render_settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/level/gate_controller.h"

namespace levelmap {

namespace {

using engine::Object;
using engine::Vec2;
using engine::Vec3;

// Bounds the height of the off-screen target, so a long road does not need one as tall as the
// whole column.
constexpr int kTileHeight = 1024;     // pixels drawn at a time
constexpr float kCameraHeight = 400;  // world units above the road
constexpr float kTickMetres = 10;
constexpr float kLabelPixels = 15;
const engine::Color kPanel{0.1f, 0.11f, 0.14f, 0.92f};
const engine::Color kTagBack{0.05f, 0.05f, 0.08f, 0.72f};

// Tags and blocks of colour over a tile, placed in tile pixels. The blocks (the scale's strip,
// the title's band) lie under every tag, whatever order they are asked for in.
class Tags {
  public:
    explicit Tags(engine::Scene& scene) : scene_(scene) {
        Object& o = scene.CreateObject("MapLabels");
        auto* canvas = o.AddComponent<engine::ui::Canvas>();
        canvas->scaleMode = engine::ui::ScaleMode::ConstantPixelSize;
        canvas->fitSafeArea = false;
        canvas->sortOrder = 1000;
        // One root for each layer: a tag is never placed under Blocks, nor a block under Tags, and
        // the two do not share pooled objects.
        back_.root = &scene.CreateObject("Blocks", &o.transform());
        front_.root = &scene.CreateObject("Tags", &o.transform());
    }
    // Starts a new tile by hiding what the last one used and making it available again. Without
    // this call the old tile's tags would stay in view at the wrong places.
    void Begin() {
        for (Layer* l : {&back_, &front_}) {
            for (Object* o : l->used) o->SetActive(false);
            l->free.insert(l->free.end(), l->used.begin(), l->used.end());
            l->used.clear();
        }
    }
    // Its bottom-left corner at `at`.
    void Block(Vec2 at, Vec2 size, engine::Color color) {
        Object& o = Take(back_);
        Place(o, {at.x + size.x / 2, at.y + size.y / 2}, size);
        o.GetComponent<engine::ui::Image>()->color = color;
        // Take gives every box a text child; a block shows none.
        Text(o).SetActive(false);
    }
    // White words on a dark box, by its centre.
    void Tag(Vec2 centre, const std::string& text, float size = kLabelPixels,
             engine::Color back = kTagBack, engine::Color ink = engine::Color::White()) {
        // Wide enough for the display face's widest capitals, so no tag wraps.
        const float w = 0.68f * size * static_cast<float>(text.size()) + size * 0.8f;
        Object& o = Take(front_);
        // Four letters at size 15 give a box 0.68 * 15 * 4 + 12 = 52.8 wide and 20.25 high. The
        // length is in bytes, so text outside ASCII gets a wider box than its letters need.
        Place(o, centre, {w, size * 1.35f});
        o.GetComponent<engine::ui::Image>()->color = back;
        Object& t = Text(o);
        t.SetActive(true);
        auto* label = t.GetComponent<engine::ui::Text>();
        label->text = text;
        label->fontSize = size;
        label->color = ink;
    }

  private:
    // An object made for a layer is in exactly one of the two lists: `used` while shown in this
    // tile, `free` while hidden.
    struct Layer {
        Object* root = nullptr;
        std::vector<Object*> used, free;
    };
    // Reuses a hidden box or builds a new one, so the pool grows only to the busiest tile's need.
    // A reused box still has its old place, colour and words, so callers must set all that they
    // show.
    Object& Take(Layer& layer) {
        Object* o = nullptr;
        if (!layer.free.empty()) {
            o = layer.free.back();
            layer.free.pop_back();
        } else {
            o = &scene_.CreateObject("MapTag", &layer.root->transform());
            o->AddComponent<engine::ui::RectTransform>();
            o->AddComponent<engine::ui::Image>()->raycastTarget = false;
            Object& t = scene_.CreateObject("MapTagText", &o->transform());
            t.AddComponent<engine::ui::RectTransform>()->StretchToParent();
            auto* label = t.AddComponent<engine::ui::Text>();
            label->fontStyle = engine::ui::FontStyle::Bold;
            label->richText = false;
            label->raycastTarget = false;
        }
        o->SetActive(true);
        layer.used.push_back(o);
        return *o;
    }
    // Relies on Take giving each box its text as first child.
    static Object& Text(Object& tag) { return tag.transform().children().front()->object(); }
    static void Place(Object& o, Vec2 centre, Vec2 size) {
        auto* rt = o.GetComponent<engine::ui::RectTransform>();
        // Anchored at the parent's lower-left corner and pivoted on its middle, the box takes
        // `centre` directly as its position.
        rt->SetAnchors({0, 0}, {0, 0});
        rt->pivot = {0.5f, 0.5f};
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
    }

    engine::Scene& scene_;
    Layer back_, front_;
};

// What a designer reads beside each kind; empty: the model says it all.
std::string TagText(const Mark& m) {
    // Kinds that reach the end of the switch, such as gates and end blocks, show the mark's own
    // text, and so may come out empty.
    std::string text = m.text;
    switch (m.kind) {
        case MarkKind::Runner:
            return "RUNNER";
        case MarkKind::Board:
            return "BOARD";
        case MarkKind::Podium:
            return "PODIUM";
        case MarkKind::Collectible:
            return "COLLECT";
        case MarkKind::Obstacle:
            return "OBSTACLE";
        case MarkKind::MovingObstacle:
            return "MOVER";
        case MarkKind::Platform:
            return "PLATFORM";
        case MarkKind::BonusRoad:
            return "BONUS ROAD";
        case MarkKind::EndLine:
            return {};  // its blocks carry its number
        case MarkKind::BonusBlock:
            return "BONUS " + text;
        default:
            break;
    }
    // A moving gate reads "+5 DAMAGE (moves)"; moving obstacles have already returned as "MOVER".
    if (m.moving) text += " (moves)";
    return text;
}

// Where a tag goes from its thing: a gate's under the panel (the runner's side), so the panel
// itself stays in sight.
Vec2 TagOffset(const Mark& m, float scale) {
    // Offsets are metres times the scale, so a tag keeps its distance from the model at any zoom:
    // at 12 pixels per metre a gate's tag sits 32.4 pixels lower.
    switch (m.kind) {
        case MarkKind::Gate:
            return {0, 2.7f * scale};  // picture y grows toward the start
        case MarkKind::FinishGate:
            return {-3.2f * scale, 0};  // beside its left post, clear of the first line
        case MarkKind::BonusBlock:
            return {0, 1.9f * scale};
        case MarkKind::EndBlock:
            return {0, 1.2f * scale};
        case MarkKind::Runner:
        case MarkKind::Board:
            return {8 * scale, 0};
        default:
            return {};
    }
}

// Where a moving gate's middle sweeps, from side to side, just under its panel.
void SweepBar(Tags& tags, Vec2 panel, const ColumnFrame& frame) {
    const float s = frame.scale;
    // Pixel's x does not depend on z, so 0 will do. It serves as tile x too, because the frame
    // passed in has left 0.
    const float x0 = frame.Pixel({game::GateController::kSweepFrom, 0, 0}).x;
    const float x1 =
        frame.Pixel({game::GateController::kSweepFrom + game::GateController::kSweepWidth, 0, 0}).x;
    // `panel` is in tile pixels, where y grows upward, so minus leads toward the start. At 1.75 m
    // the bar's line runs between the panel's centre and that of its tag, 2.7 m down.
    const float y = panel.y - 1.75f * s;
    const engine::Color ink{1, 1, 1, 0.8f};
    tags.Block({x0, y - 1}, {x1 - x0, 3}, ink);
    for (float x : {x0, x1}) tags.Block({x - 1.5f, y - 4}, {3, 9}, ink);
}

void PrepareScene(engine::Engine& eng) {
    engine::Scene& scene = eng.scene();
    // The game's own views and cameras stand aside; the map brings its own.
    std::vector<Object*> hide;
    for (const auto& o : scene.objects()) {
        if (auto* cam = o->GetComponent<engine::Camera>()) cam->SetEnabled(false);
        if (auto* c = o->GetComponent<engine::ui::Canvas>();
            c && c->renderMode == engine::ui::RenderMode::ScreenSpace && c->isRootCanvas())
            hide.push_back(o.get());
    }
    // Switched off after the walk, so every canvas was asked whether it is a root while the others
    // were still on.
    for (Object* o : hide) o->SetActive(false);
    // From this high the fog would cover everything.
    engine::RenderSettings::Of(scene).fog = false;
}

}  // namespace

engine::Result<std::vector<uint8_t>> DrawColumn(LevelWorld& world, const ColumnFrame& frame,
                                                engine::gl::Renderer& renderer) {
    engine::Engine& eng = world.engine();
    engine::Scene& scene = eng.scene();
    // Must come before the map's camera and tags are made, or it would switch those off as well.
    PrepareScene(eng);
    Object& camObject = scene.CreateObject("MapCamera");
    auto* cam = camObject.AddComponent<engine::Camera>();
    cam->SetOrthographic(true);
    cam->nearClipPlane = 1;
    // From 400 up, the clip range of 1 to 800 takes in heights from 399 down to -400.
    cam->farClipPlane = kCameraHeight * 2;
    cam->referenceAspect = 0;
    camObject.tag = "MainCamera";
    // Looking down, the road's far end at the top and its right on the right, as in play.
    camObject.transform().SetRotation(engine::Quat::Euler({90, 0, 0}));
    Tags tags(scene);

    const int width = frame.width, height = frame.height;
    // A column shorter than a full tile is drawn in one tile of its own height.
    const int tile = std::min(kTileHeight, height);
    engine::gl::OffscreenTarget target;
    if (engine::Status made = target.Create(width, tile); !made) return made;
    std::vector<uint8_t> picture(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const LevelLayout& layout = world.layout();
    const float s = frame.scale;
    // The buffer holds this column alone, so its place in the strip is left out here; Paste adds
    // it later.
    ColumnFrame local = frame;
    local.left = local.top = 0;

    // No engine frame runs between tiles, so the movers stand still and the tiles meet without a
    // jump.
    for (int top = 0; top < height; top += tile) {
        eng.SetScreenSize(width, tile);
        // An orthographic size is half the view's height in world units: 1024 pixels at 12 per
        // metre give 42.67.
        cam->orthographicSize = static_cast<float>(tile) / 2 / s;
        const float centreRow = static_cast<float>(top) + static_cast<float>(tile) / 2;
        const float cx =
            frame.xMin + (static_cast<float>(width) / 2 - static_cast<float>(frame.gutter)) / s;
        // Undoes ColumnFrame::Pixel for the tile's middle row. With zMax 106, title 56 and scale
        // 12, the first 1024-pixel tile centres on 106 - (512 - 56) / 12 = 68.
        const float cz = frame.zMax - (centreRow - static_cast<float>(frame.title)) / s;
        camObject.transform().SetPosition({cx, kCameraHeight, cz});

        // Tile pixels, origin bottom-left as the interface lays out.
        auto toTile = [&](Vec2 picturePixel) {
            // With 1024-pixel tiles, picture row 1100 is 76 rows into the second one, so its y is
            // 1024 - 76 = 948.
            return Vec2{picturePixel.x,
                        static_cast<float>(tile) - (picturePixel.y - static_cast<float>(top))};
        };
        tags.Begin();
        for (const Mark& m : layout.marks) {
            const std::string text = TagText(m);
            if (text.empty()) continue;
            const Vec2 p = local.Pixel(m.at) + TagOffset(m, s);
            // The 40 pixels of margin let a tag on a tile's edge be drawn in both tiles, each
            // showing its part.
            if (p.y < static_cast<float>(top) - 40 || p.y > static_cast<float>(top + tile) + 40)
                continue;
            tags.Tag(toTile(p), text);
            if (m.kind == MarkKind::Gate && m.moving)
                SweepBar(tags, toTile(local.Pixel(m.at)), local);
        }
        // The distance scale: metres along the road from its start.
        const float g = static_cast<float>(frame.gutter);
        tags.Block({0, 0}, {g, static_cast<float>(tile)}, kPanel);
        // Rounds up to a whole step inside the frame: a frame starting 26 m before the road gets
        // its first tick at -20 m.
        const float firstTick = std::ceil((frame.zMin - frame.zeroZ) / kTickMetres) * kTickMetres;
        for (float m = firstTick; frame.zeroZ + m <= frame.zMax; m += kTickMetres) {
            const Vec2 p = toTile(local.Pixel({frame.xMin, 0, frame.zeroZ + m}));
            if (p.y < -20 || p.y > static_cast<float>(tile) + 20) continue;
            // Every 50 m is a major tick. The absolute value makes -50 count like 50, and the half
            // metre allows for float error.
            const bool major = std::fmod(std::fabs(m), 50.0f) < 0.5f;
            tags.Block({g - (major ? 16.0f : 9.0f), p.y - 1}, {major ? 22.0f : 14.0f, 2},
                       engine::Color::White());
            // Below 8 pixels per metre the 10 m ticks lie under 80 pixels apart, and only the
            // major ones keep a label.
            if (major || s >= 8)
                tags.Tag({g / 2 - 6, p.y}, std::to_string(static_cast<int>(m)) + " m", 13,
                         engine::Color::Clear(),
                         major ? engine::Color::White() : engine::Color{0.75f, 0.78f, 0.85f, 1});
        }
        // The title band belongs to the first tile; Pixel already starts the road below it.
        if (top == 0) {
            const float band = static_cast<float>(frame.title);
            tags.Block({0, static_cast<float>(tile) - band}, {static_cast<float>(width), band},
                       kPanel);
            const int metres = static_cast<int>(std::lround(layout.roadEndZ - layout.roadStartZ));
            // Without a podium mark the caption repeats the road's length; with several, the last
            // one counts.
            int podium = metres;
            for (const Mark& m : layout.marks)
                if (m.kind == MarkKind::Podium)
                    podium = static_cast<int>(std::lround(m.at.z - layout.roadStartZ));
            tags.Tag({static_cast<float>(width) / 2, static_cast<float>(tile) - band * 0.36f},
                     "LEVEL " + std::to_string(layout.level), 24, engine::Color::Clear());
            tags.Tag(
                {static_cast<float>(width) / 2, static_cast<float>(tile) - band * 0.78f},
                "road " + std::to_string(metres) + " m, podium at " + std::to_string(podium) + " m",
                13, engine::Color::Clear(), {0.75f, 0.78f, 0.85f, 1});
        }

        target.Bind();
        const engine::gl::Viewport vp{0, 0, width, tile};
        renderer.Render(scene, width, tile, vp);
        const std::vector<uint8_t> pixels = renderer.ReadPixels(vp);
        engine::gl::OffscreenTarget::Unbind();
        // The last tile may run past the column's end. For a height of 2500 the tiles start at 0,
        // 1024 and 2048, and 452 rows of the last are kept. The rows are copied without a flip,
        // the first one read being the tile's top.
        const int rows = std::min(tile, height - top);
        const size_t rowBytes = static_cast<size_t>(width) * 4;
        std::copy_n(
            pixels.begin(), static_cast<size_t>(rows) * rowBytes,
            picture.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(top) * rowBytes));
    }
    return picture;
}

}  // namespace levelmap
