/*
 * Enabling, Init, a sale and a money change all end in UpdateInfos, which rewrites the card from
 * its category and fixed values. Following money needs both Init and an enabled component, in
 * either order: whichever comes second subscribes, and disabling closes the connection. A claim
 * click only pulses and logs.
 */
#include "game/ui/mission_button_controller.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/log/log.h"
#include "engine/ui/widgets.h"
#include "game/audio/haptics_helper.h"
#include "game/core/level_manager.h"
#include "game/storage/storage_events_manager.h"
#include "game/ui/ui_text.h"

namespace game {

std::string_view ToString(MissionCategory c) {
    switch (c) {
        case MissionCategory::PaintCanvas:
            return "PaintCanvas";
        case MissionCategory::BuyBucket:
            return "BuyBucket";
        case MissionCategory::Merge:
            return "Merge";
    }
    // A stored value outside the enumeration prints as its number.
    return "";
}

namespace {
// ToString marks an unknown category with an empty view, and the fallback is made here: a stored 7
// is logged as "7".
std::string CategoryName(MissionCategory c) {
    std::string_view name = ToString(c);
    return name.empty() ? std::to_string(static_cast<int32_t>(c)) : std::string(name);
}
}  // namespace

void MissionButtonController::Awake() {
    if (!btnClaim) btnClaim = object().GetComponent<engine::ui::Button>();
    if (btnClaim) {
        // Clearing drops every handler already on the button, so one click runs the claim once,
        // and other listeners must subscribe after this Awake.
        btnClaim->onClick.Clear();
        btnClaim->onClick.Subscribe(this, &MissionButtonController::OnButtonClaimClick);
    }
}

void MissionButtonController::OnEnable() {
    // Once initialised, the card follows money whenever it is enabled.
    if (bInitialized) SubscribeMoney(true);
    UpdateInfos();
}

void MissionButtonController::OnDisable() {
    SubscribeMoney(false);
}

void MissionButtonController::SubscribeMoney(bool on) {
    // Makes repeated calls harmless: Init on a card that already follows money does not subscribe
    // a second time.
    if (on == bSubscribed) return;
    auto* events = StorageEventsManager::Instance();
    // When subscribing finds no manager, bSubscribed stays false, so the next enable or Init tries
    // again.
    if (!events) return;
    if (on)
        money_ = events->OnStorageMoneyAmountChanged.Subscribe(
            this, &MissionButtonController::OnStorageMoneyAmountChanged);
    else
        money_.Close();
    bSubscribed = on;
}

void MissionButtonController::Init() {
    bInitialized = true;
    // A card that is disabled now is subscribed later by OnEnable, which checks bInitialized.
    if (isActiveAndEnabled()) SubscribeMoney(true);
    UpdateInfos();
}

void MissionButtonController::UpdateInfos() {
    std::string label;
    // With a goal of 3, Merge gives "MAKE 3 MERGES". A category outside the three cases leaves the
    // label empty, which blanks the card's text.
    switch (missionCategory) {
        case MissionCategory::PaintCanvas:
            label = FormatPattern(strPaintCanvasPattern, {std::to_string(nMissionGoal)});
            break;
        case MissionCategory::BuyBucket:
            label = FormatPattern(strBuyBucketPattern, {std::to_string(nMissionGoal)});
            break;
        case MissionCategory::Merge:
            label = FormatPattern(strMergePattern, {std::to_string(nMissionGoal)});
            break;
    }
    SetPriceText(LevelManager::GetPriceWithTags(0));
    const float fFill = 0;
    engine::Log("<color='orange'>Mission Button: </color> " + CategoryName(missionCategory) +
                " fill: " + engine::FormatFloat(fFill));
    ToggleButton(false);
    SetSliderValue(fFill);
    SetLabelText(label);
}

void MissionButtonController::OnSold(float /*fPrice*/, bool /*bNewCanvasUnlocked*/) {
    engine::Log("<color='green'>Update Mission Button: </color> OnSold");
    UpdateInfos();
}

void MissionButtonController::OnButtonClaimClick() {
    HapticsHelper::ShortStrongPulse();
    engine::Log("<color='orange'>OnButtonClaimClick: </color> " + CategoryName(missionCategory));
}

// The new amount is not used; the event only signals that the card should be redrawn.
void MissionButtonController::OnStorageMoneyAmountChanged(double /*f*/) {
    UpdateInfos();
}

void MissionButtonController::ToggleButton(bool bEnabled) {
    if (btnClaim) btnClaim->interactable = bEnabled;
}

void MissionButtonController::SetSliderValue(float f) {
    // The bar is shown only on cards that carry a fill image.
    if (!imgSliderFill || !slider) return;
    slider->SetMinValue(0);
    slider->SetMaxValue(1);
    // A fill beyond the goal shows as a full bar: 1.4 becomes 1.
    slider->SetValue(std::min(f, 1.0f));
}

void MissionButtonController::SetSliderFillSprite(const std::string& sp) {
    if (imgSliderFill) imgSliderFill->sprite = sp;
}

void MissionButtonController::SetLabelText(const std::string& str) {
    if (tmpLabel) tmpLabel->text = str;
}

void MissionButtonController::SetPriceText(const std::string& str) {
    if (textPrice) textPrice->text = str;
}

}  // namespace game
