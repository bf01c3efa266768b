/*
 * Checks a registry that pairs palettes with five-word masks of their owners, and the colour
 * effects sent through it. PalListAdd and PalListAddSprSet fill the list behind Game->palList; a
 * PalFxList call then changes ownEffect in the entries whose mask shares a bit with the mask it is
 * given. These changes pile up on what a palette already holds, so a game tick has to run
 * PalFxResetAll before PalFxUpdate applies the timed effects. The list keeps bare pointers, so
 * palettes must outlive every call that walks it. PalListRebuild starts afresh, asking the
 * GraphicsImport callbacks for the current owners.
 */
#include "graphics/effect/pal_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/imports.h"
#include "graphics/sprite/palette.h"
#include "graphics/sprite/sprite_set.h"
#include "graphics/text/font.h"
#include "services/core/gamevars.h"
#include "tests/support/sprite_builder.h"

namespace {

using Mask = std::vector<uint32_t>;  // 5 words

// Word 0 holds the fixed owners, one bit each. Players start at word 1 with 32 to a word, so
// player n is bit (n - 1) % 32 of word 1 + (n - 1) / 32: player 1 is bit 0 of word 1 and player 33
// is bit 0 of word 2.
const Mask kStage = {256, 0, 0, 0, 0};
const Mask kFight = {512, 0, 0, 0, 0};
const Mask kPlayer1 = {0, 1, 0, 0, 0};
const Mask kPlayer33 = {0, 0, 1, 0, 0};

// Owns the colours that PalInit sets up and frees them at the end. A copy would free them twice,
// and the registry stores the palette's address, so an owner has to stay where it was made.
struct PaletteOwner {
    PaletteOwner() { PalInit(&palette, 16, TestColours(16).data(), 1); }
    ~PaletteOwner() { std::free(palette.colours); }
    Palette palette;
};

// Installs an empty registry in the global Game for each test, so entries can't leak from one test
// to the next.
class PalListTest : public ::testing::Test {
protected:
    void SetUp() override {
        game_.palList = &list_;
        Game = &game_;
    }
    // The globals outlive the fixture and are put back here. The test's own palettes are already
    // destroyed at this point, so nothing that walks the list may be called; PalListClear, for
    // one, writes to the listed palettes.
    void TearDown() override {
        Game = nullptr;
        GraphicsImport = GraphicsImports{};
        PalFxScreenFree();
    }
    static bool Identity(const Palette& p) { return (p.flags & kPalIdentity) != 0; }
    // One game tick of an effect as the game loop runs it.
    void Tick(PalFxEffect* e, const Mask& mask, int32_t advance = 1) {
        // Without the reset an add of 40 would stand at 80 on the second tick, as PalFxUpdate
        // combines with what is there.
        PalFxResetAll();
        PalFxUpdate(e, mask.data(), 0, advance);
    }
    GameVars game_;
    PalList list_;
};

TEST_F(PalListTest, APairIsListedOnceAndAPaletteOncePerMask) {
    PaletteOwner a, b;
    EXPECT_EQ(PalListAdd(nullptr, kStage.data()), 0);
    EXPECT_EQ(PalListAdd(&a.palette, kStage.data()), 1);
    // Listing a known pair again still reports 1, though the count stays the same: the result
    // means the pair is listed, not that it was added.
    EXPECT_EQ(PalListAdd(&a.palette, kStage.data()), 1);
    EXPECT_EQ(list_.count, 1);
    EXPECT_EQ(PalListAdd(&a.palette, kFight.data()), 1);
    EXPECT_EQ(PalListAdd(&b.palette, kStage.data()), 1);
    // Entries are pairs, so palette a counts twice, once for each mask, and b once.
    EXPECT_EQ(list_.count, 3);
    EXPECT_EQ(list_.capacity, 16);
}

TEST_F(PalListTest, TheRegistryGrowsBySixteen) {
    // The owners are held by pointer because the vector moves its items as it grows, while the
    // registry keeps the palettes' addresses.
    std::vector<std::unique_ptr<PaletteOwner>> owners;
    for (int i = 0; i < 40; ++i) {
        owners.push_back(std::make_unique<PaletteOwner>());
        ASSERT_EQ(PalListAdd(&owners.back()->palette, kStage.data()), 1);
    }
    EXPECT_EQ(list_.count, 40);
    // 40 entries take three steps of 16.
    EXPECT_EQ(list_.capacity, 48);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(list_.entries[size_t(i)].palette, &owners[size_t(i)]->palette);
}

TEST_F(PalListTest, RemoveTakesEntriesOfExactlyThatMaskAndKeepsTheOrder) {
    PaletteOwner a, b, c, d;
    // 256 + 512: this mask contains the stage bit but isn't equal to the stage mask, so its entry
    // survives. Effects are looser and need just one common bit.
    const Mask both = {768, 0, 0, 0, 0};
    PalListAdd(&a.palette, kStage.data());
    PalListAdd(&b.palette, both.data());
    PalListAdd(&c.palette, kStage.data());
    PalListAdd(&d.palette, kFight.data());
    PalListRemove(kStage.data());
    ASSERT_EQ(list_.count, 2);
    EXPECT_EQ(list_.entries[0].palette, &b.palette);
    EXPECT_EQ(list_.entries[1].palette, &d.palette);
}

TEST_F(PalListTest, AddSprSetListsEveryPaletteOfTheSet) {
    SpriteSet* set = SprSetCreate(0, 0);
    PalListAddSprSet(set, kPlayer1.data());  // no palette pool
    PalListAddSprSet(nullptr, kPlayer1.data());
    EXPECT_EQ(list_.count, 0);
    for (int i = 0; i < 3; ++i) AddTestPalette(set, 1, i, TestColours(256, i));
    PalListAddSprSet(set, kPlayer1.data());
    EXPECT_EQ(list_.count, 3);
    SprSetFree(set);
}

TEST_F(PalListTest, SlotsSharingARecordAreTintedOnceAndARemappedSlotStaysReached) {
    // (1, 3) names the record of (1, 1), as sprite-file nodes naming the same
    // colours do; the copy is a player's.
    SpriteSet* root = SprSetCreate(0, 3);
    AddTestPalette(root, 1, 1, TestColours(256, 0));
    AddTestPalette(root, 1, 2, TestColours(256, 7));
    // The new slot gets index 2 but points at the record of index 0, so there are three slots and
    // two records.
    ASSERT_EQ(SprSetSharePaletteSlot(root, 0, 1, 3), 2);
    SpriteSet* copy = SprSetCopy(root);
    ASSERT_NE(copy, nullptr);
    PalListAddSprSet(copy, kPlayer1.data());
    // Listing goes by record, not by slot. Listed twice, the shared record would show 32 instead
    // of 16 in the loop below.
    EXPECT_EQ(list_.count, 2);
    PalFxResetAll();
    PalFxListAdd(kPlayer1.data(), 16, 0, 0);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(SprSetFindPalette(copy, 1, n)->ownEffect.addR, 16) << n;
    // Remapped during the match, the slot still takes the player's effects;
    // the slot that shared its record keeps its colours.
    ASSERT_EQ(SprSetRemapPalette(copy, 1, 3, 1, 2), 1);
    PalFxResetAll();
    // No rebuild comes between the remap and this call: the entry made earlier has to lead to the
    // remapped slot by itself.
    PalFxListAdd(kPlayer1.data(), 8, 0, 0);
    EXPECT_EQ(SprSetFindPalette(copy, 1, 3)->ownEffect.addR, 8);
    EXPECT_EQ(SprSetFindPalette(copy, 1, 3)->colours, SprSetFindPalette(root, 1, 2)->colours);
    // These compare pointers: the copy uses the root's colour arrays, while its effects are its
    // own.
    EXPECT_EQ(SprSetFindPalette(copy, 1, 1)->colours, SprSetFindPalette(root, 1, 1)->colours);
    EXPECT_EQ(SprSetFindPalette(root, 1, 1)->ownEffect.addR, 0);  // the root is not the player's
    // Clearing writes to the listed palettes, so it comes before the sets are freed. The copy then
    // goes before the root whose colours it points at.
    PalListClear();
    SprSetFree(copy);
    SprSetFree(root);
}

// Reaching a palette takes one bit in common in any word. 768 meets both stage and fight, {0, 3,
// 1} meets player 1 in word 1 and player 33 in word 2, and an empty mask meets nothing.
TEST_F(PalListTest, MaskOperationsReachExactlyThePalettesWhoseMasksMeet) {
    PaletteOwner stage, fight, p1, p33;
    PalListAdd(&stage.palette, kStage.data());
    PalListAdd(&fight.palette, kFight.data());
    PalListAdd(&p1.palette, kPlayer1.data());
    PalListAdd(&p33.palette, kPlayer33.data());
    struct Case {
        Mask mask;
        bool stage, fight, p1, p33;
    } cases[] = {
        {kStage, true, false, false, false},  // BGPalFX: the background only
        {{768, 0, 0, 0, 0}, true, true, false, false}, {kPlayer1, false, false, true, false},
        {{0, 3, 1, 0, 0}, false, false, true, true},   {{1024, 0, 0, 0, 0}, false, false, false, false},
        {{0, 0, 0, 0, 0}, false, false, false, false},
    };
    for (const Case& c : cases) {
        // Puts all four palettes back to identity, so the adds of one case don't count in the
        // next.
        PalFxResetAll();
        PalFxListAdd(c.mask.data(), 10, 0, 0);
        const bool want[] = {c.stage, c.fight, c.p1, c.p33};
        const Palette* got[] = {&stage.palette, &fight.palette, &p1.palette, &p33.palette};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(got[i]->ownEffect.addR, want[i] ? 10 : 0) << c.mask[0] << "/" << c.mask[1] << " #" << i;
            EXPECT_EQ(Identity(*got[i]), !want[i]) << i;
            if (want[i]) {
                EXPECT_TRUE(got[i]->flags & kPalDirty);
            }
        }
    }
}

