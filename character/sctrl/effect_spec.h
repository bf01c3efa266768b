// Parameter records of the screen shake and the timed palette effect: read
// by the EnvShake and PalFX controllers and, under a key prefix, by the hit
// definitions.
#pragma once

#include <cstdint>
#include <string_view>

#include "character/script/expr.h"

struct CharData;
struct PalFxEffect;
struct Player;
struct ShakeRecord;
struct TextParser;

struct EnvShakeSpec {
    Expr time;   // 0
    Expr dir;    // 0; compiled, no effect
    Expr freq;   // float, 60
    Expr ampl;   // -4
    Expr phase;  // float, 0
    int32_t phaseAbsent;
};

// What a palette effect colours.
enum : int32_t {
    kPalFxTargetPlayer = 0,
    kPalFxTargetStage = 1,
    kPalFxTargetScreen = 2,
};

struct PalFxSpec {
    int32_t target;
    Expr time;   // 0
    Expr color;  // 256
    Expr addR;   // 0
    Expr addG;
    Expr addB;
    Expr mulR;  // 256
    Expr mulG;
    Expr mulB;
    Expr sinaddR;  // 0
    Expr sinaddG;
    Expr sinaddB;
    Expr invertall;     // 0
    Expr sinaddPeriod;  // 0
};

// Reads the prefixed keys of the current group into a zero-filled spec: 1,
// or 0 with the reason in ErrorMessage or LibraryErrorMessage.
int SCtrlEnvShakeParse(std::string_view prefix, EnvShakeSpec* spec, TextParser* parser, CharData* charData);
// Clears the record and fills it from the spec, evaluated for the player.
void SCtrlEnvShakeApply(Player* player, const EnvShakeSpec* spec, ShakeRecord* record);
void SCtrlEnvShakeFree(EnvShakeSpec* spec);

// With prefixed set the keys are read as "palfx." plus the key.
int SCtrlPalFxParse(PalFxSpec* spec, TextParser* parser, CharData* charData, int prefixed);
// Clears the effect the spec's target names (dest for the player's own, the
// stage's or the screen's otherwise) and fills it, evaluated for the player.
void SCtrlPalFxApply(PalFxEffect* dest, const PalFxSpec* spec, Player* player);
void SCtrlPalFxFree(PalFxSpec* spec);
