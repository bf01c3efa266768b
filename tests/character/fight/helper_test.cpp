// Helpers of the test fighter: made by the Helper controller with each of
// its keys, running their own states, hitting, firing into their root's
// projectiles, counted and found, and destroyed by DestroySelf, by their
// parent and in the middle of a hit, leaving no link behind.
#include "character/fight/helper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "character/fight/projectile.h"
#include "character/fight/target.h"
#include "character/player/player.h"
#include "character/player/player_query.h"
#include "graphics/effect/explod.h"
#include "services/input/keymap.h"
#include "tests/character/fight/helper_scene.h"

namespace {

using HelperTest = HelperScene;

// Runs helpers through their whole life in a small fight. Start loads the test fighter with a list
// of controllers, and Make sets the parent's var(58) to k, runs one tick and looks the new helper
// up by id. From then on a test steers the helper through its variables, which the states from
// 7000 up read: var(1) destroys it, var(2) fires, var(5) and var(6) strike. A destroyed helper's
// slot stays allocated, so its fields can still be read and the next helper can turn up at the
// same address. The checks therefore look at both the helper and what others still hold of it.
TEST_F(HelperTest, EachKeyShapesTheHelper) {
    // The fighter's coordinate scale is 2; the parent stands at x 0 facing
    // right; the screen is 640 wide around the camera at 0.
    struct Case {
        const char* keys;
        std::function<void(const Player& h, const Player& p)> check;
    };
    // Sizes and offsets in the keys are in the fighter's units and positions in game units, twice
    // as many. For the front row the right edge is 319, so 30 units beyond it is 319 + 60 = 379.
    const std::vector<Case> cases = {
        {"",
         [](const Player& h, const Player& p) {
             EXPECT_STREQ(h.name, "TestChar's helper");
             EXPECT_EQ(h.helperId, 0);
             EXPECT_EQ(h.helperType, kHelperNormal);
             EXPECT_EQ(h.posX, p.posX);
             EXPECT_EQ(h.facing, 1);
             // By default a helper does not listen to the buttons, is not kept on the screen,
             // pushes nobody and does not move during a pause.
             EXPECT_EQ(h.inputIgnored, 1);
             EXPECT_EQ(h.sprites, p.sprites);
             EXPECT_EQ(h.fxSprites, p.fxSprites);
             EXPECT_EQ(h.screenBound, 0);
             EXPECT_EQ(h.playerPush, 0);
             EXPECT_EQ(h.pauseMoveTime, 0);
             EXPECT_EQ(h.superMoveTime, 0);
             EXPECT_EQ(h.constants.sizeGroundBack, p.constants.sizeGroundBack);
             EXPECT_EQ(h.parent, &p);
             EXPECT_EQ(h.parentId, p.id);
             EXPECT_EQ(h.root, &p);
             EXPECT_EQ(h.teamSide, p.teamSide);
             // Ids are handed out in rising order, so the helper's is higher than its parent's.
             EXPECT_GT(h.id, p.id);
         }},
        {"name = \"Orb\"", [](const Player& h, const Player&) { EXPECT_STREQ(h.name, "Orb"); }},
        {"id = 12", [](const Player& h, const Player&) { EXPECT_EQ(h.helperId, 12); }},
        {"id = -3", [](const Player& h, const Player&) { EXPECT_EQ(h.helperId, 0); }},
        {"helpertype = player",
         [](const Player& h, const Player&) {
             EXPECT_EQ(h.helperType, kHelperPlayer);
             EXPECT_EQ(h.screenBound, 1);
             EXPECT_EQ(h.playerPush, 1);
         }},
        {"helpertype = projectile",
         [](const Player& h, const Player&) { EXPECT_EQ(h.helperType, kHelperProj); }},
        {"pos = 30, -10",
         [](const Player& h, const Player&) {
             // The parent is at the origin: 30 * 2 = 60 and -10 * 2 = -20.
             EXPECT_FLOAT_EQ(h.posX, 60.0f);
             EXPECT_FLOAT_EQ(h.posY, -20.0f);
         }},
        // 30 units inside from the left edge (-320), behind the parent.
        {"postype = back\npos = 30, 0",
         [](const Player& h, const Player&) {
             // -320 + 30 * 2 = -260.
             EXPECT_FLOAT_EQ(h.posX, -260.0f);
             EXPECT_EQ(h.facing, 1);
         }},
        {"postype = front\npos = 30, 0",
         [](const Player& h, const Player&) { EXPECT_FLOAT_EQ(h.posX, 379.0f); }},
        // p2 faces left: the helper takes its facing and is placed from it.
        {"postype = p2\npos = 10, 0",
         [](const Player& h, const Player&) {
             // p2 stands at 300 and faces left, so 10 units ahead of it is 300 - 20 = 280.
             EXPECT_FLOAT_EQ(h.posX, 280.0f);
             EXPECT_EQ(h.facing, -1);
         }},
        {"facing = -1",
         [](const Player& h, const Player&) {
             EXPECT_EQ(h.facing, -1);
             // Only the helper is turned round; its input buffer keeps facing 1.
             EXPECT_EQ(h.inputBuf.facing, 1);
         }},
        {"stateno = 7100", [](const Player& h, const Player&) { EXPECT_EQ(h.stateNo, 7100); }},
        {"keyctrl = 1", [](const Player& h, const Player&) { EXPECT_EQ(h.inputIgnored, 0); }},
        {"ownpal = 1",
         [](const Player& h, const Player& p) {
             // The helper gets a copy of the character's sprites and its animation must draw from
             // that copy. The effect sprites stay shared with the parent.
             EXPECT_EQ(h.sprites, h.ownSprites);
             EXPECT_NE(h.sprites, p.sprites);
             EXPECT_EQ(h.fxSprites, p.fxSprites);
             EXPECT_EQ(h.anim->sprites, h.ownSprites);
         }},
        {"pausemovetime = 7\nsupermovetime = 9",
         [](const Player& h, const Player&) {
             EXPECT_EQ(h.pauseMoveTime, 7);
             EXPECT_EQ(h.superMoveTime, 9);
         }},
        {"pausemovetime = -7\nsupermovetime = -9",
         [](const Player& h, const Player&) {
             // Negative times become 0 instead of being kept.
             EXPECT_EQ(h.pauseMoveTime, 0);
             EXPECT_EQ(h.superMoveTime, 0);
         }},
        {"size.xscale = 0.5\nsize.yscale = 2.5",
         [](const Player& h, const Player&) {
             EXPECT_FLOAT_EQ(h.constants.sizeXScale, 0.5f);
             EXPECT_FLOAT_EQ(h.constants.sizeYScale, 2.5f);
         }},
        {"size.ground.back = 3\nsize.ground.front = 4\nsize.air.back = 5\nsize.air.front = 6\n"
         "size.height = 7\nsize.proj.doscale = 1\nsize.shadowoffset = 8",
         [](const Player& h, const Player&) {
             const CharConstants& k = h.constants;
             EXPECT_EQ(k.sizeGroundBack, 3);
             EXPECT_EQ(k.sizeGroundFront, 4);
             EXPECT_EQ(k.sizeAirBack, 5);
             EXPECT_EQ(k.sizeAirFront, 6);
             EXPECT_EQ(k.sizeHeight, 7);
             EXPECT_EQ(k.sizeProjDoScale, 1);
             EXPECT_EQ(k.sizeShadowOffset, 8);
         }},
        {"size.head.pos = 1, -2\nsize.mid.pos = 3, -4",
         [](const Player& h, const Player& p) {
             const CharConstants& k = h.constants;
             EXPECT_EQ(k.sizeHeadPosX, 1);
             EXPECT_EQ(k.sizeHeadPosY, -2);
             EXPECT_EQ(k.sizeMidPosX, 3);
             EXPECT_EQ(k.sizeMidPosY, -4);
             EXPECT_EQ(k.sizeXScale, p.constants.sizeXScale);  // the others stay the parent's
             EXPECT_EQ(k.sizeHeight, p.constants.sizeHeight);
         }},
    };
    std::vector<std::string> controllers;
    for (const Case& c : cases) controllers.push_back(HelperKeys(c.keys));
    ASSERT_TRUE(Start(controllers));
    // Counts from 1, because var(58) = 0 is the state in which the parent runs none of its
    // controllers.
    for (size_t k = 1; k <= cases.size(); ++k) {
        const Case& c = cases[k - 1];
        SCOPED_TRACE(c.keys);
        Player* h = Make(p1_, int32_t(k));
        ASSERT_NE(h, nullptr) << w_.Console();
        EXPECT_EQ(h->active, 1);
        EXPECT_EQ(h->isHelper, 1);
        c.check(*h, *p1_);
        // The lookup by id 0 matches a helper of any id and returns the first in slot order, so
        // each helper has to go before the next case is made.
        HelperDestroy(h);
        EXPECT_EQ(HelperCount(p1_, 0), 0);
    }
}

// All four bad values are in one controller, which shows that a warning neither stops the other
// keys from being read nor keeps the helper from being made.
TEST_F(HelperTest, BadValuesWarnAndFallBackToZero) {
    ASSERT_TRUE(Start({HelperKeys("stateno = -5\nid = -3\npausemovetime = -1\nsupermovetime = -2")}));
    Player* h = Make(p1_);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->stateNo, 0);
    EXPECT_EQ(h->helperId, 0);
    std::string console = w_.Console();
    for (const char* warning : {"illegal helper stateno", "negative helper ID",
                                "illegal helper pausemovetime", "illegal helper supermovetime"})
        EXPECT_NE(console.find(warning), std::string::npos) << warning << " in " << console;
    // The warnings name the parent.
    EXPECT_NE(console.find("Player TestChar (" + std::to_string(p1_->id) + ")"), std::string::npos)
        << console;
}