TEST_F(PalListTest, OperationsCombineOnTopOfTheOwnEffect) {
    PaletteOwner a;
    PalListAdd(&a.palette, kStage.data());
    const PalFx& e = a.palette.ownEffect;
    PalFxListAdd(kStage.data(), 10, -20, 30);
    PalFxListAdd(kStage.data(), 1, 1, 1);
    EXPECT_EQ(e.addR, 11);
    EXPECT_EQ(e.addG, -19);
    EXPECT_EQ(e.addB, 31);
    // Factors are fixed point with 256 as one, and they multiply: red goes 256 to 128 to 64, green
    // 256 to 128, blue 512 to 256.
    PalFxListMul(kStage.data(), 128, 256, 512);
    PalFxListMul(kStage.data(), 128, 128, 128);
    EXPECT_EQ(e.mulR, 64);
    EXPECT_EQ(e.mulG, 128);
    EXPECT_EQ(e.mulB, 256);
    PalFxListColor(kStage.data(), 128);
    EXPECT_EQ(e.color, 128);
    // Content picks the values: the sums saturate instead of wrapping.
    PalFxListAdd(kStage.data(), INT32_MAX, 0, 0);
    EXPECT_EQ(e.addR, INT32_MAX);
    PalFxListMul(kStage.data(), INT32_MAX, 256, 256);
    // The product needs 64 bits before the shift; this one fits in 32 again afterwards, at
    // 536870911. The next multiplication doesn't, and is held at INT32_MAX.
    EXPECT_EQ(e.mulR, int32_t((int64_t(64) * INT32_MAX) >> 8));
    PalFxListMul(kStage.data(), INT32_MAX, 256, 256);
    EXPECT_EQ(e.mulR, INT32_MAX);
}

