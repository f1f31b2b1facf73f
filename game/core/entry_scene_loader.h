#pragma once
// The boot scene's one behaviour: waits until the publisher's SDK is ready, then loads the game
// scene in the background behind a fading logo and a progress line, and switches to it.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Transform;
struct SceneLoad;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class EntrySceneLoader : public engine::Component {
  public:
    std::string strSceneNameToLoad;  // empty: nothing is loaded
    std::string strLoadingFinishedMessage;
    engine::Color colBackground;
    engine::Color colFooterNotificationText;
    bool bRequireUserInputAfterLoading = false;          // wait for a key or a touch after loading
    float fWaitDurationAfterLoading = 1;                 // seconds, when no input is required
    float fLogoFadeOutDuration = 1;                      // seconds, each fade, real time
    engine::ui::Image* imgBackground = nullptr;          // may be absent
    engine::Transform* trLogo = nullptr;                 // may be absent; its Image fades
    engine::ui::Text* textFooterNotification = nullptr;  // must be there while loading

    // Starts the background load; the engine's LoadSceneAsync unless a test puts in its own.
    std::function<std::shared_ptr<engine::SceneLoad>(const std::string&)> loadSceneAsync;

    void Awake() override;
    void OnDestroy() override;

    // The SDK's ready callback.
    void OnQuendelHalvikReady();
    void ReadyStart();
    void LoadScene();
    engine::Sequence SceneLoad();
    engine::Sequence AnimateLogoInOut(bool bIn);

    // The load SceneLoad started; null before that.
    const std::shared_ptr<engine::SceneLoad>& load() const { return load_; }

  private:
    engine::ui::Image* LogoImage() const;

    std::shared_ptr<engine::SceneLoad> load_;
};

}  // namespace game
