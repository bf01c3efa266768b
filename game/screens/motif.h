// The motif: the skin of every screen outside the fight. Its system definition
// names the sprites, sounds, fonts, animations, music, storyboards, the select
// file and the fight-screen definition, and holds one group of settings per
// screen. Loaded once at start-up into Game->motif; the menu backgrounds and
// the sprites can be dropped before a match and come back on demand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/effect/motif_elem.h"
#include "services/core/util.h"
#include "services/sound/music.h"

struct ActionSet;
struct BgSet;
struct Font;
struct SndTable;
struct SpriteSet;
struct TextParser;

constexpr int32_t kMotifFontCount = 10;
// Characters kept of the select file and storyboard names.
constexpr size_t kMotifNameMax = 511;
// Characters kept of a title menu item's text.
constexpr size_t kMotifItemNameMax = 31;
// The title menu's items, in menu-mode order.
constexpr int32_t kMotifTitleItems = 11;
// Grids larger than this are cut (the cells are walked every frame).
constexpr int32_t kSelectCellsMax = 4096;
// Fonts of a FontSpec's table.
constexpr int32_t kFontSpecTableMotif = 0;
constexpr int32_t kFontSpecTableFight = 1;

// A six-number font reference: font 0 to 9 or -1 (none), bank, alignment and
// colour, drawn from the motif's fonts (table 0) or the fight screen's (1).
struct FontSpec {
    int32_t font = -1;
    int32_t table = kFontSpecTableMotif;
    int32_t bank = 0;
    int32_t alignment = 0;
    int32_t r = 256;
    int32_t g = 256;
    int32_t b = 256;
};

// A sound of the motif's sound file; group -1 plays nothing.
struct MotifSound {
    int32_t group = -1;
    int32_t number = 0;
};

struct MotifPoint {
    int32_t x = 0;
    int32_t y = 0;
};

struct MotifTitleInfo {
    int32_t fadeInTime = 1;
    int32_t fadeOutTime = 1;
    MotifPoint menuPos = {159, 158};
    FontSpec menuItemFont;
    FontSpec menuItemActiveFont;
    MotifPoint menuItemSpacing = {0, 13};
    std::string itemNames[kMotifTitleItems];
    int32_t marginTop = 12;  // menu.window.margins.y
    int32_t marginBottom = 8;
    int32_t visibleItems = 5;
    int32_t boxCursorVisible = 1;
    int32_t boxCursorCoords[4] = {-32, -10, 32, 2};
    MotifSound cursorMoveSnd;
    MotifSound cursorDoneSnd;
    MotifSound cancelSnd;
};

struct MotifOptionInfo {
    MotifSound cursorMoveSnd;
    MotifSound cursorDoneSnd;
    MotifSound cancelSnd;
    MotifElem title;
};

// The menu of team modes of one side's layout ("p1.teammenu..." or "p2...").
struct SelectTeamMenuLayout {
    MotifPoint pos;
    MotifElem bg;
    MotifElem selfTitle;
    MotifElem enemyTitle;
    MotifSound moveSnd;
    MotifSound valueSnd;
    MotifSound doneSnd;
    FontSpec itemFont;
    FontSpec itemActiveFont;
    FontSpec itemActive2Font;
    MotifPoint itemOffset;
    MotifPoint itemSpacing;
    MotifElem itemCursor;
    MotifElem valueIcon;
    MotifElem valueEmptyIcon;
    MotifPoint valueSpacing;
};

// A team-menu choice kept for the next select screen; item -1 none.
struct SelectTeamChoice {
    int32_t item = -1;
    int32_t value = 0;
};

// Where a member was last picked; column -1 none.
struct SelectCellPos {
    int32_t column = -1;
    int32_t row = -1;
};

constexpr int32_t kSelectSides = 2;
constexpr int32_t kSelectMembers = 4;

// The grid's cells themselves are the select file's (Game->select).
struct SelectInfo {
    int32_t fadeInTime = 1;
    int32_t fadeOutTime = 1;
    int32_t rows = 1;
    int32_t columns = 1;
    int32_t wrapping = 0;
    MotifPoint pos;
    int32_t showEmptyBoxes = 0;
    int32_t moveOverEmptyBoxes = 0;
    MotifPoint startCell[kSelectSides];  // x column, y row
    int32_t p2CursorBlink = 0;
    MotifPoint cellSize;
    int32_t cellSpacing = 0;
    MotifElem portrait;
    MotifPoint titleOffset;
    FontSpec titleFont;
    MotifSound cursorMoveSnd[kSelectSides];
    MotifSound cursorDoneSnd[kSelectSides];
    MotifSound randomMoveSnd[kSelectSides];
    MotifSound stageMoveSnd;
    MotifSound stageDoneSnd;
    MotifSound cancelSnd;
    int32_t randomMoveSndCancel = 0;
    MotifElem cellBg;
    MotifElem cellRandom;
    int32_t cellRandomSwitchTime = 4;
    MotifElem cursorActive[kSelectSides];
    MotifElem cursorDone[kSelectSides];
    MotifElem face[kSelectSides];
    MotifPoint nameOffset[kSelectSides];
    FontSpec nameFont[kSelectSides];
    MotifPoint nameSpacing[kSelectSides] = {{0, 14}, {0, 14}};
    MotifPoint stagePos;
    FontSpec stageActiveFont;
    FontSpec stageActive2Font;
    FontSpec stageDoneFont;
    int32_t teamMenuMoveWrapping = 0;
    SelectTeamMenuLayout teamMenu[kSelectSides];
    MotifElem sysExplod0;