TEST_F(PalListTest, NeutralArgumentsTouchNothing) {
    PaletteOwner a;
    PalListAdd(&a.palette, kStage.data());
    PalFxListAdd(kStage.data(), 0, 0, 0);
    PalFxListMul(kStage.data(), 256, 256, 256);
    PalFxListInvert(kStage.data(), 0);
    PalFxListColor(kStage.data(), 256);
    // The flag matters as much as the values: a neutral call must not mark the palette as changed.
    EXPECT_TRUE(Identity(a.palette));
    EXPECT_TRUE(PalFxEqual(&a.palette.ownEffect, &kPalFxIdentity));
}

TEST_F(PalListTest, InvertToggles) {
    PaletteOwner a;
    PalListAdd(&a.palette, kStage.data());
    PalFxListInvert(kStage.data(), 1);
    // Any value but 0 toggles once, so 1 and then 5 cancel out.
    PalFxListInvert(kStage.data(), 5);
    EXPECT_EQ(a.palette.ownEffect.invertall, 0);
    for (int tick = 0; tick < 3; ++tick) {
        // The reset brings the toggle back to 0 first; without it a lasting invert would flicker
        // on and off from tick to tick.
        PalFxResetAll();
        PalFxListInvert(kStage.data(), 1);
        EXPECT_EQ(a.palette.ownEffect.invertall, 1) << tick;
    }
}

