/*
 * Feeds single lines and fields of animation text to the parsing functions and checks both their
 * return values and what they write through their pointers. Line recognisers tell whether a text
 * is an element line, a Clsn header or a box line; the others read the fields in it. Return values
 * carry the verdict, so a caller has to look at them before using the outputs. Letters are
 * accepted in either case, and numbers too large for an int are saturated or kept large instead of
 * wrapping round.
 */
#include "graphics/anim/anim_parse.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// The alphas have to be set before parsing, because a blend field writes only those it names:
// source 256 and destination 0 mean no alpha.
AnimElem FreshElem() {
    AnimElem e{};
    e.sourceAlpha = 256;
    return e;
}

TEST(AnimParse, ElementLineForms) {
    // The result points into the given text, past an optional L that is followed by a number.
    // Leading blanks are not skipped, so the line has to be trimmed first.
    EXPECT_STREQ(AnimElemLineStart("0,0,0,0,5"), "0,0,0,0,5");
    EXPECT_STREQ(AnimElemLineStart("-1,0,0,0,5"), "-1,0,0,0,5");
    EXPECT_STREQ(AnimElemLineStart("L0,0,0,0,5"), "0,0,0,0,5");
    EXPECT_STREQ(AnimElemLineStart("l7,1,0,0,5"), "7,1,0,0,5");
    EXPECT_EQ(AnimElemLineStart("Loopstart"), nullptr);
    EXPECT_EQ(AnimElemLineStart("L,0,0"), nullptr);
    EXPECT_EQ(AnimElemLineStart("Clsn2[0] = 1,2,3,4"), nullptr);
    EXPECT_EQ(AnimElemLineStart(" 0,0,0,0,5"), nullptr);
    EXPECT_EQ(AnimElemLineStart(""), nullptr);
}

TEST(AnimParse, ElementFields) {
    AnimElem e = FreshElem();
    EXPECT_EQ(AnimParseElem("200, 3, -12,\t40, 6", &e), 5);
    EXPECT_EQ(e.spriteGroup, 200);
    EXPECT_EQ(e.spriteNumber, 3);
    EXPECT_EQ(e.xOffset, -12);
    EXPECT_EQ(e.yOffset, 40);
    EXPECT_EQ(e.time, 6);
    EXPECT_EQ(e.flip, 0);
    EXPECT_EQ(e.blend, 0);
    EXPECT_EQ(e.sourceAlpha, 256);

    e = FreshElem();
    // Counting stops at the seventh field, and whatever follows is ignored.
    EXPECT_EQ(AnimParseElem("1,2,3,4,5, HV, AS128D64, junk, more", &e), 7);
    EXPECT_EQ(e.flip, 3);
    EXPECT_EQ(e.blend, 3);
    EXPECT_EQ(e.sourceAlpha, 128);
    EXPECT_EQ(e.destinationAlpha, 64);

    // Empty fields read 0; trailing text after a number is ignored.
    e = FreshElem();
    // Empty fields keep their place and are counted, so the 9 is still read as the time.
    EXPECT_EQ(AnimParseElem("5,,7x,,9", &e), 5);
    EXPECT_EQ(e.spriteNumber, 0);
    EXPECT_EQ(e.xOffset, 7);
    EXPECT_EQ(e.time, 9);

    // -1 is a time like any other number; huge numbers saturate.
    e = FreshElem();
    EXPECT_EQ(AnimParseElem("0,0,0,0,-1", &e), 5);
    EXPECT_EQ(e.time, -1);
    EXPECT_EQ(AnimParseElem("99999999999,-99999999999,0,0,1", &e), 5);
    EXPECT_EQ(e.spriteGroup, INT_MAX);
    EXPECT_EQ(e.spriteNumber, INT_MIN);

    // The count is how a caller can tell a line that breaks off before its time field.
    EXPECT_EQ(AnimParseElem("0,0,0,0", &e), 4);
    EXPECT_EQ(AnimParseElem("0", &e), 1);
}

TEST(AnimParse, FlipLetters) {
    // H sets bit 1 and V bit 2. Repeating a letter does not undo it, so "vv" is still 2, and
    // reading ends at a comma, so "H,V" gives only 1.
    struct {
        const char* text;
        int32_t flip;
    } cases[] = {{"H", 1},   {"v", 2}, {"HV", 3}, {"VH", 3},  {"hv", 3},
                 {" h ", 1}, {"", 0},  {"x", 0},  {"H,V", 1}, {"vv", 2}};
    for (const auto& c : cases) EXPECT_EQ(AnimParseFlip(c.text), c.flip) << c.text;
}

