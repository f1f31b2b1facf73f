// The finish view's layout: the result in the upper half (a win panel with the gun filling
// toward the next unlock, or a lose panel), the money at the top, and along the bottom the
// play button over the three late-game upgrades.

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "game/scene/view_assets_builder.h"
#include "game/ui/meta_button_controller.h"
#include "game/ui/view_finish_controller.h"

namespace game::view_assets {

namespace {

using engine::Object;
namespace ui = engine::ui;

constexpr engine::Color kWinColor{0.98f, 0.78f, 0.18f, 1};
constexpr engine::Color kLoseColor{0.92f, 0.3f, 0.26f, 1};
constexpr engine::Color kShineColor{1, 0.95f, 0.6f, 0.8f};
// Opaque, so the gun's overlapping parts read as one dim silhouette.
constexpr engine::Color kGunShadowColor{0.24f, 0.26f, 0.36f, 1};

// The gun, its shine behind it and its progress under it; the shine waits for an unlock.
void BuildGunProgress(Builder& b, Object& panel, ViewFinishController& c) {
    Object& holder =
        b.Rect("gun", panel, Anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -60}, {560, 300}));
    c.imgGunBgShine = b.Image("gun-shine", holder, Stretched(), "gun_shine", kShineColor);
    c.imgGunBgShine->object().SetActive(false);
    // The outline shows the whole gun; the filled picture over it grows level by level.
    b.Image("gun-outline", holder, Anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {420, 220}), "gun_bg",
            kGunShadowColor);
    c.imgGunFg =
        b.Image("gun-fill", holder, Anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {420, 220}), "gun_fg");
    c.imgGunFg->type = ui::ImageType::Filled;
    c.imgGunFg->fillMethod = ui::FillMethod::Horizontal;
    c.imgGunFg->SetFillAmount(0);
    c.textNewGunLabel =
        b.Text("gun-progress", panel, Anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -280}, {900, 90}),
               "NEXT GUN 0%", 64);
}

}  // namespace

void BuildFinishView(Builder& b, ui::View& view) {
    Object& o = view.object();
    auto* c = o.AddComponent<ViewFinishController>();
    c->view = &view;
    c->spMetaButtonActive = kSpMetaButtonActive;
    c->spMetaButtonDeactive = kSpMetaButtonDeactive;

    // Dims the level behind and keeps touches from it.
    b.Image("background", o, Stretched(), "", kPanelColor, true);

    const MoneyLine money = b.Money(o);
    c->textMoney = money.textMoney;
    c->trMoneyIcon = money.trMoneyIcon;

    const Place result = Anchored({0.5f, 1}, {0.5f, 1}, {0, -220}, {1000, 900});
    Object& win = b.Rect("win-panel", o, result);
    b.Text("title", win, Anchored({0.5f, 1}, {0.5f, 1}, {0, 0}, {1000, 140}), "LEVEL COMPLETE!", 96)
        ->color = kWinColor;
    c->textEarned = b.Text("earned", win, Anchored({0.5f, 1}, {0.5f, 1}, {0, -150}, {1000, 90}),
                           "YOU EARNED $0", 64);
    c->textEarnedSources =
        b.Text("earned-from", win, Anchored({0.5f, 1}, {0.5f, 1}, {0, -240}, {1000, 70}),
               "END LINE $0", 44);
    c->textEarnedSources->color = {0.8f, 0.83f, 0.9f, 1};
    BuildGunProgress(b, win, *c);
    c->winPanelScreen = &win;

    Object& lose = b.Rect("lose-panel", o, result);
    b.Text("title", lose, Anchored({0.5f, 1}, {0.5f, 1}, {0, 0}, {1000, 140}), "LEVEL FAILED", 96)
        ->color = kLoseColor;
    c->textLoseHint = b.Text("hint", lose, Anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {960, 160}),
                             "UPGRADE AND TRY AGAIN", 52);
    c->losePanelScreen = &lose;
    // Until the first result the view shows neither.
    win.SetActive(false);
    lose.SetActive(false);

    Object& newGun =
        b.Image("new-gun-panel", o, Anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 120}, {800, 160}),
                "panel_rounded", kPanelColor)
            ->object();
    b.Text("label", newGun, Stretched(), "NEW GUN!", 72);
    newGun.SetActive(false);
    c->trNewGunPanel = &newGun.transform();

    ui::Button* play = b.LabelledButton(
        "play", o, Anchored({0.5f, 0}, {0.5f, 0}, {0, 440}, {560, 200}), "btn_play", "PLAY", 96);
    play->onClick.Subscribe(c, &ViewFinishController::OnButtonPlayClick);

    Object& panel = b.Image("meta-panel", o, {{0, 0}, {1, 0}, {0.5f, 0}, {}, {0, 400}},
                            "panel_bottom", kPanelColor, true)
                        ->object();
    c->trMetaPanelLevelFinish = &panel.transform();
    for (Upgrade u : b.UpgradeButtons(panel, UpgradePanel::Finish, 50, c->aUpgradeSlots))
        c->aUpgradeSlots[Index(u)].button->button->onClick.Subscribe(
            c, [c, u] { c->OnBtnUpgradeClick(u); });
}

}  // namespace game::view_assets