TEST_F(PalListTest, AnEffectReachesAPaletteOncePerEntry) {
    PaletteOwner a;
    PalListAdd(&a.palette, kStage.data());
    PalListAdd(&a.palette, kFight.data());
    // This mask meets both entries of the one palette, so the add of 10 lands twice; the next call
    // meets just the fight entry.
    const Mask both = {768, 0, 0, 0, 0};
    PalFxListAdd(both.data(), 10, 0, 0);
    EXPECT_EQ(a.palette.ownEffect.addR, 20);
    PalFxListAdd(kFight.data(), 1, 0, 0);
    EXPECT_EQ(a.palette.ownEffect.addR, 21);
}

TEST_F(PalListTest, ResetAllAndClear) {
    PaletteOwner a, b;
    PalListAdd(&a.palette, kStage.data());
    PalListAdd(&b.palette, kFight.data());
    PalFxListAdd(kStage.data(), 10, 0, 0);
    // Cleared by hand, so that a reset writing to this untouched palette would show.
    b.palette.flags &= ~kPalDirty;
    PalFxResetAll();
    EXPECT_TRUE(Identity(a.palette));
    EXPECT_EQ(a.palette.ownEffect.addR, 0);
    EXPECT_FALSE(b.palette.flags & kPalDirty);  // already at identity: left alone

    PalFxListMul(kFight.data(), 100, 100, 100);
    // The effects are undone before the entries are dropped, as nothing could reach those palettes
    // afterwards. The storage goes too, hence the capacity of 0.
    PalListClear();
    EXPECT_TRUE(Identity(b.palette));
    EXPECT_EQ(list_.count, 0);
    EXPECT_EQ(list_.capacity, 0);
    PalFxListMul(kFight.data(), 100, 100, 100);
    EXPECT_TRUE(Identity(b.palette));
}

// Runs the calls first with a Game that has no list and then with no Game at all; both must be
// accepted, and adding reports 0.
TEST_F(PalListTest, WithoutARegistryNothingHappens) {
    Game->palList = nullptr;
    PaletteOwner a;
    EXPECT_EQ(PalListAdd(&a.palette, kStage.data()), 0);
    PalListRemove(kStage.data());
    PalListClear();
    PalListRebuild();
    PalFxResetAll();
    PalFxListAdd(kStage.data(), 1, 1, 1);
    Game = nullptr;
    EXPECT_EQ(PalListAdd(&a.palette, kStage.data()), 0);
    PalListRebuild();
}

TEST_F(PalListTest, AnEffectAppliesForItsTimeThenExpiresThenResets) {
    PaletteOwner a;
    PalListAdd(&a.palette, kPlayer1.data());
    PalFxEffect e;
    e.time = 3;
    e.addR = 40;
    // Ticks with elapsed 0, 1 and 2 apply it.
    for (int tick = 0; tick < 3; ++tick) {
        Tick(&e, kPlayer1);
        EXPECT_EQ(a.palette.ownEffect.addR, 40) << tick;
        EXPECT_EQ(e.elapsed, tick + 1);
    }
    // The fourth update expires it without applying; the fifth resets what it
    // touched (here seen without the loop's own reset in between).
    a.palette.ownEffect.addR = 40;
    a.palette.flags &= ~kPalIdentity;
    PalFxUpdate(&e, kPlayer1.data(), 0, 1);
    EXPECT_EQ(e.time, 0);
    EXPECT_EQ(e.resetPending, 1);
    // Expiring clears the effect's own values and leaves resetPending as the only trace; the
    // palette keeps its tint until the next update.
    EXPECT_EQ(e.addR, 0);
    EXPECT_EQ(a.palette.ownEffect.addR, 40);
    PalFxUpdate(&e, kPlayer1.data(), 0, 1);
    EXPECT_EQ(e.resetPending, 0);
    EXPECT_EQ(a.palette.ownEffect.addR, 0);
    EXPECT_TRUE(Identity(a.palette));
}

