// The palette registry: which palettes are on screen during a fight and who
// owns each, by a 160-bit owner mask, so that a palette effect reaches
// exactly the palettes of its owners; and the timed palette effects that
// the PalFX controllers start.
#pragma once

#include <cstdint>
#include <vector>

struct Palette;
struct SpriteSet;

// Owner masks: 5 words. The first holds the fixed owners below, the second
// and third one bit per player slot, so player masks never meet the fixed ones.
constexpr int kPalMaskWords = 5;
constexpr uint32_t kPalOwnerStage = 256;        // the stage background (BGPalFX)
constexpr uint32_t kPalOwnerFightScreen = 512;  // the fight screen and the teammates' faces
constexpr uint32_t kPalOwnerFightFx = 1024;     // the common fight effects
constexpr uint32_t kPalOwnerFightFonts = 2048;  // the fight screen's fonts

// Two masks meet when some word of one shares a bit with the same word of the other.
bool PalMaskMeets(const uint32_t* a, const uint32_t* b);

struct PalListEntry {
    Palette* palette;
    uint32_t mask[kPalMaskWords];
};

// One, held by the game variables. A (palette, mask) pair is listed at most
// once; a palette may be listed under several masks.
struct PalList {
    std::vector<PalListEntry> entries;  // capacity entries, the first count in use
    int32_t capacity = 0;
    int32_t count = 0;
};

// A timed effect: one per player, one for the stage, one for the screen. The
// defaults are the identity state, inactive.
struct PalFxEffect {
    int32_t elapsed = 0;  // ticks since the effect started
    int32_t time = 0;     // duration in ticks; -1 forever; 0 inactive
    int32_t color = 256;
    int32_t addR = 0;
    int32_t addG = 0;
    int32_t addB = 0;
    int32_t mulR = 256;
    int32_t mulG = 256;
    int32_t mulB = 256;
    int32_t sinaddR = 0;  // amplitudes of the sine added to the adds
    int32_t sinaddG = 0;
    int32_t sinaddB = 0;
    int32_t invertall = 0;
    int32_t sinaddPeriod = 0;  // ticks; 0 no sine
    int32_t resetPending = 0;  // the palettes it touched go back to identity on the next update
};

// The registry of the game variables; every function does nothing (or gives
// 0) while there is none.
// 0 for a null palette or a failed growth, else 1 (also when already listed).
int PalListAdd(Palette* palette, const uint32_t* mask);
// Every entry whose mask equals mask in all five words.
void PalListRemove(const uint32_t* mask);
// Every palette of the set under mask.
void PalListAddSprSet(SpriteSet* set, const uint32_t* mask);
// The players' palettes and the fixed owners' anew, when the set of players changes.
void PalListRebuild();
// Resets every listed palette, then empties the registry.
void PalListClear();
// Every listed palette back to its identity effect; each tick before the effects.
void PalFxResetAll();

// Effect operations on every entry whose mask meets mask.
void PalFxListAdd(const uint32_t* mask, int32_t r, int32_t g, int32_t b);
void PalFxListMul(const uint32_t* mask, int32_t r, int32_t g, int32_t b);
void PalFxListInvert(const uint32_t* mask, int32_t invert);
void PalFxListColor(const uint32_t* mask, int32_t color);
void PalFxListReset(const uint32_t* mask);

// One tick of an effect: on the masked palettes, or with screen set on the
// screen-wide effect; advance set lets the elapsed time count this tick.
void PalFxUpdate(PalFxEffect* effect, const uint32_t* mask, int32_t screen, int32_t advance);
