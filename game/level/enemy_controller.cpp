/*
 * Gives an enemy's body parts random colours from a palette when it wakes, and shows a share of
 * those parts to match a fill amount in percent.
 */
#include "game/level/enemy_controller.h"

#include "engine/core/object.h"
#include "engine/random/random.h"
#include "engine/render/renderer.h"

namespace game {

void EnemyBodyPartsController::Awake() {
    InitBodyParts();
}

void EnemyBodyPartsController::InitBodyParts() {
    if (bAutoDispatchChildrenOfRoot && trRoot) {
        smrParts.clear();
        // Descendants only: a renderer on the root itself is not a body part.
        for (engine::Transform* child : trRoot->children())
            child->object().GetComponentsInChildren(smrParts, true);
    }
    AssignBodyPartColors();
}

void EnemyBodyPartsController::AssignBodyPartColors() {
    if (acolRubberbandColors.empty()) return;  // nothing to pick from
    const int nColors = static_cast<int>(acolRubberbandColors.size());
    for (engine::SkinnedMeshRenderer* part : smrParts) {
        // Drawn before the null check, so an empty slot uses up a draw too.
        const int i = engine::Random::Range(0, nColors);
        if (!part) continue;
        part->GetPropertyBlock(mpb);
        mpb.SetColor(strColorMain, acolRubberbandColors[static_cast<size_t>(i)]);
        part->SetPropertyBlock(mpb);
    }
}

// Parts are shown from the end of the list, with the share rounded down: 10 parts at 35 give 350 /
// 100 = 3, so indices 7, 8 and 9 are on. The wider type keeps the product from overflowing.
void EnemyBodyPartsController::UpdateBodyPartFillRates() {
    const int n = static_cast<int>(smrParts.size());
    if (n == 0) return;
    const long long shownCount = static_cast<long long>(n) * nFillAmount / 100;
    for (int k = 0; k < n; ++k)
        if (engine::SkinnedMeshRenderer* part = smrParts[static_cast<size_t>(k)])
            part->SetEnabled(n - 1 - k < shownCount);
}

}  // namespace game
