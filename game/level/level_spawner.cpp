/*
 * Builds a level from its number: it seeds the random generator, draws a theme and starts a
 * sequence that lays the spline, replaces the runner, loads the saved board, places the pre-run
 * blocks and ropes, and lays the road. SpawnLevel is the way in. The steps feed one another: the
 * board's highest mergeable level bounds the block levels, and the finish distance of the pre-run
 * road places the runner and the content. The picks come from one seeded stream, so the number and
 * order of draws are part of the layout. The board is kept as text in the preferences.
 */
#include "game/level/level_spawner.h"

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/random/random.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/rope/rope.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_follower.h"
#include "engine/spline/spline_positioner.h"
#include "engine/store/store.h"
#include "game/core/level_controller.h"
#include "game/core/level_data.h"
#include "game/core/level_manager.h"
#include "game/level/level_end_podium_controller.h"
#include "game/level/pre_run_obstacle.h"
#include "game/merge/grid_manager.h"
#include "game/merge/mergeable_controller.h"
#include "game/runner/camera_controller.h"
#include "game/runner/player_controller.h"
#include "game/storage/inventory_manager.h"

namespace game {

namespace {
constexpr const char* kOnboardingKey = "Onboarding";

// Takes a pointer to a LevelManager member, so the holder is read at the moment of the call and
// not kept from an earlier level.
engine::Transform* Holder(engine::Transform* LevelManager::*holder) {
    return LevelManager::Get().*holder;
}
}  // namespace

void LevelSpawner::Awake() {
    BindLevelManager();
}

// Fills in only what is still null, so a reference set beforehand wins over the level manager's.
// Calling it again is harmless for the ones already bound.
void LevelSpawner::BindLevelManager() {
    LevelManager& lm = LevelManager::Get();
    // The scene hands the level manager its road after the spawner was created, so what
    // was missing then is taken again when a level is built.
    if (!levelMeta) levelMeta = &lm.levelMetaData;
    if (!datas) datas = lm.datas;
    if (!spline) spline = lm.spline;
    if (!spLeft) spLeft = lm.ascBonusRoadSplines[0];
    if (!spRight) spRight = lm.ascBonusRoadSplines[1];
}

int LevelSpawner::LevelNumber() const {
    // Without level data the spawner builds level 1, and the seed, the theme and the row count all
    // follow from that.
    return datas ? datas->nLevelNumber : 1;
}

void LevelSpawner::ResetLevelData() {
    listJumpUpRamps.clear();
    listSpeedUpTriggers.clear();
}

void LevelSpawner::SpawnLevel() {
    BindLevelManager();
    // A level asked for while the previous one is still being built replaces it.
    if (IsSequenceRunning(crInitLevel)) StopSequence(crInitLevel);
    // The same level number always draws the same layout.
    engine::Random::InitState(LevelNumber());
    // The theme takes its draws before the sequence starts, so a draw added or dropped here shifts
    // the picks for blocks and road.
    SetRandomLevelTheme();
    crInitLevel = StartSequence(InitLevel());
}

// Theme

void LevelSpawner::SetRandomLevelTheme() {
    // With no themes nothing is drawn or coloured, and OnThemeSet is not raised.
    if (aLevelThemes.empty()) {
        chosenlevelTheme.reset();
        return;
    }
    int i = engine::Random::Range(0, static_cast<int>(aLevelThemes.size()));
    const LevelTheme& drawn = aLevelThemes[static_cast<size_t>(i)];
    // An empty theme is replaced by the first one after the draw, so the fallback costs no further
    // draw.
    chosenlevelTheme = drawn.IsEmpty() ? aLevelThemes.front() : drawn;
    SetRandomLevelThemeGround();
}

void LevelSpawner::SetRandomLevelThemeGround() {
    if (!chosenlevelTheme) return;
    const auto& sky = chosenlevelTheme->acolSkyboxColors;
    const auto& ground = chosenlevelTheme->acolGroundColors;
    // The sky is drawn on level 1 too, so every level after it draws the same way.
    int nSky = engine::Random::Range(0, static_cast<int>(sky.size()));
    if (LevelNumber() == 1) nSky = 0;
    // Drawn before the lists are tested for being empty; the index is used only inside the test.
    int nGround = engine::Random::Range(0, static_cast<int>(ground.size()));

    if (!ground.empty()) {
        engine::Color c = ground[static_cast<size_t>(nGround)].ToColor();
        for (const auto& mat : amatGroundMaterials)
            if (mat) mat->SetColor(strMainColor, c);
    }
    if (!sky.empty()) {
        engine::Color c = sky[static_cast<size_t>(nSky)].ToColor();
        if (skyboxMaterial) skyboxMaterial->SetColor(strSkyboxTintColor, c);
        // Fog and sky share one colour, so the distant road fades into the sky.
        engine::RenderSettings::Of(scene()).fogColor = c;
    }
    OnThemeSet.Raise();
}

// Level sequences

engine::Sequence LevelSpawner::InitLevel() {
    // The spline has to be laid first, since the runner's start and the road's finish are worked
    // out from its length.
    co_await InitSpline();
    // One runner at a time: a level started between frames still has the last one until
    // the end of the next frame (and the first level has none, hence Instance()).
    if (PlayerController* old = PlayerController::Instance()) {
        if (!old->object().IsDestroyPending()) scene().Destroy(old->object());
        co_await engine::WaitUntil{[] { return PlayerController::Instance() == nullptr; }};
    }
    // The board comes before the blocks, because CreatePreRunRoad asks it for the highest
    // mergeable level.
    LoadSavedGrid();
    float fPreRunRoadFinishDistance = CreatePreRunRoad();
    CreatePlayer(fPreRunRoadFinishDistance);
    co_await CreateRoad(fPreRunRoadFinishDistance);
}

engine::Sequence LevelSpawner::InitSpline() {
    if (spline && levelMeta) {
        // Puts the control points on a straight line along z: a spacing of 10 gives z = 0, 10, 20
        // and so on. This is why later steps can use a z position as a distance along the road.
        // The rest of each point is kept as it was read.
        for (int i = 0; i < spline->PointCount(); ++i) {
            engine::SplinePoint p = spline->GetPoint(i);
            p.position = {0, 0, static_cast<float>(i) * levelMeta->fSplineControlPointsDistance};
            spline->SetPoint(i, p);
        }
    }
    co_await engine::NextFrame();
}

float LevelSpawner::MainSplineLength() const {
    // Zero stands for no spline; callers test for it before they divide by the length.
    return spline ? static_cast<float>(spline->CalculateLength(0, 1)) : 0.0f;
}

float LevelSpawner::MainSplineLastPointZ() const {
    if (!spline || spline->PointCount() == 0) return 0;
    return spline->GetPointPosition(spline->PointCount() - 1).z;
}

int LevelSpawner::PreRunRowsBase(const LevelContentTable& content, int nLevelNumber) {
    const std::vector<LevelStep>& steps = content.aPreRunRowsFromLevel;
    // A tuning file may leave the table empty; the built-in first value, 3, is used then.
    if (steps.empty()) return LevelContentTable{}.aPreRunRowsFromLevel.front().nValue;
    // The steps need not be sorted, so the one with the lowest level is searched for. Its value
    // serves levels that lie before all steps.
    const LevelStep* first = &steps.front();
    for (const LevelStep& s : steps)
        if (s.nFromLevel < first->nFromLevel) first = &s;
    return ValueAtLevel(steps, nLevelNumber, first->nValue);
}

int LevelSpawner::HighestMergeableLevel() const {
    // Never having a board or a piece on it still gives 1, which keeps the range 1 to highest
    // valid for the block levels.
    if (!gridManager) return 1;
    MergeableController* best = gridManager->GetMergeableAtMaxLevel();
    return best ? best->nLevel : 1;
}

float LevelSpawner::CreatePreRunRoad() {
    listPreRunObstacles.clear();
    engine::Transform* holder = Holder(&LevelManager::trLevelDestructiblesHolder);
    const int nColumns = gridMeta.nStartColumns;
    // The pitch from one block to the next is its size plus the gap; rows and columns are laid out
    // in these steps.
    const float fAcross = gridMeta.fWidth + gridMeta.fHorizontalOffset;
    const float fAlong = gridMeta.fHeight + gridMeta.fVerticalOffset;

    const int m = PreRunRowsBase(levelContent, LevelNumber());
    // The upper bound is exclusive, hence the + 1: a base of 3 draws from 3 to 6 rows.
    const int nRows = engine::Random::Range(m, 2 * m + 1);
    const int nMaxMergeableLevel = HighestMergeableLevel();

    const float z0 =
        gridMeta.nPreRunRoadStartOffset + 5 * gridMeta.fHeight + 5 * gridMeta.fVerticalOffset;
    // Whole-number halving: five columns sit centred, an even count half a pitch off.
    const float x0 = -static_cast<float>(nColumns / 2) * fAcross;

    const auto& templates = gridMeta.listPreRunObstacles;
    for (int i = 0; i < nRows; ++i) {
        for (int j = 0; j < nColumns; ++j) {
            // Drawn before the template is checked, so a null template leaves a gap in the row but
            // still uses up its draw.
            int t = engine::Random::Range(0, static_cast<int>(templates.size()));
            if (templates.empty() || !templates[static_cast<size_t>(t)]) continue;
            engine::Object& go =
                engine::Instantiate(templates[static_cast<size_t>(t)], scene(), holder);
            // Neighbours stand at slightly different heights so their tops never z-fight.
            go.transform().SetPosition({x0 + static_cast<float>(j) * fAcross,
                                        j % 2 == 0 ? 0.11f : 0.09f,
                                        z0 + static_cast<float>(i) * fAlong});
            InitPreRunObstacle(go.GetComponent<PreRunObstacle>(), nMaxMergeableLevel);
        }
    }
    // Say z0 is 20 with 4 rows at a pitch of 3: the last row stands at 29, the finish lies the end
    // offset beyond that, and the ropes are tied at 32.
    const float fLastRowZ = z0 + static_cast<float>(nRows - 1) * fAlong;
    const float fFinish = fLastRowZ + gridMeta.nPreRunRoadEndOffset;

    // One rope per column, tied one row beyond the last blocks; the runner ties the other end.
    listRopeConnectionPoints.clear();
    // Both lists get one entry per column, so index j means the same column in each.
    listRopes.clear();
    const float fRopeZ = z0 + static_cast<float>(nRows) * fAlong;
    for (int j = 0; j < nColumns; ++j) {
        engine::Object& point =
            scene().CreateObject("RopeConnectionPoint-" + std::to_string(j), holder);
        point.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Sphere);
        point.transform().SetLocalScale({0.4f, 0.4f, 0.4f});
        point.transform().SetPosition({x0 + static_cast<float>(j) * fAcross, 0, fRopeZ});
        listRopeConnectionPoints.push_back(&point);

        engine::Rope* rope = nullptr;
        if (goRopePrefab) {
            engine::Object& ropeObject =
                engine::Instantiate(goRopePrefab, scene(), &point.transform());
            rope = ropeObject.GetComponent<engine::Rope>();
            std::vector<engine::RopeConnection*> connections;
            ropeObject.GetComponentsInChildren(connections, true);
            // A new rope has its connections all set to this column's point, so it hangs there
            // until one is given another target.
            for (engine::RopeConnection* c : connections) c->SetTarget(&point.transform());
        }
        listRopes.push_back(rope);  // null keeps the column order when there is no rope
    }