TEST_F(HelperTest, NamesAreCutTo47Characters) {
    const std::string long60(60, 'n');
    ASSERT_TRUE(Start({HelperKeys("name = \"" + long60 + "\""), HelperKeys("")}));
    Player* named = Make(p1_, 1);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(std::string(named->name), std::string(47, 'n'));
    HelperDestroy(named);
    // A parent whose name fills its field: "'s helper" does not run past it.
    const std::string long47(47, 'p');
    // The parent's name is filled to its full length after loading, so there is no room for even
    // one character of the suffix.
    CharNameCopy(p1_->name, long47);
    Player* made = Make(p1_, 2);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(std::string(made->name), long47);
}

// The scene has four helper slots by default, and the loop fills them all.
TEST_F(HelperTest, WithEverySlotTakenNoHelperIsMade) {
    ASSERT_TRUE(Start({HelperKeys("id = 3")}));
    for (int32_t n = 1; n <= 4; ++n) {
        ASSERT_NE(Make(p1_), nullptr);
        EXPECT_EQ(HelperCount(p1_, 3), n);
    }
    int32_t active = ActiveSlots();
    // The lookup still finds the first of the existing helpers, so a non-null result proves
    // nothing by itself. The counts below show that none was added.
    EXPECT_EQ(Make(p1_), HelperFind(p1_, 3));  // nothing new
    EXPECT_EQ(HelperCount(p1_, 3), 4);
    EXPECT_EQ(ActiveSlots(), active);
    // Running out of slots is silent: no warning is written.
    EXPECT_EQ(w_.Console(), "");
}

