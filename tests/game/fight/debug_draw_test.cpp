// The debug displays: the overlay's lines for a player (name and slot, whose
// states it runs, animation and state with their invalid marks and colours)
// and for an empty slot, and the collision boxes drawn darkened and then
// outlined or filled, mirrored and scaled, also through the character
// engine's import.
#include "game/fight/debug_draw.h"

#include <gtest/gtest.h>

#include "character/imports.h"
#include "character/player/player.h"
#include "game/fight/fight_vars.h"
#include "graphics/anim/anim_inst.h"
#include "graphics/anim/clsn.h"
#include "graphics/render/prim.h"
#include "graphics/render/render_target.h"
#include "tests/support/round_world.h"

namespace {

class DebugInfoTest : public ::testing::Test {
protected:
    std::vector<DebugInfoLine> Lines(int32_t slot) { return DebugInfoLines(slot); }
    RoundWorld world_;
};

TEST_F(DebugInfoTest, TimingLinesThenTheDisabledSlot) {
    EXPECT_TRUE(Lines(0).empty());
    Game->gameTime = 1234;
    Game->settings.vretrace = 1;
    Game->unthrottled = 1;
    Game->frameSkip = -1;
    std::vector<DebugInfoLine> lines = Lines(3);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text.rfind("Frames: 1234 (", 0), 0u) << lines[0].text;
    EXPECT_EQ(lines[1].text, "VRet: 1, Speed: 1, Skip: a");
    EXPECT_EQ(lines[1].x, 110);
    EXPECT_EQ(lines[0].y, 480 - 39);
    EXPECT_EQ(lines[2].text, "Player 2 Disabled");
    EXPECT_EQ(lines[2].y, 480 - 39 + 8);
    EXPECT_EQ(lines[2].b, 220);
    Game->frameSkip = 2;
    EXPECT_EQ(Lines(3)[1].text, "VRet: 1, Speed: 1, Skip: 2");
    // An inactive player is disabled too.
    world_.P(2)->active = 0;
    EXPECT_EQ(Lines(2).back().text, "Player 1 Disabled");
}

TEST_F(DebugInfoTest, PlayerLinesShowNameSlotStateAndAnimation) {
    Player* p = world_.P(1);
    Player* other = world_.P(2);
    p->id = 0;
    std::vector<DebugInfoLine> lines = Lines(1);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2].text, std::string(p->name) + " 0");
    EXPECT_EQ(lines[3].y, 480 - 39 + 15);
    EXPECT_EQ(lines[3].text, "ActionID: 0; Spr: 0,0; Elemno: 1/2; Time: 0/4");
    // One tick into the second element of the 4-tick elements, whose sprite
    // 0,1 the character does not have.
    for (int32_t i = 0; i < 5; ++i) AnimInstUpdate(p->anim);
    EXPECT_EQ(Lines(1)[3].text, "ActionID: 0; Spr: -1,-1; Elemno: 2/2; Time: 1/4");
    EXPECT_EQ(lines[3].b, 256);
    EXPECT_EQ(lines[4].y, 480 - 39 + 22);
    EXPECT_EQ(lines[4].b, 256);

    // Another id than the slot's, another player's states, an invalid state
    // and animation, an animation of the state owner.
    p->id = 7;
    p->customStates = other->ownStates;
    p->customOwnerSlot = 2;
    p->stateNo = 300;
    p->stateExists = 0;
    p->stateTime = 5;
    p->ctrl = 1;
    p->animInvalid = 1;
    p->animFromOwner = 1;
    lines = Lines(1);
    EXPECT_EQ(lines[2].text, std::string(p->name) + " 7 (0) (in " + other->name + " " +
                                 std::to_string(other->id) + "'s state rc)");
    EXPECT_NE(lines[3].text.find(" (invalid)"), std::string::npos);
    EXPECT_EQ(lines[3].b, 128);
    EXPECT_EQ(lines[4].text.rfind("State no: 300; Ctrl: 1; Type: ", 0), 0u) << lines[4].text;
    EXPECT_NE(lines[4].text.find("; Time: 4 (invalid)"), std::string::npos) << lines[4].text;
    EXPECT_EQ(lines[4].b, 128);
    // Below 200 a missing state is one of the engine's own: not marked.
    p->stateNo = 150;
    EXPECT_EQ(Lines(1)[4].text.find("(invalid)"), std::string::npos);
    p->customStates = nullptr;
}

uint16_t Pixel(int32_t x, int32_t y) {
    return reinterpret_cast<const uint16_t*>(GfxTargetPixels(GfxTargetSprite()))[y * 640 + x];
}

TEST_F(DebugInfoTest, CollisionBoxesAreOutlinedOrFilledMirroredAndScaled) {
    ClsnList* list = ClsnListCreate(2);
    ASSERT_NE(list, nullptr);
    list->boxes[0] = ClsnBox{0, 0, -20, 10, 0};
    list->boxes[1] = ClsnBox{1, -50, -50, 50, 50};  // not a box of animation text: not drawn
    list->filled = 2;
    const uint32_t red = GfxMapRGB(255, 0, 0);
    struct Case {
        const char* what;
        int32_t flip, filled;
        float xs, ys;
        int32_t x1, y1, x2, y2;  // the box on the screen
    };
    const Case cases[] = {
        {"outline", 0, 0, 1.0f, 1.0f, 100, 80, 110, 100},
        {"mirrored", 1, 0, 1.0f, 1.0f, 90, 80, 100, 100},
        {"scaled and filled", 0, 1, 2.0f, 0.5f, 100, 90, 120, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GfxClear(0);
        DebugDrawClsn(list, 100, 100, c.xs, c.ys, red, c.flip, c.filled);
        EXPECT_EQ(Pixel(c.x1, c.y1), red);
        EXPECT_EQ(Pixel(c.x2, c.y2), red);
        EXPECT_EQ(Pixel((c.x1 + c.x2) / 2, (c.y1 + c.y2) / 2), c.filled ? red : 0);
        EXPECT_EQ(Pixel(c.x1 - 1, c.y1), 0);
        EXPECT_EQ(Pixel(51, 51), 0) << "only boxes of kind 0";
    }
    // The edges are darkened first: on white they stay darker than white.
    GfxFillRect(0, 0, 639, 479, GfxMapRGB(255, 255, 255));
    DebugDrawClsn(list, 100, 100, 1.0f, 1.0f, GfxMapRGB(0, 0, 0), 0, 0);
    EXPECT_NE(Pixel(100, 80), GfxMapRGB(255, 255, 255));
    // Nothing without a list or with a scale of 0; the character engine's
    // import draws the same boxes.
    GfxClear(0);
    DebugDrawClsn(nullptr, 100, 100, 1.0f, 1.0f, red, 0, 0);
    DebugDrawClsn(list, 100, 100, 0.0f, 1.0f, red, 0, 0);
    EXPECT_EQ(Pixel(100, 80), 0);
    CharDebugDrawClsn(list, 100, 100, 1.0f, 1.0f, red, 0, 0);
    EXPECT_EQ(Pixel(100, 80), red);
    ClsnListRelease(list);
}

}  // namespace
