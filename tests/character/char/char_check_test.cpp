/*
 * Runs CharCheckRequired on a player with chosen sprites and animation actions and compares the
 * console text it prints. Check wires both into the player and makes the call, then Console joins
 * the printed lines with "|". Each kind with something missing gives a heading, with the player's
 * name and id, and one line of entries; a complete character prints nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "character/char/charload.h"
#include "character/player/player.h"
#include "graphics/anim/anim_inst.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/gamevars.h"
#include "services/core/text_ring.h"
#include "tests/support/air_text.h"
#include "tests/support/sprite_files.h"
#include "tests/support/test_character.h"

namespace {

class CharCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        vars_.console = TextRingCreate(20);
        Game = &vars_;
        std::snprintf(player_.name, sizeof(player_.name), "%s", "TestChar");
        player_.id = 7;
    }
    void TearDown() override {
        Game = nullptr;
        TextRingFree(vars_.console);
        // Check hands its sprite set to the player and it is freed here, so a test calls Check
        // once: a second call would overwrite the pointer to the first set. The actions stay with
        // the test's own ActionSetPtr.
        SprSetFree(player_.sprites);
    }
    std::string Console() {
        std::string out;
        TextRingForEachShown(vars_.console, [&](const char* line) { out += std::string(line) + "|"; });
        return out;
    }
    void Check(SpriteSet* sprites, ActionSet* actions) {
        player_.sprites = sprites;
        AnimInst anim;
        AnimInstInit(&anim, actions, sprites);
        player_.anim = &anim;
        CharCheckRequired(&player_);
        // The animation is local to this function, so the player must not keep its address after
        // the return.
        player_.anim = nullptr;
    }

    GameVars vars_;
    Player player_;
};

TEST_F(CharCheckTest, TheTestCharacterHasEverythingRequired) {
    ActionSetPtr actions = LoadAirText(TestCharacterAnims());
    ASSERT_TRUE(actions);
    Check(SffLoadBytes(TestCharacterSprites()), actions.get());
    EXPECT_EQ(Console(), "");
}

TEST_F(CharCheckTest, ListsAtMostEightMissingOfEach) {
    // Sprite (5001, 0) and action 10 exist: both are left out of the lists.
    std::vector<SffV1Subfile> subfiles = {{5001, 0, 0, 0, PcxWrite8(2, 2, Pixels(4, 1), nullptr), 0, false}};
    ActionSetPtr actions = LoadAirText(AirText().Action(10).Elem(0, 0, 0, 0, 5).str());
    ASSERT_TRUE(actions);
    Check(SffLoadBytes(SffV1Write(subfiles)), actions.get());
    // Entries that exist are skipped without using up one of the eight places: 5001,0 is passed
    // over and the list still names eight sprites before "(more)". Action 10 is passed over in the
    // same way between 0 and 11.
    EXPECT_EQ(Console(),
              "TestChar (7) missing required sprites:|"
              "5000,0, 5002,0, 5000,10, 5001,10, 5002,10, 5000,20, 5001,20, 5002,20 (more)|"
              "TestChar (7) missing required animation actions:|"
              "0, 11, 12, 20, 21, 40, 41, 42 (more)|");
}

TEST_F(CharCheckTest, ListsEveryMissingOneUpToEight) {
    // Everything but the last few of each list is there: nothing to cut short.
    std::vector<SffV1Subfile> subfiles;
    for (int g : {5000, 5001, 5002, 5010, 5011, 5012, 5020, 5040, 5041, 5042, 5070, 5071}) {
        for (int n : {0, 10, 20})
            subfiles.push_back({int16_t(g), int16_t(n), 0, 0, PcxWrite8(2, 2, Pixels(4, 1)), 0, false});
    }
    for (int g : {5030, 5031, 5032}) {
        for (int n = 0; n <= 50; n += 10)
            subfiles.push_back({int16_t(g), int16_t(n), 0, 0, PcxWrite8(2, 2, Pixels(4, 1)), 0, false});
    }
    // These groups get no number 20, and the report below does not name it, so the check does not
    // ask for it here.
    for (int g : {5060, 5061, 5062}) {
        for (int n : {0, 10})
            subfiles.push_back({int16_t(g), int16_t(n), 0, 0, PcxWrite8(2, 2, Pixels(4, 1)), 0, false});
    }
    AirText air;
    // Leaves out 5120, 5200, 5210 and 5300, four actions and so below the limit of eight, as are
    // the three sprites of group 5072.
    for (int a : {0,    10,   11,   12,   20,   21,   40,   41,   42,   43,   47,   100,  105,  120,
                  121,  122,  130,  131,  132,  140,  141,  142,  150,  151,  152,  5000, 5001, 5002,
                  5005, 5006, 5007, 5010, 5011, 5012, 5015, 5016, 5017, 5020, 5021, 5022, 5025, 5026,
                  5027, 5030, 5040, 5050, 5070, 5080, 5090, 5100, 5160, 5170, 5110}) {
        air.Action(a).Elem(0, 0, 0, 0, 5);
    }
    ActionSetPtr actions = LoadAirText(air.str());
    ASSERT_TRUE(actions);
    Check(SffLoadBytes(SffV1Write(subfiles)), actions.get());
    EXPECT_EQ(Console(),
              "TestChar (7) missing required sprites:|5072,0, 5072,10, 5072,20|"
              "TestChar (7) missing required animation actions:|5120, 5200, 5210, 5300|");
}

}  // namespace
