/*
 * Runs a booted game frame by frame and checks where the camera rig stands, how steeply it looks
 * down and which lens it uses, on the merge board and through the stages of a run. The first
 * fixture drives the camera controller with stage changes, hub events and targets made in the
 * scene. The second projects the corners of the cells and the bin to the screen and compares their
 * extent with the edges of the visible widgets. Changes to the screen, the cells or the interface
 * get two frames to take effect before the rig is read.
 */
#include "game/runner/camera_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/view.h"
#include "game/level/level_spawner.h"
#include "game/merge/grid_cell_controller.h"
#include "game/merge/grid_manager.h"
#include "game/runner/player_controller.h"
#include "game/ui/ui_manager.h"
#include "game/ui/view_play_controller.h"
#include "support/game_fixture.h"

namespace {

using engine::Vec3;
using game::CameraController;
using game::Stage;

// Boots a new game for each test, so a stage, target or flag left by one test does not reach the
// next.
class CameraControllerTest : public testsupport::GameFixture {
  protected:
    void SetUp() override {
        Boot();
        Frames(4);
    }
    // Dereferences the singleton unchecked, so it may be called only after Boot has built the
    // game.
    CameraController& cam() { return *CameraController::Instance(); }
    engine::Transform& rig() { return cam().transform(); }
    // Degrees the rig looks down from the horizon, read off its forward axis (Euler angles
    // lose precision next to straight down).
    float Tilt() {
        // A rig looking down by 65 degrees has the forward axis (0, -sin 65, cos 65), and atan2
        // gives 65 back; straight down gives 90. The x part is ignored, so a turn to the side
        // would go unnoticed here.
        Vec3 f = rig().localRotation() * Vec3::Forward();
        return std::atan2(-f.y, f.z) * engine::kRad2Deg;
    }
    // The scene owns the object. The reference holds only until a test destroys it.
    engine::Object& Target(Vec3 at) {
        engine::Object& o = eng->scene().CreateObject("Target");
        o.transform().SetPosition(at);
        return o;
    }
    // Counts 60 frames to a second, so 2.5 becomes 150 frames. The cast drops any part of a frame.
    void Seconds(float s) { Frames(static_cast<int>(s * 60)); }
};

// Compares axis by axis, so the tolerance bounds each coordinate and not the distance between the
// points.
void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(CameraControllerTest, TheBoardIsSeenAtATiltInPerspective) {
    // Has to be fatal, since the checks below read through this pointer.
    ASSERT_NE(cam().camera, nullptr);
    EXPECT_EQ(cam().camera, engine::Camera::main());
    EXPECT_FALSE(cam().camera->orthographic());
    EXPECT_EQ(cam().camera->fieldOfView, CameraController::kMergeFieldOfView);
    EXPECT_NEAR(Tilt(), CameraController::kMergeTilt, 1e-3);
    EXPECT_FALSE(cam().bFollowingPlayer);
    EXPECT_EQ(cam().stage, Stage::Merge);
    // The merge stage's own move of the rig does not carry it off the board.
    const Vec3 framed = rig().position();
    // 150 frames outlast the second a stage takes to settle. The exact comparison after it also
    // catches a slow drift that a tolerance would let through.
    Seconds(2.5f);
    EXPECT_EQ(rig().position(), framed);
}

// The framing search is taken again for a board and screen it has seen; anything the answer
// depends on must search anew.
TEST_F(CameraControllerTest, AReframedBoardLandsWhereAFreshSearchWould) {
    const Vec3 first = rig().position();
    eng->SetScreenSize(540, 1200);
    Frames(2);
    const Vec3 tall = rig().position();
    EXPECT_NE(tall, first) << "another screen's shape frames the board anew";
    eng->SetScreenSize(1080, 1920);
    Frames(2);
    // Back on the first screen the rig must land on the very same floats, so the comparison is
    // exact.
    EXPECT_EQ(rig().position(), first);

    engine::Transform& eye = cam().camera->transform();
    const Vec3 eyeAt = eye.localPosition();
    // The eye is the camera's own transform, shifted in local space, while the framing places the
    // rig. The shift therefore changes the answer without touching the position under test.
    eye.SetLocalPosition(eyeAt + Vec3{0, 3, 0});
    cam().FrameMergeBoard();
    EXPECT_NE(rig().position(), first) << "a moved eye needs a new search";
    eye.SetLocalPosition(eyeAt);
    cam().camera->fieldOfView = CameraController::kMergeFieldOfView + 10;
    cam().FrameMergeBoard();  // puts the merge lens back first, so the answer is the first one
    EXPECT_EQ(rig().position(), first);
}

TEST_F(CameraControllerTest, EachStageFramesItsViewStartingFromTheOneBefore) {
    // One stage with the tilt expected right after the switch and the tilt, offset, following and
    // lens expected once it has settled.
    struct Row {
        Stage stage;
        float fFromTilt, fTilt;
        Vec3 v3Offset;  // once the stage's second has passed
        bool bFollowing;
        float fFieldOfView;
    };
    // Read before the first stage change, because the stages replace the current start offset and
    // the merge row expects this default again.
    const Vec3 offsetDefault = cam().v3StartOffsetDefault;
    const float run = cam().fRunFieldOfView, merge = CameraController::kMergeFieldOfView;
    const float tilt = CameraController::kMergeTilt;
    const Vec3 framed = rig().position();
    // The order of the rows matters, as each stage starts from what the one before left: the level
    // run begins at 65 degrees because the pre-run ended there.
    for (Row r : {Row{Stage::PreRun, tilt, 65, {0, 14.5f, -8}, true, run},
                  Row{Stage::LevelRun, 65, 38.5f, {0, 13.5f, -12}, true, run},
                  Row{Stage::Merge, tilt, tilt, offsetDefault, false, merge}}) {
        SCOPED_TRACE(std::string(game::ToString(r.stage)));
        // Taken before the switch, so the pre-run row can show that changing the stage alone
        // leaves the lens as it was.
        const float fov = cam().camera->fieldOfView;
        lm().SetStage(r.stage);
        EXPECT_NEAR(Tilt(), r.fFromTilt, 1e-2) << "the tilt starts from its own angle at once";
        if (r.stage == Stage::PreRun) {
            EXPECT_EQ(cam().camera->fieldOfView, fov) << "the lens widens from the merge view's";
            // After a single frame the rig may have gone less than 1.5 units from the merge view.
            // A rig that jumped straight to its place behind the player would fail this.
            Frames(1);
            EXPECT_LT((rig().position() - framed).Length(), 1.5f)
                << "the pre-run sets off from the merge view";
        }
        // Going back to the merge stage has no travel: the rig is on the board's framing before
        // any frame has run.
        if (r.stage == Stage::Merge) {
            ExpectNear(rig().position(), framed);
        }
        // 66 frames, just past the second in which tilt and lens reach their final values.
        Seconds(1.1f);
        EXPECT_NEAR(Tilt(), r.fTilt, 1e-2);
        EXPECT_FALSE(cam().camera->orthographic());
        EXPECT_FLOAT_EQ(cam().camera->fieldOfView, r.fFieldOfView);
        EXPECT_EQ(cam().v3StartOffset, r.v3Offset);
        EXPECT_EQ(cam().bFollowingPlayer, r.bFollowing);
    }
}

TEST_F(CameraControllerTest, TheRunFollowsTheLevelsPlayer) {
    // No target is handed over here; the stage change itself has to pick the player's object.
    lm().SetStage(Stage::LevelRun);
    EXPECT_EQ(cam().goPlayer.Get(), &game::PlayerController::Instance()->object());
}

TEST_F(CameraControllerTest, DuringThePreRunTheCameraKeepsToTheRoadsCentreLine) {
    lm().SetStage(Stage::PreRun);
    // Without a reset the pre-run's following stays on. The target's z of 20 and the offset of -8
    // put the rig at z 12, and its x of 3 must not show up in the result.
    cam().SetPlayer(&Target({3, 0, 20}), false);
    Seconds(4);
    // Behind and above the battery by the offset, but on x = 0 whatever its x.
    ExpectNear(rig().position(), {0, 14.5f, 12}, 1e-2f);
}

TEST_F(CameraControllerTest, AtTheRoadsEndTheCameraComesCloserAndStaysCentred) {
    lm().SetStage(Stage::LevelRun);
    // Stands off the centre line on purpose, so that following sideways (x 2) and keeping to the
    // centre (x 0) give different answers.
    engine::Object& runner = Target({2, 0, 100});
    cam().SetPlayer(&runner, false);
    Seconds(4);
    EXPECT_NEAR(rig().position().x, 2, 1e-2) << "the run follows the runner sideways";

    hub().PlayerReachedRoadEnd(1.0);
    // The runner moves on and to the other side after the road's end, which shows that the rig
    // still follows along z but no longer along x.
    runner.transform().SetPosition({-3, 0, 110});
    Seconds(4);
    // From the level run's offset the rig rises by 2 and falls back by 5.5, so a runner at z 110
    // puts it at y 15.5 and z 92.5. The tilt flattens by 8 degrees, from 38.5 to 30.5.
    ExpectNear(rig().position(), {0, 13.5f + 2, 110 - 12 - 5.5f}, 1e-2f);
    EXPECT_NEAR(Tilt(), 30.5f, 1e-2);
}

TEST_F(CameraControllerTest, ATargetSetWithAResetPutsTheRigBackAndAGoneTargetCountsAsNone) {
    lm().SetStage(Stage::PreRun);
    Frames(2);
    engine::Object& battery = Target({0, 0, 30});
    // The reset moves the rig within this call and switches the following off, so the position can
    // be read without running a frame.
    cam().SetPlayer(&battery, true);
    const Vec3 reset = rig().localPosition();
    EXPECT_GT(reset.y, 5) << "above the board";
    EXPECT_LT(reset.z, 0) << "in front of the board, looking over it";
    EXPECT_FALSE(cam().bFollowingPlayer);
    Seconds(1);
    EXPECT_EQ(rig().localPosition(), reset) << "no following until the next stage";

    // The reset has stopped the following, so it is switched on by hand; otherwise the frames
    // below would not exercise a missing target.
    cam().SetFollowingPlayer(true);
    eng->scene().Destroy(battery);
    // No frame runs between Destroy and this call, so a target counts as gone from the moment it
    // is destroyed.
    cam().SetPlayer(&battery, false);
    EXPECT_EQ(cam().goPlayer.Get(), nullptr);
    Frames(2);

    // A followed target that goes away just stops the following.
    engine::Object& next = Target({0, 0, 40});
    cam().SetPlayer(&next, false);
    Frames(2);
    eng->scene().Destroy(next);
    Frames(2);
    // Read two frames after the target went away. From then on the rig must stand exactly still,
    // neither gliding on nor heading for the origin.
    Vec3 still = rig().position();
    Frames(10);
    EXPECT_EQ(rig().position(), still);
}

TEST_F(CameraControllerTest, GameEventsSetTheFlagsAndANewGameStartsOver) {
    lm().SetStage(Stage::LevelRun);
    hub().PlayerReachedRoadEnd(1.0);
    // Calls the handler directly, so only the camera hears of this first touch and not the rest of
    // the game.
    cam().OnFirstTouchOccured();
    EXPECT_TRUE(cam().bRunStarted);
    motor().FinishGame(true);
    EXPECT_FALSE(cam().bFollowingPlayer);

    // The flags and the tilt must be back as soon as this returns. The stage and the lens are
    // checked only after the five frames below.
    motor().StartGameInstantly(false);
    EXPECT_FALSE(cam().bRunStarted);
    EXPECT_FALSE(cam().bIsPlayerReachedRoadEnd);
    EXPECT_FALSE(cam().camera->orthographic());
    EXPECT_NEAR(Tilt(), CameraController::kMergeTilt, 1e-3);
    Frames(5);
    EXPECT_EQ(cam().stage, Stage::Merge);
    EXPECT_EQ(cam().camera->fieldOfView, CameraController::kMergeFieldOfView);
    const Vec3 framed = rig().localPosition();
    Seconds(2.5f);
    EXPECT_EQ(rig().localPosition(), framed) << "the new level's board holds the rig";
}

// ---- The merge view on every board and screen ----------------------------------------------

class MergeFramingTest : public boardtest::BoardFixture {
  protected:
    // Starts inside out, with each minimum above its maximum, so the first point added sets all
    // four edges.
    struct Extent {
        float xMin = 1e9f, xMax = -1e9f, yMin = 1e9f, yMax = -1e9f;
        // Uses only x and y; the depth in z is judged by the caller.
        void Add(Vec3 s) {
            xMin = std::min(xMin, s.x);
            xMax = std::max(xMax, s.x);
            yMin = std::min(yMin, s.y);
            yMax = std::max(yMax, s.y);
        }
    };
    // Every cell's tile with what stands on it, and the bin at its shown size.
    Extent BoardOnScreen(bool& allInFront) {
        const engine::Camera& c = *CameraController::Instance()->camera;
        Extent e;
        allInFront = true;
        // The z of a projected point is its depth before the camera. A point behind it has no
        // usable x and y, so one such point turns allInFront false for the whole board.
        auto add = [&](Vec3 w) {
            const Vec3 s = c.WorldToScreenPoint(w);
            allInFront = allInFront && s.z > 0;
            e.Add(s);
        };
        for (game::GridCellController* g : board().GetCells()) {
            // Takes the tile as one unit wide before scaling, so half the world scale is its reach
            // to each side: a scale of 2 reaches 1. Each cell adds eight points, its four corners
            // on the ground and again 2 units above the cell.
            const Vec3 p = g->transform().position(), h = g->transform().lossyScale() * 0.5f;
            for (float dx : {-h.x, h.x})
                for (float dz : {-h.z, h.z})
                    for (float y : {0.0f, p.y + 2.0f}) add({p.x + dx, y, p.z + dz});
        }
        engine::Transform& bin = *lm().levelSpawner->trMergeableThrash;
        const auto* col = bin.object().GetComponent<engine::BoxCollider>();
        // The box is sized by the shown scale and not by the scale the bin has at this moment, so
        // the extent covers the bin at full size even while it is smaller.
        const Vec3 k = game::GridManager::kThrashShownScale;
        for (float fx : {-0.5f, 0.5f})
            for (float fy : {-0.5f, 0.5f})
                for (float fz : {-0.5f, 0.5f}) {
                    // Half the box's size either way from its centre: a size of 2 around a centre
                    // of 1 gives corners at 0 and 2 on that axis, before the shown scale is
                    // applied.
                    const Vec3 local =
                        col->center.get() +
                        Vec3{col->size->x * fx, col->size->y * fy, col->size->z * fz};
                    add(bin.position() + Vec3{local.x * k.x, local.y * k.y, local.z * k.z});
                }
        return e;
    }
    // The play view's panel top and the lowest edge of its money and level.
    void Interface(float& panelTop, float& hudBottom) {
        std::vector<engine::ui::WidgetInfo> widgets;
        engine::ui::ListVisibleWidgets(eng->scene(), widgets);
        // Both start at values no shown widget gives, so a panel or text that is not found fails
        // the caller's checks instead of passing as an edge.
        panelTop = -1;
        hudBottom = 1e9f;
        for (const auto& w : widgets) {
            if (w.view != "play") continue;
            if (w.name == "meta-panel") panelTop = w.rect.yMax();
            // Screen y grows upwards. Only widgets in the upper half bound the band from above, so
            // one of the same name further down does not pull the edge to the bottom.
            const bool top = w.rect.y > static_cast<float>(eng->screenHeight()) * 0.5f;
            if (top && (w.name == "money" || w.name == "level"))
                hudBottom = std::min(hudBottom, w.rect.y);
        }
    }
    // Where the hints pop in, under the money and level.
    float HintBottom() {
        auto* play = game::UIManager::Instance()
                         ->viewPlay->object()
                         .GetComponent<game::ViewPlayController>();
        const engine::Object& hint = play->recttrCTA->object();
        // The rectangle below marks the lower edge only while the hint is at rest; one on its way
        // up would report an edge that is too high.
        EXPECT_EQ(hint.transform().localPosition().y, play->fCTAMinY) << "no hint is rising";
        return engine::ui::ScreenRectOf(hint).y;
    }
};

TEST_F(MergeFramingTest, EveryBoardShowsWholeAndCentredInTheFreeBandOnEveryPortraitScreen) {
    struct Screen {
        int w, h;
    };
    // The first two have the same shape at different pixel counts; the others grow taller at the
    // same width.
    const Screen screens[] = {{1080, 1920}, {540, 960}, {1080, 2340}, {1080, 2400}, {1080, 2580}};
    struct Board {
        int nLevel, nRows;
    };
    for (Board b : {Board{2, 2}, Board{5, 3}, Board{10, 4}, Board{15, 5}}) {
        // Boots again for each board, since the level decides the rows: levels 2, 5, 10 and 15
        // give 2, 3, 4 and 5.
        BootBoard(AtLevel(b.nLevel));
        ASSERT_EQ(board().GetRowsCount(), b.nRows);
        ASSERT_EQ(board().GetColumsCount(), 5);
        for (Screen s : screens) {
            SCOPED_TRACE(testing::Message() << b.nRows << "x5 board on " << s.w << "x" << s.h);
            eng->SetScreenSize(s.w, s.h);
            Frames(2);
            float panelTop = 0, hudBottom = 0;
            Interface(panelTop, hudBottom);
            ASSERT_GT(panelTop, 0) << "the play view shows its meta panel";
            ASSERT_LT(hudBottom, static_cast<float>(s.h)) << "and its money and level";

            bool inFront = false;
            const Extent e = BoardOnScreen(inFront);
            EXPECT_TRUE(inFront);
            EXPECT_GE(e.xMin, 0);
            EXPECT_LE(e.xMax, static_cast<float>(s.w));
            EXPECT_GT(e.yMin, panelTop) << "clear of the meta panel";
            EXPECT_LT(e.yMax, hudBottom) << "clear of the money and level";
            // As large as it fits: it reaches the band's margins across or along; then clear of
            // the hints if that size leaves room under them, else down on the panel.
            const float slack = 0.05f * static_cast<float>(s.h);
            const float hint = HintBottom();
            ASSERT_LT(hint, hudBottom);
            // On a screen 1920 high the slack is 96 pixels. A board that is shorter than the room
            // between panel and hints by more than that must stay below the hints.
            if (e.yMax - e.yMin < hint - panelTop - slack)
                EXPECT_LE(e.yMax, hint) << "the board leaves the hints room";
            else
                EXPECT_NEAR(e.yMin, panelTop, slack) << "a tall board stands on the panel";
            EXPECT_NEAR((e.xMin + e.xMax) * 0.5f, static_cast<float>(s.w) * 0.5f, 2);
            // On a width of 1080 the board counts as filling it from 972 pixels on. Either
            // direction is enough, because the tighter one limits the size.
            const bool fillsAcross = e.xMax - e.xMin > 0.9f * static_cast<float>(s.w);
            const bool fillsAlong = e.yMax - e.yMin > hudBottom - panelTop - slack;
            EXPECT_TRUE(fillsAcross || fillsAlong)
                << "board " << e.xMax - e.xMin << " x " << e.yMax - e.yMin << " in a band " << s.w
                << " x " << hudBottom - panelTop;

            // A finger on a cell's centre picks that cell.
            for (game::GridCellController* g : board().GetCells()) {
                const Vec3 p = CameraController::Instance()->camera->WorldToScreenPoint(
                    g->transform().position());
                // The touch needs one frame to reach the board and one more after the release, so
                // the next cell gets a press of its own and not a continued one.
                eng->input().TouchDown(0, {p.x, p.y});
                Frames(1);
                EXPECT_EQ(board().GetGridCellUnderInput(), g)
                    << "cell " << g->GetGridCoord().x << "," << g->GetGridCoord().y;
                eng->input().TouchUp(0);
                Frames(1);
            }
        }
    }
}

TEST_F(MergeFramingTest, TheBoardFollowsTheInterfaceWhenItMoves) {
    BootBoard(AtLevel(15));
    auto* play =
        game::UIManager::Instance()->viewPlay->object().GetComponent<game::ViewPlayController>();
    auto* panel = play->trMetaPanelLevelStart->object().GetComponent<engine::ui::RectTransform>();
    auto* level = play->textLevelFrom->object().GetComponent<engine::ui::RectTransform>();
    struct Row {
        const char* what;
        float fPanelGrowth, fLevelDrop;  // canvas units
    };
    for (Row r : {Row{"a taller panel", 250, 0}, Row{"a lower level text", 0, 250},
                  Row{"both", 250, 250}}) {
        SCOPED_TRACE(r.what);
        // Copies of the untouched layout. They are put back at the end of the row, so the changes
        // do not add up from row to row.
        const engine::Vec2 size = panel->sizeDelta, at = level->anchoredPosition;
        panel->sizeDelta = {size.x, size.y + r.fPanelGrowth};
        level->anchoredPosition = {at.x, at.y - r.fLevelDrop};
        Frames(2);
        float panelTop = 0, hudBottom = 0;
        Interface(panelTop, hudBottom);
        bool inFront = false;
        const Extent e = BoardOnScreen(inFront);
        EXPECT_GT(e.yMin, panelTop);
        EXPECT_LT(e.yMax, hudBottom);
        EXPECT_NEAR((e.yMin + e.yMax) * 0.5f, (panelTop + hudBottom) * 0.5f, 10);
        panel->sizeDelta = size;
        level->anchoredPosition = at;
    }
}

// The merge view holds while the board stands still; a change of any cell or of the bin, or
// of what they stand under, frames it anew, and undoing it frames it as before.
TEST_F(MergeFramingTest, TheBoardIsFramedAnewWhenACellOrTheBinChanges) {
    BootBoard(AtLevel(5));
    game::GridCellController* cell = board().GetCells().front();
    engine::Transform& bin = *lm().levelSpawner->trMergeableThrash;
    auto* box = bin.object().GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    engine::Transform* holder = cell->transform().parent();
    ASSERT_NE(holder, nullptr);
    struct Row {
        const char* what;
        std::function<void()> change, undo;
    };
    // The undo steps write these saved values back instead of subtracting the shift, because the
    // rig is compared exactly and float sums need not return to where they began.
    const Vec3 cellAt = cell->transform().localPosition(),
               cellScale = cell->transform().localScale(), binAt = bin.localPosition(),
               boxSize = box->size, holderAt = holder->localPosition();
    const Row rows[] = {
        {"a cell moved",
         [&] {
             cell->transform().SetLocalPosition(cellAt + Vec3{-6, 0, 0});
         },
         [&] { cell->transform().SetLocalPosition(cellAt); }},
        {"a cell grown", [&] { cell->transform().SetLocalScale(cellScale * 3); },
         [&] { cell->transform().SetLocalScale(cellScale); }},
        {"the board's holder moved",
         [&] {
             holder->SetLocalPosition(holderAt + Vec3{0, 0, 4});
         },
         [&] { holder->SetLocalPosition(holderAt); }},
        {"the bin moved",
         [&] {
             bin.SetLocalPosition(binAt + Vec3{8, 0, 0});
         },
         [&] { bin.SetLocalPosition(binAt); }},
        {"the bin's box grown", [&] { box->size = boxSize * 4; }, [&] { box->size = boxSize; }},
    };
    const engine::Transform& rig = CameraController::Instance()->transform();
    const Vec3 framed = rig.position();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.change();
        Frames(2);
        // A framing kept from before the change would leave the rig here, even though the board no
        // longer looks the same.
        EXPECT_NE(rig.position(), framed);
        bool inFront = false;
        const Extent e = BoardOnScreen(inFront);
        EXPECT_TRUE(inFront);
        EXPECT_GE(e.xMin, 0);
        EXPECT_LE(e.xMax, static_cast<float>(eng->screenWidth()));
        r.undo();
        Frames(2);
        // Proves that the undo is noticed as well, and gives the next row the same starting point.
        EXPECT_EQ(rig.position(), framed);
    }
}

}  // namespace
