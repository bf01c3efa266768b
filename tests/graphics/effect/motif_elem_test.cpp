// Screen elements: reading one from its keys, and showing it through one
// refreshed explod of the screen pool.
#include "graphics/effect/motif_elem.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "graphics/effect/explod.h"
#include "graphics/sprite/sprite_set.h"
#include "graphics/text/font.h"
#include "services/core/gamevars.h"
#include "tests/support/air_text.h"
#include "tests/support/def_text.h"
#include "tests/support/font_files.h"
#include "tests/support/graphics_world.h"
#include "tests/support/sprite_builder.h"

namespace {

using Keys = std::vector<std::pair<std::string, std::string>>;

// The element "e" of a group holding the keys (each given without the "e.").
MotifElem Read(const Keys& keys) {
    // Builds a one-group def text, parses it and reads the element back. The prefix is added here,
    // so a test lists bare key names, and an empty list still yields a valid group with nothing
    // for "e" in it.
    DefText text;
    text.Group("Elems");
    for (const auto& [key, value] : keys) text.Key("e." + key, value);
    TextParserPtr parser = ParseDefText(text.str());
    // These are EXPECT checks because gtest's fatal ASSERT macros only work in functions returning
    // void, and this one returns the element.
    EXPECT_NE(parser, nullptr);
    EXPECT_GE(TPSelectGroup(parser.get(), "Elems"), 0);
    MotifElem e;
    // The result is 1 even for a group without a kind key, so success here doesn't mean the
    // element can be shown; callers look at kind for that.
    EXPECT_EQ(MotifElemRead("e", &e, parser.get()), 1);
    return e;
}

// A spr key counts only when it has both numbers. "5,7" beside anim 3 gives sprite 5,7, while a
// lone "5" falls through to anim 3, or to no kind and values of 0 when there is no anim.
TEST(MotifElemReadTest, KindKeysDecideTheKind) {
    struct Case {
        Keys keys;
        int32_t kind, first, second;
    };
    const Case cases[] = {
        {{{"spr", "5,7"}, {"anim", "3"}}, kMotifElemSprite, 5, 7},
        {{{"spr", "5"}, {"anim", "3"}}, kMotifElemAnim, 3, 0},
        {{{"font", "2,1,-1,10,20,30"}}, kMotifElemText, 2, 1},
        {{{"font", "4"}}, kMotifElemText, 4, 0},
        {{{"spr", "5"}}, kMotifElemNone, 0, 0},
        {{}, kMotifElemNone, 0, 0},
    };
    for (const Case& c : cases) {
        MotifElem e = Read(c.keys);
        std::string what = c.keys.empty() ? "no keys" : c.keys[0].first + " = " + c.keys[0].second;
        EXPECT_EQ(e.kind, c.kind) << what;
        EXPECT_EQ(e.firstValue, c.first) << what;
        EXPECT_EQ(e.secondValue, c.second) << what;
    }
    MotifElem font = Read({{"font", "2,1,-1,10,20,30"}});
    EXPECT_EQ(font.alignment, -1);
    // 10 + 20 + 30: the last three numbers of the font key are the colour, after font, bank and
    // alignment.
    EXPECT_EQ(font.r + font.g + font.b, 60);
    MotifElem plain = Read({{"font", "4"}});
    EXPECT_EQ(plain.r + plain.g + plain.b, 3 * 256) << "colour 256 when not given";
}

TEST(MotifElemReadTest, KeysAndTheirDefaults) {
    MotifElem e = Read({{"spr", "1,2"},
                        {"offset", "10,-4"},
                        {"facing", "-1"},
                        {"vfacing", "1"},
                        {"layerno", "2"},
                        {"scale", "1.5,0.5"},
                        {"window", "1,2,30,40"},
                        {"displaytime", "25"}});
    EXPECT_EQ(e.offsetX, 10);
    EXPECT_EQ(e.offsetY, -4);
    EXPECT_EQ(e.facing, -1);
    EXPECT_EQ(e.vFacing, 1);
    EXPECT_EQ(e.layerNumber, 2);
    EXPECT_EQ(e.xScale, 1.5f);
    EXPECT_EQ(e.yScale, 0.5f);
    // Read as x1, y1, x2, y2.
    EXPECT_EQ(e.windowX1, 1);
    EXPECT_EQ(e.windowY1, 2);
    EXPECT_EQ(e.windowX2, 30);
    EXPECT_EQ(e.windowY2, 40);
    EXPECT_EQ(e.displayTime, 25);
    EXPECT_EQ(e.ownerId, 0);

    MotifElem d = Read({{"spr", "1,2"}});
    EXPECT_EQ(d.displayTime, 1);
    EXPECT_EQ(d.xScale, 1.0f);
    // The AND of four ints is -1 only when all of them are -1, so this one line checks that every
    // window edge is unset.
    EXPECT_EQ(d.windowX1 & d.windowY1 & d.windowX2 & d.windowY2, -1);
    EXPECT_EQ(Read({{"font", "0"}}).displayTime, 1);
    // Sprites and texts default to one tick. An animation gets a marker instead, because its
    // length is known only once the action set is at hand, at spawn.
    EXPECT_EQ(Read({{"anim", "0"}}).displayTime, kMotifElemDisplayTimeUnset) << "the action's length, later";

    // Without a kind nothing else is read.
    MotifElem none = Read({{"offset", "10,10"}, {"layerno", "2"}});
    EXPECT_EQ(none.offsetX, 0);
    EXPECT_EQ(none.layerNumber, 0);
}

TEST(MotifElemReadTest, TextIsUnquotedAndCut) {
    EXPECT_EQ(Read({{"font", "0"}, {"text", "\"Round %i\""}}).text, "Round %i");
    EXPECT_EQ(Read({{"font", "0"}}).text, "");
    // 70 letters against a limit of 64. The quotes don't count towards it, and the z at the end
    // would show up if the cut kept the tail instead of the head.
    std::string longText(70, 'a');
    longText[69] = 'z';
    EXPECT_EQ(Read({{"font", "0"}, {"text", "\"" + longText + "\""}}).text, std::string(64, 'a'));
    EXPECT_EQ(Read({{"spr", "0,0"}, {"text", "hello"}}).text, "") << "text elements only";
}

// c or C gives 1, n gives 0 and another letter such as W or x gives 2. A missing key gives 0,
// which is not the same as an unknown value.
TEST(MotifElemReadTest, TextWrapByFirstLetter) {
    const std::pair<const char*, int32_t> cases[] = {
        {"Word", 2}, {"char", 1}, {"Char", 1}, {"none", 0}, {"x", 2}};
    for (const auto& [value, mode] : cases) {
        EXPECT_EQ(Read({{"font", "0"}, {"textwrap", value}}).textWrap, mode) << value;
    }
    EXPECT_EQ(Read({{"font", "0"}}).textWrap, 0);
}

// Ids are compared with one another, not with fixed numbers, since the counter runs on across the
// reads of other tests in the same process.
TEST(MotifElemReadTest, EveryElementReadGetsItsOwnId) {
    MotifElem a = Read({{"spr", "0,0"}});
    MotifElem b = Read({{"spr", "0,0"}});
    MotifElem c = Read({});
    EXPECT_EQ(b.uniqueId, a.uniqueId + 1);
    EXPECT_EQ(c.uniqueId, b.uniqueId + 1) << "elements without a kind count too";
}

// Gives each test one sprite (9,1), two actions and an empty pool of eight explods. The same
// sprites and actions are also set in world_, because the ShowFight, SpawnFight and SpawnSystem
// calls take no pool or sets as arguments and have to find them there.
class MotifElemSpawnTest : public ::testing::Test {
protected:
    void SetUp() override {
        sprites_ = SprSetCreate(2, 1);
        ASSERT_NE(sprites_, nullptr);
        int32_t pal = AddTestPalette(sprites_, 1, 1, TestColours(16));
        ASSERT_GE(AddTestSprite(sprites_, 9, 1, 2, 2, Pixels(4, 1), 0, 0, 0, pal), 0);
        // Action 10 lasts 4 + 6 = 10 ticks and then loops; action 11 holds its one element for
        // ever because of the -1. The display time tests rest on these numbers.
        actions_ = LoadAirText(AirText()
                                   .Action(10)
                                   .Elem(9, 1, 0, 0, 4)
                                   .Elem(9, 1, 0, 0, 6)
                                   .Action(11)
                                   .Elem(9, 1, 0, 0, -1)
                                   .str());
        ASSERT_NE(actions_, nullptr);
        pool_ = ExplodPoolCreate(8, nullptr);
        ASSERT_NE(pool_, nullptr);
        world_.screenPool = pool_;
        world_.fight = ScreenElemSource{sprites_, actions_.get(), nullptr};
        world_.motif = world_.fight;
    }
    void TearDown() override {
        // Only the raw pointers are freed by hand; actions_ goes with the fixture, after this has
        // run.
        ExplodPoolFree(pool_);
        SprSetFree(sprites_);
    }
    // Passes no font table, so a text element can't be spawned through this helper; the text test
    // has its own.
    int32_t Spawn(const MotifElem& e, int32_t x = 0, int32_t y = 0) {
        return MotifElemSpawn(pool_, &e, sprites_, actions_.get(), nullptr, x, y);
    }
    // The index has to come from a successful spawn: the -1 of a failed one would turn into a huge
    // size_t.
    Explod& At(int32_t i) { return pool_->explods[size_t(i)]; }
    // The screens' update pass over the pool.
    void Tick() {
        for (int32_t i = 0; i < pool_->capacity; ++i) ExplodUpdate(i, pool_);
    }

