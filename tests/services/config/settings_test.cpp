#include <gtest/gtest.h>

#include "services/core/gamevars.h"

namespace {

// Code that runs without a configuration file sees what absent keys give.
TEST(Settings, FreshRecordHoldsTheDefaults) {
    Settings s;
    CoordSpace made;
    CoordSpaceMake(&made, s.gameWidth, s.gameHeight);
    EXPECT_EQ(s.gameCoord.width, made.width);
    EXPECT_EQ(s.gameCoord.height, made.height);
    EXPECT_EQ(s.gameCoord.aspect, made.aspect);
    EXPECT_EQ(s.gameCoord.centreX, made.centreX);
    EXPECT_EQ(s.gameCoord.centreY, made.centreY);
    EXPECT_EQ(s.options.team1VS2Life, 200);
    EXPECT_EQ(s.motifPath, "data/system.def");
    GameVars g;
    EXPECT_EQ(g.frameSkip, -1);
    EXPECT_EQ(g.console, nullptr);
}

}  // namespace
