// The Pause and SuperPause controllers: their compiled parameters and the
// pause timing they record in the game variables, which the game loop and
// the fight tick read to hold everything but the pausing player still.
#pragma once

#include <cstdint>

#include "character/script/expr.h"

struct CharData;
struct Player;
struct TextParser;

struct PauseSpec {
    Expr time;           // 0; 30 for SuperPause
    Expr moveTime;       // 0
    Expr endCmdBufTime;  // 0
    Expr pauseBg;        // 1
};

struct SuperPauseSpec {
    PauseSpec pause;
    int32_t animCommon;   // 1: the fight screen's common effects, 0: the own animations
    Expr anim;            // 100
    Expr posX;            // float, 0
    Expr posY;            // float, 0
    Expr darken;          // 1
    Expr p2DefMul;        // float, 0: the [Rules] setting
    Expr powerAdd;        // 0
    Expr unhittable;      // 1
    int32_t soundCommon;  // 1: the fight screen's common sounds
    Expr soundGroup;      // -1: none
    Expr soundNumber;     // 0
};

// Pause kinds, the index of their record in GameVars::pauses.
enum : int32_t {
    kPauseKindPause = 0,
    kPauseKindSuperPause = 1,
};

// 1, or 0 with the reason left in ErrorMessage or the expression compiler's.
int SCtrlPauseParse(PauseSpec* spec, TextParser* parser, CharData* charData);
int SCtrlSuperPauseParse(TextParser* parser, CharData* charData, SuperPauseSpec* spec);
void SCtrlPauseFree(PauseSpec* spec);  // the expressions; null accepted
void SCtrlSuperPauseFree(SuperPauseSpec* spec);

// Records a pause of the kind for the player: its time, the player's move
// time for it, the background flag and the command-buffer time.
void SCtrlPauseApply(Player* player, const PauseSpec* spec, int32_t kind);
// The SuperPause controller: the pause, the darkening, the spark, the
// defence of the targets, power, immunity and sound.
void SCtrlSuperPauseApply(Player* player, const SuperPauseSpec* spec);
