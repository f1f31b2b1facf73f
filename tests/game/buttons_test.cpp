// The small interface parts: meta and mission buttons, the money-earn indicator, the
// world-space labels that face the camera, and the highscore marker's pulse.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/haptics/haptics.h"
#include "engine/random/random.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/text_label.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widget_query.h"
#include "engine/ui/widgets.h"
#include "game/runner/camera_controller.h"
#include "game/storage/inventory_manager.h"
#include "game/storage/storage_events_manager.h"
#include "game/ui/character_level_bar_controller.h"
#include "game/ui/highscore_indicator_controller.h"
#include "game/ui/meta_button_controller.h"
#include "game/ui/mission_button_controller.h"
#include "game/ui/money_earn_indicator_controller.h"
#include "game/ui/object_label_controller.h"
#include "support/log_capture.h"

namespace {

using engine::Object;
using engine::Vec3;
using game::MissionButtonController;
using game::MissionCategory;
namespace ui = engine::ui;

// An empty scene with a canvas, the storage managers and a helper for touches.
class ButtonsTest : public testing::Test {
  protected:
    // `drawn`: as a front end that draws would say.
    explicit ButtonsTest(bool drawn = false) : eng(Config(drawn)) {
        // The scene is registered empty and its objects are made here instead, so a derived
        // fixture can add its own in its constructor, as LabelTest does with the camera.
        eng.RegisterScene("t", [](engine::Scene&) {});
        eng.LoadScene("t");
        scene().CreateObject("StorageEventsManager").AddComponent<game::StorageEventsManager>();
        inventory = scene().CreateObject("InventoryManager").AddComponent<game::InventoryManager>();
        canvas = &scene().CreateObject("canvas");
        canvas->AddComponent<ui::Canvas>();
    }
    engine::Scene& scene() { return eng.scene(); }
    // Runs whole frames of 1/60 s, rounded to the nearest count: 0.45 gives 27 frames, 2.0f / 60
    // gives 2. Without the added 0.5 a product a hair below a whole number would lose a frame.
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) eng.Frame(1.0f / 60);
    }
    // An inactive object under the canvas: components added to it wake when it is activated,
    // with the fields the test set.
    Object& Rect(const std::string& name, Object* parent = nullptr, bool active = true) {
        Object& o = scene().CreateObject(name, &(parent ? parent : canvas)->transform());
        // Set before any component is added. With active left true, components wake as they are
        // added; MakeCard passes false so that it can fill in the fields first.
        o.SetActive(active);
        o.AddComponent<ui::RectTransform>()->sizeDelta = {200, 100};
        return o;
    }
    ui::Button* MakeButton(Object& o) {
        o.AddComponent<ui::Image>();
        return o.AddComponent<ui::Button>();
    }
    // The touch goes down and up with no frame between. The two frames afterwards let the
    // interface handle it, so the click's effects can be checked as soon as Tap returns.
    void Tap(const Object& o) {
        engine::Vec2 at = ui::ScreenCenterOf(o);
        eng.input().TouchDown(0, at);
        eng.input().TouchUp(0);
        Seconds(2.0f / 60);
    }

    // Static because the constructor calls it to build eng, before the fixture is complete.
    static engine::EngineConfig Config(bool drawn) {
        engine::EngineConfig c;
        c.drawn = drawn;
        return c;
    }

    // Declared before eng, so it is destroyed after it and can still take lines logged while the
    // engine shuts down.
    testsupport::LogCapture log;
    engine::Engine eng;
    game::InventoryManager* inventory = nullptr;
    Object* canvas = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Meta button

