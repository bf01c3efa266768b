// Palettes of 8-bit sprites and the palette effects baked into their RGB565
// tables: a palette's own effect and the screen-wide effect.
#pragma once

#include <cstdint>

struct MFstream;

// Palette-effect parameters; 256 = 1.0.
struct PalFx {
    int32_t color;  // 0 grey, 256 full colour, in between a blend toward grey
    int32_t addR;
    int32_t addG;
    int32_t addB;
    int32_t mulR;
    int32_t mulG;
    int32_t mulB;
    int32_t invertall;  // non-zero: every channel XOR 255 before add and mul
};

constexpr PalFx kPalFxIdentity = {256, 0, 0, 0, 256, 256, 256, 0};

// Palette flags.
constexpr int32_t kPalDirty = 1;     // the own effect may have changed
constexpr int32_t kPalForce = 2;     // rebuild on the next update whatever happened
constexpr int32_t kPalIdentity = 4;  // the own effect is known to be the identity

struct Palette {
    int32_t count;        // colours, 1 to 256
    int32_t ownsColours;  // the colour array is freed with the palette
    uint8_t* colours;     // count entries of R, G, B and one unread byte
    PalFx ownEffect;
    PalFx lastApplied;  // the own effect at the last table rebuild
    int32_t flags;
    int32_t stamp;        // the screen stamp at the last rebuild
    uint16_t table[256];  // RGB565 colours the blitters read; entries from count on are left alone
};

// The screen-wide effect.
struct PalFxScreen {
    PalFx current;
    PalFx previous;  // the effect at the last presented frame
    int32_t changed;
    int32_t stamp;  // raised whenever current differs from previous at a frame
    int32_t identity;
};

// The one screen-wide effect, made by PalFxScreenCreate; null before.
extern PalFxScreen* ScreenPalFx;

// Palettes. count must be 1 to 256; with copy set the colours are copied into a
// block the palette owns. 0 when the count is out of range or the copy fails.
int PalInit(Palette* palette, int32_t count, const uint8_t* colours, int copy);
void PalResetFx(Palette* palette);
void PalScaleMul(Palette* palette, int32_t r, int32_t g, int32_t b);
// Brings the RGB565 table up to date just before the palette is drawn.
void PalUpdate(Palette* palette);

// Effects.
void PalFxCombine(PalFx* out, const PalFx* own);  // own combined with the screen's current effect
int PalFxEqual(const PalFx* a, const PalFx* b);
void PalFxApply565(const PalFx* effect, const uint8_t* colours, int32_t lastIndex, uint16_t* table);
void PalToRGB565(const uint8_t* colours, uint16_t* table, int32_t lastIndex);

// The screen-wide effect.
int PalFxScreenCreate();
void PalFxScreenFree();
void PalFxScreenReset();
void PalFxScreenSetAdd(int32_t r, int32_t g, int32_t b);
void PalFxScreenSetMul(int32_t r, int32_t g, int32_t b);
uint16_t PalFxScreenApply565(uint16_t colour);
void PalFxScreenApplyBuf(uint8_t* colours, int32_t lastIndex);
// Before drawing a frame: a changed effect raises the stamp once.
void PalFxScreenStampStep();
// After presenting a drawn frame: the effect becomes the previous one.
void PalFxScreenPostPresentStep();

// Colour-buffer operations over colours first .. last of an RGBA array into dst,
// which may be src itself; the fourth byte is never written.
void PalFxBufMul(uint8_t* dst, const uint8_t* src, int32_t first, int32_t last, int32_t r, int32_t g,
                 int32_t b);
void PalFxBufAdd(uint8_t* dst, const uint8_t* src, int32_t first, int32_t last, int32_t r, int32_t g,
                 int32_t b);
void PalFxBufColor(uint8_t* dst, const uint8_t* src, int32_t first, int32_t last, int32_t color);
void PalFxBufInvert(uint8_t* dst, const uint8_t* src, int32_t first, int32_t last);

// An ACT palette: 256 R, G, B triplets, no header; the file's k-th triplet
// becomes colour 255 - k of the 256 RGBA colours (fourth bytes untouched).
// 1 on success, 0 when the stream ends before the last triplet; bytes missing
// from the last one read as 255.
int PalReadAct(uint8_t* colours, MFstream* stream);
