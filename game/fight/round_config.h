// The [Round] part of the fight screen: the timings and sounds that drive the
// rounds, with the defaults an absent key gives, and the round announcements.
// FightLoad reads it into Fight()->roundConfig.
#pragma once

#include <cstdint>

#include "graphics/effect/motif_elem.h"

constexpr int32_t kRoundElems = 9;  // round1 .. round9

struct RoundSound {
    int32_t group;  // -1 none
    int32_t number;
};

struct RoundConfig {
    int32_t matchWins = 2;
    int32_t matchMaxDrawGames = 1;
    int32_t startWaitTime = 30;
    int32_t introTime = 70;
    int32_t posX = 0;  // where the announcements stand
    int32_t posY = 0;
    MotifElem roundDefault{};  // shown with round n's own element; "%i" is the number
    MotifElem rounds[kRoundElems]{};
    int32_t roundTime = 0;
    int32_t roundSndTime = 0;
    RoundSound roundSnd[kRoundElems] = {{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0},
                                        {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}};
    MotifElem fight{};
    int32_t fightTime = 0;
    int32_t fightSndTime = 0;
    RoundSound fightSnd = {-1, 0};
    int32_t ctrlTime = 0;
    MotifElem ko{}, dko{}, to{};
    int32_t koTime = 10;  // KO.time and KO.sndtime as read, plus 10
    int32_t koSndTime = 10;
    RoundSound koSnd = {-1, 0};
    RoundSound dkoSnd = {-1, 0};
    RoundSound toSnd = {-1, 0};
    MotifElem win{}, win2{}, draw{};  // "%s" is the winner's name (win2: two names)
    int32_t winTime = 60;
    RoundSound winSnd = {-1, 0};
    RoundSound loseSnd = {-1, 0};
    RoundSound drawSnd = {-1, 0};
    int32_t slowTime = 60;
    int32_t overWaitTime = 0;
    int32_t overHitTime = 10;
    int32_t overWinTime = 45;
    int32_t overTime = 150;
    int32_t framesPerCount = 60;  // [Time]: game ticks per shown second, at least 1
};