TEST_F(ButtonsTest, MetaButtonDrivesItsOwnButtonsFlagAndFace) {
    // The object is active and already has its Button when the controller is added, so the
    // controller can pick the button up without being told.
    Object& o = Rect("meta");
    ui::Button* button = MakeButton(o);
    auto* meta = o.AddComponent<game::MetaButtonController>();
    ASSERT_EQ(meta->button, button) << "the own object's button when none is set";
    meta->ToggleButton(false);
    EXPECT_FALSE(button->interactable);
    meta->SetSprite("btn_meta_active");
    EXPECT_EQ(button->image()->sprite, "btn_meta_active");

    // A face set apart from the button's own image is the one that changes.
    ui::Image* face = Rect("face", &o).AddComponent<ui::Image>();
    button->targetGraphic = face;
    meta->SetSprite("btn_meta_inactive");
    EXPECT_EQ(face->sprite, "btn_meta_inactive");

    auto* bare = Rect("bare").AddComponent<game::MetaButtonController>();
    EXPECT_EQ(bare->button, nullptr);
    bare->ToggleButton(true);
    bare->SetSprite("x");  // nothing to change, nothing breaks
}

// ---------------------------------------------------------------------------------------------
// Mission button

class MissionButtonTest : public ButtonsTest {
  protected:
    // A full card: claim button, bar with its fill image, price and label texts.
    MissionButtonController* MakeCard(MissionCategory category, bool withFill = true) {
        // Kept inactive until the end: the card reads its category, bar and texts when it is
        // enabled, and would refresh with empty fields if it woke any earlier.
        Object& o = Rect("mission", nullptr, false);
        claim = MakeButton(o);
        claim->onClick.Subscribe(this, [this] { ++strayClicks; });
        slider = Rect("bar", &o).AddComponent<ui::Slider>();
        // Values a refresh would never leave behind. A card that resets its bar ends at 0 in a
        // range of 0 to 1, so 2 and 1.5 still standing prove the bar was not touched. The maximum
        // is raised first so that 1.5 is in range.
        slider->SetMaxValue(2);
        slider->SetValue(1.5f);
        auto* card = o.AddComponent<MissionButtonController>();
        card->missionCategory = category;
        card->slider = slider;
        if (withFill) card->imgSliderFill = Rect("fill", &o).AddComponent<ui::Image>();
        card->textPrice = Rect("price", &o).AddComponent<ui::Text>();
        card->tmpLabel = Rect("label", &o).AddComponent<ui::Text>();
        o.SetActive(true);
        return card;
    }
    size_t Refreshes() const {
        size_t n = 0;
        for (const std::string& l : log.lines)
            if (l.rfind("<color='orange'>Mission Button: </color> ", 0) == 0) ++n;
        return n;
    }
    // Counts the listeners of everyone in the scene, not just the card's, so tests compare it with
    // a count taken beforehand.
    size_t MoneySubscribers() {
        return game::StorageEventsManager::Instance()->OnStorageMoneyAmountChanged.Count();
    }

    // MakeCard overwrites both pointers, so they refer to the card made last; the scene owns the
    // objects.
    ui::Button* claim = nullptr;
    ui::Slider* slider = nullptr;
    int strayClicks = 0;
};

