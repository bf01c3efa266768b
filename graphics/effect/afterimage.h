// Afterimage trails: every few ticks the current frame of a player's or a
// projectile's animation is recorded into a ring, and every drawing pass the
// recorded frames are queued behind their owner, each older copy tinted
// further through a palette of its own.
#pragma once

#include <cstdint>

#include "graphics/sprite/palette.h"

struct AnimInst;

constexpr int32_t kAfterImageCapacity = 60;

struct AfterImageFrame {
    int32_t spriteSlot;  // in the source's sprite set; -1 a blank frame
    float x;             // where the sprite's axis was
    float y;
    float xScale;
    float yScale;
    int32_t flip;  // bit 0 horizontal, bit 1 vertical
    int32_t priority;
    float angle;
    Palette palette;  // draws the frame; its colours are colourStore or the newest drawn frame's
    uint8_t colourStore[256 * 4];
};

struct AfterImage {
    // The player or projectile holding the trail, null while it is free in
    // the afterimage pool: the in-use word. Never read through here.
    const void* owner;
    AfterImageFrame* frames;  // capacity frames, owned
    int32_t capacity;
    AnimInst* source;  // the traced instance, owned by the trail's owner
    int32_t oldest;
    int32_t next;
    int32_t count;  // ticks counted since the trail was (re)started
    int32_t active;
    int32_t time;  // ticks the trail adds visible frames; -1 for ever
    int32_t length;
    int32_t timegap;
    int32_t framegap;
    int32_t palcolor;
    int32_t palinvertall;
    int32_t palbright[3];  // red, green, blue
    int32_t palcontrast[3];
    int32_t palpostbright[3];
    int32_t paladd[3];
    float palmul[3];
    int32_t blend;  // BlendMode
    int32_t sourceAlpha;
    int32_t destAlpha;
};

// 1, or 0 when the frames cannot be allocated (OutOfMemoryFlag). The trail
// is inactive and free.
int32_t AfterImageInit(AfterImage* trail);
void AfterImageFree(AfterImage* trail);
// The owner lets go of the trail: inactive, without source, free in the pool.
void AfterImageRelease(AfterImage* trail);

// One tick of the owner: flip, position, scales and angle of the owner as it
// is drawn; countFlag 0 while the owner is in hit pause. 1 while the trail
// goes on, 0 when it is inactive or has just ended (and is switched off).
int32_t AfterImageRecord(AfterImage* trail, int32_t flip, float x, float y, float xScale, float yScale,
                         float angle, int32_t countFlag);
// Queues the recorded frames into the source instance's sprite layer, behind
// ownerPriority.
void AfterImageDraw(AfterImage* trail, int32_t xOffset, int32_t yOffset, int32_t ownerPriority);
