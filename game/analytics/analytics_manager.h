/*
 * Declares the calls through which the game reports screens, levels, tutorials, purchases, ads and
 * social events. Each call takes its event's values as arguments, and the class declares no field
 * for a running level, tutorial or ad, so the callers keep track of what was started. Where a name
 * has several overloads, the argument types decide which event is reported.
 */
#pragma once
// The fan-out of the game's reports to the engine's standard analytics events. The level
// manager and the views call it; it subscribes to nothing and changes nothing in the game.
#include <string>

#include "engine/analytics/standard_analytics.h"
#include "engine/core/scene_singleton.h"

namespace game {

// The singleton base gives callers one shared instance, so the switch below holds for every caller
// at once.
class AnalyticsManager : public engine::SceneSingleton<AnalyticsManager> {
  public:
    using EventData = engine::StandardAnalytics::Data;  // extra values; the game sends none

    bool bIsEnabled = false;  // set by the scene; while false every call does nothing

    // C++ does not convert an int to an enum by itself, so a plain number takes the overload below
    // and an engine::ScreenName value takes this one.
    void ScreenVisit(engine::ScreenName screenName, EventData eventData = nullptr);
    // The views keep their screen name as its number in the engine's list.
    void ScreenVisit(int nScreenName, EventData eventData = nullptr);
    void CutsceneStart(const std::string& strName, EventData eventData = nullptr);
    void CutsceneSkip(const std::string& strName, EventData eventData = nullptr);
    void GameStart(EventData eventData = nullptr);
    void GameOver(int nIndex, const std::string& strName, EventData eventData = nullptr);
    // The caller supplies the number in each level call. CurrentLevelNumber in
    // analytics_progress.h reads it at the moment of the event, so a late call names whichever
    // level is current by then.
    void LevelStart(int nLevel, EventData eventData = nullptr);
    void LevelComplete(int nLevel, EventData eventData = nullptr);
    void LevelUp(int nLevel, EventData eventData = nullptr);
    void LevelFail(int nLevel, EventData eventData = nullptr);
    void LevelSkip(int nLevel, EventData eventData = nullptr);
    void LevelQuit(int nLevel, EventData eventData = nullptr);
    void FirstInteraction(const std::string& strActionId, EventData eventData = nullptr);
    void TutorialStart(const std::string& strTutorialId, EventData eventData = nullptr);
    // TutorialComplete("intro") reports the end of the tutorial, while TutorialComplete(2,
    // "intro") reports step 2 of it.
    void TutorialComplete(const std::string& strTutorialId, EventData eventData = nullptr);
    // With a step index: a tutorial step.
    void TutorialComplete(int nStepIndex, const std::string& strTutorialId,
                          EventData eventData = nullptr);
    void TutorialSkip(const std::string& strTutorialId, EventData eventData = nullptr);
    void PushNotificationEnable(EventData eventData = nullptr);
    // With a message id: a notification click.
    void PushNotificationEnable(const std::string& strMessageId, EventData eventData = nullptr);
    void ChatMessageSent(EventData eventData = nullptr);
    // Three overloads share this name for three different events, so changing the type of the
    // first argument changes what is reported, not just its details.
    void AchievementUnlocked(const std::string& strAchievementId, EventData eventData = nullptr);
    void AchievementStep(int nStepIndex, const std::string& strAchievementId,
                         EventData eventData = nullptr);
    // With an authorization network: a user signup.
    void AchievementUnlocked(engine::AuthorizationNetwork authorizationNetwork,
                             EventData eventData = nullptr);
    // With a share: a social share.
    void AchievementUnlocked(engine::ShareType shareType, engine::SocialNetwork socialNetwork,
                             const std::string& strSenderId, const std::string& strRecepientId,
                             EventData eventData = nullptr);
    void SocialShareAccept(engine::ShareType shareType, engine::SocialNetwork socialNetwork,
                           const std::string& strSenderId, const std::string& strRecepientId,
                           EventData eventData = nullptr);
    void StoreOpened(engine::ShopType storeType, EventData eventData = nullptr);
    void StoreItemClick(engine::ShopType storeType, const std::string& strItemId,
                        const std::string& strItemName, EventData eventData = nullptr);
    // Four of the arguments are strings, so the compiler cannot catch a wrong order: context, item
    // id, item type and, after the level, transaction id.
    void IAPTransaction(const std::string& strTransactionContext, float fPrice,
                        const std::string& strItemId, const std::string& strItemType, int nLevel,
                        const std::string& strTransactionId, EventData eventData = nullptr);
    // A float holds every whole number exactly only up to 16,777,216; a larger amount may be
    // rounded.
    void ItemAcquired(engine::AcquisitionType atCurrencyType,
                      const std::string& strTransactionContext, float fAmount,
                      const std::string& strItemId, const std::string& strItemType, int nLevel,
                      const std::string& strTransactionId, EventData eventData = nullptr);
    void ItemSpent(engine::AcquisitionType atCurrencyType, const std::string& strTransactionContext,
                   float fAmount, const std::string& strItemId, const std::string& strItemType,
                   int nLevel, const std::string& strTransactionId, EventData eventData = nullptr);
    // The ad calls down to PostAdAction take the same three values, so pass the same flag, network
    // and placement for each stage of one ad.
    void AdOffer(bool bRewarded, engine::AdvertisingNetwork advertisingNetwork,
                 const std::string& strPlacementId, EventData eventData = nullptr);
    void AdStart(bool bRewarded, engine::AdvertisingNetwork advertisingNetwork,
                 const std::string& strPlacementId, EventData eventData = nullptr);
    void AdComplete(bool bRewarded, engine::AdvertisingNetwork advertisingNetwork,
                    const std::string& strPlacementId, EventData eventData = nullptr);
    void AdSkip(bool bRewarded, engine::AdvertisingNetwork advertisingNetwork,
                const std::string& strPlacementId, EventData eventData = nullptr);
    void PostAdAction(bool bRewarded, engine::AdvertisingNetwork advertisingNetwork,
                      const std::string& strPlacementId, EventData eventData = nullptr);
};

}  // namespace game
