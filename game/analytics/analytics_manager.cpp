/*
 * A single gate between the game and the engine's standard analytics. Calls test bIsEnabled and
 * then forward their arguments together with the caller's event data; while the flag is off an
 * event is dropped, not kept for later. Level numbers are turned into text on the way, while step
 * and game-over indices stay integers. Several overloads share a name but send different events,
 * so the argument types decide what is reported.
 */
#include "game/analytics/analytics_manager.h"

#include "engine/engine.h"

namespace game {

namespace {
// Looked up afresh on each use and only after the flag test, so a disabled manager does not touch
// the engine at all.
engine::StandardAnalytics& Standard() {
    return engine::Engine::Current().standardAnalytics();
}
}  // namespace

void AnalyticsManager::ScreenVisit(engine::ScreenName screenName, EventData eventData) {
    if (bIsEnabled) Standard().ScreenVisit(screenName, eventData);
}

// The number must be that of a ScreenName value, as the cast passes it on unchecked. The enabled
// test is left to the overload it calls.
void AnalyticsManager::ScreenVisit(int nScreenName, EventData eventData) {
    ScreenVisit(static_cast<engine::ScreenName>(nScreenName), eventData);
}

void AnalyticsManager::CutsceneStart(const std::string& strName, EventData eventData) {
    if (bIsEnabled) Standard().CutsceneStart(strName, eventData);
}

void AnalyticsManager::CutsceneSkip(const std::string& strName, EventData eventData) {
    if (bIsEnabled) Standard().CutsceneSkip(strName, eventData);
}

void AnalyticsManager::GameStart(EventData eventData) {
    if (bIsEnabled) Standard().GameStart(eventData);
}

// The index goes through as a number, unlike the level in the level events below.
void AnalyticsManager::GameOver(int nIndex, const std::string& strName, EventData eventData) {
    if (bIsEnabled) Standard().GameOver(nIndex, strName, eventData);
}

// Level 12 is sent as "12", with no padding or prefix, so text sorting in a report would put it
// before "2".
void AnalyticsManager::LevelStart(int nLevel, EventData eventData) {
    if (bIsEnabled) Standard().LevelStart(std::to_string(nLevel), eventData);
}

void AnalyticsManager::LevelComplete(int nLevel, EventData eventData) {
    if (bIsEnabled) Standard().LevelComplete(std::to_string(nLevel), eventData);
}

// Reports through its own event and does not imply LevelComplete; a caller that wants both must
// make both calls.
void AnalyticsManager::LevelUp(int nLevel, EventData eventData) {
    if (bIsEnabled) Standard().LevelUp(std::to_string(nLevel), eventData);
}

void AnalyticsManager::LevelFail(int nLevel, EventData eventData) {
    if (bIsEnabled) Standard().LevelFail(std::to_string(nLevel), eventData);
}

// Skip, quit and fail are separate ends to a level. Nothing here checks that a start came before
// or that only one end is sent, so the caller keeps that order.
void AnalyticsManager::LevelSkip(int nLevel, EventData eventData) {
    if (bIsEnabled) Standard().LevelSkip(std::to_string(nLevel), eventData);
}

void AnalyticsManager::LevelQuit(int nLevel, EventData eventData) {
    if (bIsEnabled) Standard().LevelQuit(std::to_string(nLevel), eventData);
}

// The action id is passed on at every call; no record is kept here of ids already sent, so sending
// it just once is up to the caller.
void AnalyticsManager::FirstInteraction(const std::string& strActionId, EventData eventData) {
    if (bIsEnabled) Standard().FirstInteraction(strActionId, eventData);
}

void AnalyticsManager::TutorialStart(const std::string& strTutorialId, EventData eventData) {
    if (bIsEnabled) Standard().TutorialStart(strTutorialId, eventData);
}

void AnalyticsManager::TutorialComplete(const std::string& strTutorialId, EventData eventData) {
    if (bIsEnabled) Standard().TutorialComplete(strTutorialId, eventData);
}

// A leading step index picks this overload, which sends a tutorial step rather than a completion.
// TutorialComplete(3, id) reports step 3, while TutorialComplete(id) reports the whole tutorial as
// done.
void AnalyticsManager::TutorialComplete(int nStepIndex, const std::string& strTutorialId,
                                        EventData eventData) {
    if (bIsEnabled) Standard().TutorialStep(nStepIndex, strTutorialId, eventData);
}

void AnalyticsManager::TutorialSkip(const std::string& strTutorialId, EventData eventData) {
    if (bIsEnabled) Standard().TutorialSkip(strTutorialId, eventData);
}

void AnalyticsManager::PushNotificationEnable(EventData eventData) {
    if (bIsEnabled) Standard().PushNotificationEnable(eventData);
}

// With a message id the event sent is a click on that notification; without one, the overload
// above reports that notifications were enabled.
void AnalyticsManager::PushNotificationEnable(const std::string& strMessageId,
                                              EventData eventData) {
    if (bIsEnabled) Standard().PushNotificationClick(strMessageId, eventData);
}

void AnalyticsManager::ChatMessageSent(EventData eventData) {
    if (bIsEnabled) Standard().ChatMessageSent(eventData);
}

void AnalyticsManager::AchievementUnlocked(const std::string& strAchievementId,
                                           EventData eventData) {
    if (bIsEnabled) Standard().AchievementUnlocked(strAchievementId, eventData);
}

// Progress towards an achievement; reaching the last step does not send the unlock, which needs
// its own call.
void AnalyticsManager::AchievementStep(int nStepIndex, const std::string& strAchievementId,
                                       EventData eventData) {
    if (bIsEnabled) Standard().AchievementStep(nStepIndex, strAchievementId, eventData);
}

// Given an authorization network, this overload sends a user signup, not an achievement.
void AnalyticsManager::AchievementUnlocked(engine::AuthorizationNetwork authorizationNetwork,
                                           EventData eventData) {
    if (bIsEnabled) Standard().UserSignup(authorizationNetwork, eventData);
}

// Given a share type and a social network, this overload sends a social share. Sender comes before
// recipient, and as both are strings the compiler will not notice a swap.
void AnalyticsManager::AchievementUnlocked(engine::ShareType shareType,
                                           engine::SocialNetwork socialNetwork,
                                           const std::string& strSenderId,
                                           const std::string& strRecepientId, EventData eventData) {
    if (bIsEnabled)
        Standard().SocialShare(shareType, socialNetwork, strSenderId, strRecepientId, eventData);
}

// Takes the same arguments in the same order as the share it answers, so the two events can be
// matched by sender and recipient.
void AnalyticsManager::SocialShareAccept(engine::ShareType shareType,
                                         engine::SocialNetwork socialNetwork,
                                         const std::string& strSenderId,
                                         const std::string& strRecepientId, EventData eventData) {
    if (bIsEnabled)
        Standard().SocialShareAccept(shareType, socialNetwork, strSenderId, strRecepientId,
                                     eventData);
}

void AnalyticsManager::StoreOpened(engine::ShopType storeType, EventData eventData) {
    if (bIsEnabled) Standard().StoreOpened(storeType, eventData);
}

// The item id comes before its display name; both are strings, so their order matters.
void AnalyticsManager::StoreItemClick(engine::ShopType storeType, const std::string& strItemId,
                                      const std::string& strItemName, EventData eventData) {
    if (bIsEnabled) Standard().StoreItemClick(storeType, strItemId, strItemName, eventData);
}

// Only the level is converted; the price stays a float and carries no currency of its own, so that
// has to come from the other arguments or the event data.
void AnalyticsManager::IAPTransaction(const std::string& strTransactionContext, float fPrice,
                                      const std::string& strItemId, const std::string& strItemType,
                                      int nLevel, const std::string& strTransactionId,
                                      EventData eventData) {
    if (bIsEnabled)
        Standard().IapTransaction(strTransactionContext, fPrice, strItemId, strItemType,
                                  std::to_string(nLevel), strTransactionId, eventData);
}

// The transaction's direction lies in the choice of method, ItemAcquired or ItemSpent, and the
// amount is forwarded with its sign untouched.
void AnalyticsManager::ItemAcquired(engine::AcquisitionType atCurrencyType,
                                    const std::string& strTransactionContext, float fAmount,
                                    const std::string& strItemId, const std::string& strItemType,
                                    int nLevel, const std::string& strTransactionId,
                                    EventData eventData) {
    if (bIsEnabled)
        Standard().ItemAcquired(atCurrencyType, strTransactionContext, fAmount, strItemId,
                                strItemType, std::to_string(nLevel), strTransactionId, eventData);
}

// Mirrors ItemAcquired argument for argument, so a change to one signature usually belongs in the
// other as well.
void AnalyticsManager::ItemSpent(engine::AcquisitionType atCurrencyType,
                                 const std::string& strTransactionContext, float fAmount,
                                 const std::string& strItemId, const std::string& strItemType,
                                 int nLevel, const std::string& strTransactionId,
                                 EventData eventData) {
    if (bIsEnabled)
        Standard().ItemSpent(atCurrencyType, strTransactionContext, fAmount, strItemId, strItemType,
                             std::to_string(nLevel), strTransactionId, eventData);
}

// The offer, start, complete, skip and post-ad calls take the same arguments. No state links them
// here, so the caller must repeat the same rewarded flag, network and placement for one ad's
// events to line up.
void AnalyticsManager::AdOffer(bool bRewarded, engine::AdvertisingNetwork advertisingNetwork,
                               const std::string& strPlacementId, EventData eventData) {
    if (bIsEnabled) Standard().AdOffer(bRewarded, advertisingNetwork, strPlacementId, eventData);
}

void AnalyticsManager::AdStart(bool bRewarded, engine::AdvertisingNetwork advertisingNetwork,
                               const std::string& strPlacementId, EventData eventData) {
    if (bIsEnabled) Standard().AdStart(bRewarded, advertisingNetwork, strPlacementId, eventData);
}

void AnalyticsManager::AdComplete(bool bRewarded, engine::AdvertisingNetwork advertisingNetwork,
                                  const std::string& strPlacementId, EventData eventData) {
    if (bIsEnabled) Standard().AdComplete(bRewarded, advertisingNetwork, strPlacementId, eventData);
}

// Sent instead of AdComplete when an ad is cut short; neither call rules out the other here.
void AnalyticsManager::AdSkip(bool bRewarded, engine::AdvertisingNetwork advertisingNetwork,
                              const std::string& strPlacementId, EventData eventData) {
    if (bIsEnabled) Standard().AdSkip(bRewarded, advertisingNetwork, strPlacementId, eventData);
}

void AnalyticsManager::PostAdAction(bool bRewarded, engine::AdvertisingNetwork advertisingNetwork,
                                    const std::string& strPlacementId, EventData eventData) {
    if (bIsEnabled)
        Standard().PostAdAction(bRewarded, advertisingNetwork, strPlacementId, eventData);
}

}  // namespace game
