/*
 * Passes a level, colour or text on to the blocks of one level-end line and turns the first block
 * contact into the end of the run. Awake has to fill listLineItems before OnEnable, which
 * subscribes to the blocks found there. A contact then goes from the block's event to the hub with
 * the line's damage level, and after that to the stored highscore and its marker.
 */
#include "game/level/level_end_line_controller.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"
#include "game/core/level_controller.h"
#include "game/core/level_manager.h"
#include "game/level/level_end_line_item_controller.h"
#include "game/storage/player_stats_manager.h"

namespace game {

void LevelEndLineController::Awake() {
    if (listLineItems.empty()) object().GetComponentsInChildren(listLineItems, true);
}

void LevelEndLineController::OnEnable() {
    for (LevelEndLineItemController* item : listLineItems)
        if (item)
            Listen(item->OnPlayerHitLevelEndLineItem, this,
                   &LevelEndLineController::OnPlayerHitLevelEndLineItem);
}

int LevelEndLineController::GetDamageLevel() const {
    // Truncated toward zero; a level past int's range reads as its end.
    constexpr float kMax = 2147483520.0f;  // the largest float below 2^31
    // NaN fails both range tests below, and converting it to int is undefined, so it is answered
    // first. Ordinary values drop their fraction: 7.9 gives 7 and -7.9 gives -7.
    if (std::isnan(fDamageLevel)) return 0;
    if (fDamageLevel >= kMax) return std::numeric_limits<int>::max();
    if (fDamageLevel <= -kMax) return std::numeric_limits<int>::min();
    return static_cast<int>(fDamageLevel);
}

void LevelEndLineController::SetDamageLevel(int n) {
    // A float holds whole numbers exactly up to 2^24, so 16777217 is stored as 16777216. The label
    // and the highscore test below use n itself.
    fDamageLevel = static_cast<float>(n);
    const std::string label = std::to_string(n);
    for (LevelEndLineItemController* item : listLineItems) {
        if (!item) continue;
        item->SetText(label);
        item->SetCapacity(fDamageLevel);
    }
    // Marks the line that matches the stored highscore. One block is enough, because the marker
    // takes just its height and z.
    if (n != PlayerStatsManager::Get().GetHighscore()) return;
    for (LevelEndLineItemController* item : listLineItems) {
        if (!item) continue;
        ShowHighscoreIndicatorAt(*item);
        break;
    }
}

void LevelEndLineController::SetColor(engine::Color col) {
    for (LevelEndLineItemController* item : listLineItems)
        if (item) item->SetColor(col);
    if (!mrPlatform) return;
    // The platform carries the line's colour, paler.
    engine::Hsv hsv = engine::RgbToHsv(col);
    // Half the saturation at the same hue and value: pure red (1, 0, 0) becomes (1, 0.5, 0.5).
    hsv.s *= 0.5f;
    const engine::Color pale = engine::HsvToRgb(hsv, true);
    for (int i = 0; i < mrPlatform->materialCount(); ++i) {
        // Read back per material first, so that writing the block keeps the other properties set
        // on it.
        mrPlatform->GetPropertyBlock(mpb, i);
        mpb.SetColor(strColor, pale);
        mrPlatform->SetPropertyBlock(mpb, i);
    }
}

void LevelEndLineController::SetText(const std::string& str) {
    for (LevelEndLineItemController* item : listLineItems)
        if (item) item->SetText(str);
}

void LevelEndLineController::ToggleLinesItems(bool bEnable) {
    for (LevelEndLineItemController* item : listLineItems)
        if (item) item->object().SetActive(bEnable);
}

void LevelEndLineController::OnPlayerHitLevelEndLineItem(
    LevelEndLineItemController* levelEndLineItem) {
    if (bIsPlayerStopped || !levelEndLineItem) return;
    bIsPlayerStopped = true;
    const int nDamageLevel = GetDamageLevel();
    LevelManager::Hub().OnPlayerStoppedAtLevelEndLine.Raise(this, nDamageLevel);

    PlayerStatsManager& stats = PlayerStatsManager::Get();
    // Tested before the update, as the marker moves only when this stop sets the highscore.
    if (!stats.IsHighscore(nDamageLevel)) return;
    stats.UpdateIfHighscore(nDamageLevel);
    ShowHighscoreIndicatorAt(*levelEndLineItem);
}

void LevelEndLineController::ShowHighscoreIndicatorAt(const LevelEndLineItemController& item) {
    const engine::Vec3 p = item.transform().position();
    LevelManager::Get().ShowHighscoreIndicator({kHighscoreIndicatorX, p.y, p.z});
}

}  // namespace game