TEST_F(MissionButtonTest, CardShowsItsGoalAnEmptyBarAndCannotBeClaimed) {
    struct Row {
        MissionCategory category;
        const char* label;
        const char* logLine;
    };
    const Row rows[] = {
        {MissionCategory::PaintCanvas, "PAINT 3 CANVASES",
         "<color='orange'>Mission Button: </color> PaintCanvas fill: 0"},
        {MissionCategory::BuyBucket, "BUY 3 BUCKETS",
         "<color='orange'>Mission Button: </color> BuyBucket fill: 0"},
        {MissionCategory::Merge, "MAKE 3 MERGES",
         "<color='orange'>Mission Button: </color> Merge fill: 0"},
        {static_cast<MissionCategory>(7), "", "<color='orange'>Mission Button: </color> 7 fill: 0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.logLine);
        // Cards from earlier rows stay in the scene. Clearing the log before making the next one
        // leaves exactly the line of its own first refresh.
        log.Clear();
        auto* card = MakeCard(r.category);  // enabling refreshes it
        EXPECT_EQ(card->tmpLabel->text, r.label);
        EXPECT_EQ(card->textPrice->text, "$0");
        EXPECT_EQ(log.lines, std::vector<std::string>{r.logLine});
        EXPECT_FALSE(claim->interactable);
        EXPECT_EQ(slider->minValue(), 0);
        EXPECT_EQ(slider->maxValue(), 1);
        EXPECT_EQ(slider->value(), 0);
        EXPECT_EQ(card->GetCategory(), r.category);
    }
}

// The refresh depends on the fill image: without one it skips the bar even though a slider is set.
TEST_F(MissionButtonTest, ACardWithoutAFillImageLeavesItsBarAlone) {
    MakeCard(MissionCategory::Merge, false);
    EXPECT_EQ(slider->maxValue(), 2);
    EXPECT_EQ(slider->value(), 1.5f);
}

// The claim button answers only the card: listeners set on it before are dropped.
TEST_F(MissionButtonTest, ClaimIsTheButtonsOnlyListener) {
    auto* card = MakeCard(MissionCategory::BuyBucket);
    // A new card's button is not interactable, so the tap below would do nothing without this.
    card->ToggleButton(true);
    // The haptics counter is reached through a global call and may already hold pulses, so the
    // test looks at the difference.
    const int64_t pulses = engine::Haptics().playedCount();
    log.Clear();
    Tap(claim->object());
    EXPECT_EQ(strayClicks, 0);
    EXPECT_EQ(engine::Haptics().playedCount(), pulses + 1);
    EXPECT_EQ(log.lines,
              std::vector<std::string>{"<color='orange'>OnButtonClaimClick: </color> BuyBucket"});
}

TEST_F(MissionButtonTest, SoldLogsAndRefreshes) {
    auto* card = MakeCard(MissionCategory::Merge);
    // Drops the refresh logged when the card was enabled. The comparison below then also fixes the
    // order: the sale is announced first, then the card refreshes once.
    log.Clear();
    card->OnSold(100, true);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"<color='green'>Update Mission Button: </color> OnSold",
                                        "<color='orange'>Mission Button: </color> Merge fill: 0"}));
}

// What it subscribes when initialised it unsubscribes when disabled or destroyed, and it
// subscribes once however often it is initialised.
TEST_F(MissionButtonTest, FollowsMoneyFromInitWhileEnabledAndLetsGo) {
    const size_t before = MoneySubscribers();
    auto* card = MakeCard(MissionCategory::Merge);
    inventory->SetMoneyAmount(5);
    EXPECT_EQ(Refreshes(), 1u) << "money is not followed before Init";
    EXPECT_EQ(MoneySubscribers(), before);

    card->Init();
    card->Init();
    EXPECT_EQ(MoneySubscribers(), before + 1);
    // Taken again after the two Init calls, so a refresh made by Init itself does not blur the
    // count for the money change.
    size_t refreshes = Refreshes();
    inventory->SetMoneyAmount(6);
    EXPECT_EQ(Refreshes(), refreshes + 1);

    card->SetEnabled(false);
    EXPECT_EQ(MoneySubscribers(), before);
    refreshes = Refreshes();
    inventory->SetMoneyAmount(7);
    EXPECT_EQ(Refreshes(), refreshes);

    card->SetEnabled(true);  // an enabled card refreshes, and follows money again
    EXPECT_EQ(MoneySubscribers(), before + 1);
    refreshes = Refreshes();
    inventory->SetMoneyAmount(8);
    EXPECT_EQ(Refreshes(), refreshes + 1);

    // The frame after Destroy lets the removal take effect. A subscription left behind would have
    // the money event calling a card that no longer exists.
    scene().Destroy(card->object());
    Seconds(1.0f / 60);
    EXPECT_EQ(MoneySubscribers(), before);
}

// ---------------------------------------------------------------------------------------------
// Money-earn indicator