TEST(AnimParse, BlendField) {
    struct {
        const char* text;
        int32_t blend, source, destination;
    } cases[] = {
        {"A", 1, 256, 0},         {"a", 1, 256, 0},         {"Add", 1, 256, 0},
        {"AS64D192", 3, 64, 192}, {"as64d192", 3, 64, 192}, {"A1", 3, 256, 128},
        {"S", 2, 256, 0},         {"sub", 2, 256, 0},       {"AS", 3, 256, 0},
        {"X", 0, 256, 0},         {"", 0, 256, 0},          {" , A", 1, 256, 0},
        {"AS128D", 3, 128, 0},    {"ASD64", 3, 256, 64},    {"AS300D999", 3, 300, 999},
        {"AS12 D5", 3, 12, 0},    {"xyz s", 2, 256, 0},
    };
    for (const auto& c : cases) {
        // These are the caller's defaults, and an alpha the text leaves out keeps them: "ASD64"
        // stays at source 256. In "AS12 D5" the blank ends the field, so the destination stays 0.
        // Values above 256 are not clamped.
        int32_t source = 256, destination = 0;
        EXPECT_EQ(AnimParseTrans(c.text, &source, &destination), c.blend) << c.text;
        EXPECT_EQ(source, c.source) << c.text;
        EXPECT_EQ(destination, c.destination) << c.text;
    }
}

TEST(AnimParse, ClsnHeaders) {
    int32_t which = 0, isDefault = 0;
    EXPECT_EQ(ClsnHeaderKind("Clsn2Default: 1", &which, &isDefault), 1);
    EXPECT_EQ(which, 2);
    EXPECT_EQ(isDefault, 1);
    EXPECT_EQ(ClsnHeaderKind("clsn1: 3", &which, &isDefault), 1);
    EXPECT_EQ(which, 1);
    EXPECT_EQ(isDefault, 0);
    // A d right after the digit is enough to mark the default form; the rest of the word need not
    // be there.
    EXPECT_EQ(ClsnHeaderKind("CLSN1d:1", &which, &isDefault), 1);
    EXPECT_EQ(isDefault, 1);
    EXPECT_EQ(ClsnHeaderKind("Clsn3: 1", &which, &isDefault), 0);
    EXPECT_EQ(ClsnHeaderKind("Cls", &which, &isDefault), 0);

    struct {
        const char* text;
        int ok;
        // A count of -1 in the table stands for any value above INT_MAX.
        int64_t count;
    } counts[] = {{"Clsn2Default: 1", 1, 1}, {"Clsn1:3", 1, 3},   {"Clsn1 :  \t12", 1, 12},
                  {"Clsn1: 0", 1, 0},        {"Clsn1", 0, 0},     {"Clsn1: x", 0, 0},
                  {"Clsn1 3", 0, 0},         {"Clsn1: -2", 0, 0}, {"Clsn1: 99999999999999", 1, -1}};
    for (const auto& c : counts) {
        // No case expects -7, so a call that reports success without writing a count is noticed.
        int64_t n = -7;
        EXPECT_EQ(ClsnHeaderCount(c.text, &n), c.ok) << c.text;
        if (!c.ok) continue;
        if (c.count >= 0) {
            EXPECT_EQ(n, c.count) << c.text;
        } else {
            EXPECT_GT(n, INT_MAX) << c.text;  // kept large, so the caller refuses it
        }
    }
}

TEST(AnimParse, ClsnBoxLines) {
    // The equals sign and the commas are required. Coordinates are kept in the order written, even
    // when the second corner lies above the first, as in -79 after 0.
    struct {
        const char* text;
        int ok;
        int32_t x1, y1, x2, y2;
    } cases[] = {
        {"Clsn2[0] = -13, 0, 16, -79", 1, -13, 0, 16, -79},
        {"clsn1[3]=1,2,3,4", 1, 1, 2, 3, 4},
        {"CLSN2 = 5 , 6 , 7 , 8", 1, 5, 6, 7, 8},
        {"Clsn9[x] = 1,2,3,4", 1, 1, 2, 3, 4},  // digit and index play no part
        {"Clsn2[0] = 1, 2, 3", 0, 0, 0, 0, 0},
        {"Clsn2[0] = 1 2 3 4", 0, 0, 0, 0, 0},
        {"Clsn2[0] 1, 2, 3, 4", 0, 0, 0, 0, 0},
        {"Box[0] = 1, 2, 3, 4", 0, 0, 0, 0, 0},
        {"Clsn", 0, 0, 0, 0, 0},
        {"Clsn2[0] = a, b, c, d", 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        EXPECT_EQ(ClsnBoxLineParse(c.text, &x1, &y1, &x2, &y2), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(x1, c.x1) << c.text;
        EXPECT_EQ(y1, c.y1) << c.text;
        EXPECT_EQ(x2, c.x2) << c.text;
        EXPECT_EQ(y2, c.y2) << c.text;
    }
}

// Reading skips leading blanks, takes one sign and stops at the first character that is no digit,
// so a closing bracket may stay in the text. Without digits the result is 0.
TEST(AnimParse, ReadIntLikeTheCLibrary) {
    EXPECT_EQ(AnimReadInt(" 200]"), 200);
    EXPECT_EQ(AnimReadInt("-1]"), -1);
    EXPECT_EQ(AnimReadInt("+7"), 7);
    EXPECT_EQ(AnimReadInt("x1"), 0);
    EXPECT_EQ(AnimReadInt("-"), 0);
    EXPECT_EQ(AnimReadInt("12345678901234567890"), INT_MAX);
}

}  // namespace