    GraphicsWorld world_;
    SpriteSet* sprites_ = nullptr;
    ActionSetPtr actions_;
    ExplodPool* pool_ = nullptr;
};

TEST_F(MotifElemSpawnTest, SpawnedExplodTakesTheElementsPlacement) {
    MotifElem e = Read({{"spr", "9,1"},
                        {"offset", "5,6"},
                        {"facing", "-1"},
                        {"layerno", "1"},
                        {"scale", "2,3"},
                        {"window", "1,2,3,4"},
                        {"textwrap", "c"}});
    int32_t i = Spawn(e, 100, 50);
    ASSERT_GE(i, 0);
    const Explod& x = At(i);
    EXPECT_EQ(x.kind, kExplodSprite);
    EXPECT_EQ(x.id, e.uniqueId);
    EXPECT_EQ(x.ownerId, 0);
    // The offset is added to the position passed in: 100 + 5 and 50 + 6.
    EXPECT_EQ(x.x, 105.0f);
    EXPECT_EQ(x.y, 56.0f);
    EXPECT_EQ(x.bindOffsetX, 105);
    EXPECT_EQ(x.stageSpace, 0);
    EXPECT_EQ(x.ignoreHitPause, 1);
    // flip is a pair of bits: 1 for facing -1 and 2 for vfacing -1.
    EXPECT_EQ(x.flip, 1);
    EXPECT_EQ(x.layer, 1);
    EXPECT_EQ(x.scaleX, 2.0f);
    EXPECT_EQ(x.windowX2, 3);
    EXPECT_EQ(x.windowY1, 2);
    EXPECT_EQ(x.textWrap, 1);
    EXPECT_EQ(x.removeTime, 1);

    // Only -1 flips, on either axis.
    const std::pair<const char*, int32_t> facings[] = {{"1", 0}, {"0", 0}, {"-1", 1}};
    // Each Read makes a new id and so a new explod. These six and the one above fill seven of the
    // eight slots, so another facing in the table would need a larger pool.
    for (const auto& [facing, flip] : facings) {
        EXPECT_EQ(At(Spawn(Read({{"spr", "9,1"}, {"facing", facing}}))).flip, flip) << facing;
        EXPECT_EQ(At(Spawn(Read({{"spr", "9,1"}, {"vfacing", facing}}))).flip, 2 * flip) << facing;
    }
}

TEST_F(MotifElemSpawnTest, ShowingAgainRefreshesTheOneExplod) {
    MotifElem e = Read({{"anim", "11"}});
    int32_t i = Spawn(e, 10, 10);
    ASSERT_GE(i, 0);
    EXPECT_EQ(At(i).removeTime, -1) << "an action that never ends lasts for ever";
    Tick();
    Tick();
    // The explod is found again by the element's id. Position is taken from the new call, while
    // age and animation carry on from the two ticks before it.
    EXPECT_EQ(Spawn(e, 20, 30), i);
    EXPECT_EQ(pool_->count, 1);
    EXPECT_EQ(At(i).x, 20.0f);
    EXPECT_EQ(At(i).y, 30.0f);
    EXPECT_EQ(At(i).age, 2) << "not restarted";
    EXPECT_EQ(At(i).animation.tick, 2);

    // Two elements of one group are two explods.
    MotifElem twin = e;
    // The twin is equal in every field but the id, so it is the id alone that gives it an explod
    // of its own.
    twin.uniqueId = Read({{"anim", "11"}}).uniqueId;
    EXPECT_NE(Spawn(twin), i);
    EXPECT_EQ(pool_->count, 2);
}

TEST_F(MotifElemSpawnTest, DisplayTimeByKind) {
    // An animation without a display time lasts its action, and keeps
    // moving through pauses for as long.
    int32_t anim = Spawn(Read({{"anim", "10"}}));
    // 4 + 6 ticks, the sum of the action's two elements, now that the unset display time can be
    // resolved.
    EXPECT_EQ(At(anim).removeTime, 10);
    EXPECT_EQ(At(anim).pauseMoveTime, 10);
    EXPECT_EQ(At(anim).superMoveTime, 10);
    EXPECT_EQ(At(Spawn(Read({{"anim", "10"}, {"displaytime", "3"}}))).removeTime, 3);
    EXPECT_EQ(At(Spawn(Read({{"spr", "9,1"}, {"displaytime", "-1"}}))).removeTime, -1);

    // A sprite without one is gone after the show it was made for.
    MotifElem sprite = Read({{"spr", "9,1"}});
    int32_t i = Spawn(sprite);
    // One step uses up the single tick of removeTime; the -1 says the explod is gone, and the
    // lookup by id confirms it.
    EXPECT_EQ(ExplodStepDraw(i, pool_), -1);
    EXPECT_EQ(ExplodFind(pool_, sprite.uniqueId, 0), -1);
}

TEST_F(MotifElemSpawnTest, ForeverAnimationShownEveryTickKeepsPlaying) {
    MotifElem e = Read({{"anim", "10"}, {"displaytime", "-1"}});
    int32_t first = -1;
    for (int t = 0; t < 12; ++t) {
        // In the first round the pool is still empty, so the explod gets eleven updates but twelve
        // shows. The twelve ticks played below therefore match the shows.
        Tick();
        int32_t i = MotifElemShowFight(-1, &e, 0, 0);
        ASSERT_GE(i, 0) << t;
        if (t == 0) first = i;
        EXPECT_EQ(i, first);
    }
    // 10 ticks make one pass of the action: it looped instead of starting over each tick.
    EXPECT_EQ(At(first).animation.ticksPlayed, 12);
    // 12 ticks less one pass of 10 leaves tick 2 of the first element.
    EXPECT_EQ(At(first).animation.elementIndex, 0);
    EXPECT_EQ(At(first).animation.tick, 2);
}

// Each call lacks one thing: a kind, the action, the action set, the sprite set, the sprite, the
// pool or the font. The count at the end shows that a failed spawn leaves no explod behind.
TEST_F(MotifElemSpawnTest, WhatCannotBeShownGivesMinusOne) {
    MotifElem none;
    none = Read({});
    EXPECT_EQ(Spawn(none), -1);
    EXPECT_EQ(Spawn(Read({{"anim", "99"}})), -1) << "the set lacks the action";
    MotifElem anim = Read({{"anim", "10"}});
    EXPECT_EQ(MotifElemSpawn(pool_, &anim, sprites_, nullptr, nullptr, 0, 0), -1);
    EXPECT_EQ(MotifElemSpawn(pool_, &anim, nullptr, actions_.get(), nullptr, 0, 0), -1);
    MotifElem sprite = Read({{"spr", "9,2"}});
    EXPECT_EQ(Spawn(sprite), -1);
    EXPECT_EQ(MotifElemSpawn(nullptr, &sprite, sprites_, nullptr, nullptr, 0, 0), -1);
    // A text needs a loaded font.
    EXPECT_EQ(Spawn(Read({{"font", "0"}, {"text", "x"}})), -1);
    EXPECT_EQ(pool_->count, 0);
}

TEST_F(MotifElemSpawnTest, TextNeedsALoadedFontAndSomethingToSay) {
    Font* font = FontLoadBlocks();
    ASSERT_NE(font, nullptr);
    // Only entry 3 is filled; the rest are null, which is how font 2 below comes to be not loaded.
    Font* fonts[kMotifElemFontCount] = {};
    fonts[3] = font;
    // Sprites and actions are null on purpose: a text needs neither.
    const auto spawn = [&](const MotifElem& e) {
        return MotifElemSpawn(pool_, &e, nullptr, nullptr, fonts, 0, 0);
    };
    int32_t i = spawn(Read({{"font", "3,1,-1,10,20,30"}, {"text", "AB"}}));
    ASSERT_GE(i, 0);
    const Explod& x = At(i);
    EXPECT_EQ(x.kind, kExplodText);
    EXPECT_EQ(x.font, font);
    EXPECT_EQ(x.bank, 1);
    EXPECT_EQ(x.align, -1);
    EXPECT_EQ(x.colourG, 20);
    EXPECT_EQ(x.text, "AB");
    EXPECT_FALSE(x.textOverride);

    EXPECT_EQ(spawn(Read({{"font", "3"}})), -1) << "no text, no override";
    // Font and text are both good here, so the later failure with this element can only come from
    // the null table.
    const MotifElem named0 = Read({{"font", "3"}, {"text", "AB"}});
    EXPECT_EQ(spawn(Read({{"font", "10"}, {"text", "AB"}})), -1) << "font 10";
    EXPECT_EQ(spawn(Read({{"font", "2"}, {"text", "AB"}})), -1) << "font not loaded";
    EXPECT_EQ(MotifElemSpawn(pool_, &named0, nullptr, nullptr, nullptr, 0, 0), -1) << "no font table";

    // A text override alone will do, and is what the explod prints.
    MotifElem named = Read({{"font", "3"}});
    const char* name = "BA";
    named.textOverride = name;
    int32_t k = spawn(named);
    ASSERT_GE(k, 0);
    EXPECT_EQ(At(k).textOverride, name);
    EXPECT_EQ(At(k).removeTime, 1);

    // The explod keeps a copy of the text of the latest show: a screen
    // formats it into a buffer of its own, which changes or goes before the
    // explod is drawn.
    std::string shown = "12";
    named.textOverride = shown.c_str();
    ASSERT_EQ(spawn(named), k);
    // The new text has the same length, so it overwrites the same buffer; an explod holding just
    // the pointer would now read "99".
    shown.assign("99");
    EXPECT_EQ(At(k).textOverride, std::string("12"));
    named.textOverride = nullptr;
    named.text = "AB";
    ASSERT_EQ(spawn(named), k);
    EXPECT_FALSE(At(k).textOverride) << "a show without one prints the element's text";
    // The explods point at the font, so the pool is emptied before the font is freed.
    ExplodPoolClear(pool_);
    FontFree(font);
}

TEST_F(MotifElemSpawnTest, FightAndSystemElementsAreScaledByTheMotifScale) {
    world_.motifScale = 2.0f;
    MotifElem e = Read({{"spr", "9,1"}, {"offset", "5,6"}, {"scale", "1.5,1"}, {"window", "0,0,9,9"}});
    int32_t i = MotifElemSpawnFight(10, 20, &e);
    ASSERT_GE(i, 0);
    // Position and offset are summed before scaling: (10 + 5) * 2 = 30 and (20 + 6) * 2 = 52.
    EXPECT_EQ(At(i).x, 30.0f);
    EXPECT_EQ(At(i).y, 52.0f);
    EXPECT_EQ(At(i).scaleX, 3.0f);
    // The window's far edge is inclusive, so it is the width that scales: pixels 0 to 9 are ten,
    // doubled to twenty, ending at 19.
    EXPECT_EQ(At(i).windowX2, 19);
    // Shown again, it is placed and scaled afresh, not scaled twice.
    EXPECT_EQ(MotifElemSpawnFight(10, 20, &e), i);
    EXPECT_EQ(At(i).x, 30.0f);
    EXPECT_EQ(At(i).scaleX, 3.0f);

    MotifElem s = Read({{"spr", "9,1"}, {"offset", "5,6"}});
    int32_t k = MotifElemSpawnSystem(&s);
    ASSERT_GE(k, 0);
    EXPECT_EQ(world_.motifReloads, 1);
    // A system element takes no position, so only its offset counts: 5 * 2 and 6 * 2.
    EXPECT_EQ(At(k).x, 10.0f);
    EXPECT_EQ(At(k).y, 12.0f);
}

TEST_F(MotifElemSpawnTest, ShowFightOnlyOnItsLayer) {
    MotifElem e = Read({{"spr", "9,1"}, {"layerno", "1"}, {"displaytime", "5"}});
    EXPECT_EQ(MotifElemShowFight(2, &e, 0, 0), -1);
    EXPECT_EQ(pool_->count, 0) << "nothing spawned for another layer";
    int32_t i = MotifElemShowFight(1, &e, 0, 0);
    ASSERT_GE(i, 0);
    EXPECT_EQ(At(i).drawnByOwner, 1);
    // Layer -1 matches an element of any layer, here one on layer 1, and finds the explod already
    // shown.
    EXPECT_EQ(MotifElemShowFight(-1, &e, 0, 0), i);
    // It lasts its display time through the screens' updates.
    for (int t = 0; t < 5; ++t) Tick();
    EXPECT_EQ(At(i).used, 1);
    Tick();
    EXPECT_EQ(At(i).used, 0);
}

}  // namespace
