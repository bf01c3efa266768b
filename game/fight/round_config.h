// The timings and sounds of a round, the fight screen's [Round] values, with
// the defaults an absent key gives.
#pragma once

#include <cstdint>

struct RoundSound {
    int32_t group;  // -1 none
    int32_t number;
};

struct RoundConfig {
    int32_t matchWins = 2;
    int32_t matchMaxDrawGames = 1;
    int32_t startWaitTime = 30;
    int32_t introTime = 70;
    int32_t roundTime = 0;
    int32_t roundSndTime = 0;
    RoundSound roundSnd[9] = {{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0},
                              {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}};
    int32_t fightTime = 0;
    int32_t fightSndTime = 0;
    RoundSound fightSnd = {-1, 0};
    int32_t ctrlTime = 0;
    int32_t koTime = 10;  // KO.time and KO.sndtime as read, plus 10
    int32_t koSndTime = 10;
    RoundSound koSnd = {-1, 0};
    RoundSound dkoSnd = {-1, 0};
    RoundSound toSnd = {-1, 0};
    int32_t winTime = 60;
    int32_t slowTime = 60;
    int32_t overWaitTime = 0;
    int32_t overHitTime = 10;
    int32_t overWinTime = 45;
    int32_t overTime = 150;
    int32_t framesPerCount = 60;  // [Time]: game ticks per shown second
};
