#pragma once
// The engine's standard analytics events: one call per event, each recorded as one line of
// the analytics output under the call's name. Every call takes optional extra data, a JSON
// object of string-keyed values passed through unchanged (absent when null).
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::ordered_json;
class AnalyticsOutput;

// The lists' numbers are part of the reports: add at the end, never renumber. A value outside
// a list is sent as its number.
enum class ScreenName {
    None = 0,
    MainMenu = 1,
    Settings = 2,
    Map = 3,
    Lose = 4,
    Win = 5,
    Credits = 6,
    Title = 7,
    Store = 8,
    Pause = 9,
    Inventory = 10,
    Leaderboard = 11,
    Achievements = 12,
    Lobby = 13,
    Gameplay = 14,
    Loading = 15,
};
// The ad services number their networks in a long list of their own; this engine only needs
// its own network's place in it. Other numbers pass through as they are.
enum class AdvertisingNetwork { None = 0, Engine = 78 };
enum class AuthorizationNetwork {
    None = 0,
    Internal = 1,
    Email = 2,
    SocialNetwork = 3,
    Platform = 4
};
enum class ShareType { None = 0, TextOnly = 1, Image = 2, Video = 3, Invite = 4, Achievement = 5 };
enum class SocialNetwork {
    None = 0,
    Internal = 1,
    Email = 2,
    TextMessage = 3,
    Messenger = 4,
    Feed = 5
};
enum class ShopType { Soft = 0, Premium = 1 };         // in-game currency or real money
enum class AcquisitionType { Soft = 0, Premium = 1 };  // the currency an item came or went in

std::string_view ToString(ScreenName v);  // the enumerator's name; empty outside the list
std::string_view ToString(AdvertisingNetwork v);
std::string_view ToString(AuthorizationNetwork v);
std::string_view ToString(ShareType v);
std::string_view ToString(SocialNetwork v);
std::string_view ToString(ShopType v);
std::string_view ToString(AcquisitionType v);

class StandardAnalytics {
  public:
    explicit StandardAnalytics(AnalyticsOutput& out) : out_(out) {}
    using Data = const Json*;  // extra values, or null for none

    void ScreenVisit(ScreenName screenName, Data eventData = nullptr);
    void CutsceneStart(const std::string& name, Data eventData = nullptr);
    void CutsceneSkip(const std::string& name, Data eventData = nullptr);
    void GameStart(Data eventData = nullptr);
    void GameOver(int index, const std::string& name, Data eventData = nullptr);

    // Levels go by name; a numbered level sends its number as decimal text.
    void LevelStart(const std::string& levelName, Data eventData = nullptr);
    void LevelComplete(const std::string& levelName, Data eventData = nullptr);
    void LevelUp(const std::string& levelName, Data eventData = nullptr);
    void LevelFail(const std::string& levelName, Data eventData = nullptr);
    void LevelSkip(const std::string& levelName, Data eventData = nullptr);
    void LevelQuit(const std::string& levelName, Data eventData = nullptr);

    void FirstInteraction(const std::string& actionId, Data eventData = nullptr);
    void TutorialStart(const std::string& tutorialId, Data eventData = nullptr);
    void TutorialComplete(const std::string& tutorialId, Data eventData = nullptr);
    void TutorialStep(int stepIndex, const std::string& tutorialId, Data eventData = nullptr);
    void TutorialSkip(const std::string& tutorialId, Data eventData = nullptr);

    void PushNotificationEnable(Data eventData = nullptr);
    void PushNotificationClick(const std::string& messageId, Data eventData = nullptr);
    void ChatMessageSent(Data eventData = nullptr);
    void AchievementUnlocked(const std::string& achievementId, Data eventData = nullptr);
    void AchievementStep(int stepIndex, const std::string& achievementId, Data eventData = nullptr);
    void UserSignup(AuthorizationNetwork network, Data eventData = nullptr);
    void SocialShare(ShareType shareType, SocialNetwork network, const std::string& senderId,
                     const std::string& recipientId, Data eventData = nullptr);
    void SocialShareAccept(ShareType shareType, SocialNetwork network, const std::string& senderId,
                           const std::string& recipientId, Data eventData = nullptr);

    void StoreOpened(ShopType storeType, Data eventData = nullptr);
    void StoreItemClick(ShopType storeType, const std::string& itemId, const std::string& itemName,
                        Data eventData = nullptr);
    void IapTransaction(const std::string& transactionContext, float price,
                        const std::string& itemId, const std::string& itemType,
                        const std::string& level, const std::string& transactionId,
                        Data eventData = nullptr);
    void ItemAcquired(AcquisitionType currencyType, const std::string& transactionContext,
                      float amount, const std::string& itemId, const std::string& itemType,
                      const std::string& level, const std::string& transactionId,
                      Data eventData = nullptr);
    void ItemSpent(AcquisitionType currencyType, const std::string& transactionContext,
                   float amount, const std::string& itemId, const std::string& itemType,
                   const std::string& level, const std::string& transactionId,
                   Data eventData = nullptr);

    void AdOffer(bool rewarded, AdvertisingNetwork network, const std::string& placementId,
                 Data eventData = nullptr);
    void AdStart(bool rewarded, AdvertisingNetwork network, const std::string& placementId,
                 Data eventData = nullptr);
    void AdComplete(bool rewarded, AdvertisingNetwork network, const std::string& placementId,
                    Data eventData = nullptr);
    void AdSkip(bool rewarded, AdvertisingNetwork network, const std::string& placementId,
                Data eventData = nullptr);
    void PostAdAction(bool rewarded, AdvertisingNetwork network, const std::string& placementId,
                      Data eventData = nullptr);

  private:
    void Send(std::string_view call, Json args, Data eventData);
    void Ad(std::string_view call, bool rewarded, AdvertisingNetwork network,
            const std::string& placementId, Data eventData);
    void Item(std::string_view call, AcquisitionType currencyType,
              const std::string& transactionContext, float amount, const std::string& itemId,
              const std::string& itemType, const std::string& level,
              const std::string& transactionId, Data eventData);

    AnalyticsOutput& out_;
};

}  // namespace engine
