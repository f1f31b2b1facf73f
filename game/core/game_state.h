/*
 * Numbers the states of play. The numbers follow no play order, READY_TO_RUN (11) precedes PLAYING
 * (4), so compare for equality only.
 */
#pragma once
#include <cstdint>
#include <string_view>

namespace game {

enum class GameState : int32_t {
    NONE = 0,
    INITIALIZING = 1,
    INITIALIZED = 2,
    PREPARING_NEW_GAME = 3,
    PLAYING = 4,
    PLAYING_TUTORIAL = 5,
    PAUSED = 6,
    FINISHED_WAITING_USER_ACTION = 7,
    FINISHED = 8,
    RESUMING = 9,
    REVIVEING = 10,  // the game's own spelling
    READY_TO_RUN = 11,
    STARTING_TO_RUN = 12,
};

std::string_view ToString(GameState gs);

}  // namespace game