// A helper whose palette copy fails must be undone completely: the active count, the last active
// slot, the id counter, the slot's own fields and the palette registry all have to be as they were
// before.
TEST_F(HelperTest, AFailedPaletteCopyLeavesNoHalfMadePlayer) {
    ASSERT_TRUE(Start({HelperKeys("ownpal = 1")}));
    // A parent without a sprite set to copy from: the copy fails.
    SpriteSet* fx = p1_->fxSprites;
    p1_->fxSprites = nullptr;
    int32_t active = ActiveSlots();
    int32_t last = w_.Vars().lastActive;
    int32_t ids = w_.Vars().playerIdCounter;
    EXPECT_EQ(Make(p1_), nullptr);
    // Put back at once, so that the second attempt below can succeed.
    p1_->fxSprites = fx;
    EXPECT_EQ(ActiveSlots(), active);
    EXPECT_EQ(w_.Vars().lastActive, last);
    EXPECT_EQ(w_.Vars().playerIdCounter, ids);
    EXPECT_EQ(HelperCount(p1_, 0), 0);
    // Slots are taken from the lowest up, so the failed helper would have been in the first one
    // after the root players.
    Player* slot = w_.At(kPlayerRootSlots + 1);
    EXPECT_EQ(slot->active, 0);
    EXPECT_EQ(slot->charData, nullptr);
    EXPECT_STREQ(slot->name, "");
    EXPECT_EQ(Listed(slot), 0);
    // The slot is taken by the next helper all the same.
    Player* h = Make(p1_);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h, slot);
    EXPECT_EQ(h->sprites, h->ownSprites);
    EXPECT_GT(Listed(h), 0);
    // A few more ticks show that nothing left over from the failed attempt disturbs the new
    // helper.
    w_.Tick(3);
    EXPECT_EQ(h->stateNo, 7000);
}