    // Stretched over the rows and three pitches past the ropes: 4 rows at a pitch of 3 make 12 + 9
    // = 21, a z scale of 2.1.
    if (trPCB) trPCB->SetLocalScale({1, 1, (fRopeZ + 3 * fAlong - z0) / 10});
    return fFinish;
}

void LevelSpawner::CreatePlayer(float fPreRunRoadFinishDistance) {
    // Without a prefab the level still gets its road, but no runner, and the camera is given
    // nothing to follow.
    if (!trPlayerPrefab) return;
    LevelManager& lm = LevelManager::Get();
    engine::Object& go = engine::Instantiate(trPlayerPrefab, scene(), lm.trLevelPlayerHolder);
    lm.player = go.GetComponent<PlayerController>();
    // Starts half the end offset short of the finish: with a finish at 41 and an offset of 12, at
    // z = 35.
    go.transform().SetLocalPosition(
        {0, 0, fPreRunRoadFinishDistance - 0.5f * gridMeta.nPreRunRoadEndOffset});
    CameraController::Get().SetPlayer(&go, true);

    auto* follower = go.GetOrAddComponent<engine::SplineFollower>();
    if (!follower) return;
    // The follower's start is the pre-run finish line on the main road.
    float fLength = MainSplineLength();
    if (spline) follower->SetSpline(spline);
    // The clip range is in shares of the road, not in units: a finish at 41 on a road 410 long
    // starts the follower at 0.1. A road without length starts it at 0.
    follower->SetClipRange(fLength > 0 ? fPreRunRoadFinishDistance / fLength : 0, 1);
    follower->SetMotionOffset({0, 0});
}