    // Kept from one select screen to the next, by side (and member).
    SelectTeamChoice teamChoice[kSelectSides];
    SelectCellPos lastPicked[kSelectSides][kSelectMembers];
};

struct MotifVsScreen {
    int32_t time = 150;
    int32_t fadeInTime = 0;
    int32_t fadeOutTime = 0;
    MotifElem portrait[kSelectSides];  // "p1", "p2"
    MotifPoint namePos[kSelectSides];
    FontSpec nameFont[kSelectSides];
    MotifPoint nameSpacing[kSelectSides];
    MotifElem match;
};

struct MotifVictoryScreen {
    int32_t enabled = 0;
    int32_t time = 150;
    int32_t fadeInTime = 0;
    int32_t fadeOutTime = 0;
    MotifElem portrait;  // "p1"
    MotifPoint nameOffset;
    FontSpec nameFont;
    MotifPoint nameSpacing;
    MotifElem winQuote;
};

struct MotifDemoMode {
    int32_t enabled = 0;
    int32_t titleWaitTime = -1;  // -1: no demo
    int32_t selectEnabled = 0;
    int32_t vsScreenEnabled = 0;
    int32_t fightEndTime = 0;
    int32_t fightPlayBgm = 0;
    int32_t fightBarsDisplay = 0;
    int32_t introWaitCycles = 0;
    int32_t debugInfo = 0;
};

struct MotifContinueScreen {
    int32_t enabled = 0;
    MotifPoint pos = {159, 40};
    MotifElem continueText;  // "continue"
    MotifElem yes;
    MotifElem no;
    MotifElem yesActive;
    MotifElem noActive;
};

// [Game Over Screen], [Default Ending], [End Credits].
struct MotifStoryboardScreen {
    int32_t enabled = 0;
    std::string storyboard;
};

struct MotifWinScreen {
    int32_t enabled = 0;
    MotifElem winText;
    int32_t fadeInTime = 0;
    int32_t poseTime = 0;
    int32_t fadeOutTime = 0;
};

struct MotifSurvivalResults {
    int32_t enabled = 0;
    MotifElem winsText;
    int32_t fadeInTime = 0;
    int32_t showTime = 0;
    int32_t fadeOutTime = 0;
    int32_t roundsToWin = 0;
};

// The five menu backgrounds, in the order they load.
enum MotifBgIndex : int32_t {
    kMotifTitleBg = 0,
    kMotifVersusBg = 1,
    kMotifVictoryBg = 2,
    kMotifSelectBg = 3,
    kMotifOptionBg = 4,
    kMotifBgCount = 5,
};

struct Motif {
    // [Info] localcoord, and its mapping onto the game's space.
    CoordSpace coord{};
    CoordMap map{};
    float scale = 1.0f;  // MotifScale

    // [Files]
    std::string sprPath;  // as found
    SpriteSet* sprites = nullptr;
    std::string sndPath;
    SndTable* sounds = nullptr;  // null without sound
    std::string fightFile;       // as written; found once the whole file is read
    std::string selectFile;
    std::string logoStoryboard;
    std::string introStoryboard;
    Font* fonts[kMotifFontCount] = {};
    ActionSet* actions = nullptr;  // null when the file has no action group

    // [Music]
    BgmParam titleBgm;
    BgmParam selectBgm;
    BgmParam vsBgm;
    BgmParam victoryBgm;

    MotifTitleInfo title;
    MotifOptionInfo option;
    SelectInfo select;
    MotifVsScreen vs;
    MotifVictoryScreen victory;
    MotifDemoMode demo;
    MotifContinueScreen continueScreen;
    MotifStoryboardScreen gameOver;
    MotifWinScreen win;
    MotifSurvivalResults survival;
    MotifStoryboardScreen defaultEnding;
    MotifStoryboardScreen endCredits;

    BgSet* backgrounds[kMotifBgCount] = {};
};

// Game->motif, or null before MotifLoad (or without Game).
Motif* MotifGet();
// The motif's scale from its localcoord width to the game width; 1 without a motif.
float MotifScale();

// Reads Game->motifDir + Game->motifFile and then the fight-screen definition
// it names: 1, or 0 with the reason in ErrorMessage (what loaded stays loaded).
int32_t MotifLoad();
// Reads [Select Info] (the group already selected) and allocates the
// select file's cells for the grid.
int32_t SelectInfoLoad(TextParser* parser);
void MotifFree();
// Drops the menu backgrounds and the sprites before a match.
void MotifUnload();
// Brings back what MotifUnload dropped; a failure ends the program.
void MotifReload();

// 1 when the key gave at least one number.
int32_t FontSpecRead(FontSpec* spec, TextParser* parser, const char* key);
// Prints at (x, y) times MotifScale, with MotifScale for both scales.
void FontSpecDraw(const FontSpec* spec, const char* text, int32_t x, int32_t y);

// Plays a motif sound on any free channel (menu sounds).
void MotifPlaySound(const MotifSound& sound);

// Fills the graphics import entries the motif serves: its scale, its reload
// and what its screen elements draw from.
void MotifInstallImports();