TEST_F(HelperTest, AHelperWithItsOwnPaletteTakesItOutOfTheRegistryWhenDestroyed) {
    ASSERT_TRUE(Start({HelperKeys("ownpal = 1"), HelperKeys("")}));
    Player* h = Make(p1_, 1);
    ASSERT_NE(h, nullptr);
    int32_t listed = Listed(h);
    EXPECT_GT(listed, 0);
    // In state 7000 this triggers DestroySelf on the helper's next run.
    h->var[1] = 1;
    w_.Tick();
    EXPECT_EQ(h->active, 0);
    // The slot keeps its palette mask after the helper is gone, so its registry entries can still
    // be counted.
    EXPECT_EQ(Listed(h), 0);
    // The slot made again without its own palette lists nothing of its own.
    Player* again = Make(p1_, 2);
    // The freed slot is the first free one again, so the same player object comes back.
    ASSERT_EQ(again, h);
    EXPECT_EQ(again->sprites, p1_->sprites);
    EXPECT_EQ(Listed(again), 0);
}

TEST_F(HelperTest, AHelperRunsItsOwnStates) {
    ASSERT_TRUE(Start({HelperKeys("pos = 10, 0")}));
    Player* h = Make(p1_);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->stateNo, 7000);
    // Make ran one tick and the game time moved on at its end, so the tick of the helper's last
    // run is one behind.
    EXPECT_EQ(h->lastTick, w_.Vars().gameTime - 1);  // it ran on the tick it was made
    float x = h->posX;
    h->var[4] = 1;
    w_.Tick(5);
    // 3 units are 6 game units, so five ticks move it by 30.
    EXPECT_FLOAT_EQ(h->posX, x + 5 * 6.0f);  // 3 units a tick
    EXPECT_FLOAT_EQ(p1_->posX, 0.0f);
    EXPECT_EQ(p1_->stateNo, 0);
    EXPECT_EQ(h->var[4], 1);
    // The helper has variables of its own: what is set on it does not reach the parent.
    EXPECT_EQ(p1_->var[4], 0);
}

TEST_F(HelperTest, OnlyAHelperWithKeyCtrlTakesCommands) {
    // State -1 is shared by the fighter and its helpers. The IsHelper condition keeps the fighter
    // itself from answering the command, so only a listening helper can reach 7100.
    const std::string minus1 =
        "[Statedef -1]\n[State -1, x]\ntype = ChangeState\nvalue = 7100\n"
        "triggerall = IsHelper\ntrigger1 = command = \"x\"\n";
    // Loaded by hand because Start has no way to add state -1 to the fighter's states.
    ch_ = w_.Load(
        ScriptChar()
            .Anims(ProjAnims())
            .States(HelperStates({HelperKeys("keyctrl = 1\nid = 1"), HelperKeys("keyctrl = 0\nid = 2")}) +
                    minus1));
    ASSERT_GE(ch_, 0);
    p1_ = w_.Add(1, ch_, 0.0f);
    p2_ = w_.Add(2, ch_, 300.0f);
    w_.Tick();
    // The parent's command history goes with the helper that listens.
    w_.Press(1, KeySlotA);
    // Gives the parent some history before the helpers are made; the empty buffer of the deaf one
    // below then shows that nothing was copied.
    w_.Tick(2);
    Player* listens = Make(p1_, 1, 1);
    Player* deaf = Make(p1_, 2, 2);
    ASSERT_TRUE(listens && deaf);
    EXPECT_EQ(listens->inputIgnored, 0);
    EXPECT_EQ(deaf->inputIgnored, 1);
    EXPECT_EQ(deaf->cmdBuffer.next, 0);
    for (Player* h : {listens, deaf}) {
        // Each helper is given the button through its own slot, so the deaf one ignores a press
        // that really reaches it.
        w_.Press(h->slot, KeySlotX);
        w_.Tick(2);
        w_.Release(h->slot, KeySlotX);
    }
    w_.Tick();
    EXPECT_EQ(listens->stateNo, 7100);
    EXPECT_EQ(deaf->stateNo, 7000);
    EXPECT_EQ(p1_->stateNo, 0);
}

