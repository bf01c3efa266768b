// The formatter of content texts: only the conversions given values are
// formatted, everything else is copied, and the result is bounded.
#include "services/core/text_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A value goes to the first conversion of its kind, and conversions left without a value are
// copied as written. So "%i %s" with just a name steps over the %i and gives "%i Kung".
TEST(TextFormatTest, FormatsOnlyTheConversionsItHasValuesFor) {
    const TextFormatArg one[] = {TextFormatIntArg(7)};
    const TextFormatArg name[] = {TextFormatStringArg("Kung")};
    struct Case {
        const char* text;
        // A span does not own its values, so the arrays above have to outlive the table.
        std::span<const TextFormatArg> args;
        // Null selects the check against 254 spaces and a 7, the result of the widest padding that
        // is accepted.
        const char* expected;
    };
    const Case cases[] = {
        {"Round %i", one, "Round 7"},
        {"%d Hits", one, "7 Hits"},
        {"%3i|%-3d|%03i", one, "  7|%-3d|%03i"},  // one value: the later ones stay literal
        {"%i %i", one, "7 %i"},
        {"%s %n %x %p %c", one, "%s %n %x %p %c"},  // nothing but what the value fits
        {"%f", one, "%f"},
        {"%s wins", name, "Kung wins"},
        {"%i %s", name, "%i Kung"},  // a conversion of another kind does not take the value
        {"%.2s|%6s", name, "Ku|%6s"},
        {"100%% sure", {}, "100% sure"},
        {"100% sure", {}, "100% sure"},
        {"ends in %", one, "ends in %"},
        {"%*d", one, "%*d"},
        {"%1000d", one, "%1000d"},  // no padding that long
        {"%255d", one, nullptr},
        {"", one, ""},
    };
    for (const Case& c : cases) {
        std::string got = TextFormat(c.text, c.args, 4095);
        if (c.expected) {
            EXPECT_EQ(got, c.expected) << c.text;
        } else {
            EXPECT_EQ(got, std::string(254, ' ') + "7") << c.text;
        }
    }
}

TEST(TextFormatTest, ResultIsBounded) {
    EXPECT_EQ(TextFormat("%s and more", {TextFormatStringArg("abcdef")}, 4), "abcd");
    // The limit counts padding too: after "abc", 7 of the 254 spaces fit and the digit is lost.
    EXPECT_EQ(TextFormat("abc%255d", {TextFormatIntArg(1)}, 10), "abc       ");
    // Written as a difference because 2147483648 does not fit an int.
    EXPECT_EQ(TextFormat("%d", {TextFormatIntArg(-2147483647 - 1)}, 63), "-2147483648");
    EXPECT_EQ(TextFormat("%%%%%%", {}, 2), "%%");
    EXPECT_EQ(TextFormat("%s", {TextFormatStringArg(nullptr)}, 10), "");
}

TEST(TextFormatTest, ScanSpecKindsAndLengths) {
    struct Case {
        const char* text;
        TextFormatKind kind;
        size_t length;
    };
    // An invalid spec has length 1 however much follows, so "%5%" gives 1 and not 3. Width and
    // precision end at 255, and neither a star nor a length letter such as l is taken.
    const Case cases[] = {
        {"%d", kTextFormatInt, 2},         {"%-+ #05.3i!", kTextFormatInt, 10},
        {"%5.2f", kTextFormatFloat, 5},    {"%G", kTextFormatFloat, 2},
        {"%-10s", kTextFormatString, 5},   {"%%", kTextFormatPercent, 2},
        {"%5%", kTextFormatInvalid, 1},    {"%.*f", kTextFormatInvalid, 1},
        {"%ld", kTextFormatInvalid, 1},    {"%", kTextFormatInvalid, 1},
        {"x", kTextFormatInvalid, 1},      {"%256d", kTextFormatInvalid, 1},
        {"%.256f", kTextFormatInvalid, 1},
    };
    for (const Case& c : cases) {
        size_t length = 0;
        EXPECT_EQ(TextFormatScanSpec(c.text, &length), c.kind) << c.text;
        EXPECT_EQ(length, c.length) << c.text;
    }
    size_t length = 0;
    // The flag is valid on its own, but forty of them are too many.
    std::string flags = "%" + std::string(40, '-') + "d";
    EXPECT_EQ(TextFormatScanSpec(flags, &length), kTextFormatInvalid) << "endless flags";
}

TEST(TextFormatTest, AppendOneConvertsBetweenNumbers) {
    std::string out = "v=";
    TextFormatAppendOne(&out, "%5.2f", TextFormatIntArg(3), 100);
    EXPECT_EQ(out, "v= 3.00");
    out.clear();
    TextFormatAppendOne(&out, "%d", TextFormatFloatArg(2.5), 100);
    EXPECT_EQ(out, "2.5") << "a float into an int conversion prints as %g";
    out.clear();
    TextFormatAppendOne(&out, "%s", TextFormatIntArg(3), 100);
    EXPECT_EQ(out, "%s") << "no number goes into a text conversion";
    out.clear();
    // C leaves # undefined for d, so it is dropped there; with f it keeps the point, which turns 3
    // into "3.".
    TextFormatAppendOne(&out, "%#5d", TextFormatIntArg(7), 100);
    out += '|';
    TextFormatAppendOne(&out, "%#.0f", TextFormatFloatArg(3.0), 100);
    EXPECT_EQ(out, "    7|3.") << "# only where it is defined";
    out = "12345";
    // The limit is for the whole string, not for the addition: 5 characters are there already, so
    // 2 of the 3 digits fit.
    TextFormatAppendOne(&out, "%d", TextFormatIntArg(678), 7);
    EXPECT_EQ(out, "1234567");
}

}  // namespace
