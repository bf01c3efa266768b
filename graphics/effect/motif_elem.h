// Screen elements of the motif and the fight screen: an animation, a sprite
// or a text read from a definition group, shown through one explod of the
// screen pool that it refreshes every time it is shown.
#pragma once

#include <cstdint>
#include <string>

struct ActionSet;
struct ExplodPool;
struct Font;
struct SpriteSet;
struct TextParser;

// Kinds; 0 shows nothing.
constexpr int32_t kMotifElemNone = 0;
constexpr int32_t kMotifElemAnim = 1;
constexpr int32_t kMotifElemSprite = 2;
constexpr int32_t kMotifElemText = 3;

// Characters of an element's text.
constexpr size_t kMotifElemTextMax = 64;
// Fonts of a font table.
constexpr int32_t kMotifElemFontCount = 10;
// The display time of an animation element that gave none: its action's length.
constexpr int32_t kMotifElemDisplayTimeUnset = INT32_MIN;

struct MotifElem {
    int32_t kind;
    int32_t firstValue;   // action number, sprite group or font number
    int32_t secondValue;  // sprite number or palette bank
    int32_t alignment;    // text: 1 left, 0 centre, -1 right
    int32_t r;
    int32_t g;
    int32_t b;
    int32_t displayTime;  // ticks the element stays after it is spawned; -1 forever
    int32_t offsetX;
    int32_t offsetY;
    int32_t layerNumber;  // the fight-screen layer, 0 to 2
    int32_t ownerId;
    int32_t uniqueId;  // the id of its explod in the pool
    int32_t facing;    // -1 flips
    int32_t vFacing;
    float xScale;
    float yScale;
    std::string text;          // at most kMotifElemTextMax characters
    const char* textOverride;  // replaces the text when set; copied by every show
    int32_t windowX1;          // all -1: no window
    int32_t windowX2;
    int32_t windowY1;
    int32_t windowY2;
    int32_t textWrap;  // FontWrapMode
};

// Reads the element called name from the parser's current group. Returns 1.
int32_t MotifElemRead(const char* name, MotifElem* element, TextParser* parser);
// Shows the element at (x, y) plus its offset: the index of its explod, or -1.
int32_t MotifElemSpawn(ExplodPool* pool, const MotifElem* element, SpriteSet* sprites, ActionSet* actions,
                       Font* const* fonts, int32_t x, int32_t y);
// With the fight screen's sprites, animations and fonts, scaled by the motif scale.
int32_t MotifElemSpawnFight(int32_t x, int32_t y, const MotifElem* element);
// With the motif's, at the origin, scaled by the motif scale.
int32_t MotifElemSpawnSystem(const MotifElem* element);
// Spawned and drawn at once when layer is -1 or the element's layer; else -1.
int32_t MotifElemShowFight(int32_t layer, const MotifElem* element, int32_t x, int32_t y);