engine::Sequence LevelSpawner::CreateRoad(float fPreRunRoadFinishDistance) {
    CreateRoadStartChunk(true);
    CreateRoadFinishChunk();
    // The bonus roads start switched off.
    InitBonusRoads(false);
    co_await engine::NextFrame();
    CreateCollectiblesAndObstacles(fPreRunRoadFinishDistance, false);
    co_await engine::NextFrame();
    // Raised last, after the content and one more frame, so listeners meet a road that is already
    // laid.
    LevelManager::Hub().LevelSpawned();
}

void LevelSpawner::CreateRoadStartChunk(bool bOffsetBehindStart) {
    if (atrRoadStartChunks.empty()) return;
    int i = engine::Random::Range(0, static_cast<int>(atrRoadStartChunks.size()));
    const engine::Prefab& prefab = atrRoadStartChunks[static_cast<size_t>(i)];
    if (!prefab) return;
    engine::Object& go =
        engine::Instantiate(prefab, scene(), Holder(&LevelManager::trLevelPlatformHolder));
    float fVert = datas ? datas->fRoadChunksVertOffset : 0.001f;
    float fLength = datas ? datas->fRoadStartChunkLength : 10.0f;
    // Moved back by its own length when asked, so a chunk of 10 stands at z = -10. The scale below
    // is (1, 2, 1), twice the height.
    go.transform().SetPosition({0, fVert, bOffsetBehindStart ? -fLength : 0});
    go.transform().SetLocalScale(engine::Vec3::One() + engine::Vec3::Up());
    go.name = "RoadChunk_Start";
}