TEST_F(PalListTest, AForeverEffectNeverExpires) {
    PaletteOwner a;
    PalListAdd(&a.palette, kStage.data());
    PalFxEffect e;
    e.time = -1;
    e.mulG = 128;
    for (int tick = 0; tick < 1000; ++tick) Tick(&e, kStage);
    EXPECT_EQ(e.time, -1);
    EXPECT_EQ(a.palette.ownEffect.mulG, 128);
}

TEST_F(PalListTest, SinaddFollowsTheSineTruncated) {
    PaletteOwner a;
    PalListAdd(&a.palette, kStage.data());
    struct Case {
        int elapsed;
        // The add is 64 * sin(2 * pi * elapsed / 60), cut towards zero: at 10 it is 55.4, giving
        // 55. A quarter of the period gives the full 64 and three quarters give -64.
        int add;
    } cases[] = {{0, 0}, {15, 64}, {30, 0}, {45, -64}, {10, 55}};
    for (const Case& c : cases) {
        PalFxEffect e;
        e.time = -1;
        e.sinaddR = 64;
        e.sinaddPeriod = 60;
        e.elapsed = c.elapsed;
        Tick(&e, kStage);
        EXPECT_EQ(a.palette.ownEffect.addR, c.add) << c.elapsed;
    }
}

// The two cases differ: a pause neither applies the effect nor counts its time, while slow motion
// or an advance of 0 still applies it and only holds elapsed.
TEST_F(PalListTest, PauseStopsAnEffectAndSlowMotionHoldsItsTime) {
    PaletteOwner a;
    PalListAdd(&a.palette, kStage.data());
    PalFxEffect e;
    e.time = 10;
    e.addB = 5;
    game_.paused = 1;
    Tick(&e, kStage);
    EXPECT_EQ(a.palette.ownEffect.addB, 0);
    EXPECT_EQ(e.elapsed, 0);
    game_.paused = 0;
    game_.slowMotionAccumulator = 100;
    Tick(&e, kStage);
    EXPECT_EQ(a.palette.ownEffect.addB, 5);
    EXPECT_EQ(e.elapsed, 0);
    game_.slowMotionAccumulator = 0;
    Tick(&e, kStage, 0);  // the caller holds it back too
    EXPECT_EQ(e.elapsed, 0);
    Tick(&e, kStage);
    EXPECT_EQ(e.elapsed, 1);
    PalFxEffect idle;
    Tick(&idle, kStage);
    // An effect that was given no time adds nothing, and the reset in Tick has removed the 5 left
    // by the one before.
    EXPECT_EQ(a.palette.ownEffect.addB, 0);
}

TEST_F(PalListTest, TheScreenEffectTakesTheWholeScreen) {
    ASSERT_TRUE(PalFxScreenCreate());
    PaletteOwner a;
    PalListAdd(&a.palette, kStage.data());
    PalFxEffect e;
    e.time = 2;
    e.addR = 7;
    e.mulB = 128;
    e.invertall = 1;
    e.color = 0;
    // The third argument of 1 sends the effect to ScreenPalFx instead of the listed palettes.
    PalFxUpdate(&e, kStage.data(), 1, 1);
    const PalFx& s = ScreenPalFx->current;
    EXPECT_EQ(s.addR, 7);
    EXPECT_EQ(s.mulB, 128);
    EXPECT_EQ(s.invertall, 1);
    EXPECT_EQ(s.color, 0);
    EXPECT_EQ(ScreenPalFx->changed, 1);
    EXPECT_EQ(ScreenPalFx->identity, 0);
    EXPECT_TRUE(Identity(a.palette));  // no listed palette is touched
    PalFxUpdate(&e, kStage.data(), 1, 1);
    PalFxUpdate(&e, kStage.data(), 1, 1);  // expires
    // Two updates have applied the effect with no reset between them, yet this is 7 and not 14:
    // the screen's values are set, not added up. The third update expired the effect and left the
    // screen as it was.
    EXPECT_EQ(ScreenPalFx->current.addR, 7);
    PalFxUpdate(&e, kStage.data(), 1, 1);  // resets the screen
    EXPECT_TRUE(PalFxEqual(&ScreenPalFx->current, &kPalFxIdentity));
    EXPECT_EQ(ScreenPalFx->identity, 1);
}

