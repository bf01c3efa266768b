// The controller families: each reads the keys of its types and performs
// them. The type table and the executor (sctrl_types.cpp) route every type
// code to its family; each family lives in its own file.
//
// Parse: reads the keys of sctrl->type from the controller's group into the
// parameter slots (all six preset to the inline int 0) and, for the types
// with a parameter record, allocates the record into sctrl->spec. name is the
// type's lower-cased name, which tells apart names that share a code. 1, or 0
// with the reason left in ErrorMessage or the expression compiler's message.
//
// Apply: performs a fired controller on P with its relatives R: one of the
// kSCtrlResult values, or kSCtrlNotBuilt for a type its family does not
// perform (the executor warns and skips it).
//
// Free: frees the parameter record in sctrl->spec and everything it owns.
#pragma once

#include <cstdint>

struct CharData;
struct Player;
struct PlayerRelatives;
struct SCtrl;
struct TextParser;

enum : int32_t {
    kSCtrlFamilyState,       // state, variables, life and power
    kSCtrlFamilyMotion,      // motion, physics and hit state
    kSCtrlFamilyDisplay,     // animation, sound, display and clipboard
    kSCtrlFamilyTarget,      // targets and binding
    kSCtrlFamilyHitDef,      // HitDef, ReversalDef
    kSCtrlFamilyProjectile,  // Projectile, Helper
    kSCtrlFamilyEffect,      // PlaySnd, HitOverride, EnvShake, AfterImage, AfterImageTime, PalFX
    kSCtrlFamilyPause,       // Pause, SuperPause
    kSCtrlFamilyExplod,      // Explod, ModifyExplod
};

// The family of a type code, or -1 for a code that is no type.
int32_t SCtrlFamilyOf(int32_t type);

constexpr int32_t kSCtrlNotBuilt = -1;

int SCtrlStateFamilyParse(TextParser* parser, SCtrl* sctrl, CharData* charData, const char* name);
int32_t SCtrlStateFamilyApply(Player* player, const SCtrl* sctrl, PlayerRelatives* relatives);

int SCtrlMotionFamilyParse(TextParser* parser, SCtrl* sctrl, CharData* charData, const char* name);
int32_t SCtrlMotionFamilyApply(Player* player, const SCtrl* sctrl, PlayerRelatives* relatives);

int SCtrlDisplayFamilyParse(TextParser* parser, SCtrl* sctrl, CharData* charData, const char* name);
int32_t SCtrlDisplayFamilyApply(Player* player, const SCtrl* sctrl, PlayerRelatives* relatives);
void SCtrlDisplayFamilyFree(SCtrl* sctrl);

int SCtrlTargetFamilyParse(TextParser* parser, SCtrl* sctrl, CharData* charData, const char* name);
int32_t SCtrlTargetFamilyApply(Player* player, const SCtrl* sctrl, PlayerRelatives* relatives);

int SCtrlHitDefFamilyParse(TextParser* parser, SCtrl* sctrl, CharData* charData, const char* name);
int32_t SCtrlHitDefFamilyApply(Player* player, const SCtrl* sctrl, PlayerRelatives* relatives);
void SCtrlHitDefFamilyFree(SCtrl* sctrl);

int SCtrlProjectileFamilyParse(TextParser* parser, SCtrl* sctrl, CharData* charData, const char* name);
int32_t SCtrlProjectileFamilyApply(Player* player, const SCtrl* sctrl, PlayerRelatives* relatives);
void SCtrlProjectileFamilyFree(SCtrl* sctrl);

int SCtrlEffectFamilyParse(TextParser* parser, SCtrl* sctrl, CharData* charData, const char* name);
int32_t SCtrlEffectFamilyApply(Player* player, const SCtrl* sctrl, PlayerRelatives* relatives);
void SCtrlEffectFamilyFree(SCtrl* sctrl);

int SCtrlPauseFamilyParse(TextParser* parser, SCtrl* sctrl, CharData* charData, const char* name);
int32_t SCtrlPauseFamilyApply(Player* player, const SCtrl* sctrl, PlayerRelatives* relatives);
void SCtrlPauseFamilyFree(SCtrl* sctrl);

int SCtrlExplodFamilyParse(TextParser* parser, SCtrl* sctrl, CharData* charData, const char* name);
int32_t SCtrlExplodFamilyApply(Player* player, const SCtrl* sctrl, PlayerRelatives* relatives);
void SCtrlExplodFamilyFree(SCtrl* sctrl);
