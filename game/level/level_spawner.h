#pragma once
// Builds one level from its number over three frames: the road laid straight, the board from
// the saved grid, the pre-run road with its blocks and ropes, the runner, the road's start
// and finish pieces; then announces it through the hub. Also picks the level's colours.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/transform.h"
#include "engine/event/event.h"
#include "engine/render/material.h"
#include "game/level/level_content_table.h"
#include "game/level/level_theme.h"
#include "game/merge/grid_meta_so.h"
#include "game/merge/grid_save_data.h"

namespace engine {
class Rope;
class Spline;
}  // namespace engine

namespace game {

struct LevelMetaDataSO;
class GridManager;
class LevelData;
class GateController;
class LevelEndPodiumController;
class PreRunObstacle;
enum class GateType : int;
enum class GateOperationType : int;

class LevelSpawner : public engine::Component {
  public:
    static inline const std::string strMainColor = "_Color";
    static inline const std::string strSkyboxTintColor = "_TintColor";
    static inline const std::string strSavedGrid = "SavedGrid";

    engine::Event<> OnThemeSet;  // after a theme's ground and sky are applied

    // Templates, set by the scene.
    engine::Prefab trPlayerPrefab;  // carries a PlayerController, may carry a SplineFollower
    std::vector<engine::Prefab> atrRoadStartChunks;   // one drawn per level
    std::vector<engine::Prefab> atrRoadFinishChunks;  // only the first; has the podium
    engine::Prefab trLevelEndMultiplierPrefab;
    engine::Prefab trGateSinglePrefab;
    std::vector<engine::Prefab> atrLevelRunBonusItems;
    engine::Prefab trLevelFinishGatePrefab;

    std::vector<LevelTheme> aLevelThemes;
    std::optional<LevelTheme> chosenlevelTheme;
    std::vector<std::shared_ptr<engine::Material>> amatGroundMaterials;
    std::shared_ptr<engine::Material> skyboxMaterial;

    // Taken from the level manager.
    const LevelMetaDataSO* levelMeta = nullptr;
    LevelData* datas = nullptr;
    engine::Spline* spline = nullptr;
    engine::Spline* spLeft = nullptr;
    engine::Spline* spRight = nullptr;

    LevelEndPodiumController* levelEndPodiumController = nullptr;
    GridMetaSO gridMeta;
    LevelContentTable levelContent;
    std::vector<PreRunObstacle*> listPreRunObstacles;  // this level's, in creation order
    engine::Transform* trPCB = nullptr;                // the board under the pre-run road
    engine::Prefab goRopePrefab;
    std::vector<engine::Object*> listRopeConnectionPoints;  // one per column, in column order
    std::vector<engine::Rope*> listRopes;                   // one per column, in column order
    engine::Transform* trMergeableThrash = nullptr;
    GridManager* gridManager = nullptr;

    // Placed by nothing yet; kept so the runner's content can register itself.
    std::vector<engine::Transform*> listJumpUpRamps;
    std::vector<engine::Transform*> listSpeedUpTriggers;
    std::vector<engine::Transform*> listMovingObstacles;

    void Awake() override;
    void SpawnLevel();
    void ResetLevelData();

    // The saved board.
    void SaveGrid();
    void LoadSavedGrid();
    std::optional<SaveData> GetSaveData();
    std::string GetSavedGridData() const;
    void SetSavedGridData(const std::string& str);
    GridManager* SpawnGridManager();

    LevelEndPodiumController* GetLevelEndPodium() const { return levelEndPodiumController; }
    const GridMetaSO* GetGridMeta() const { return &gridMeta; }
    GridManager* GetGridManager() const { return gridManager; }
    void SetGridManager(GridManager* grid) { gridManager = grid; }

    // Pre-run block levels: about one in five is tougher than level 1, none above the best
    // battery on the board.
    void InitPreRunObstacle(PreRunObstacle* preRunObstacle, int nMaxMergeableLevel);
    void UpdatePreRunObstacleLevels();

    // Generic placement on the main road at distance fCurStep; fX receives the lane offset.
    engine::Transform* CreateSingleOnRandomLane(const engine::Prefab& trPrefab,
                                                engine::Transform* trParent, int nStepCount,
                                                float fCurStep, float fSplineLength,
                                                float fAllowedHorizontalMovementLength, float& fX,
                                                bool bRandomizeHorizontalOffset,
                                                float fHorizontalOffset, float fVerticalOffset,
                                                bool bSpawnAllowedBeyondRegularStep);

    // Rows of pre-run blocks a level draws from: m to 2m inclusive.
    static int PreRunRowsBase(const LevelContentTable& content, int nLevelNumber);

    // Main road content (level_spawner_content.cpp): a gate or a bonus block every spawn
    // step from the pre-run finish line on, and the level-end lines beyond the road's end.
    void CreateCollectiblesAndObstacles(float fPreRunRoadFinishDistance, bool bIsBonusRoadExists);
    GateController* CreateGate(int nStepCount, float fCurStep, float fSplineLength,
                               float fAllowedHorizontalMovementLength, GateType gateType,
                               bool bOverwritePositivityProb, bool bPositivityProb);
    void InitGateParameters(GateController* gate, GateType gateType, float fSplineLength,
                            int nStepCount, float fCurStep, bool bOverwritePositivityProb,
                            bool bPositivityProb);
    void CalculateProbabilisticGateSelectionResult(GateOperationType& operationType,
                                                   int& nCoefficient);
    engine::Transform* CreateLevelRunBonusItem(int nStepCount, float fCurStep, float fSplineLength,
                                               float fAllowedHorizontalMovementLength,
                                               bool bSpawnPartial);
    void CreateRoadFinishMultipliers(bool bUseSpline);

  private:
    void BindLevelManager();
    int LevelNumber() const;
    int HighestMergeableLevel() const;
    void SetRandomLevelTheme();
    void SetRandomLevelThemeGround();
    engine::Sequence InitLevel();
    engine::Sequence InitSpline();
    float CreatePreRunRoad();
    void CreatePlayer(float fPreRunRoadFinishDistance);
    engine::Sequence CreateRoad(float fPreRunRoadFinishDistance);
    void CreateRoadStartChunk(bool bOffsetBehindStart);
    void CreateRoadFinishChunk();
    void InitBonusRoads(bool bEnable);
    float MainSplineLength() const;
    float MainSplineLastPointZ() const;

    engine::SequenceHandle crInitLevel;
    engine::Handle<GridManager> gridManagerHandle;  // the live board; its object is ours
};

}  // namespace game
