// Explods: free-standing effects (an animation, a single sprite or a line of
// text) with their own position, motion, binding, lifetime, layer and shadow,
// held in fixed pools: one for the characters' explods, one for the screen
// elements of the fight screen and the menus.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "graphics/anim/anim_inst.h"

struct Font;
struct ShadowSettings;
struct SpriteLayer;
struct SpriteSet;

// Kinds.
constexpr int32_t kExplodAnim = 1;
constexpr int32_t kExplodSprite = 2;
constexpr int32_t kExplodText = 3;

// Characters of a text explod's own text.
constexpr size_t kExplodTextMax = 64;

// What a bound axis follows. It is looked up every tick, so that an explod
// bound to a player that has gone since (a destroyed helper, a reloaded side)
// stays where it was instead of reading freed memory.
constexpr int32_t kExplodBindNone = 0;
constexpr int32_t kExplodBindPlayer = 1;  // the screen position of the player bindPlayerId
constexpr int32_t kExplodBindCamera = 2;  // the camera position

struct Explod {
    int32_t used;
    int32_t kind;
    int32_t drawnByOwner;  // the layer pass skips it
    int32_t ownerId;       // unique id of the player that made it, or a screen element's owner key
    int32_t id;            // given by the controller, 0 or more
    float x;               // stage coordinates when stageSpace is set, else screen coordinates
    float y;
    float velX;  // per tick
    float velY;
    float accelX;
    float accelY;
    int32_t bindOffsetX;  // from the bound cells while bound
    int32_t bindOffsetY;
    int32_t pauseMoveTime;  // ages up to which it keeps moving through a Pause or SuperPause; -1 always
    int32_t superMoveTime;
    int32_t age;
    int32_t removeTime;  // age at which it goes; -1 never
    float scaleX;
    float scaleY;
    float unitScale;    // factor the controller applies to the scale
    int32_t bindCellX;  // kExplodBind..., per axis
    int32_t bindCellY;
    int32_t bindPlayerId;  // unique id of the player a kExplodBindPlayer axis follows
    int32_t postype;
    int32_t bindTime;  // -1 for ever, 0 not bound, n > 0 for n more ticks
    int32_t layer;     // the drawing pass: 0 with the players, 1, 2 on top
    int32_t flip;      // bit 0 horizontal, bit 1 vertical
    int32_t stageSpace;
    int32_t shadowColour;  // 0 none, -1 the stage's, else an RGB565 value
    int32_t removeOnGetHit;
    int32_t ignoreHitPause;
    SpriteSet* paletteCopy;    // the sprites with private palettes, while the explod has its own palette
    SpriteSet* paletteHolder;  // the record that paletteCopy reuses; kept for the pool's life
    AnimInst animation;        // kept for the pool's life, reused by every explod of the slot
    int32_t blend;             // BlendMode, -1 none
    int32_t sourceAlpha;
    int32_t destAlpha;
    SpriteSet* sprites;  // animation and sprite kinds
    int32_t spriteSlot;  // sprite kind; -1 none
    Font* font;          // text kind
    int32_t bank;
    int32_t align;
    int32_t colourR;
    int32_t colourG;
    int32_t colourB;
    std::string text;  // at most kExplodTextMax characters
    // Printed instead of the text when set. A copy of its own, taken at every
    // show: the texts that screens format for an element live no longer than
    // the call that shows it, while the explod is drawn on later frames.
    std::optional<std::string> textOverride;
    int32_t windowX1;  // clip window; no window while windowY2 is -1
    int32_t windowX2;
    int32_t windowY1;
    int32_t windowY2;
    int32_t textWrap;  // FontWrapMode while the text prints
};

struct ExplodPool {
    std::vector<Explod> explods;  // capacity records
    int32_t capacity;
    int32_t count;  // used records
};

// Null when memory runs out (OutOfMemoryFlag set). Every record's instance
// draws through layer; every record gets an empty palette holder with room
// for the configured "playerpalmax" palettes.
ExplodPool* ExplodPoolCreate(int32_t capacity, SpriteLayer* layer);
void ExplodPoolFree(ExplodPool* pool);  // null accepted

void ExplodReset(Explod* explod);

// The index of the new explod, or -1: no such action, no such sprite, or no
// free record. With ownPal the explod draws through a private palette copy of
// the sprites.
int32_t ExplodNewAnim(SpriteSet* sprites, int32_t actionNumber, ExplodPool* pool, ActionSet* actionSet,
                      int32_t ownPal);
int32_t ExplodNewSprite(int32_t group, int32_t number, ExplodPool* pool, SpriteSet* sprites);
int32_t ExplodNewText(ExplodPool* pool, const char* text, Font* font, int32_t bank, int32_t align, int32_t r,
                      int32_t g, int32_t b);

// One tick; nothing for a free record.
void ExplodUpdate(int32_t index, ExplodPool* pool);

// Every used explod of the layer (-1 every layer) that its owner does not
// draw, in slot order.
void ExplodDrawLayer(ExplodPool* pool, int32_t layer);
void ExplodDraw(Explod* explod);
// Reflections and shadows of the explods that cast one, on the stage's floor.
void ExplodDrawShadows(ExplodPool* pool);
// colour: an RGB565 value (not -1).
void ExplodDrawShadow(int32_t colour, Explod* explod, const ShadowSettings& settings,
                      int32_t reflectionIntensity);

// The caller lowers the pool's count.
void ExplodRemove(Explod* explod);
void ExplodPoolClear(ExplodPool* pool);
// id -1 stands for any id in these.
void ExplodRemoveById(ExplodPool* pool, int32_t owner, int32_t id);
void ExplodRemoveOnGetHit(ExplodPool* pool, int32_t owner);
int32_t ExplodFind(ExplodPool* pool, int32_t id, int32_t owner);
void ExplodSetBindTime(ExplodPool* pool, int32_t value, int32_t id, int32_t owner);
int32_t ExplodCount(ExplodPool* pool, int32_t id, int32_t owner);

// Shows a screen element's explod at once: its first update when new, drawn
// unless the frame is skipped. The index, or -1 when it went after this show.
int32_t ExplodStepDraw(int32_t index, ExplodPool* pool);
// Enlarges an explod of the screen pool from motif units to screen pixels by
// e; its drawn size by e * k.
void ExplodScale(int32_t index, float e, float k);
