// The shipped colour tables: a theme per look of the world, the first one carrying every table.
#include "game/level/level_themes.h"

namespace game {

namespace {

constexpr Color32 Rgb(uint8_t r, uint8_t g, uint8_t b) {
    return {r, g, b, 255};
}

}  // namespace

std::vector<LevelTheme> ShippedLevelThemes() {
    std::vector<LevelTheme> themes(4);

    // Theme 0 carries every table: the batteries, blocks, lasers and end lines read it alone.
    LevelTheme& t0 = themes[0];  // meadow at noon
    t0.acolGroundColors = {Rgb(126, 200, 120), Rgb(108, 186, 132), Rgb(150, 206, 110)};
    t0.acolSkyboxColors = {Rgb(150, 205, 245), Rgb(176, 218, 250), Rgb(128, 190, 240)};
    t0.acolCollectibleMainColors = {Rgb(255, 214, 64), Rgb(90, 200, 250)};
    t0.acolCollectibleRimColors = {Rgb(255, 160, 30), Rgb(40, 120, 220)};
    t0.acolObstacleColors = {Rgb(230, 70, 70), Rgb(250, 130, 50)};
    t0.acolLevelEndMultiplierColors = {Rgb(255, 94, 98),   Rgb(255, 160, 70), Rgb(255, 220, 80),
                                       Rgb(120, 220, 110), Rgb(80, 190, 255), Rgb(170, 120, 255)};
    t0.acolLaserColors = {Rgb(255, 60, 60),  Rgb(255, 150, 40), Rgb(255, 230, 60),
                          Rgb(80, 240, 110), Rgb(60, 200, 255), Rgb(190, 90, 255)};
    t0.acolLaserGunColors = {{0.85f, 0.3f, 0.3f, 1},   {0.95f, 0.6f, 0.2f, 1},
                             {0.9f, 0.85f, 0.25f, 1},  {0.3f, 0.8f, 0.4f, 1},
                             {0.25f, 0.65f, 0.95f, 1}, {0.65f, 0.4f, 0.95f, 1}};
    t0.acolPreRunObstacleColors = {{0.35f, 0.62f, 0.95f, 1},
                                   {0.55f, 0.45f, 0.95f, 1},
                                   {0.9f, 0.45f, 0.8f, 1},
                                   {0.98f, 0.55f, 0.3f, 1},
                                   {0.92f, 0.3f, 0.3f, 1}};
    t0.acolMergeablePrimaryColors = {{0.98f, 0.85f, 0.2f, 1}, {0.4f, 0.85f, 0.35f, 1},
                                     {0.25f, 0.7f, 0.98f, 1}, {0.6f, 0.45f, 0.98f, 1},
                                     {0.95f, 0.4f, 0.75f, 1}, {0.98f, 0.5f, 0.2f, 1},
                                     {0.9f, 0.25f, 0.25f, 1}, {0.2f, 0.85f, 0.8f, 1},
                                     {0.75f, 0.75f, 0.8f, 1}, {1.0f, 0.7f, 0.1f, 1}};
    for (const engine::Color& c : t0.acolMergeablePrimaryColors)
        t0.acolMergeableSecondaryColors.push_back({c.r * 0.55f, c.g * 0.55f, c.b * 0.55f, 1});

    LevelTheme& t1 = themes[1];  // desert dusk
    t1.acolGroundColors = {Rgb(232, 196, 140), Rgb(222, 176, 120), Rgb(240, 210, 160)};
    t1.acolSkyboxColors = {Rgb(250, 176, 140), Rgb(244, 150, 130), Rgb(255, 200, 160)};

    // Icy rather than white: a white field under a pale sky washes the road out to nothing.
    LevelTheme& t2 = themes[2];  // snow field
    t2.acolGroundColors = {Rgb(186, 214, 238), Rgb(172, 204, 234), Rgb(198, 222, 242)};
    t2.acolSkyboxColors = {Rgb(118, 170, 232), Rgb(100, 156, 226), Rgb(138, 184, 238)};

    LevelTheme& t3 = themes[3];  // lavender evening
    t3.acolGroundColors = {Rgb(176, 150, 214), Rgb(156, 132, 200), Rgb(196, 170, 226)};
    t3.acolSkyboxColors = {Rgb(120, 110, 190), Rgb(150, 120, 200), Rgb(100, 96, 170)};
    return themes;
}

}  // namespace game