void LevelSpawner::CreateRoadFinishChunk() {
    engine::Transform* holder = Holder(&LevelManager::trLevelPlatformHolder);
    const float fLength = MainSplineLength();
    float fX = 0;
    // The gate stands at the very end, a share of 1, which is past the 0.9 limit; the last
    // argument lets it through. With no random lane it stays at x = 0.
    CreateSingleOnRandomLane(trLevelFinishGatePrefab, holder, 0, fLength, fLength, 0, fX, false, 0,
                             0, true);

    CreateRoadFinishMultipliers(false);

    // Cleared first, so a level without a finish piece does not keep a pointer to the previous
    // level's.
    levelEndPodiumController = nullptr;
    if (atrRoadFinishChunks.empty() || !atrRoadFinishChunks.front()) return;
    engine::Object& go = engine::Instantiate(atrRoadFinishChunks.front(), scene(), holder);
    levelEndPodiumController = go.GetComponent<LevelEndPodiumController>();
    float fBlock = datas ? datas->fRoadFinishPtsBlockLength : 10.0f;
    int nBlocks = levelMeta ? levelMeta->nRoadFinishPtsBlocksCount : 20;
    // One block length more than the blocks take up: 20 blocks of 10 put the piece 210 past the
    // spline's last point.
    go.transform().SetPosition(
        {0, -0.1f, MainSplineLastPointZ() + fBlock * static_cast<float>(nBlocks + 1)});
    go.name = "RoadChunk_Finish";
}

void LevelSpawner::InitBonusRoads(bool bEnable) {
    if (spLeft) spLeft->object().SetActive(bEnable);
    if (spRight) spRight->object().SetActive(bEnable);
}

engine::Transform* LevelSpawner::CreateSingleOnRandomLane(
    const engine::Prefab& trPrefab, engine::Transform* trParent, int /*nStepCount*/, float fCurStep,
    float fSplineLength, float /*fAllowedHorizontalMovementLength*/, float& fX,
    bool bRandomizeHorizontalOffset, float fHorizontalOffset, float fVerticalOffset,
    bool bSpawnAllowedBeyondRegularStep) {
    fX = 0;
    const float fPercent = fSplineLength > 0 ? fCurStep / fSplineLength : 0;
    // Nothing is placed in the last tenth of the road unless the caller allows it; the caller then
    // gets null and an fX of 0.
    if (fPercent > 0.9f && !bSpawnAllowedBeyondRegularStep) return nullptr;
    // An offset of -999 or lower asks to keep the given offset.
    if (bRandomizeHorizontalOffset && fHorizontalOffset >= -999) {
        float r = engine::Random::value();
        // Splits the draw into near-equal thirds: 0.7 gives the lane at 2.75, 0.5 the middle and
        // 0.2 the lane at -2.75.
        fHorizontalOffset = r >= 0.67f ? 2.75f : (r >= 0.34f ? 0.0f : -2.75f);
    }
    // Handed back before the prefab is checked, so the caller learns the drawn lane even when
    // nothing is created.
    fX = fHorizontalOffset;
    if (!trPrefab) return nullptr;
    engine::Object& go = engine::Instantiate(trPrefab, scene(), trParent);
    auto* positioner = go.GetOrAddComponent<engine::SplinePositioner>();
    if (!positioner) return nullptr;
    // The positioner sets the place from the share of the spline, with fX sideways and the
    // vertical offset on top, so no position is set by hand.
    positioner->SetSpline(spline);
    positioner->SetPercent(fPercent);
    positioner->SetMotionOffset({fX, fVerticalOffset});
    return &go.transform();
}

