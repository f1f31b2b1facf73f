/*
 * Runs the boot sequence: starts the SDK, then a coroutine that fades the logo in, loads the scene
 * and lets it take over. The ready callback leads through ReadyStart and LoadScene to SceneLoad,
 * which awaits AnimateLogoInOut for its fades. The new scene stays held back until SceneLoad sets
 * allowSceneActivation, the last step on either of its paths.
 */
#include "game/core/entry_scene_loader.h"

#include "engine/analytics/publisher_sdk.h"
#include "engine/core/assert.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/tween/tween.h"
#include "engine/ui/widgets.h"

namespace game {

void EntrySceneLoader::Awake() {
    engine::PublisherSdk& sdk = engine::Engine::Current().publisher();
    // Listens before Initialize, so a ready call made from inside it is heard too. The key, this,
    // is what OnDestroy removes the listener by.
    sdk.AddReadyListener(this, [this] { OnQuendelHalvikReady(); });
    sdk.Initialize();
}

void EntrySceneLoader::OnDestroy() {
    // The SDK lives on with the engine; a ready call must not reach a loader that is gone.
    engine::Engine::Current().publisher().RemoveReadyListeners(this);
}

void EntrySceneLoader::OnQuendelHalvikReady() {
    ReadyStart();
}

engine::ui::Image* EntrySceneLoader::LogoImage() const {
    return trLogo ? trLogo->object().GetComponent<engine::ui::Image>() : nullptr;
}

void EntrySceneLoader::ReadyStart() {
    if (engine::ui::Image* logo = LogoImage()) logo->SetAlpha(0);  // it fades in
    if (imgBackground) imgBackground->color = colBackground;
    if (textFooterNotification) textFooterNotification->color = colFooterNotificationText;
    LoadScene();
}

void EntrySceneLoader::LoadScene() {
    if (!strSceneNameToLoad.empty()) StartSequence(SceneLoad());
}

engine::Sequence EntrySceneLoader::AnimateLogoInOut(bool bIn) {
    if (engine::ui::Image* logo = LogoImage()) {
        scene()
            .tweens()
            .Fade(
                logo, [logo] { return logo->alpha(); }, [logo](float a) { logo->SetAlpha(a); },
                bIn ? 1.0f : 0.0f, fLogoFadeOutDuration)
            .SetRealTime();
    }
    // Waits out the fade even with no logo, so the boot takes equally long. Tween and wait both
    // run on real time and end together.
    co_await engine::WaitRealSeconds{fLogoFadeOutDuration};
}

engine::Sequence EntrySceneLoader::SceneLoad() {
    co_await AnimateLogoInOut(true);
    ENGINE_ASSERT(
        textFooterNotification,
        "EntrySceneLoader: set textFooterNotification; loading writes its progress there");

    load_ = loadSceneAsync ? loadSceneAsync(strSceneNameToLoad)
                           : engine::Engine::Current().LoadSceneAsync(strSceneNameToLoad);
    // Has to come before the first wait below, or a quick load could switch scenes too early.
    load_->allowSceneActivation = false;

    // A held-back load stops at 0.9: that is the way out of this loop.
    while (!load_->isDone) {
        // The cast cuts the decimals: progress 0.456 shows 45%. At 0.9 the finished message
        // replaces the 90% in the same pass.
        textFooterNotification->text =
            std::to_string(static_cast<int>(load_->progress * 100.0f)) + "%";
        if (load_->progress >= 0.9f) {
            textFooterNotification->text = strLoadingFinishedMessage;
            break;
        }
        co_await engine::NextFrame();
    }

    // This path has no fade-out: input, one second, then the switch.
    if (bRequireUserInputAfterLoading) {
        while (!engine::Input::anyKey() && engine::Input::touchCount() == 0)
            co_await engine::NextFrame();
        co_await engine::WaitSeconds{1};
        load_->allowSceneActivation = true;
        co_return;
    }

    co_await engine::WaitSeconds{fWaitDurationAfterLoading};
    co_await AnimateLogoInOut(false);
    load_->allowSceneActivation = true;
}

}  // namespace game
