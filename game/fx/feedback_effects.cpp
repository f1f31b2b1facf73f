/*
 * Turns gameplay events from the level hub into short visual feedback: particle bursts, scale
 * punches, rising texts, flying coins, a screen flash and a camera shake. Awake builds fixed pools
 * of hidden objects, and the handlers only take the next slot of a ring and reset its timer, so a
 * busy moment reuses the oldest slot instead of allocating. Update then moves, fades and retires
 * whatever is running, while LateUpdate places the flash and shakes the camera. The handlers and
 * both frame passes use the pooled objects unchecked, so Awake has to run first.
 */
#include "game/fx/feedback_effects.h"

#include <algorithm>

#include "engine/core/float_math.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/text_label.h"
#include "engine/ui/canvas.h"
#include "game/core/level_controller.h"
#include "game/core/level_manager.h"
#include "game/level/gate_option_controller.h"
#include "game/level/level_end_line_item_controller.h"
#include "game/merge/mergeable_controller.h"
#include "game/runner/laser_beam_controller.h"
#include "game/runner/player_controller.h"
#include "game/ui/view_finish_controller.h"
#include "game/ui/view_play_controller.h"

namespace game {

namespace {

using engine::Color;
using engine::Vec3;

constexpr float kPi = 3.14159265f;

// The moments' looks: colour, count, lifetime, speed, size, added light, crisp, gravity, hue.
const BurstLook kSpawnPop{{1, 0.95f, 0.6f, 1}, 24, 0.45f, 10, 0.95f, true, false, 0, 0.12f};
// One particle at speed 0 stays where it is put, so this reads as a single large flash.
const BurstLook kSpawnFlash{{1, 1, 0.8f, 1}, 1, 0.3f, 0, 3.4f, true, false, 0, 0};
const BurstLook kMergeFlash{{1, 0.9f, 0.5f, 1}, 1, 0.35f, 0, 3.5f, true, false, 0, 0};
const BurstLook kGateSparkle{{1, 0.95f, 0.55f, 1}, 6, 0.3f, 8, 0.18f, true, false, 0, 0.1f};
const BurstLook kGateFull{{0.6f, 1, 0.6f, 1}, 30, 0.5f, 12, 0.35f, true, false, 0, 0.15f};
const BurstLook kHitBurst{{1, 0.35f, 0.3f, 1}, 18, 0.4f, 8, 0.35f, true, false, 0, 0.05f};
// The colour is a stand-by: Confetti() gives each burst its own random one.
const BurstLook kConfetti{{1, 0.3f, 0.4f, 1}, 56, 1.6f, 13, 0.65f, false, true, 6, 1};

constexpr Color kPopupGood{0.55f, 1, 0.45f, 1};
constexpr Color kPopupBad{1, 0.4f, 0.35f, 1};
constexpr Color kFlashColor{1, 0.15f, 0.1f, 0.5f};
constexpr float kPopupFontSize = 9.5f;  // "DOUBLE LASERS" still fits a phone's width
constexpr float kPopupRise = 3.0f;      // world units over its life
constexpr Vec3 kPopupOverRunner{0, 3.5f, 1.5f};
constexpr float kPopupTowardCamera = 6;
constexpr float kCoinSize = 0.8f;
constexpr float kCoinDepth = 4;          // world units in front of the camera at the counter
constexpr float kShakeStrength = 0.45f;  // world units
constexpr float kPunchMerge = 0.45f, kPunchSpawn = 0.25f;

engine::Object& Hidden(engine::Scene& s, const char* name, engine::Transform& parent) {
    engine::Object& o = s.CreateObject(name, &parent);
    o.SetActive(false);
    return o;
}

// Eases in and out: 0.25 gives 0.156, 0.5 gives 0.5, and input outside 0 to 1 is clamped first.
float Smooth01(float x) {
    x = engine::Clamp01(x);
    return x * x * (3 - 2 * x);
}

}  // namespace

// Joins the amount and the header with a space. An amount whose object is switched off is left
// out, so its stale text never shows. `out` is cleared first and stays empty when there is nothing
// to say, which OnGateTriggered takes as no popup.
void GatePopupText(const GateOptionController& option, std::string& out) {
    out.clear();
    const engine::TextLabel* amount = option.textCoefficient;
    if (amount && amount->object().activeSelf() && !amount->text.empty()) {
        out += amount->text;
        out += ' ';
    }
    if (option.textHeader) out += option.textHeader->text;
}

void FeedbackEffects::Awake() {
    engine::Scene& s = scene();
    engine::Transform& root = transform();
    for (auto& ps : bursts_) {
        engine::Object& o = Hidden(s, "FxBurst", root);
        ps = o.AddComponent<engine::ParticleSystem>();
        // Nothing may play until Burst() has placed the system and given it a look.
        ps->main.playOnAwake = false;
    }
    for (PopupSlot& p : popups_) {
        p.object = &Hidden(s, "FxPopup", root);
        p.label = p.object->AddComponent<engine::TextLabel>();
        p.label->fontSize = kPopupFontSize;
        p.label->outlineColor = {0.05f, 0.06f, 0.1f, 1};
        p.label->outlineWidth = 0.14f;
        p.label->bold = true;
        p.label->richText = false;
        p.label->text.reserve(32);
    }
    for (Coin& c : coins_) {
        c.object = &Hidden(s, "FxCoin", root);
        c.sprite = c.object->AddComponent<engine::SpriteRenderer>();
        c.sprite->sprite = "icon_money";
        c.sprite->size = {kCoinSize, kCoinSize};
    }
    flash_ = &Hidden(s, "FxFlash", root);
    flashSprite_ = flash_->AddComponent<engine::SpriteRenderer>();
    flashSprite_->sprite = "fx_flash";
    flashSprite_->size = {200, 200};
    // Reused for each popup's text, so typical lengths need no new allocation.
    text_.reserve(32);
}

void FeedbackEffects::OnEnable() {
    LevelController& hub = LevelManager::Hub();
    Listen(hub.OnMergeableSpawned, this, &FeedbackEffects::OnMergeableSpawned);
    Listen(hub.OnMergeableMerged, this, &FeedbackEffects::OnMergeableMerged);
    Listen(hub.OnLaserGateOptionHit, this, &FeedbackEffects::OnLaserGateOptionHit);
    Listen(hub.OnGateOptionCapacityFulled, this, &FeedbackEffects::OnGateOptionCapacityFulled);
    Listen(hub.OnGateTriggered, this, &FeedbackEffects::OnGateTriggered);
    Listen(hub.OnPlayerStartedMoving, this, &FeedbackEffects::OnPlayerStartedMoving);
    Listen(hub.OnPlayerHitObstacle, this, &FeedbackEffects::OnPlayerHitObstacle);
    Listen(hub.OnPlayerHitMovingObstacle, this, &FeedbackEffects::OnPlayerHitMovingObstacle);
    Listen(hub.OnLevelEndLineItemCapacityFulled, this,
           &FeedbackEffects::OnLevelEndLineItemCapacityFulled);
    Listen(hub.OnLevelEndPodiumReached, this, &FeedbackEffects::OnLevelEndPodiumReached);
    Listen(hub.OnLevelCompleted, this, &FeedbackEffects::OnLevelCompleted);
    Listen(hub.OnLevelFailed, this, &FeedbackEffects::OnLevelFailed);
    Listen(hub.OnLevelSpawned, this, &FeedbackEffects::OnLevelSpawned);
}

// --- Pools ---------------------------------------------------------------------------------

void FeedbackEffects::Burst(Vec3 at, const BurstLook& look) {
    engine::ParticleSystem* ps = bursts_[static_cast<size_t>(nextBurst_)];
    nextBurst_ = (nextBurst_ + 1) % kBursts;
    engine::Object& o = ps->object();
    o.transform().SetPosition(at);
    SetBurst(*ps, look);
    // SetBurst turned this on; off again, activating the object does not start a run ahead of the
    // explicit Play below.
    ps->main.playOnAwake = false;
    // SetBurst has just assigned the look's own speed, so the factor does not pile up over reuses
    // of the slot.
    ps->main.simulationSpeed *= VisualSpeed();
    if (!o.activeSelf()) o.SetActive(true);
    // A reused system may still hold particles of its last burst; they are dropped before the new
    // one starts.
    ps->Stop();
    ps->Clear();
    ps->Play();
}

// Three bursts of 56 particles, each with its own hue and its own spot 2 to 4 units above `at`.
// One call uses up three slots of the burst ring.
void FeedbackEffects::Confetti(Vec3 at) {
    for (int i = 0; i < 3; ++i) {
        BurstLook look = kConfetti;
        look.color = engine::HsvToRgb({rng_.Unit(), 0.75f, 1}, false);
        Burst(at + Vec3{rng_.Range(-2.5f, 2.5f), rng_.Range(2, 4), rng_.Range(-1, 1)}, look);
    }
}

// Starts a short swell of the mergeable's holder, which Update plays and EndPunch undoes.
void FeedbackEffects::PunchScale(MergeableController* mergeable, float strength) {
    if (!mergeable || !mergeable->trObjectHolder) return;
    if (mergeable->trObjectHolder == &mergeable->transform()) return;  // its colliders scale too
    for (Punch& p : punches_)
        if (p.mergeable.Get() == mergeable && p.t < kPunchSeconds) {
            // Already swelling: the punch restarts and keeps the greater strength. Its base is not
            // read again, as the holder's present scale includes the swell and would become its
            // lasting size.
            p.t = 0;
            p.strength = std::max(p.strength, strength);
            return;
        }
    Punch& p = punches_[static_cast<size_t>(nextPunch_)];
    nextPunch_ = (nextPunch_ + 1) % kPunches;
    // The ring has come round to a punch still running; its holder gets its scale back before the
    // slot forgets it.
    if (p.t < kPunchSeconds) EndPunch(p);
    p.mergeable.Reset(mergeable);
    p.base = mergeable->trObjectHolder->localScale();
    p.t = 0;
    p.strength = strength;
}

// Gives the holder its saved scale, if the mergeable still exists, and marks the slot free by
// setting its time to the full length.
void FeedbackEffects::EndPunch(Punch& p) {
    if (MergeableController* m = p.mergeable.Get())
        if (m->trObjectHolder) m->trObjectHolder->SetLocalScale(p.base);
    p.t = kPunchSeconds;
    p.mergeable.Reset();
}

// Flash, shake and burst for a hit runner. Without a main camera only the flash timer is started,
// unless a shake is already under way.
void FeedbackEffects::Hit() {
    flashT_ = 0;
    // During a shake the camera stands off its base, so reading the position again would make that
    // offset permanent. A second hit only restarts the timer.
    if (!Shaking()) {
        engine::Camera* cam = engine::Camera::main();
        if (!cam) return;
        shaken_.Reset(&cam->object());
        shakeBase_ = cam->transform().localPosition();
    }
    shakeT_ = 0;
    Burst(PlayerPosition() + Vec3{0, 1.5f, 0}, kHitBurst);
}

// Finds the screen centre of the money icon on show, the finish view's before the play view's.
// Returns false and leaves `out` alone when neither icon is active in its hierarchy.
bool FeedbackEffects::MoneyCounter(engine::Vec2& out) const {
    const engine::Transform* icon = nullptr;
    if (auto* finish = scene().FindObjectOfType<ViewFinishController>())
        if (finish->trMoneyIcon && finish->trMoneyIcon->object().activeInHierarchy())
            icon = finish->trMoneyIcon;
    if (!icon)
        if (auto* play = scene().FindObjectOfType<ViewPlayController>())
            if (play->trMoneyIcon && play->trMoneyIcon->object().activeInHierarchy())
                icon = play->trMoneyIcon;
    if (!icon) return false;
    out = engine::ui::ScreenRectOf(icon->object()).center();
    return true;
}

void FeedbackEffects::LaunchCoins(Vec3 from, int count, float stagger) {
    engine::Vec2 to;
    // With no counter on show the coins have nowhere to fly, so none are launched.
    if (!MoneyCounter(to)) return;
    for (int i = 0; i < count; ++i) {
        Coin& c = coins_[static_cast<size_t>(nextCoin_)];
        nextCoin_ = (nextCoin_ + 1) % kCoins;
        c.from = from + Vec3{rng_.Range(-0.8f, 0.8f), rng_.Range(0.5f, 1.5f), 0};
        // Kept in screen coordinates; Update turns it into a world point each frame, so the coin
        // still meets the counter while the camera moves.
        c.to = to;
        c.t = 0;
        // Coins leave one after another: 12 with a stagger of 0.06 start over 0.66 seconds. Update
        // shows each one once its delay has passed.
        c.delay = stagger * static_cast<float>(i);
        c.flying = true;
    }
}

// Uses the runner remembered from OnPlayerStartedMoving, and searches the scene until there is
// one. With no runner at all the result is the origin.
Vec3 FeedbackEffects::PlayerPosition() const {
    if (const PlayerController* p = player_.Get()) return p->transform().position();
    if (const auto* p = scene().FindObjectOfType<PlayerController>())
        return p->transform().position();
    return {};
}

int FeedbackEffects::ActiveBursts() const {
    return static_cast<int>(std::count_if(bursts_.begin(), bursts_.end(), [](const auto* ps) {
        return ps->object().activeSelf() && ps->IsAlive();
    }));
}

int FeedbackEffects::ActivePopups() const {
    return static_cast<int>(std::count_if(popups_.begin(), popups_.end(),
                                          [](const PopupSlot& p) { return p.t < kPopupSeconds; }));
}

int FeedbackEffects::FlyingCoins() const {
    return static_cast<int>(
        std::count_if(coins_.begin(), coins_.end(), [](const Coin& c) { return c.flying; }));
}

const engine::TextLabel* FeedbackEffects::Popup(int i) const {
    return i >= 0 && i < kPopups ? popups_[static_cast<size_t>(i)].label : nullptr;
}

// --- Frames --------------------------------------------------------------------------------

void FeedbackEffects::Update() {
    // Bursts, punches, popups, coins and the shake run at VisualSpeed(); slowT_ and the flash
    // count the plain frame delta.
    const float dt = engine::Time::deltaTime() * VisualSpeed();
    slowT_ += engine::Time::deltaTime();

    // A finished burst is switched off here; Burst() switches it on again when its slot comes
    // round.
    for (engine::ParticleSystem* ps : bursts_)
        if (ps->object().activeSelf() && !ps->IsAlive()) ps->object().SetActive(false);

    for (Punch& p : punches_) {
        if (p.t >= kPunchSeconds) continue;
        p.t += dt;
        MergeableController* m = p.mergeable.Get();
        // Also ends the punch when the mergeable or its holder has gone, so the slot becomes free.
        if (!m || !m->trObjectHolder || p.t >= kPunchSeconds) {
            EndPunch(p);
            continue;
        }
        const float u = p.t / kPunchSeconds;
        // Scaled from the saved base, not from the present scale, so frames do not compound. The
        // curve is 0 at both ends: a merge punch of 0.45 stands at 1.24 times the base a quarter
        // of the way through.
        m->trObjectHolder->SetLocalScale(p.base *
                                         (1 + p.strength * engine::Sin(u * kPi) * (1 - u)));
    }

    for (PopupSlot& p : popups_) {
        if (p.t >= kPopupSeconds) continue;
        p.t += dt;
        if (p.t >= kPopupSeconds) {
            p.object->SetActive(false);
            continue;
        }
        const float u = p.t / kPopupSeconds;
        // Follows the runner, rising; pops in big, fades out over its last third.
        Vec3 at = PlayerPosition() + kPopupOverRunner + Vec3{0, kPopupRise * Smooth01(u), 0};
        if (engine::Camera* cam = engine::Camera::main()) {
            // Toward the lens, so the gate just passed never covers it.
            at = at - cam->transform().forward() * kPopupTowardCamera;
            p.object->transform().SetRotation(cam->transform().rotation());
        }
        p.object->transform().SetPosition(at);
        // Starts at 1.3 times the size and settles to 1 within 0.15 seconds; at 0.075 it is 1.15.
        const float pop = p.t < 0.15f ? 1.3f - 0.3f * (p.t / 0.15f) : 1.0f;
        p.object->transform().SetLocalScale(Vec3::One() * pop);
        // Opaque up to u = 0.66, then linear: u = 0.83 gives 0.5. The outline takes the same
        // alpha, or it would outlast the letters.
        const float alpha = u < 0.66f ? 1.0f : 1 - (u - 0.66f) / 0.34f;
        p.label->color.a = alpha;
        p.label->outlineColor.a = alpha;
    }

    engine::Camera* cam = engine::Camera::main();
    for (Coin& c : coins_) {
        if (!c.flying) continue;
        c.t += dt;
        // c.t also counts the wait, which is why the flight below is timed from c.t - c.delay.
        if (c.t < c.delay) continue;
        const float u = (c.t - c.delay) / kCoinSeconds;
        // A coin with no camera cannot place its target, so it is retired like one that has
        // arrived.
        if (u >= 1 || !cam) {
            c.flying = false;
            c.object->SetActive(false);
            continue;
        }
        if (!c.object->activeSelf()) c.object->SetActive(true);
        // Up out of the block, then into the counter, accelerating.
        const Vec3 to = cam->ScreenToWorldPoint({c.to.x, c.to.y, kCoinDepth});
        const Vec3 mid = Vec3::Lerp(c.from, to, 0.3f) + Vec3{0, 2.5f, 0};
        // Squaring the time makes the coin speed up: half way through the flight it has e = 0.25.
        // The three lerps trace a quadratic curve from the start to the counter, pulled toward
        // `mid`.
        const float e = u * u;
        const Vec3 a = Vec3::Lerp(c.from, mid, e), b = Vec3::Lerp(mid, to, e);
        c.object->transform().SetPosition(Vec3::Lerp(a, b, e));
        c.object->transform().SetRotation(cam->transform().rotation());
        // Grows and shrinks over the flight: 0.56 at both ends, 0.96 in the middle.
        const float size = kCoinSize * (0.7f + 0.5f * engine::Sin(u * kPi));
        c.sprite->size = {size, size};
    }

    if (flashT_ < kFlashSeconds) {
        flashT_ += engine::Time::deltaTime();
        if (flashT_ >= kFlashSeconds) {
            flash_->SetActive(false);
        } else if (cam) {
            if (!flash_->activeSelf()) flash_->SetActive(true);
            Color c = kFlashColor;
            // Fades linearly from the flash colour's own alpha of 0.5, so it is 0.25 at half time.
            c.a *= 1 - flashT_ / kFlashSeconds;
            flashSprite_->color = c;
        }
    }
}

// Update only switches the flash on and fades it; its place before the lens is set here.
void FeedbackEffects::LateUpdate() {
    engine::Camera* cam = engine::Camera::main();
    if (cam && flash_->activeSelf()) {
        // Just in front of the lens, over the whole view.
        const engine::Transform& ct = cam->transform();
        flash_->transform().SetPosition(ct.position() + ct.forward() * 1.0f);
        flash_->transform().SetRotation(ct.rotation());
    }
    engine::Object* shaken = shaken_.Get();
    // No shake is running, or the shaken camera no longer exists.
    if (!shaken) return;
    if (shakeT_ >= kShakeSeconds) {
        // Puts the camera back exactly on its base and lets go of it, so the next hit reads a
        // fresh base.
        shaken->transform().SetLocalPosition(shakeBase_);
        shaken_.Reset();
        return;
    }
    shakeT_ += engine::Time::deltaTime() * VisualSpeed();
    // The reach shrinks linearly from 0.45 units to 0, so half way through each axis moves at most
    // 0.225. Offsets are added to the base, never to the last frame's position, so the camera
    // cannot drift.
    const float k = kShakeStrength * std::max(0.0f, 1 - shakeT_ / kShakeSeconds);
    shaken->transform().SetLocalPosition(shakeBase_ +
                                         Vec3{rng_.Range(-k, k), rng_.Range(-k, k), 0});
}

// --- Hub handlers --------------------------------------------------------------------------

void FeedbackEffects::OnMergeableSpawned(MergeableController* mergeable) {
    if (!mergeable) return;
    const Vec3 at = mergeable->transform().position() + Vec3{0, 0.8f, 0};
    Burst(at, kSpawnFlash);
    Burst(at, kSpawnPop);
    PunchScale(mergeable, kPunchSpawn);
}

void FeedbackEffects::OnMergeableMerged(MergeableController* mergeable) {
    if (!mergeable) return;
    Burst(mergeable->transform().position() + Vec3{0, 0.8f, 0}, kMergeFlash);
    PunchScale(mergeable, kPunchMerge);
}

void FeedbackEffects::OnLaserGateOptionHit(GateOptionController* option,
                                           LaserBeamController* laser) {
    if (!laser || !option) return;
    // Sparkles where the beam lands; without a recorded hit it falls back to the option's own
    // position.
    Burst(laser->bIsHitExists ? laser->hit.point : option->transform().position(), kGateSparkle);
}

void FeedbackEffects::OnGateOptionCapacityFulled(GateOptionController* option) {
    if (option) Burst(option->transform().position() + Vec3{0, 1.5f, 0}, kGateFull);
}

void FeedbackEffects::OnGateTriggered(GateController* /*gate*/, GateOptionController* option) {
    if (!option) return;
    GatePopupText(*option, text_);
    if (text_.empty()) return;
    PopupSlot& p = popups_[static_cast<size_t>(nextPopup_)];
    nextPopup_ = (nextPopup_ + 1) % kPopups;
    p.label->SetText(text_);
    // Zero counts as good, so only a negative coefficient gets the red text.
    const bool good = option->nOperationCoefficient >= 0;
    p.label->color = good ? kPopupGood : kPopupBad;
    p.t = 0;
    p.object->transform().SetPosition(PlayerPosition() + kPopupOverRunner);
    p.object->SetActive(true);
}

void FeedbackEffects::OnPlayerStartedMoving(PlayerController* player) {
    player_.Reset(player);
}

void FeedbackEffects::OnPlayerHitObstacle(ObstacleController* /*obstacle*/) {
    Hit();
}

void FeedbackEffects::OnPlayerHitMovingObstacle(MovingObstacleController* /*obstacle*/) {
    Hit();
}

void FeedbackEffects::OnLevelEndLineItemCapacityFulled(LevelEndLineItemController* item) {
    if (item) LaunchCoins(item->transform().position(), 3, 0.07f);
}

void FeedbackEffects::OnLevelEndPodiumReached() {
    const Vec3 at = PlayerPosition();
    Confetti(at);
    // Keeps OnLevelCompleted from throwing the same confetti again.
    confettiShown_ = true;
    LaunchCoins(at + Vec3{0, 1, 0}, 12, 0.06f);
}

void FeedbackEffects::OnLevelCompleted() {
    // For a level completed without reaching the podium.
    if (!confettiShown_) Confetti(PlayerPosition());
    confettiShown_ = true;
}

void FeedbackEffects::OnLevelFailed() {
    // Restarts the count that Update advances by the plain frame delta.
    slowT_ = 0;
}

// Readies the state for the next level: confetti may show again, the old runner is forgotten, and
// running punches are ended so no holder keeps a swollen scale. Bursts, popups and coins already
// started run out by themselves.
void FeedbackEffects::OnLevelSpawned() {
    confettiShown_ = false;
    player_.Reset();
    for (Punch& p : punches_)
        if (p.t < kPunchSeconds) EndPunch(p);
}

}  // namespace game