TEST_F(HelperTest, KeyCtrlCopiesTheParentsCommandHistory) {
    ASSERT_TRUE(Start({HelperKeys("keyctrl = 1")}));
    w_.Press(1, KeySlotA);
    w_.Tick(2);
    w_.Release(1, KeySlotA);
    w_.Tick();
    CommandBuffer before = p1_->cmdBuffer;
    // Without any history the comparisons below would hold for two empty buffers as well.
    ASSERT_NE(before.next, before.oldest);
    p1_->var[58] = 1;
    // The helper is made in the parent's state run, after the input step.
    w_.Tick();
    Player* h = HelperFind(p1_, 0);
    ASSERT_NE(h, nullptr);
    // The parent's buffer moves on in the same tick, before the helper is made, so the copy is
    // compared with the parent's buffer of now and not with the one saved earlier.
    EXPECT_EQ(h->cmdBuffer.next, p1_->cmdBuffer.next);
    EXPECT_EQ(h->cmdBuffer.oldest, p1_->cmdBuffer.oldest);
    // The oldest entry from before the tick shows that the contents were copied and not just the
    // positions.
    EXPECT_EQ(h->cmdBuffer.entryBits[before.oldest], before.entryBits[before.oldest]);
}

TEST_F(HelperTest, AHelperHitsTheParentsEnemy) {
    // p2 stands in the reach of the helper's punch; p1's own punch is out.
    ASSERT_TRUE(Start({HelperKeys("pos = 30, 0")}, 0.0f, 100.0f));
    Player* h = Make(p1_);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->p2, p2_);
    h->var[5] = 1;
    // The limit on ticks turns a punch that never lands into a failed check rather than an endless
    // loop.
    int32_t t = 0;
    while (p2_->stateNo != 5000 && t++ < 30) w_.Tick();
    ASSERT_EQ(p2_->stateNo, 5000) << w_.Console();
    EXPECT_EQ(p2_->getHit.lastAttacker, h);
    EXPECT_EQ(p2_->getHit.damage, 24);
    // The hit belongs to the helper: it has the defender in its own target list, and the parent's
    // list gets nothing.
    EXPECT_NE(TargetFindPlayer(h->targets, p2_), nullptr);
    EXPECT_EQ(TargetFindPlayer(p1_->targets, p2_), nullptr);
    EXPECT_EQ(h->moveContact, kContactHit);
    w_.Tick();
    // The damage comes off the life one tick after the hit: 1000 - 24 = 976.
    EXPECT_EQ(p2_->life, 976);
}

TEST_F(HelperTest, AHelperIsNotHitOnTheTickItIsMade) {
    // p2's punch is out and reaches the place the helper is made at.
    ASSERT_TRUE(Start({HelperKeys("pos = 30, 0")}, 0.0f, 100.0f));
    PlayerChangeState(7200, p2_);
    // The element index counts from 0, so 1 is the second frame, the one that carries the hit.
    int32_t t = 0;
    while (!(p2_->hitDef.active && p2_->anim->elementIndex == 1) && t++ < 30) w_.Tick();
    ASSERT_TRUE(p2_->hitDef.active) << w_.Console();
    Player* h = Make(p1_);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->stateNo, 7000);
    // The punch is still active, so the helper was spared because it is new and not because the
    // punch was spent. The next tick hits it.
    EXPECT_TRUE(p2_->hitDef.active);
    w_.Tick();
    EXPECT_EQ(h->stateNo, 5000);
    EXPECT_EQ(h->getHit.lastAttacker, p2_);
}

TEST_F(HelperTest, AHelperFiresIntoItsRootsProjectiles) {
    ASSERT_TRUE(Start({HelperKeys("")}, 0.0f, 200.0f));
    Player* h = Make(p1_);
    ASSERT_NE(h, nullptr);
    h->var[2] = 1;
    w_.Tick();
    // A helper's projectile is stored in its root's list, never in its own, which is what lets it
    // outlive the helper.
    ASSERT_EQ(ProjCountActive(p1_->projectiles), 1) << w_.Console();
    EXPECT_EQ(ProjCountActive(h->projectiles), 0);
    EXPECT_EQ(h->ai.aiLastProjectileId, 9);
    Projectile* pr = ProjAt(p1_);
    ASSERT_NE(pr, nullptr);
    EXPECT_EQ(pr->id, 9);
    // The fireball is drawn from the sprites of the helper that fired it, although it belongs to
    // the root.
    EXPECT_EQ(pr->anim.sprites, h->sprites);
    // Destroyed, the helper leaves its fireball flying for its root.
    h->var[1] = 1;
    w_.Tick();
    EXPECT_EQ(h->active, 0);
    EXPECT_EQ(ProjCountActive(p1_->projectiles), 1);
    int32_t t = 0;
    while (p2_->stateNo != 5000 && t++ < 40) w_.Tick();
    ASSERT_EQ(p2_->stateNo, 5000) << w_.Console();
    // With the helper gone, both the hit and the projectile contact are credited to the root.
    EXPECT_EQ(p2_->getHit.lastAttacker, p1_);
    EXPECT_EQ(p1_->projContact, kContactHit);
    EXPECT_EQ(p1_->projContactId, 9);
}

