#pragma once
// A mission card with a claim button. Missions are not counted in this game yet, so the card
// always reads an empty bar and a price of zero, and cannot be claimed.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace engine {
class Transform;
namespace ui {
class Button;
class Image;
class Slider;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

enum class MissionCategory : int32_t { PaintCanvas = 0, BuyBucket = 1, Merge = 2 };

std::string_view ToString(MissionCategory c);

class MissionButtonController : public engine::Component {
  public:
    static inline const std::string strPaintCanvasPattern = "PAINT {0} CANVASES";
    static inline const std::string strBuyBucketPattern = "BUY {0} BUCKETS";
    static inline const std::string strMergePattern = "MAKE {0} MERGES";
    static constexpr int nMissionGoal = 3;

    MissionCategory missionCategory = MissionCategory::PaintCanvas;
    engine::ui::Button* btnClaim = nullptr;  // the own object's button when not set
    engine::ui::Slider* slider = nullptr;
    engine::Transform* trButton = nullptr;
    engine::ui::Text* textPrice = nullptr;
    engine::ui::Text* tmpLabel = nullptr;
    engine::ui::Image* imgSliderFill = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void UpdateInfos();
    // Starts following money changes; they refresh the card from then on, while enabled.
    void Init();
    void OnSold(float fPrice, bool bNewCanvasUnlocked);
    void OnButtonClaimClick();
    void OnStorageMoneyAmountChanged(double f);

    void ToggleButton(bool bEnabled);
    void SetSliderValue(float f);
    void SetSliderFillSprite(const std::string& sp);
    void SetLabelText(const std::string& str);
    void SetPriceText(const std::string& str);
    MissionCategory GetCategory() const { return missionCategory; }

    bool IsSubscribed() const { return bSubscribed; }

  private:
    void SubscribeMoney(bool on);
    bool bInitialized = false;
    bool bSubscribed = false;
    engine::ScopedConnection money_;
};

}  // namespace game
