// What the readers of the motif's groups share: keys formed with a player
// number, points, flags with a floor, and elements with a built-in default.
#pragma once

#include <cstdint>
#include <string>

#include "game/screens/motif.h"

struct BgSet;
struct TextParser;

// "p%i" + rest with the player number i.
std::string MotifKey(int32_t player, const char* rest);
// "%i,%i"; absent values stay as they were.
void MotifReadPoint(TextParser* parser, const std::string& key, MotifPoint* point);
// An int that is at least floor; absent, the preset stays.
void MotifReadIntAtLeast(TextParser* parser, const std::string& key, int32_t floor, int32_t* value);
void MotifReadSound(TextParser* parser, const std::string& key, MotifSound* sound);
// A name of at most max characters, unquoted; absent, the preset stays.
void MotifReadName(TextParser* parser, const std::string& key, size_t max, std::string* name);

// The element called name; when it gives no kind it becomes the sprite
// (group, number) with the facing, offset and scale read from the keys given
// (a key of nullptr is not read).
struct MotifSpriteDefault {
    int32_t group;
    int32_t number;
    int32_t facing;
    const char* offsetKey;
    const char* scaleKey;
    const char* facingKey;
};
void MotifReadElemOr(TextParser* parser, const std::string& name, const MotifSpriteDefault& fallback,
                     MotifElem* element);

// The system file Game->motifDir + Game->motifFile, parsed; null when it
// cannot be opened or parsed.
TextParser* MotifParseSystemFile();
// "TitleBG" and the others by MotifBgIndex.
const char* MotifBgName(int32_t index);
// The background of that index from the system file, drawn with the motif's
// sprites and animations; null with the reason in LibraryErrorMessage.
BgSet* MotifLoadBg(TextParser* parser, int32_t index);

// The groups besides [Info], [Files] and [Music], each already selected;
// the optional ones are read only when present.
void MotifReadTitleInfo(TextParser* parser, MotifTitleInfo* info);
void MotifReadOptionInfo(TextParser* parser, MotifOptionInfo* info);
void MotifReadVsScreen(TextParser* parser, MotifVsScreen* vs);
void MotifReadVictoryScreen(TextParser* parser, MotifVictoryScreen* victory);
void MotifReadDemoMode(TextParser* parser, MotifDemoMode* demo);
void MotifReadContinueScreen(TextParser* parser, MotifContinueScreen* screen);
void MotifReadStoryboardScreen(TextParser* parser, MotifStoryboardScreen* screen);
void MotifReadWinScreen(TextParser* parser, MotifWinScreen* win);
void MotifReadSurvivalResults(TextParser* parser, MotifSurvivalResults* results);
