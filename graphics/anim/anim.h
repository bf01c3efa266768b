// Animation sets read from AIR texts: actions by number, their frames with
// sprites, offsets, flips, blending and collision boxes.
#pragma once

#include <cstdint>

#include "graphics/anim/clsn.h"
#include "services/core/containers.h"

struct TextParser;

struct AnimElem {
    int32_t startTick;  // previous start + previous time (a time of -1 counts as -1)
    int32_t time;       // -1 = forever
    int32_t spriteGroup;
    int32_t spriteNumber;
    int32_t xOffset;  // owner's local units
    int32_t yOffset;
    int32_t flip;              // bit 0 horizontal, bit 1 vertical
    int32_t blend;             // BlendMode: 0 none, 1 add, 2 sub, 3 addalpha
    int32_t sourceAlpha;       // 256 = 1.0; addalpha only
    int32_t destinationAlpha;  // addalpha only
    ClsnList* clsn1;           // attack boxes; one reference held
    ClsnList* clsn2;           // body boxes; one reference held
};

struct Action {
    Pool<AnimElem>* elements;  // tag 0, key = element index; slot i holds element i
    int32_t elementCount;
    int32_t totalTime;  // -1 = never ends
    int32_t loopStartTick;
    int32_t loopStartIndex;
};

struct ActionSet {
    Pool<Action>* actions;  // tag 0, key = action number; the earlier of two equal numbers wins
    int32_t groupCount;     // "begin action " headers in the text; bound of a valid action slot
};

// Scale of collision-box coordinates while a text is read. The loader takes it
// as a parameter, since characters load on the pre-caching thread while the
// main thread reads other animation texts; this is the default for every text
// that is not a character's.
struct ClsnScalePair {
    float x;
    float y;
};
inline constexpr ClsnScalePair ClsnScale = {1.0f, 1.0f};

// Builds the set from a parsed text. Null on failure with the reason in
// LibraryErrorMessage (replacing what was there).
ActionSet* AnimLoad(TextParser* parser, ClsnScalePair scale = ClsnScale);
// Opens, parses and loads a file; on failure LibraryErrorMessage gets the path appended.
ActionSet* AnimLoadFile(const char* path);
void AnimFree(ActionSet* set);  // null accepted
// Reads one Clsn block: the count from its header line, the box lines from the
// parser's cursor. Corners are ordered, then scaled. Null on any fault.
ClsnList* ClsnListParse(const char* header, TextParser* parser, ClsnScalePair scale = ClsnScale);

// The action of a slot, or null when the slot holds none.
Action* AnimActionAt(ActionSet* set, int32_t slot);
// Element i of an action, or null.
AnimElem* AnimElemAt(Action* action, int32_t index);