TEST_F(HelperTest, HelpersAreCountedAndFoundThroughTheirRoot) {
    // Extra controllers for state 7000 that write what the triggers answer inside a helper:
    // var(20) counts all helpers, var(21) those with id 5, and var(22) takes the parent's id.
    const std::string counting =
        "[State 7000, count]\ntype = VarSet\ntrigger1 = 1\nv = 20\nvalue = NumHelper\n"
        "[State 7000, count 5]\ntype = VarSet\ntrigger1 = 1\nv = 21\nvalue = NumHelper(5)\n"
        "[State 7000, parent]\ntype = VarSet\ntrigger1 = 1\nv = 22\nvalue = parent, ID\n";
    std::string states = HelperStates(
        {HelperKeys("id = 5"), HelperKeys("id = 6"), "type = VarSet\nv = 23\nvalue = helper(6), ID"});
    // They have to land inside state 7000, so they go in front of one of its own controllers.
    states.insert(states.find("[State 7000, walk]"), counting);
    ch_ = w_.Load(ScriptChar().Anims(ProjAnims()).States(states));
    ASSERT_GE(ch_, 0);
    p1_ = w_.Add(1, ch_, 0.0f);
    p2_ = w_.Add(2, ch_, 300.0f);
    Player* a = Make(p1_, 1);
    // Looked up by its id, since id 0 would find the first helper again.
    Player* b = Make(p1_, 2, 6);
    ASSERT_TRUE(a && b && a != b);
    // Made by a helper, a helper still counts for the root.
    a->var[7] = 1;
    w_.Tick();
    Player* child = HelperFind(p1_, 2);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->parent, a);
    EXPECT_EQ(child->root, p1_);
    Make(p1_, 3);
    // Gives the counting controllers another run with all three helpers present.
    w_.Tick();
    EXPECT_EQ(HelperCount(p1_, 0), 3);
    // The count goes through the root, so a helper gets the same answer as its parent.
    EXPECT_EQ(HelperCount(a, 0), 3);  // siblings and itself
    EXPECT_EQ(HelperCount(p2_, 0), 0);
    EXPECT_EQ(a->var[20], 3);
    EXPECT_EQ(a->var[21], 1);
    EXPECT_EQ(a->var[22], p1_->id);
    EXPECT_EQ(p1_->var[23], b->id);
    EXPECT_EQ(HelperFind(p1_, 5), a);
    EXPECT_EQ(HelperFind(p1_, 7), nullptr);
}

TEST_F(HelperTest, DestroySelfAndTheParentsStateEndAHelper) {
    ASSERT_TRUE(Start({HelperKeys("id = 1"), HelperKeys("id = 2")}));
    Player* bySelf = Make(p1_, 1, 1);
    Player* byParent = Make(p1_, 2, 2);
    ASSERT_TRUE(bySelf && byParent);
    int32_t active = ActiveSlots();
    bySelf->var[3] = 1;  // an endless explod
    w_.Tick();
    // Kept before the helper goes, as the explod is found by its owner's id afterwards.
    int32_t explodOwner = bySelf->id;
    auto explods = [&](int32_t owner) {
        int32_t n = 0;
        for (const Explod& e : w_.GameState().explods->explods)
            if (e.used && e.ownerId == owner) ++n;
        return n;
    };
    ASSERT_EQ(explods(explodOwner), 1) << w_.Console();

    bySelf->var[1] = 1;
    w_.Tick();
    EXPECT_EQ(bySelf->active, 0);
    EXPECT_EQ(byParent->active, 1);
    EXPECT_EQ(ActiveSlots(), active - 1);
    EXPECT_EQ(HelperCount(p1_, 0), 1);
    // A destroyed helper lets go of its sprites even though its slot remains.
    EXPECT_EQ(bySelf->sprites, nullptr);
    // Its explods stay until their own time is up.
    EXPECT_EQ(explods(explodOwner), 1);

    // State 7000 watches its parent for 7900, so one change of the parent's state ends each helper
    // still in 7000.
    PlayerChangeState(7900, p1_);
    w_.Tick();
    EXPECT_EQ(byParent->active, 0);
    EXPECT_EQ(HelperCount(p1_, 0), 0);
    EXPECT_EQ(ActiveSlots(), active - 2);
    EXPECT_EQ(w_.Console(), "");
}

