// Parameter records of the effect controllers: the screen shake and the
// timed palette effect (read under a key prefix by the hit definitions too),
// the afterimage trail (under a prefix by the projectiles too), the sound
// and the hit override.
#pragma once

#include <cstdint>
#include <string_view>

#include "character/script/expr.h"

struct AfterImage;
struct AnimInst;
struct CharData;
struct HitOverrideSlot;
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

// Reads the prefixed keys of the current group into a zero-filled parameter record: 1,
// or 0 with the reason in ErrorMessage or LibraryErrorMessage.
int SCtrlEnvShakeParse(std::string_view prefix, EnvShakeSpec* spec, TextParser* parser, CharData* charData);
// Clears the record and fills it from the parameter record, evaluated for the player.
void SCtrlEnvShakeApply(Player* player, const EnvShakeSpec* spec, ShakeRecord* record);
void SCtrlEnvShakeFree(EnvShakeSpec* spec);

// With prefixed set the keys are read as "palfx." plus the key.
int SCtrlPalFxParse(PalFxSpec* spec, TextParser* parser, CharData* charData, int prefixed);
// Clears the effect the record's target names (dest for the player's own, the
// stage's or the screen's otherwise) and fills it, evaluated for the player.
void SCtrlPalFxApply(PalFxEffect* dest, const PalFxSpec* spec, Player* player);
void SCtrlPalFxFree(PalFxSpec* spec);

struct AfterImageSpec {
    Expr time;              // 1
    Expr length;            // 20
    Expr timegap;           // 1
    Expr framegap;          // 4
    Expr palcolor;          // 256
    Expr palinvertall;      // 0
    Expr palbright[3];      // red, green, blue: 30, 30, 30
    Expr palcontrast[3];    // 120, 120, 220
    Expr palpostbright[3];  // 0, 0, 0
    Expr paladd[3];         // 10, 10, 25
    Expr palmul[3];         // float: 0.65, 0.65, 0.75
    int32_t trans;          // BlendMode; 0 when absent
    Expr alphaSource;       // 256
    Expr alphaDest;         // 256
};

// Reads the prefixed keys of the current group into a zero-filled parameter record: 1, or
// 0 (a key that does not compile, a list of the wrong length).
int SCtrlAfterImageParse(AfterImageSpec* spec, TextParser* parser, CharData* charData,
                         std::string_view prefix);
// Starts the trail over on the traced instance with the parameter record evaluated for the
// player (out-of-range values warned and replaced). The caller owns the trail.
void SCtrlAfterImageApply(Player* player, AfterImage* trail, AnimInst* traced, const AfterImageSpec* spec);
void SCtrlAfterImageFree(AfterImageSpec* spec);

struct PlaySndSpec {
    Expr channel;  // -1 any free channel
    Expr group;
    Expr number;
    Expr volume;          // 0
    int32_t common;       // 1: the fight screen's common sounds (the F prefix)
    Expr lowPriority;     // 0
    Expr freqMul;         // float, 1.0; checked, otherwise no effect
    Expr loop;            // 0; no effect
    int32_t absolutePan;  // pan holds abspan
    Expr pan;             // 0
};

// 1, or 0 without a value key or with a key that does not compile.
int SCtrlPlaySndParse(PlaySndSpec* spec, TextParser* parser, CharData* charData);
void SCtrlPlaySndApply(const PlaySndSpec* spec, Player* player);
void SCtrlPlaySndFree(PlaySndSpec* spec);

struct HitOverrideSpec {
    int32_t attr;   // attribute bits, 0 when absent
    Expr stateNo;   // -1
    Expr time;      // 1
    Expr forceAir;  // 0
};

// 1, or 0 with "Invalid attr: %s" in ErrorMessage or a key that does not compile.
int SCtrlHitOverrideParse(TextParser* parser, CharData* charData, HitOverrideSpec* spec);
// Fills the slot from the parameter record, evaluated for the player.
void SCtrlHitOverrideApply(HitOverrideSlot* slot, Player* player, const HitOverrideSpec* spec);
void SCtrlHitOverrideFree(HitOverrideSpec* spec);
