// What the spawner puts on the main road and beyond its end: a gate or a bonus block every
// spawn step, and the level-end lines with their damage levels and colours. Every draw comes
// from the shared generator in a fixed order, so a level's layout follows from its number.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/random/random.h"
#include "engine/spline/spline_positioner.h"
#include "game/core/level_data.h"
#include "game/core/level_manager.h"
#include "game/core/level_meta_data_so.h"
#include "game/level/gate_controller.h"
#include "game/level/level_end_line_controller.h"
#include "game/level/level_end_line_item_controller.h"
#include "game/level/level_spawner.h"
#include "game/storage/inventory_manager.h"
#include "game/util/ilist_extensions.h"

namespace game {

namespace {
engine::Transform* PlatformHolder() {
    return LevelManager::Get().trLevelPlatformHolder;
}

// A spawn step that would never reach the road's end is replaced by the record's default.
float UsableSpawnStep(const LevelMetaDataSO* meta) {
    // Taking the fallback from a freshly built record keeps it equal to the field's own initial
    // value. A null meta uses it too, and then passes the check below without a log line.
    const float fDefault = LevelMetaDataSO{}.fSpawnStepLength;
    const float fStep = meta ? meta->fSpawnStepLength : fDefault;
    // The finite test rejects NaN and infinity, and the sign test rejects zero and negative steps,
    // which would leave the caller's walk standing still or going backwards.
    if (std::isfinite(fStep) && fStep > 0) return fStep;
    engine::Log(
        "<color='orange'>LevelSpawner</color>: fSpawnStepLength = " + engine::FormatFloat(fStep) +
        " cannot be used; using " + engine::FormatFloat(fDefault));
    return fDefault;
}

// Turns a distance along the road into the fraction the positioner takes: 30 on a road of 120
// becomes 0.25. A road with no length puts the object at fraction 0 instead of dividing by zero.
// fX is the sideways shift from the spline, 0 for gates and a lane value for bonus blocks.
void PlaceOnMainRoad(engine::SplinePositioner& positioner, engine::Spline* spline, float fCurStep,
                     float fSplineLength, float fX) {
    positioner.SetSpline(spline);
    positioner.SetPercent(fSplineLength > 0 ? fCurStep / fSplineLength : 0);
    positioner.SetMotionOffset({fX, 0});
}
}  // namespace

// Walks the road by distance and fills each step with one draw's choice. With no level data, a
// pre-run finish at 40 puts the first item at 40 + 15 = 55. If the step is 25, the road 200 long
// and the closing margin 30, items are tried at 55, 80, 105, 130 and 155, and 180 is past the stop
// at 170.
void LevelSpawner::CreateCollectiblesAndObstacles(float fPreRunRoadFinishDistance,
                                                  bool /*bIsBonusRoadExists*/) {
    const int nLevel = LevelNumber();
    const float fLength = MainSplineLength();
    // Counts nothing reads, still drawn so every level after them draws the same way.
    const int nRamps = engine::Random::value() <= 0.75f ? 1 : 2;
    const int nSpeedUps = engine::Random::value() <= 0.75f ? 1 : 2;
    if (datas) {
        datas->nJumpUpRampsCountInLevel = nRamps;
        datas->nSpeedUpTriggersCountInLevel = nSpeedUps;
    }

    const float fStep = UsableSpawnStep(levelMeta);
    const float fStop = fLength - levelContent.fContentStopsBeforeRoadEnd;
    float s = (datas ? datas->fFirstChunkForwardOffset : 15.0f) + fPreRunRoadFinishDistance;
    for (int nStepCount = 0; s < fStop; ++nStepCount) {
        // Drawn on every step, even below the level where bonus blocks begin, so the level test
        // does not change how many draws precede the choice. When a chosen bonus block cannot be
        // made, its step stays empty, as no gate takes its place.
        const float r = engine::Random::value();
        if (nLevel >= levelContent.nBonusItemsFromLevel && r <= levelContent.fBonusItemChance)
            CreateLevelRunBonusItem(nStepCount, s, fLength, 0, false);
        else
            CreateGate(nStepCount, s, fLength, 0, GateType::Single, false, false);
        // Float rounding can swallow the step: at 100, adding 0.000001 gives 100 again, and
        // without the test below the loop would never end.
        const float fNext = s + fStep;
        if (!(fNext > s)) break;  // a step too small to move a float this far along
        s = fNext;
    }
}

// Makes and places one gate. The order of draws matters: InitGateParameters takes its draws first
// and the moving roll comes last, so swapping them would change this gate and everything drawn
// later. A missing template or controller returns null before any of these draws.
GateController* LevelSpawner::CreateGate(int nStepCount, float fCurStep, float fSplineLength,
                                         float /*fAllowedHorizontalMovementLength*/,
                                         GateType gateType, bool bOverwritePositivityProb,
                                         bool bPositivityProb) {
    if (!trGateSinglePrefab) return nullptr;
    engine::Object& go = engine::Instantiate(trGateSinglePrefab, scene(), PlatformHolder());
    auto* gate = go.GetComponent<GateController>();
    if (!gate) {
        // An instance without a controller could never act as a gate, so it is removed rather than
        // left under the platform holder.
        scene().Destroy(go);
        return nullptr;
    }
    InitGateParameters(gate, gateType, fSplineLength, nStepCount, fCurStep,
                       bOverwritePositivityProb, bPositivityProb);
    gate->SetType(gateType);

    auto* positioner = go.GetOrAddComponent<engine::SplinePositioner>();
    if (!positioner) return gate;
    PlaceOnMainRoad(*positioner, spline, fCurStep, fSplineLength, 0);
    // The type is tested first, so a twin gate neither moves nor uses up a draw here.
    if (gateType == GateType::Single && engine::Random::value() <= levelContent.fMovingGateChance)
        gate->SetMoving(true);
    return gate;
}

// Draws the operation and its coefficient together, once for a single gate and twice for a twin,
// the first pair going to the first side. A null gate returns before drawing anything.
void LevelSpawner::InitGateParameters(GateController* gate, GateType gateType,
                                      float /*fSplineLength*/, int /*nStepCount*/,
                                      float /*fCurStep*/, bool /*bOverwritePositivityProb*/,
                                      bool /*bPositivityProb*/) {
    if (!gate) return;
    GateOperationType ot = GateOperationType::ExtraRange;
    int nCoefficient = 0;
    CalculateProbabilisticGateSelectionResult(ot, nCoefficient);
    if (gateType == GateType::Twin) {
        // Generated levels have no twin gates; a twin placed by hand draws each side alike.
        GateOperationType ot2 = GateOperationType::ExtraRange;
        int nCoefficient2 = 0;
        CalculateProbabilisticGateSelectionResult(ot2, nCoefficient2);
        gate->SetOperationTypeTwin(ot, ot2);
        gate->SetCoefficientTwin(nCoefficient, nCoefficient2);
        return;
    }
    gate->SetOperationTypeSingle(ot);
    gate->SetCoefficientSingle(nCoefficient);
}

// Picks a gate's operation and strength. The sign is drawn before the kind, even though DoubleShot
// ignores it and always gets 1. The kind is tested from the highest threshold down, so the
// thresholds must rise in the order fire rate, range, double shot. With 0.3, 0.6 and 0.9, a draw
// of 0.7 gives ExtraRange, 0.4 gives ExtraFireRate and 0.1 gives ExtraPower. Below the double-shot
// level, 0.95 falls through to ExtraRange.
void LevelSpawner::CalculateProbabilisticGateSelectionResult(GateOperationType& operationType,
                                                             int& nCoefficient) {
    const LevelContentTable& c = levelContent;
    const bool bPositive = engine::Random::value() > c.fPositiveGateAbove;
    const float r = engine::Random::value();
    if (LevelNumber() >= c.nDoubleShotFromLevel && r >= c.fDoubleShotFrom) {
        operationType = GateOperationType::DoubleShot;
        nCoefficient = 1;
        return;
    }
    operationType = r >= c.fExtraRangeFrom      ? GateOperationType::ExtraRange
                    : r >= c.fExtraFireRateFrom ? GateOperationType::ExtraFireRate
                                                : GateOperationType::ExtraPower;
    if (bPositive) {
        nCoefficient =
            engine::Random::RangeInclusive(c.nPositiveCoefficientMin, c.nPositiveCoefficientMax);
    } else {
        // Zero would do nothing; it reads as one, so one comes up twice as often.
        nCoefficient =
            engine::Random::RangeInclusive(c.nNegativeCoefficientMin, c.nNegativeCoefficientMax);
        if (nCoefficient == 0) nCoefficient = 1;
    }
}

engine::Transform* LevelSpawner::CreateLevelRunBonusItem(int /*nStepCount*/, float fCurStep,
                                                         float fSplineLength,
                                                         float /*fAllowedHorizontalMovementLength*/,
                                                         bool /*bSpawnPartial*/) {
    // Written as a negated comparison so that a NaN length is refused along with zero. The limit
    // is a fraction of the road, and a block beyond it is dropped before any draw is made.
    if (!(fSplineLength > 0) || fCurStep / fSplineLength > levelContent.fBonusItemLastPercent)
        return nullptr;
    const float r = engine::Random::value();
    // The shuffle works on a copy, so the content table keeps its order and each call starts from
    // the same list. With no lanes set, the block sits on the centre line.
    std::vector<float> lanes = levelContent.afBonusItemLanes;
    IListExtensions::Shuffle(lanes);
    const float fLane = lanes.empty() ? 0.0f : lanes.front();

    if (atrLevelRunBonusItems.empty()) return nullptr;
    const int nTemplates = static_cast<int>(atrLevelRunBonusItems.size());
    // The first template is favoured: a quarter of the draws choose it outright and the rest are
    // shared evenly. With three templates it gets 0.25 + 0.75 / 3 = 0.5, and the other two 0.25
    // each.
    const int i = r < 0.25f ? 0 : engine::Random::Range(0, nTemplates);
    const engine::Prefab& prefab = atrLevelRunBonusItems[static_cast<size_t>(i)];
    if (!prefab) return nullptr;

    engine::Object& go = engine::Instantiate(prefab, scene(), PlatformHolder());
    auto* positioner = go.GetOrAddComponent<engine::SplinePositioner>();
    if (!positioner) {
        scene().Destroy(go);
        return nullptr;
    }
    // The controller may sit on the root or on a child, so both are searched. A template with none
    // is still placed, just without the flag.
    auto* item = go.GetComponent<LevelEndLineItemController>();
    if (!item) item = go.GetComponentInChildren<LevelEndLineItemController>(true);
    if (item) item->bIsLevelRunItem = true;  // pays when filled, never stops the runner
    PlaceOnMainRoad(*positioner, spline, fCurStep, fSplineLength, fLane);
    return &go.transform();
}

void LevelSpawner::CreateRoadFinishMultipliers(bool /*bUseSpline*/) {
    if (!trLevelEndMultiplierPrefab) return;
    LevelManager& lm = LevelManager::Get();
    engine::Transform* holder = lm.trLevelPlatformHolder;
    const int nLines = std::max(0, levelMeta ? levelMeta->nRoadFinishPtsBlocksCount : 20);
    const float fBlock = datas ? datas->fRoadFinishPtsBlockLength : 10.0f;
    const float z0 = MainSplineLastPointZ();

    // A stored power level below 1 counts as 1, and power 1 starts the lines at 2.
    const int nPower = std::max(1, InventoryManager::Get().GetPowerLevel());
    // Held in 64 bits so that repeated additions cannot overflow an int before the cap below. If
    // the step is 3, power 1 gives 2, 5, 8 and power 5 gives 5, 8, 11.
    long long d = nPower == 1 ? 2 : nPower;

    // The index runs up to and including the line count, the last value being the closing line, so
    // a count of 0 still makes that one.
    for (int i = 0; i <= nLines; ++i, d += levelContent.nEndLineDamageLevelStep) {
        engine::Object& go = engine::Instantiate(trLevelEndMultiplierPrefab, scene(), holder);
        // Lines go straight ahead along z from the road's last point, not along the spline: with
        // the end at 200 and blocks of 10, index 3 stands at 230.
        go.transform().SetPosition({0, 0, z0 + static_cast<float>(i) * fBlock});
        go.name = "LevelEnd_Line" + std::to_string(i + 1);
        auto* line = go.GetComponent<LevelEndLineController>();
        // The loop header still advances the distance and damage, so a line without a controller
        // does not shift the ones after it.
        if (!line) continue;
        if (i == nLines) {
            // Beyond the scoring lines: no blocks, nothing to reach.
            go.name = "LevelEnd_Line_Last";
            line->ToggleLinesItems(false);
            continue;
        }
        // Scoring lines are appended nearest first, and the closing line is left out of the list.
        lm.listLevelEndLines.push_back(line);
        line->SetDamageLevel(static_cast<int>(std::min<long long>(d, INT_MAX)));
        if (aLevelThemes.empty()) break;
        const auto& colors = aLevelThemes.front().acolLevelEndMultiplierColors;
        if (colors.empty()) continue;
        const int k = engine::Random::Range(0, static_cast<int>(colors.size()));
        line->SetColor(colors[static_cast<size_t>(k)].ToColor());
    }
}

}  // namespace game