TEST_F(ButtonsTest, MoneyEarnIndicatorRisesFromARandomXAndFades) {
    auto make = [&] {
        Object& o = Rect("earn");
        auto* e = o.AddComponent<game::MoneyEarnIndicatorController>();
        e->recttr = o.GetComponent<ui::RectTransform>();
        e->text = Rect("text", &o).AddComponent<ui::Text>();
        return e;
    };
    auto* e = make();
    e->SetText("+$50");
    EXPECT_EQ(e->text->text, "+$50");
    // A fixed seed makes the random x repeatable: seeding with 7 again further down must give the
    // second indicator the same start.
    engine::Random::InitState(7);
    e->AnimateFadeMove();
    const Vec3 start = e->transform().localPosition();
    EXPECT_GE(start.x, -80);
    EXPECT_LE(start.x, 80);
    EXPECT_EQ(start.y, 128);
    EXPECT_EQ(e->text->alpha(), 1);
    // Half-way check: y has left 128 but not reached 508. After 2.05 seconds in total it has risen
    // the full 380 and the text is fully transparent, with x unchanged from the start.
    Seconds(1);
    EXPECT_GT(e->transform().localPosition().y, 128);
    EXPECT_LT(e->transform().localPosition().y, 508);
    Seconds(1.05f);
    EXPECT_EQ(e->transform().localPosition(), (Vec3{start.x, 508, 0}));
    EXPECT_EQ(e->text->alpha(), 0);

    // The same seed draws the same x.
    engine::Random::InitState(7);
    auto* again = make();
    again->AnimateFadeMove();
    EXPECT_EQ(again->transform().localPosition().x, start.x);
}

// ---------------------------------------------------------------------------------------------
// World labels

float AngleBetween(Vec3 a, Vec3 b) {
    float c = Vec3::Dot(a.Normalized(), b.Normalized());
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN, so
    // it is clamped first. The result is in degrees. Near 1 acos is coarse: one float step below
    // it already reads as about 0.02 degrees, so a limit much tighter than 0.05 would fail on
    // rounding alone.
    return std::acos(std::fmax(-1.0f, std::fmin(1.0f, c))) * engine::kRad2Deg;
}

TEST(LookRotationTest, ForwardPointsAlongTheDirectionWithUpKeptUp) {
    // Besides plain directions the list holds straight up, straight down and almost straight down,
    // where the usual world up is parallel or nearly parallel to the direction and cannot settle
    // the turn by itself.
    const Vec3 dirs[] = {{0, 0, 1},  {0, 0, -1}, {1, 0, 0}, {-1, 0, 0},     {0, -11, 6},
                         {3, -4, 5}, {0, -1, 0}, {0, 1, 0}, {0.001f, -1, 0}};
    for (Vec3 d : dirs) {
        SCOPED_TRACE(testing::Message() << d.x << "," << d.y << "," << d.z);
        engine::Quat q = game::LookRotation(d);
        EXPECT_LT(AngleBetween(q * Vec3::Forward(), d), 0.05f);
        EXPECT_NEAR(Vec3::Dot(q * Vec3::Right(), q * Vec3::Up()), 0, 1e-4f);
        EXPECT_NEAR((q * Vec3::Up()).Length(), 1, 1e-4f);
        // Close to vertical, up has almost no height left to test, so those directions are
        // skipped. {0, -11, 6} has a normalized y of about -0.88 and is still checked.
        if (std::fabs(d.Normalized().y) < 0.99f) {
            EXPECT_GT((q * Vec3::Up()).y, 0) << "not upside down";
        }
        EXPECT_NEAR((q * Vec3::Right()).y, 0, 1e-4f) << "no roll";
    }
    // A zero vector has no direction to normalize, so the answer must be the identity and not a
    // rotation full of NaN.
    EXPECT_EQ(game::LookRotation({0, 0, 0}), engine::Quat::Identity());
}

