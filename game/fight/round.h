// Rounds of a match: fade-in, intro, fight, round over and win poses; the
// knock-out and time-over tests, the round sounds and the slow motion after a
// knock-out, wins and draws, the match decision and the next round's set-up.
#pragma once

#include <cstdint>

constexpr int32_t kRoundFadeIn = 0;
constexpr int32_t kRoundIntro = 1;
constexpr int32_t kRoundFight = 2;
constexpr int32_t kRoundOver = 3;
constexpr int32_t kRoundWinPoses = 4;

// KO types.
constexpr int32_t kKoNone = 0;
constexpr int32_t kKoSingle = 1;
constexpr int32_t kKoDouble = 2;
constexpr int32_t kKoTimeOver = 3;

constexpr int32_t kWinIconSlots = 10;
constexpr int32_t kWinIconTimeOver = 4;
constexpr int32_t kWinIconPerfect = 8;

struct RoundState {
    int32_t roundNo;  // 1 for the first round
    int32_t wins[2];  // team 1, team 2
    int32_t roundCounted;
    int32_t draws;
    int32_t slowTime;  // slow-motion countdown, ticks
    int32_t slowRate;  // the accumulator is Game->slowMotionAccumulator
    int32_t introCounter;
    int32_t overTick;  // the state tick, copied every tick of state 3
    int32_t winPoseEnd;
    int32_t state;
    int32_t winner;  // 0 none or draw, else 1 or 2
    int32_t koType;
    int32_t stateTick;
    int32_t timer;  // ticks left; -1 infinite
    int32_t fightTicks;
    int32_t introSkip;
    int32_t winPoseSkip;
    int32_t winIcons[2][kWinIconSlots];  // by win count; -1 empty
    int32_t perfect[2][kWinIconSlots];   // 8 perfect, or -1
    int32_t scenePhase;                  // posing scenes: 0 fade in, 1 hold, 2 fade out
    int32_t sceneTick;
    int32_t matchNo;
    int32_t totalMatches;
    int32_t matchWinner;
    int32_t winningLineup;
    int32_t matchDecided;
};

int32_t RoundStateUpdate();
void RoundReset();
void RoundResetPositions();
int32_t RoundMatchResult();
int32_t RoundTurnsRecovery(int32_t team);
void GameNextRound();