// Pre-run block levels

void LevelSpawner::InitPreRunObstacle(PreRunObstacle* preRunObstacle, int nMaxMergeableLevel) {
    if (!preRunObstacle) return;
    // Kept so that UpdatePreRunObstacleLevels can draw the levels again later.
    listPreRunObstacles.push_back(preRunObstacle);
    // With the limit at 0.8, one block in five draws from 1 to the highest level. As that draw may
    // also give 1, a highest level of 4 leaves 15% of the blocks above level 1.
    float r = engine::Random::value();
    preRunObstacle->SetLevel(r >= levelContent.fPreRunBlockRaisedFrom
                                 ? engine::Random::RangeInclusive(1, nMaxMergeableLevel)
                                 : 1);
}

void LevelSpawner::UpdatePreRunObstacleLevels() {
    // Asked anew, since merging may have raised the board's highest level after the blocks were
    // made.
    const int M = HighestMergeableLevel();
    for (PreRunObstacle* o : listPreRunObstacles) {
        // The draws come before the null test, so a null entry uses up as many as a block would.
        float r = engine::Random::value();
        int n = r >= levelContent.fPreRunBlockRaisedFrom ? engine::Random::RangeInclusive(1, M) : 1;
        if (o) o->SetLevel(n);
    }
}

// Saved board

std::string LevelSpawner::GetSavedGridData() const {
    return engine::Prefs::GetString(strSavedGrid, "");
}

void LevelSpawner::SetSavedGridData(const std::string& str) {
    engine::Prefs::SetString(strSavedGrid, str);
}

GridManager* LevelSpawner::SpawnGridManager() {
    // Components cannot be taken off an object here, so each board gets an object of its
    // own under the spawner, and the previous board's object goes.
    if (GridManager* old = gridManagerHandle.Get()) scene().Destroy(old->object());
    engine::Object& go = scene().CreateObject("GridManager", &transform());
    auto* grid = go.AddComponent<GridManager>();
    gridManagerHandle.Reset(grid);
    return grid;
}

void LevelSpawner::LoadSavedGrid() {
    GridManager* grid = SpawnGridManager();
    if (!grid) return;
    // Switched before Spawn runs, so that SaveGrid and HighestMergeableLevel no longer reach the
    // board being destroyed. A missing or refused save arrives in Spawn as nullopt.
    gridManager = grid;
    grid->Spawn(&gridMeta, GetSaveData(), 0, 0);
}

std::optional<SaveData> LevelSpawner::GetSaveData() {
    // A new player always starts on an empty board.
    if (engine::Prefs::GetInt(kOnboardingKey, 0) == 0) {
        InventoryManager::Get().SetMergeableSpawnGoalSpawnedAmount(0);
        SetSavedGridData("");
        return std::nullopt;
    }
    std::string text = GetSavedGridData();
    if (text.empty()) return std::nullopt;
    // Rows up to the largest board the level rule makes, the columns of the definition.
    auto parsed = ParseSaveData(text, GridManager::SaveLimitsFor(gridMeta));
    // A text that fails to parse is left in the preferences; it stays there until the next save
    // replaces it.
    if (!parsed) {
        engine::Log("LevelSpawner: the saved board is not used (" + parsed.error() +
                    "); the level starts with an empty board");
        return std::nullopt;
    }
    // Levels out of range do not reject the board: they are pulled to the limit, logged, and the
    // board is used.
    if (parsed->nClampedLevels > 0) {
        const std::string nMax = std::to_string(GridManager::SaveLimitsFor(gridMeta).nMaxLevel);
        engine::Log("LevelSpawner: the saved board has " + std::to_string(parsed->nClampedLevels) +
                    " battery levels out of range; they read as " + nMax + " or -" + nMax);
    }
    return parsed->data;
}

void LevelSpawner::SaveGrid() {
    if (!gridManager) return;
    std::string text = ToJson(gridManager->BuildSaveData());
    // An empty text is not stored, so the last saved board is kept; GetSaveData would read an
    // empty one as no board.
    if (!text.empty()) SetSavedGridData(text);
}

}  // namespace game