class LabelTest : public ButtonsTest {
  protected:
    // Turning toward the camera is only seen: the labels do it where frames are drawn.
    explicit LabelTest(bool drawn = true) : ButtonsTest(drawn) {
        // The camera hangs below the rig that carries the controller, so a test can tilt the view
        // by turning the controller's transform.
        Object& rig = scene().CreateObject("CameraRig");
        auto* controller = rig.AddComponent<game::CameraController>();
        Object& cam = scene().CreateObject("Camera", &rig.transform());
        controller->camera = cam.AddComponent<engine::Camera>();
        rig.transform().SetPosition({0, 10, -10});
    }
    // A label object with its background on itself and its text on a child.
    template <class Label>
    Label* MakeLabel(Vec3 at) {
        Object& o = scene().CreateObject("label");
        // The label looks for its renderer and text when it wakes, so both have to exist before
        // the object is activated.
        o.SetActive(false);
        o.transform().SetPosition(at);
        o.AddComponent<engine::SpriteRenderer>();
        scene().CreateObject("text", &o.transform()).AddComponent<engine::TextLabel>();
        auto* l = o.AddComponent<Label>();
        o.SetActive(true);
        return l;
    }
};

TEST_F(LabelTest, LabelsFindTheirPartsAndWrapTheirText) {
    auto* object = MakeLabel<game::ObjectLabelController>({});
    ASSERT_NE(object->tmpLabel, nullptr);
    ASSERT_EQ(object->srBackgroundPanel, object->object().GetComponent<engine::SpriteRenderer>());
    object->SetLabelText("7");
    EXPECT_EQ(object->tmpLabel->text, "7");
    object->strPrefix = "x";
    object->strPostfix = "%";
    object->SetLabelText("12");
    EXPECT_EQ(object->tmpLabel->text, "x12%");

    // The bar brings its own prefix, so a bare "7" becomes "LV.7" with nothing set by the test.
    auto* bar = MakeLabel<game::CharacterLevelBarController>({});
    bar->SetLabelText("7");
    EXPECT_EQ(bar->tmpLabel->text, "LV.7");

    // Hiding the panel disables its renderer but keeps it reachable, so a colour can still be set
    // while it is hidden.
    bar->ToggleBackgroundPanel(false);
    EXPECT_FALSE(bar->srBackgroundPanel->enabled());
    bar->SetBackgroundPanelColor({1, 0, 0, 1});
    EXPECT_EQ(bar->srBackgroundPanel->color, (engine::Color{1, 0, 0, 1}));
}

TEST_F(LabelTest, LabelsFaceTheCameraOnlyWhenAsked) {
    auto* facing = MakeLabel<game::ObjectLabelController>({2, 0, 4});
    auto* bar = MakeLabel<game::CharacterLevelBarController>({-3, 1, 8});
    auto* still = MakeLabel<game::ObjectLabelController>({0, 0, 0});
    // Switched off before the first frame, so the label never turns and never looks up a camera,
    // which the last two checks rely on.
    still->ToggleLookAtCamera(false);
    EXPECT_FALSE(still->IsLookAtCameraEnabled());
    const engine::Quat kept = engine::Quat::Euler({0, 30, 0});
    still->transform().SetRotation(kept);
    Seconds(2.0f / 60);

    const engine::Transform& eye = game::CameraController::Instance()->camera->transform();
    const Vec3 camera = eye.position();
    // Forward points away from the camera, not at it. The bar turns about its own position, unlike
    // the object label below, which copies the camera's orientation.
    EXPECT_LT(AngleBetween(bar->transform().forward(), bar->transform().position() - camera), 0.05f)
        << "the bar's forward runs from the camera to it";
    EXPECT_GT(bar->transform().up().y, 0);
    // The object label lies in the camera's plane: upright on screen from any tilt, even
    // looking straight down, where a turn toward the camera has no up.
    for (Vec3 tilt : {Vec3{0, 0, 0}, Vec3{56, 0, 0}, Vec3{90, 0, 0}}) {
        SCOPED_TRACE(tilt.x);
        game::CameraController::Instance()->transform().SetLocalEulerAngles(tilt);
        Seconds(1.0f / 60);
        const engine::Transform& tr = facing->transform();
        EXPECT_LT(AngleBetween(tr.forward(), eye.forward()), 0.05f);
        EXPECT_LT(AngleBetween(tr.up(), eye.up()), 0.05f);
    }
    // Given a distance toward the camera, it stands that far along the line of sight from
    // its anchor, so it shows where the anchor does.
    Object& battery = scene().CreateObject("battery");
    battery.transform().SetPosition({1, 0, 6});
    facing->transform().SetParent(&battery.transform(), false);
    facing->v3Anchor = {0, 0.75f, 0};
    facing->fTowardCamera = 1.1f;
    Seconds(1.0f / 60);
    // The battery at (1, 0, 6) plus the anchor (0, 0.75, 0). The camera still looks straight down
    // from the last tilt, so a label 1.1 nearer to it stands at about (1, 1.85, 6).
    const Vec3 anchor{1, 0.75f, 6};
    EXPECT_NEAR((facing->transform().position() - anchor).Length(), 1.1f, 1e-4f);
    EXPECT_LT(AngleBetween(anchor - facing->transform().position(), eye.forward()), 0.05f);
    EXPECT_EQ(still->transform().rotation(), kept);
    EXPECT_EQ(still->camLookTarget, nullptr) << "a label that does not look takes no camera";
}