// No player, active or not, keeps a link to h.
void ExpectNoLinkTo(ScriptWorld& w, const Player* h) {
    // Goes through every slot and not just the active ones, because a pointer left in an idle
    // player would come back to life with it.
    for (int32_t slot = 1; slot <= w.Vars().slotCount; ++slot) {
        const Player* q = w.At(slot);
        if (!q || q == h) continue;
        SCOPED_TRACE("slot " + std::to_string(slot));
        EXPECT_NE(q->getHit.lastAttacker, h);
        EXPECT_NE(q->getHit.binder, h);
        EXPECT_NE(q->p2, h);
        EXPECT_NE(q->prevP2, h);
        EXPECT_NE(q->bindTarget, h);
        if (q->targets) {
            EXPECT_EQ(TargetFindPlayer(q->targets, h), nullptr);
        }
        // The owner's slot number means something only while custom states are in use.
        if (q->customStates) {
            EXPECT_NE(q->customOwnerSlot, h->slot);
        }
        // The parent link is checked for active players only.
        if (q->active) {
            EXPECT_NE(q->parent, h);
        }
    }
}

// Helpers destroyed while their hits and holds are under way, each way they
// can go: the players they hit, held, took into their states or had bound
// to them are let go, and the slot made again starts with no link.
TEST_F(HelperTest, AHelperDestroyedInTheMiddleOfAHitLeavesNoLinkBehind) {
    struct Case {
        const char* name;
        int32_t attackVar;  // 5 strike, 6 strike into its states, 7 a child bound to it
        // Tells when the hit or hold has reached the point at which the helper is to be destroyed.
        std::function<bool(Player* h, Player* p2)> ready;
        bool byParent;
    };
    // The case with the defender in the helper's states must end through var(1), because state
    // 7210, unlike 7000 and 7200, does not watch for the parent's 7900.
    const std::vector<Case> cases = {
        {"in the hit pause of its hit", 5, [](Player*, Player* d) { return d->stateNo == 5000; }, false},
        {"holding its target bound", 5,
         [](Player* h, Player* d) {
             // The hold is complete only when both ends agree: the helper's target entry has bind
             // time left and the defender names the helper as its binder.
             TargetEntry* e = TargetFindPlayer(h->targets, d);
             return e && e->bindTime > 0 && d->getHit.binder == h;
         },
         true},
        {"with the defender in its states", 6,
         [](Player* h, Player* d) { return d->customStates && d->customOwnerSlot == h->slot; }, false},
        {"with a child bound to it", 7,
         [](Player* h, Player*) {
             Player* child = HelperFind(h, 2);
             return child && child->bindTarget == h;
         },
         true},
    };
    ASSERT_TRUE(Start({HelperKeys("pos = 30, 0\nid = 1")}, 0.0f, 100.0f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptWorld& w = w_;
        Player* h = Make(p1_, 1, 1);
        ASSERT_NE(h, nullptr);
        h->var[c.attackVar] = 1;
        int32_t t = 0;
        while (!c.ready(h, p2_) && t++ < 40) w.Tick();
        ASSERT_TRUE(c.ready(h, p2_)) << w.Console();
        int32_t slot = h->slot;

        if (c.byParent) {
            PlayerChangeState(7900, p1_);
        } else {
            h->var[1] = 1;
        }
        w.Tick();
        ASSERT_EQ(h->active, 0);
        ExpectNoLinkTo(w, h);
        // Either is enough: a bind whose time is 0 holds nobody.
        EXPECT_EQ(p2_->bindTime == 0 || p2_->bindTarget != h, true);
        // The defender cannot stay in states that belong to a helper that is gone.
        EXPECT_EQ(p2_->customStates, nullptr);
        // State 7400 never destroys itself, so the child outlives its parent and must be found
        // unbound.
        if (Player* child = HelperFind(p1_, 2)) {
            EXPECT_EQ(child->bindTarget, nullptr);
            EXPECT_EQ(child->bindTime, 0);
        }

        // The fight goes on; the slot is made again and knows nobody.
        PlayerChangeState(0, p1_);
        // Long enough for the defender to run on through its hit, so that a link which only
        // matters later has the chance to show.
        w.Tick(40);
        Player* again = Make(p1_, 1, 1);
        // The same address now stands for a new helper, so any pointer left to the old one would
        // wrongly seem to be about this one.
        ASSERT_EQ(again, h);
        EXPECT_EQ(again->slot, slot);
        EXPECT_EQ(TargetFindPlayer(again->targets, p2_), nullptr);
        EXPECT_EQ(again->moveContact, 0);
        EXPECT_NE(p2_->getHit.lastAttacker, again);
        EXPECT_EQ(p2_->customStates, nullptr);
        if (Player* child = HelperFind(p1_, 2)) {
            EXPECT_EQ(child->bindTarget, nullptr);  // its parent is gone, not replaced
            HelperDestroy(child);
        }
        w.Tick(5);
        HelperDestroy(again);
        PlayerChangeState(0, p2_);
        // The hits have moved p2 and changed its state. Both are set back so that the next case's
        // punch reaches it.
        p2_->posX = 100.0f;
        // Keeps the console text in a failure message to the case it belongs to.
        w.ClearConsole();
        w.Tick();
    }
}

// The helper is made at 100 * 2 = 200, which is 100 from p2, while the parent is 300 away.
TEST_F(HelperTest, APlayerTypeHelperIsAnEnemysP2UntilItGoes) {
    // Nearer to p2 than its parent, a helper of the player type is p2's p2.
    ASSERT_TRUE(Start({HelperKeys("helpertype = player\npos = 100, 0")}, 0.0f, 300.0f));
    Player* h = Make(p1_);
    ASSERT_NE(h, nullptr);
    // p2 was given its nearest enemy before the helper counted, so it takes another tick to pick
    // the helper.
    w_.Tick();
    ASSERT_EQ(p2_->p2, h);
    h->var[1] = 1;
    w_.Tick();
    EXPECT_EQ(h->active, 0);
    ExpectNoLinkTo(w_, h);
    // The next tick finds p2's nearest enemy again.
    w_.Tick();
    EXPECT_EQ(p2_->p2, p1_);
}

// The same scene with fifty helper slots instead of four.
class ManyHelpersTest : public HelperScene {
protected:
    ManyHelpersTest() : HelperScene(50) {}
};

// Fifty helpers at once, with and without their own palettes, firing, made
// and destroyed twice over (the sanitizer build finds what leaks or is used
// after it is gone).
TEST_F(ManyHelpersTest, FiftyHelpersComeAndGo) {
    ASSERT_TRUE(Start({HelperKeys("ownpal = 1\nid = 1"), HelperKeys("id = 2")}));
    for (int32_t round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (int32_t n = 0; n < 50; ++n) {
            // Alternates between the two controllers, which gives 25 helpers of each id.
            p1_->var[58] = 1 + n % 2;
            w_.Tick();
        }
        ASSERT_EQ(HelperCount(p1_, 0), 50);
        EXPECT_EQ(HelperCount(p1_, 1), 25);
        // The lookup returns the first helper already there; the count below confirms that a
        // fifty-first was not made.
        EXPECT_EQ(Make(p1_), HelperFind(p1_, 0));  // no slot is left
        EXPECT_EQ(HelperCount(p1_, 0), 50);
        // Every fifth slot fires, ten helpers in all, so projectiles are in the air when their
        // makers are destroyed.
        for (int32_t s = kPlayerRootSlots + 1; s <= w_.Vars().slotCount; s += 5) w_.At(s)->var[2] = 1;
        w_.Tick(2);
        EXPECT_GT(ProjCountActive(p1_->projectiles), 0);
        // The first round ends the helpers through the parent's state and the second through their
        // own variable, so both ways are tried on a full table.
        if (round == 0) {
            PlayerChangeState(7900, p1_);
        } else {
            for (int32_t s = kPlayerRootSlots + 1; s <= w_.Vars().slotCount; ++s) w_.At(s)->var[1] = 1;
        }
        w_.Tick();
        EXPECT_EQ(HelperCount(p1_, 0), 0);
        // Only the two fighters are left.
        EXPECT_EQ(ActiveSlots(), 2);
        for (int32_t s = kPlayerRootSlots + 1; s <= w_.Vars().slotCount; ++s) {
            EXPECT_EQ(Listed(w_.At(s)), 0);
        }
        // Only state 0 reads var(58), and a helper made while the parent is in 7900 would destroy
        // itself, so the parent must be back in state 0 before the next round.
        PlayerChangeState(0, p1_);
        w_.Tick(3);
    }
}

}  // namespace
