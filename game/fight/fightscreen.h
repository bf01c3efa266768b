// The fight screen: everything drawn over a fight that is not a player or the
// stage (lifebars, powerbars, faces, names, the timer, the combo counter, the
// round announcements and the win icons), read from its definition text once
// at start-up, with the round timings that drive the rounds. The fight data
// (this definition, the common effects and the fight screen's run-time
// state) hangs off Game->fightData.
#pragma once

#include <cstdint>
#include <string>

#include "game/fight/round_config.h"
#include "graphics/effect/motif_elem.h"

struct ActionSet;
struct ExplodPool;
struct Font;
struct Player;
struct SndTable;
struct SpriteSet;

constexpr int32_t kFightFontCount = 10;
constexpr int32_t kFightLevelSounds = 10;
constexpr int32_t kFightTeammates = 4;  // line-ups of a turns team
// Win-icon codes, in the order of the icon elements.
enum : int32_t {
    kWinIconNormal = 0,
    kWinIconSpecial = 1,
    kWinIconHyper = 2,
    kWinIconChip = 3,
    kWinIconTime = 4,
    kWinIconThrow = 5,
    kWinIconSuicide = 6,
    kWinIconTeammate = 7,
    kWinIconPerfectMark = 8,
    kWinIconCodes = 9,
};
// Combo text templates keep this many characters.
constexpr size_t kFightTemplateMax = 63;
// Texts the fight screen writes into its elements each frame (counters,
// names): stable storage, since a shown element's explod reads it.
struct FightShownText {
    char text[kMotifElemTextMax + 1];
};

// A sound of a definition key: group -1 for none.
using FightSound = RoundSound;

struct FightLifebar {
    int32_t posX;
    int32_t posY;
    // Offsets from posX of the bar's two ends; it fills from the first towards the second.
    int32_t rangeX[2];
    MotifElem bg0, bg1, bg2, mid, front;
};

struct FightPowerbar {
    int32_t posX;
    int32_t posY;
    int32_t rangeX[2];
    MotifElem bg0, bg1, bg2;
    MotifElem mid;  // read but never drawn
    MotifElem front;
    MotifElem counter;
    FightShownText counterText;
};

struct FightFace {
    MotifElem bg0, bg1, bg2, face;
    int32_t posX;
    int32_t posY;
    int32_t facing;  // stored, not used in drawing
    // Turns faces: the waiting teammates.
    int32_t teammatePosX;
    int32_t teammatePosY;
    int32_t teammateSpacingX;
    int32_t teammateSpacingY;
    MotifElem teammateBg0, teammateBg1, teammateBg2, teammateFace, teammateKo;
    int32_t teammateFacing;
};

struct FightName {
    MotifElem bg, name;
    int32_t posX;
    int32_t posY;
    FightShownText shown;
};

struct FightTimer {
    int32_t posX;
    int32_t posY;
    MotifElem bg, counter;  // framespercount is kept with the round timings
    FightShownText shown;
};

struct FightCombo {
    int32_t posX;
    int32_t posY;
    int32_t startX;
    int32_t displayTime;  // ticks
    int32_t counterShake;
    MotifElem counter;
    std::string counterTemplate;
    MotifElem text;
    std::string textTemplate;
    FightShownText counterShown;
    FightShownText textShown;
};

struct FightWinIcon {
    int32_t posX;
    int32_t posY;
    int32_t offsetX;  // between two icons
    int32_t offsetY;
    MotifElem bg0, counter;
    MotifElem icons[kWinIconCodes];  // by icon code
    FightShownText counterText;
};

struct FightScreen {
    SpriteSet* sprites;  // [Files] sff
    ActionSet* actions;  // the definition's own animations, or null
    Font* fonts[kFightFontCount];
    SndTable* sounds;        // [Files] snd; null with sound off
    SndTable* commonSounds;  // [Files] common.snd; null with sound off
    FightLifebar lifebars[2];
    FightLifebar simulLifebars[4];
    FightLifebar turnsLifebars[2];
    FightPowerbar powerbars[2];
    FightSound levelSounds[kFightLevelSounds];
    FightFace faces[2];
    FightFace simulFaces[4];
    FightFace turnsFaces[2];
    FightName names[2];
    FightName simulNames[4];
    FightName turnsNames[4];
    FightTimer timer;
    FightCombo combos[2];  // by team side
    FightWinIcon winIcons[2];
    int32_t useIconUpTo;  // 0 to 9
    // The portraits of a turns team's waiting members, loaded per match (owned)
    // with the portrait scale of each one's select cell.
    SpriteSet* teammateFaces[2][kFightTeammates];
    float teammateScales[2][kFightTeammates];
};

// The combo display of one team side.
struct FightComboState {
    int32_t timer;  // ticks left
    int32_t total;  // hits
    int32_t shown;  // 0 to 999
    int32_t x;      // sliding
    int32_t keepAlive;
};

struct FightData {
    SpriteSet* fxSprites = nullptr;  // the common effects: "fightfx.sff"
    ActionSet* fxActions = nullptr;  // "fightfx.air"
    float fxScale = 1.0f;            // [fightfx] scale
    FightScreen screen{};
    int32_t display = 0;               // 1 while a fight shows the fight screen
    ExplodPool* charPool = nullptr;    // the characters' explods and sparks
    ExplodPool* screenPool = nullptr;  // screen elements
    FightComboState combo[2] = {};
};

// Game->fightData, or null before FightLoad (or without Game).
FightData* FightDataGet();

// Reads the fight-screen definition at path and loads what it names: 1, or 0
// with the reason in ErrorMessage (and nothing kept).
int32_t FightLoad(const char* path);
// Releases all of it; nothing without fight data.
void FightFree();
// The portraits of the waiting members of turns teams, for each match: always 1.
int32_t FightLoadTeammateFaces();
void FightFreeTeammateFaces();
// One portrait: only the sprite of the face element (a sprite element), read
// from the sprite file named by the character's definition; null when any step
// fails.
SpriteSet* FightLoadTeammateFace(const char* folder, const char* defFile, const MotifElem& face);

// The motif scale the fight screen's positions are multiplied by (1 without a motif).
float FightMotifScale();

// Drawing and the per-frame steps of the bars (game loop, also on skipped frames).
void FightDraw(int32_t layer);
void FightDrawLifebar(Player* player, const FightLifebar* bar, int32_t layer);
void FightDrawPowerbar(int32_t playerNo, Player* player, int32_t leftX, int32_t rightX, int32_t layer);
void FightLifebarUpdate(Player* player);
void FightPowerbarUpdate(Player* player);
void FightAnnouncerUpdate();

// Combo counters by team side (1 or 2; other sides are ignored).
void FightComboAdd(int32_t side, int32_t hits);
void FightComboDraw(int32_t side);
void FightComboSlide(int32_t side);
void FightComboKeepAlive(Player* player);

// Win icons: which icon the round's winner earns.
void FightWinIconRecordKO(int32_t victimSide, int32_t attackerSide, int32_t attr);
void FightWinIconRecord(int32_t code, int32_t side, int32_t attr);
// 1 when every active root player of the side has full life.
int32_t FightTeamIsPerfect(int32_t side);

// Fills the entries of the graphics and character import records that the
// fight screen serves.
void FightScreenInstallImports();
