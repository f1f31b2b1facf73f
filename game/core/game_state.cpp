/*
 * Turns a GameState into its enumerator's name, which GameMotor puts in its log lines. The views
 * point at string literals, so they stay valid for the whole run.
 */
#include "game/core/game_state.h"

namespace game {

std::string_view ToString(GameState gs) {
    // There is no default, so a compiler can warn when a new state has no case.
    switch (gs) {
        case GameState::NONE:
            return "NONE";
        case GameState::INITIALIZING:
            return "INITIALIZING";
        case GameState::INITIALIZED:
            return "INITIALIZED";
        case GameState::PREPARING_NEW_GAME:
            return "PREPARING_NEW_GAME";
        case GameState::PLAYING:
            return "PLAYING";
        case GameState::PLAYING_TUTORIAL:
            return "PLAYING_TUTORIAL";
        case GameState::PAUSED:
            return "PAUSED";
        case GameState::FINISHED_WAITING_USER_ACTION:
            return "FINISHED_WAITING_USER_ACTION";
        case GameState::FINISHED:
            return "FINISHED";
        case GameState::RESUMING:
            return "RESUMING";
        case GameState::REVIVEING:
            return "REVIVEING";
        case GameState::READY_TO_RUN:
            return "READY_TO_RUN";
        case GameState::STARTING_TO_RUN:
            return "STARTING_TO_RUN";
    }
    // Reached by a number outside the enum, such as a cast 13.
    return "NONE";
}

}  // namespace game
