// The line forms of an AIR text: element lines with their flip and blend
// fields, and Clsn blocks.
#pragma once

#include <cstdint>

#include "graphics/anim/anim.h"

// A decimal number as the C library reads one (white space, sign, digits),
// saturated to the int32 range; 0 when there are no digits.
int32_t AnimReadInt(const char* text);
// 1 when the line begins with the prefix (given in lower case), ignoring case.
int AnimStartsWithI(const char* line, const char* lowerPrefix);
// Where the fields of an element line begin (after a leading "L"), or null when
// the line is not an element line.
const char* AnimElemLineStart(const char* line);
// Reads group, number, x, y, time, flip and blend from a line that starts at its
// first digit or "-". Returns the number of fields found; fewer than five is a
// bad line. Fields not present are left as they were.
int AnimParseElem(const char* line, AnimElem* elem);
// Flip bits from "h"/"v" letters up to the next comma.
int32_t AnimParseFlip(const char* text);
// Blend code of a blend field; the alphas are written only when the field gives them.
int32_t AnimParseTrans(const char* text, int32_t* sourceAlpha, int32_t* destinationAlpha);

// 1 for a line "clsn1..." or "clsn2..." (which = 1 or 2, isDefault for the
// "Default" forms), else 0.
int ClsnHeaderKind(const char* line, int32_t* which, int32_t* isDefault);
// The box count of a Clsn header line ("Clsn2Default: 3"): 1 and the count as
// written (which may be 0 or huge: the caller checks it), or 0 when the line has
// no ":" after its fifth character or no digit after the ":".
int ClsnHeaderCount(const char* header, int64_t* count);
// The four numbers after the "=" of a box line, corners as written. 0 when the
// line does not begin with "clsn", has no "=" or fewer than four numbers.
int ClsnBoxLineParse(const char* line, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2);