class HeadlessLabelTest : public LabelTest {
  protected:
    HeadlessLabelTest() : LabelTest(false) {}
};

// Where nothing draws, labels still wrap their text and set their panel, and leave their
// turn toward the camera (only ever seen) undone, whatever the camera does.
TEST_F(HeadlessLabelTest, LabelsKeepTheirTextAndPanelButDoNotTurn) {
    auto* object = MakeLabel<game::ObjectLabelController>({2, 0, 4});
    auto* bar = MakeLabel<game::CharacterLevelBarController>({-3, 1, 8});
    // Both labels are made with a position and no rotation, so one stored value serves as the
    // expectation for both.
    const engine::Quat kept = object->transform().rotation();
    object->strPrefix = "x";
    object->SetLabelText("12");
    bar->SetLabelText("7");
    bar->ToggleBackgroundPanel(false);
    // Gives the labels a reason to turn; if they followed the camera, the frames below would show
    // it.
    game::CameraController::Instance()->transform().SetLocalEulerAngles({56, 0, 0});
    Seconds(3.0f / 60);
    EXPECT_EQ(object->tmpLabel->text, "x12");
    EXPECT_EQ(bar->tmpLabel->text, "LV.7");
    EXPECT_FALSE(bar->srBackgroundPanel->enabled());
    EXPECT_EQ(object->transform().rotation(), kept);
    EXPECT_EQ(bar->transform().rotation(), kept);
}

// ---------------------------------------------------------------------------------------------
// Highscore indicator

TEST_F(ButtonsTest, HighscoreMarkerPulsesItsHeightWhileShown) {
    Object& o = scene().CreateObject("highscore");
    o.AddComponent<game::HighscoreIndicatorController>();
    engine::Transform& tr = o.transform();
    // Samples sit 0.05 seconds to either side of the turning points: 0.45 is still within the
    // wait, 1.55 is just past the peak of 1.1 and 2.55 just past the return to 1. The 0.02
    // tolerance covers the little the scale has moved on by then.
    Seconds(0.45f);
    EXPECT_EQ(tr.localScale(), Vec3::One()) << "waits half a second";
    Seconds(1.1f);
    EXPECT_NEAR(tr.localScale().y, 1.1f, 0.02f);
    Seconds(1);
    EXPECT_NEAR(tr.localScale().y, 1.0f, 0.02f) << "and back";
    EXPECT_EQ(tr.localScale().x, 1);
    EXPECT_EQ(tr.localScale().z, 1);

    // Hiding the marker must end its tween, so nothing keeps changing the scale of an inactive
    // object, and showing it again must start a new one.
    o.SetActive(false);
    EXPECT_FALSE(scene().tweens().IsTweening(&tr));
    o.SetActive(true);
    EXPECT_TRUE(scene().tweens().IsTweening(&tr));
}

}  // namespace
