/*
 * Looks up installed fonts by bare file name, ignoring case and folders in either slash style, and
 * expects failure when no name remains.
 */
#include "platform/fonts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PlatformFonts, FindsAnInstalledFontByItsFileNameInAnyCase) {
    std::string path;
    ASSERT_TRUE(PlatformFindFontFile("dejavusans.TTF", &path));
    // The expected name is 14 characters long, so only the path's tail is compared.
    EXPECT_EQ(path.substr(path.size() - 14), "DejaVuSans.ttf");
    std::string other;
    EXPECT_TRUE(PlatformFindFontFile("..\\..\\somewhere/DejaVuSans.ttf", &other));  // the name alone counts
    EXPECT_EQ(other, path);
    EXPECT_FALSE(PlatformFindFontFile("no-such-font-anywhere.ttf", &path));
    EXPECT_FALSE(PlatformFindFontFile("", &path));
    EXPECT_FALSE(PlatformFindFontFile("fonts/", &path));
}

}  // namespace
