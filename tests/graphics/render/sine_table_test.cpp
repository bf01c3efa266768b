#include "graphics/render/sine_table.h"

#include <gtest/gtest.h>

TEST(SineTable, ExactQuartersAndRoundedFactor) {
    ASSERT_EQ(GfxInitSineTable(), 1);
    ASSERT_NE(SineTable, nullptr);
    EXPECT_EQ(SineTable[0], 0);
    EXPECT_EQ(SineTable[720], 1024);
    EXPECT_EQ(SineTable[1440], 0);
    EXPECT_EQ(SineTable[2160], -1024);
    EXPECT_EQ(SineTable[2880], 0);
    // The single-precision degree factor shows at 30 and 150 degrees.
    EXPECT_EQ(SineTable[240], 511);
    EXPECT_EQ(SineTable[1200], 512);
    EXPECT_EQ(SineTable[360], 724);    // 45 degrees, truncated
    EXPECT_EQ(SineTable[2640], -512);  // 330 degrees, truncated toward zero
    // The table runs on to 450 degrees: its last entry is 449.875 degrees.
    EXPECT_EQ(SineTable[kSineTableSize - 1], 1023);
    GfxFreeSineTable();
    EXPECT_EQ(SineTable, nullptr);
}

TEST(SineTable, SecondCallRefillsTheSameBlock) {
    ASSERT_EQ(GfxInitSineTable(), 1);
    int32_t* first = SineTable;
    SineTable[100] = 12345;
    ASSERT_EQ(GfxInitSineTable(), 1);
    EXPECT_EQ(SineTable, first);
    EXPECT_NE(SineTable[100], 12345);
    GfxFreeSineTable();
}
