/*
 * Turns each game event into a call name plus a JSON object of arguments and writes it to the
 * analytics output under "standard". The public methods only gather arguments; item and ad events
 * share Item and Ad, and every path ends in Send, which attaches the optional extra data and does
 * the write. Enum arguments pass through EnumValue and floats through FloatValue on the way. Keys
 * come out in the order they are listed here, because Json is nlohmann's ordered_json. Nothing is
 * remembered between calls, so no event depends on another having been sent.
 */
#include "engine/analytics/standard_analytics.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "engine/analytics/analytics_output.h"
#include "engine/core/assert.h"
#include "engine/json/json.h"

namespace engine {

namespace {

// Uses v as an index into a name table; N comes from the array, so the bound follows its size. In
// the 16-entry screen table 15 gives "Loading", while 16 or -1 gives an empty view, which
// EnumValue takes to mean "not in the list".
template <size_t N>
std::string_view Named(const std::array<std::string_view, N>& names, int v) {
    return v >= 0 && static_cast<size_t>(v) < N ? names[static_cast<size_t>(v)]
                                                : std::string_view{};
}

// A list value by its name, or by its number when it lies outside the list.
template <class E>
Json EnumValue(E v) {
    // The enum's type picks the ToString overload, so a new enum needs its own overload before it
    // can be passed here.
    std::string_view name = ToString(v);
    // Empty means unlisted, so a listed value must never have an empty name. AdvertisingNetwork 78
    // becomes the string "Engine" but 12 becomes the number 12: the same key can hold either JSON
    // type.
    if (name.empty()) return static_cast<int>(v);
    return name;
}

// Floats as the shortest decimal that reads back as the same float (0.99, not
// 0.9900000095367432).
Json FloatValue(float v) {
    // JSON has no NaN or infinity; null keeps the key in the event without a made-up number.
    if (!std::isfinite(v)) return nullptr;
    // Ample room: the shortest form of a float, sign and exponent included, takes about 15
    // characters.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    // The plain widened value is the fallback if the text conversion fails.
    double d = static_cast<double>(v);
    // Reading the text back as a double gives the double nearest to the short decimal: 0.99f
    // prints as "0.99" and returns as 0.99, without the float's rounding error that direct
    // widening would carry along.
    if (ec == std::errc{}) std::from_chars(buf, end, d);
    return d;
}

}  // namespace

std::string_view ToString(ScreenName v) {
    // Position is the value: entry i names the enumerator numbered i, so the order must match the
    // enum in the header. A new screen 16 needs the size raised to 17 and its name appended; until
    // then it is sent as the number 16. The views point at string literals, so they stay valid
    // after the return.
    static constexpr std::array<std::string_view, 16> kNames = {
        "None",         "MainMenu", "Settings", "Map",     "Lose",      "Win",
        "Credits",      "Title",    "Store",    "Pause",   "Inventory", "Leaderboard",
        "Achievements", "Lobby",    "Gameplay", "Loading",
    };
    return Named(kNames, static_cast<int>(v));
}

std::string_view ToString(AdvertisingNetwork v) {
    // The listed values are 0 and 78, too far apart for a table indexed by value.
    switch (v) {
        case AdvertisingNetwork::None:
            return "None";
        case AdvertisingNetwork::Engine:
            return "Engine";
    }
    // Reached for a number with no enumerator, such as 5, which EnumValue then sends as 5.
    return {};
}

std::string_view ToString(AuthorizationNetwork v) {
    static constexpr std::array<std::string_view, 5> kNames = {"None", "Internal", "Email",
                                                               "SocialNetwork", "Platform"};
    return Named(kNames, static_cast<int>(v));
}

std::string_view ToString(ShareType v) {
    static constexpr std::array<std::string_view, 6> kNames = {"None",  "TextOnly", "Image",
                                                               "Video", "Invite",   "Achievement"};
    return Named(kNames, static_cast<int>(v));
}

// Agrees with the AuthorizationNetwork names up to 2 and then parts: 3 is "TextMessage" here and
// "SocialNetwork" there, so the two tables cannot be merged.
std::string_view ToString(SocialNetwork v) {
    static constexpr std::array<std::string_view, 6> kNames = {"None",        "Internal",  "Email",
                                                               "TextMessage", "Messenger", "Feed"};
    return Named(kNames, static_cast<int>(v));
}

// There is no None in this list, so a zero value is reported as "Soft".
std::string_view ToString(ShopType v) {
    static constexpr std::array<std::string_view, 2> kNames = {"Soft", "Premium"};
    return Named(kNames, static_cast<int>(v));
}

std::string_view ToString(AcquisitionType v) {
    static constexpr std::array<std::string_view, 2> kNames = {"Soft", "Premium"};
    return Named(kNames, static_cast<int>(v));
}

// Extra data goes under its own key, so it cannot overwrite an event's arguments. LevelStart("3")
// with extra data {"coins": 5} is written with the arguments {"level": "3", "eventData": {"coins":
// 5}}.
void StandardAnalytics::Send(std::string_view call, Json args, Data eventData) {
    // A null pointer leaves the key out altogether, whereas an empty object still appears as
    // "eventData": {}.
    if (eventData) {
        ENGINE_ASSERT(eventData->is_object(), "analytics event data must be a JSON object");
        // Copied, so the caller keeps its object and need only keep it alive for the length of the
        // call.
        args["eventData"] = *eventData;
    }
    out_.Write("standard", call, std::move(args));
}

// The double braces matter: nlohmann turns a list of pairs that each start with a string into an
// object, here {"screenName": "Map"} for Map. A single pair without the outer braces would become
// a two-element array.
void StandardAnalytics::ScreenVisit(ScreenName screenName, Data eventData) {
    Send("ScreenVisit", {{"screenName", EnumValue(screenName)}}, eventData);
}

void StandardAnalytics::CutsceneStart(const std::string& name, Data eventData) {
    Send("CutsceneStart", {{"name", name}}, eventData);
}

void StandardAnalytics::CutsceneSkip(const std::string& name, Data eventData) {
    Send("CutsceneSkip", {{"name", name}}, eventData);
}

// An explicit empty object, since a default-made Json would be null rather than {}.
void StandardAnalytics::GameStart(Data eventData) {
    Send("GameStart", Json::object(), eventData);
}

void StandardAnalytics::GameOver(int index, const std::string& name, Data eventData) {
    Send("GameOver", {{"index", index}, {"name", name}}, eventData);
}

// The six level events have the same shape, with the key "level" rather than the parameter's name;
// only the call name tells them apart.
void StandardAnalytics::LevelStart(const std::string& levelName, Data eventData) {
    Send("LevelStart", {{"level", levelName}}, eventData);
}

void StandardAnalytics::LevelComplete(const std::string& levelName, Data eventData) {
    Send("LevelComplete", {{"level", levelName}}, eventData);
}

void StandardAnalytics::LevelUp(const std::string& levelName, Data eventData) {
    Send("LevelUp", {{"level", levelName}}, eventData);
}

void StandardAnalytics::LevelFail(const std::string& levelName, Data eventData) {
    Send("LevelFail", {{"level", levelName}}, eventData);
}

void StandardAnalytics::LevelSkip(const std::string& levelName, Data eventData) {
    Send("LevelSkip", {{"level", levelName}}, eventData);
}

void StandardAnalytics::LevelQuit(const std::string& levelName, Data eventData) {
    Send("LevelQuit", {{"level", levelName}}, eventData);
}

void StandardAnalytics::FirstInteraction(const std::string& actionId, Data eventData) {
    Send("FirstInteraction", {{"actionId", actionId}}, eventData);
}

void StandardAnalytics::TutorialStart(const std::string& tutorialId, Data eventData) {
    Send("TutorialStart", {{"tutorialId", tutorialId}}, eventData);
}

void StandardAnalytics::TutorialComplete(const std::string& tutorialId, Data eventData) {
    Send("TutorialComplete", {{"tutorialId", tutorialId}}, eventData);
}

// The index is sent as given, as a JSON number; it is not checked against earlier steps or a
// TutorialStart.
void StandardAnalytics::TutorialStep(int stepIndex, const std::string& tutorialId, Data eventData) {
    Send("TutorialStep", {{"stepIndex", stepIndex}, {"tutorialId", tutorialId}}, eventData);
}

void StandardAnalytics::TutorialSkip(const std::string& tutorialId, Data eventData) {
    Send("TutorialSkip", {{"tutorialId", tutorialId}}, eventData);
}

void StandardAnalytics::PushNotificationEnable(Data eventData) {
    Send("PushNotificationEnable", Json::object(), eventData);
}

void StandardAnalytics::PushNotificationClick(const std::string& messageId, Data eventData) {
    Send("PushNotificationClick", {{"messageId", messageId}}, eventData);
}

void StandardAnalytics::ChatMessageSent(Data eventData) {
    Send("ChatMessageSent", Json::object(), eventData);
}

void StandardAnalytics::AchievementUnlocked(const std::string& achievementId, Data eventData) {
    Send("AchievementUnlocked", {{"achievementId", achievementId}}, eventData);
}

void StandardAnalytics::AchievementStep(int stepIndex, const std::string& achievementId,
                                        Data eventData) {
    Send("AchievementStep", {{"stepIndex", stepIndex}, {"achievementId", achievementId}},
         eventData);
}

// The key here is "authorizationNetwork"; plain "network" is what the ad events use for the
// advertising network.
void StandardAnalytics::UserSignup(AuthorizationNetwork network, Data eventData) {
    Send("UserSignup", {{"authorizationNetwork", EnumValue(network)}}, eventData);
}

// SocialShareAccept builds the same four keys separately, so a change to one list must be repeated
// in the other for a share and its acceptance to keep matching fields.
void StandardAnalytics::SocialShare(ShareType shareType, SocialNetwork network,
                                    const std::string& senderId, const std::string& recipientId,
                                    Data eventData) {
    Send("SocialShare",
         {{"shareType", EnumValue(shareType)},
          {"socialNetwork", EnumValue(network)},
          {"senderId", senderId},
          {"recipientId", recipientId}},
         eventData);
}

void StandardAnalytics::SocialShareAccept(ShareType shareType, SocialNetwork network,
                                          const std::string& senderId,
                                          const std::string& recipientId, Data eventData) {
    Send("SocialShareAccept",
         {{"shareType", EnumValue(shareType)},
          {"socialNetwork", EnumValue(network)},
          {"senderId", senderId},
          {"recipientId", recipientId}},
         eventData);
}

void StandardAnalytics::StoreOpened(ShopType storeType, Data eventData) {
    Send("StoreOpened", {{"storeType", EnumValue(storeType)}}, eventData);
}

void StandardAnalytics::StoreItemClick(ShopType storeType, const std::string& itemId,
                                       const std::string& itemName, Data eventData) {
    Send("StoreItemClick",
         {{"storeType", EnumValue(storeType)}, {"itemId", itemId}, {"itemName", itemName}},
         eventData);
}

// A price that is not finite goes out as null with the other fields intact. Unlike the item
// events, this one has no currencyType key.
void StandardAnalytics::IapTransaction(const std::string& transactionContext, float price,
                                       const std::string& itemId, const std::string& itemType,
                                       const std::string& level, const std::string& transactionId,
                                       Data eventData) {
    Send("IapTransaction",
         {{"transactionContext", transactionContext},
          {"price", FloatValue(price)},
          {"itemId", itemId},
          {"itemType", itemType},
          {"level", level},
          {"transactionId", transactionId}},
         eventData);
}

// Shared body of ItemAcquired and ItemSpent, so their fields cannot drift apart. The amount keeps
// the sign it was given, and the direction lies in the call name alone: spending 50 is "ItemSpent"
// with amount 50, not -50.
void StandardAnalytics::Item(std::string_view call, AcquisitionType currencyType,
                             const std::string& transactionContext, float amount,
                             const std::string& itemId, const std::string& itemType,
                             const std::string& level, const std::string& transactionId,
                             Data eventData) {
    Send(call,
         {{"currencyType", EnumValue(currencyType)},
          {"transactionContext", transactionContext},
          {"amount", FloatValue(amount)},
          {"itemId", itemId},
          {"itemType", itemType},
          {"level", level},
          {"transactionId", transactionId}},
         eventData);
}

void StandardAnalytics::ItemAcquired(AcquisitionType currencyType,
                                     const std::string& transactionContext, float amount,
                                     const std::string& itemId, const std::string& itemType,
                                     const std::string& level, const std::string& transactionId,
                                     Data eventData) {
    Item("ItemAcquired", currencyType, transactionContext, amount, itemId, itemType, level,
         transactionId, eventData);
}

void StandardAnalytics::ItemSpent(AcquisitionType currencyType,
                                  const std::string& transactionContext, float amount,
                                  const std::string& itemId, const std::string& itemType,
                                  const std::string& level, const std::string& transactionId,
                                  Data eventData) {
    Item("ItemSpent", currencyType, transactionContext, amount, itemId, itemType, level,
         transactionId, eventData);
}

// Shared body of the five ad events, which differ only in call name. A network number outside the
// list is still reported, as that number, so ads from other networks need no new enumerator.
void StandardAnalytics::Ad(std::string_view call, bool rewarded, AdvertisingNetwork network,
                           const std::string& placementId, Data eventData) {
    Send(call,
         {{"rewarded", rewarded}, {"network", EnumValue(network)}, {"placementId", placementId}},
         eventData);
}

void StandardAnalytics::AdOffer(bool rewarded, AdvertisingNetwork network,
                                const std::string& placementId, Data eventData) {
    Ad("AdOffer", rewarded, network, placementId, eventData);
}

void StandardAnalytics::AdStart(bool rewarded, AdvertisingNetwork network,
                                const std::string& placementId, Data eventData) {
    Ad("AdStart", rewarded, network, placementId, eventData);
}

void StandardAnalytics::AdComplete(bool rewarded, AdvertisingNetwork network,
                                   const std::string& placementId, Data eventData) {
    Ad("AdComplete", rewarded, network, placementId, eventData);
}

void StandardAnalytics::AdSkip(bool rewarded, AdvertisingNetwork network,
                               const std::string& placementId, Data eventData) {
    Ad("AdSkip", rewarded, network, placementId, eventData);
}

void StandardAnalytics::PostAdAction(bool rewarded, AdvertisingNetwork network,
                                     const std::string& placementId, Data eventData) {
    Ad("PostAdAction", rewarded, network, placementId, eventData);
}

}  // namespace engine
