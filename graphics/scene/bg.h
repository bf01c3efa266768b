// Backgrounds: named sets of layered picture elements read from a definition
// text (a stage's "BG", the motif's menu backgrounds, a storyboard scene's),
// moved every tick by velocities, sine motion and timed controllers, placed
// every frame from the camera, and drawn one layer at a time with windows,
// tiling and parallax rows.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "services/core/containers.h"

struct ActionSet;
struct AnimInst;
struct SpriteSet;
struct TextParser;

// Element types.
constexpr int32_t kBgNormal = 0;
constexpr int32_t kBgParallax = 1;
constexpr int32_t kBgHType = 2;  // read like a normal element, never drawn
constexpr int32_t kBgAnim = 3;
constexpr int32_t kBgDummy = 10;  // no picture; an anchor for position links

// Controller types.
constexpr int32_t kBgCtrlNull = 0;
constexpr int32_t kBgCtrlVisible = 1;
constexpr int32_t kBgCtrlEnable = 2;
constexpr int32_t kBgCtrlPosSet = 3;
constexpr int32_t kBgCtrlVelSet = 4;
constexpr int32_t kBgCtrlPosAdd = 5;
constexpr int32_t kBgCtrlVelAdd = 6;
constexpr int32_t kBgCtrlAnim = 8;
constexpr int32_t kBgCtrlSinX = 11;
constexpr int32_t kBgCtrlSinY = 12;
constexpr int32_t kBgCtrlDummy = 20;

// An x or y of a position or velocity controller that was not given.
constexpr float kBgCtrlUnset = -3.4028235e38f;
constexpr int32_t kBgCtrlMaxIds = 10;

struct BgElem {
    int32_t type;
    float startX;
    float startY;
    float deltaX;  // camera factor, stored negated
    float deltaY;
    float velocityX;  // units per tick of the set's time
    float velocityY;
    int32_t tileX;  // 0 once, 1 cover the screen, n > 1 exactly n copies
    int32_t tileY;
    int32_t tileSpacingX;
    int32_t tileSpacingY;
    int32_t spriteWidth;  // a parallax element keeps its top width here
    int32_t spriteHeight;
    int32_t spriteSlot;  // -1 for anim and dummy elements
    int32_t window;
    int32_t windowX1;
    int32_t windowX2;
    int32_t windowY1;
    int32_t windowY2;
    float windowDeltaX;
    float windowDeltaY;
    int32_t windowShiftX;  // computed per frame
    int32_t windowShiftY;
    int32_t blend;  // BlendMode, 0 without "trans"
    int32_t sourceAlpha;
    int32_t destinationAlpha;
    int32_t mask;  // 1: colour 0 transparent
    int32_t layerNumber;
    float drawScaleX;
    float drawScaleY;
    float positionX;  // computed by the position update
    float positionY;

    // Parallax.
    int32_t widthForm;  // 1 from "width", 0 from "xscale"
    float ratio;        // bottom width / top width
    float yScaleStart;
    float yScaleDelta;  // stored negated
    float yFactor;      // per frame
    std::vector<int32_t> rowWidths;
    // Where each row's pixels start: in rowData when the rows are owned, else
    // in the sprite's own raw pixels. Offsets rather than pointers, so that a
    // copy of the record never points into another copy's rows.
    std::vector<int64_t> rowStarts;
    std::vector<uint8_t> rowData;
    int32_t ownsRows;

    int32_t id;
    int32_t enabled;
    int32_t visible;
    float controllerOffsetX;
    float controllerOffsetY;
    float controllerVelocityX;
    float controllerVelocityY;
    int32_t positionLink;
    float sinXAmplitude;
    float sinXPeriod;
    float sinXPhase;
    float sinYAmplitude;
    float sinYPeriod;
    float sinYPhase;

    AnimInst* animation;  // anim elements only; owned
    int32_t actionNumber;
};

struct BgCtrl {
    int32_t ids[kBgCtrlMaxIds + 1];  // ended by -1; ids[0] == -1 means every element
    int32_t type;
    int32_t startTime;
    int32_t endTime;
    int32_t loopTime;  // -1 never loops
    int32_t value;
    float x;
    float y;
    float z;
    int32_t timer;
};

struct BgSet {
    float cameraX;
    float cameraY;
    int32_t windowXOffset;  // subtracted from every horizontal window shift
    int32_t time;           // ticks since the last reset
    ActionSet* actions;
    int32_t ownsActions;
    SpriteSet* sprites;
    int32_t ownsSprites;
    Pool<BgElem>* elements;  // tag 0, key = definition index
    std::vector<BgCtrl> controllers;
    int32_t controllerCount;
    int32_t clearColour[3];  // r == -1: none
    int32_t activeClearColour[3];
    int32_t preV1;  // old stages: their update rounds the camera x
};

// Loading. Null on failure with the reason in LibraryErrorMessage.
BgSet* BgLoad(TextParser* parser, std::string_view folder, std::string_view name, SpriteSet* sprites,
              ActionSet* actions);
int BgLoadCtrls(std::string_view name, BgSet* set, TextParser* parser);
BgSet* BgCreate(int32_t capacity);
void BgFree(BgSet* set);  // null accepted
// Delta already negated. The slot, or -1; anim elements are refused.
int32_t BgAddSpriteElem(int32_t type, BgSet* set, int32_t index, float startX, float startY, float deltaX,
                        float deltaY, int32_t blend, int32_t sourceAlpha, int32_t destinationAlpha,
                        int32_t mask, int32_t group, int32_t number);
int32_t BgAddAnimElem(BgSet* set, int32_t index, float startX, float startY, float deltaX, float deltaY,
                      int32_t actionNumber);

// Running. Owners call BgReset when their scene starts, BgTick every tick, and
// BgSetScale and BgUpdatePos before drawing.
void BgSetScale(BgSet* set, float xScale, float yScale);
void BgTick(BgSet* set);
void BgCtrlTick(BgSet* set);
void BgReset(BgSet* set);
void BgUpdatePos(BgSet* set, float cameraX, float cameraY, float screenXOffset, float screenYOffset);
void BgSetCompat(BgSet* set);
BgElem* BgGetElem(BgSet* set, int32_t index);
BgElem* BgFindElemById(BgSet* set, int32_t id);

// Drawing into the render target; the horizontal origin is the target's centre.
void BgDrawLayer(BgSet* set, int32_t layer);
void BgDrawElem(BgElem* elem, BgSet* set);
void BgDrawTiled(BgSet* set, BgElem* elem);
void BgDrawAnimTiled(BgElem* elem);
// 1, or 0 when the sprite is not raw 8-bit pixels or memory runs out.
int BgParallaxInit(int32_t tileFlags, BgSet* set, BgElem* elem, int32_t topWidth, int32_t bottomWidth,
                   float yScaleStart, float yScaleDelta, int32_t widthForm);
void BgDrawParallax(BgElem* elem, BgSet* set, float xScale, float yScale);