// The owners a rebuild asks for, faked.
struct Owners {
    SpriteSet* players[4] = {};
    uint32_t masks[4][kPalMaskWords] = {};
    SpriteSet* stage = nullptr;
    SpriteSet* fight = nullptr;
    SpriteSet* fx = nullptr;
    SpriteSet* face7 = nullptr;
    Font font;
};
// The import callbacks are lambdas without captures, so they reach the test's owners through this
// pointer.
Owners* gOwners = nullptr;

// The palette is put at (1, 1), where the rebuild test looks it up again; the caller frees the
// set.
SpriteSet* OnePaletteSet(int seed) {
    SpriteSet* set = SprSetCreate(0, 0);
    AddTestPalette(set, 1, 1, TestColours(256, seed));
    return set;
}

TEST_F(PalListTest, RebuildListsThePlayersAndTheFixedOwners) {
    Owners o;
    gOwners = &o;
    for (int i = 0; i < 4; ++i) o.players[i] = OnePaletteSet(i);
    o.masks[1][1] = 1;        // slot 1
    o.masks[3][1] = 1u << 2;  // slot 3; slot 2 has an empty mask
    o.stage = OnePaletteSet(10);
    o.fight = OnePaletteSet(11);
    o.face7 = OnePaletteSet(12);
    o.font.glyphs = OnePaletteSet(13);
    // Slot 0 has a set too, but the callback refuses it. Slot 2 is accepted with an empty mask,
    // which no effect could ever meet, and so gets no entry.
    game_.slotCount = 3;
    GraphicsImport.playerPalSet = [](int32_t slot, SpriteSet** set, uint32_t* mask) -> int32_t {
        if (slot < 1 || slot > 3) return 0;
        *set = gOwners->players[slot];
        for (int i = 0; i < kPalMaskWords; ++i) mask[i] = gOwners->masks[slot][i];
        return 1;
    };
    GraphicsImport.stageBgSprites = [] { return gOwners->stage; };
    GraphicsImport.fightScreenSprites = [] { return gOwners->fight; };
    GraphicsImport.fightFxSprites = [] { return gOwners->fx; };  // none
    GraphicsImport.teammateFaceSprites = [](int32_t i) { return i == 7 ? gOwners->face7 : nullptr; };
    GraphicsImport.fightScreenFont = [](int32_t i) { return i == 2 ? &gOwners->font : nullptr; };

    PaletteOwner stale;
    // An entry from before the rebuild; the count of six below shows that it is dropped.
    PalListAdd(&stale.palette, kStage.data());
    PalListRebuild();
    // Growing by sixteens would have stopped at 16 for six entries, so the rebuild makes this room
    // by itself.
    EXPECT_EQ(list_.capacity, 64);
    struct Want {
        SpriteSet* set;
        uint32_t word0, word1;
    } want[] = {{o.players[1], 0, 1}, {o.players[3], 0, 4}, {o.stage, 256, 0},
                {o.fight, 512, 0},    {o.face7, 512, 0},    {o.font.glyphs, 2048, 0}};
    ASSERT_EQ(list_.count, 6);
    for (int i = 0; i < 6; ++i) {
        const PalListEntry& e = list_.entries[size_t(i)];
        EXPECT_EQ(e.palette, SprSetFindPalette(want[i].set, 1, 1)) << i;
        EXPECT_EQ(e.mask[0], want[i].word0) << i;
        EXPECT_EQ(e.mask[1], want[i].word1) << i;
    }
    // The list is emptied while its palettes still exist; freeing the sets first would have it
    // write to freed memory.
    PalListClear();
    SprSetFree(o.font.glyphs);
    SprSetFree(o.face7);
    SprSetFree(o.fight);
    SprSetFree(o.stage);
    for (SpriteSet* s : o.players) SprSetFree(s);
    gOwners = nullptr;
}

}  // namespace
