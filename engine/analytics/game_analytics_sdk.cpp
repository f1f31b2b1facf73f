/*
 * Records the SDK's calls as lines in the shared analytics output under one sdk name. Initialize
 * sets a flag that callers can query, but progression events are written whether or not it is set.
 */
#include "engine/analytics/game_analytics_sdk.h"

#include "engine/analytics/analytics_output.h"
#include "engine/json/json.h"

namespace engine {

std::string_view ToString(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Undefined:
            return "Undefined";
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    // Reached only by a value cast from outside the enum. The empty name tells AddProgressionEvent
    // to record the number: 7 gives "status":7, while Fail gives "status":"Fail".
    return "";
}

void GameAnalyticsSdk::Initialize() {
    initialized_ = true;
    out_.Write("gameAnalytics", "Initialize", Json::object());
}

void GameAnalyticsSdk::AddProgressionEvent(ProgressionStatus status,
                                           const std::string& progression01) {
    Json args = Json::object();
    std::string_view name = ToString(status);
    if (name.empty())
        args["status"] = static_cast<int>(status);
    else
        args["status"] = name;
    args["progression01"] = progression01;
    out_.Write("gameAnalytics", "AddProgressionEvent", std::move(args));
}

}  // namespace engine
