/*
 * Checks how a player record is built, reset, changed and let go. PlayerAlloc and PlayerReset set
 * the starting values from the character and the settings, the change functions then alter state,
 * life, power, animation or facing, and PlayerDetach and PlayerFree end the record's ties to
 * others. Most tests write fields directly to reach a situation, call one function, and compare
 * the fields, the console text or the recorded win icons. Settings that a reset reads must be in
 * place before the player is added or reset, or they have no effect.
 */
#include "character/player/player.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <string>
#include <vector>

#include "character/ai/ai_hint.h"
#include "character/char/chardata.h"
#include "character/fight/projectile.h"
#include "graphics/anim/anim_inst.h"
#include "graphics/effect/explod.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/error.h"
#include "tests/support/script_world.h"

namespace {

class PlayerTest : public ::testing::Test {
protected:
    // Uses the player's state number at the time of the call, so build the text after the change
    // under test. A warning about a missing state 999 thus names 999 as the current state.
    std::string Warning(const Player* p, const std::string& text) {
        return "100 : Warning: Player " + std::string(p->name) + " (" + std::to_string(p->id) +
               ") in state " + std::to_string(p->stateNo) + ": " + text;
    }
    // The number of the action the player's animation plays.
    static int32_t Action(const Player* p) {
        // actionSlot is a position in the pool, not an action number; the number is the key stored
        // at that slot.
        return p->anim->actionSet->actions->Slot(p->anim->actionSlot).key;
    }
    ScriptWorld world_;
};

TEST_F(PlayerTest, ARootPlayerStartsARound) {
    // Both values are set before Add because it hands out the id and computes the life.
    world_.Vars().playerIdCounter = 7;
    world_.Vars().settings.options.life = 150;
    Player* p = world_.Add(1, 0);
    ASSERT_NE(p, nullptr);
    CharData& cd = world_.Char(0);
    EXPECT_EQ(p->id, 7);
    EXPECT_EQ(world_.Vars().playerIdCounter, 8);
    EXPECT_STREQ(p->name, "Kaede");
    EXPECT_EQ(p->isHelper, 0);
    EXPECT_EQ(p->teamIndex, -1);
    EXPECT_EQ(p->commands, &cd.commands);
    EXPECT_EQ(p->ownStates, cd.states);
    // The player holds its own copy of the constants; later tests change that copy without
    // touching the character.
    EXPECT_EQ(p->constants.sizeGroundFront, cd.constants.sizeGroundFront);
    // Two copies of the character's sprites, each with palettes of its own.
    EXPECT_EQ(p->sprites, p->ownSprites);
    EXPECT_EQ(p->fxSprites, p->fxSpritesOwned);
    EXPECT_NE(p->ownSprites, p->fxSpritesOwned);
    EXPECT_EQ(p->ownSprites->parent, cd.sprites);
    EXPECT_EQ(p->fxSpritesOwned->parent, cd.sprites);

    // options.life is a percentage: 1000 * 150 / 100 = 1500. Current, maximum and shown life start
    // out equal.
    EXPECT_EQ(p->life, 1500);
    EXPECT_EQ(p->lifeMax, 1500);
    EXPECT_EQ(p->lifeShown, 1500);
    EXPECT_EQ(p->powerMax, 3000);
    EXPECT_FLOAT_EQ(p->attackMul, 1.0f);
    EXPECT_FLOAT_EQ(p->defenceMul, 1.0f);
    EXPECT_EQ(p->facing, 1);
    EXPECT_EQ(p->stateType, kStateTypeStand);
    EXPECT_EQ(p->physics, kPhysicsStand);
    EXPECT_EQ(p->ctrl, 1);
    EXPECT_EQ(p->alive, 1);
    EXPECT_EQ(p->lastTick, -1);
    EXPECT_EQ(p->customOwnerSlot, -1);
    // 4095 is 0xFFF, so the twelve lowest attribute bits are all set.
    EXPECT_EQ(p->hitByAttr1, 4095);
    EXPECT_EQ(p->hitByAttr2, 4095);
    EXPECT_EQ(p->getHit.recoverTime, 60);
    EXPECT_FLOAT_EQ(p->getHit.yAccel, 0.7f);     // 0.35 for a 320-wide screen
    EXPECT_FLOAT_EQ(p->getHit.fallYVel, -9.0f);  // -4.5 likewise
    EXPECT_EQ(p->getHit.fallXVel, -FLT_MAX);
    // The loop includes slotCount itself, since slots are counted from 1 and index 0 exists as
    // well.
    for (int32_t s = 0; s <= world_.Vars().slotCount; ++s) {
        EXPECT_EQ(p->hitBySerials[s], -1);
        EXPECT_EQ(p->hitThisTick[s], 0);
    }
    EXPECT_FLOAT_EQ(p->drawScaleX, 1.0f);
    EXPECT_EQ(p->screenCache.posX, -32000.0f);
    EXPECT_EQ(p->transMode, -1);
    EXPECT_EQ(p->transAlphaSrc, 256);
    EXPECT_EQ(Action(p), 0);
    EXPECT_EQ(p->palFx.color, 256);
    EXPECT_EQ(p->palFx.mulB, 256);
    EXPECT_EQ(p->palFx.time, 0);
    EXPECT_EQ(p->palFx.resetPending, 1);
    EXPECT_EQ(p->ai.aiLearning, 1);
    EXPECT_NE(p->ai.aiHints.ground, nullptr);
    EXPECT_EQ(p->ai.aiForcedCommands[0], -1);
    EXPECT_NE(p->targets, nullptr);
    EXPECT_NE(p->projectiles, nullptr);
    EXPECT_NE(p->clipboard, nullptr);
}

TEST_F(PlayerTest, AHelperSlotIsEmptyAndResetLeavesIt) {
    // Passing no character data makes the record a helper slot: it gets a sprite set with palette
    // storage but no second set for effects.
    Player* h = PlayerAlloc(nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->isHelper, 1);
    EXPECT_EQ(h->fxSpritesOwned, nullptr);
    EXPECT_NE(h->ownSprites, nullptr);
    EXPECT_EQ(h->ownSprites->palettes->capacity, world_.Vars().settings.playerPalMax);
    EXPECT_EQ(h->ai.aiLearning, 0);
    // A real reset stores 1 here, so the 0 that remains shows that PlayerReset left the record
    // alone.
    h->facing = 0;
    PlayerReset(h);
    EXPECT_EQ(h->facing, 0) << "a record without character data is not reset";
    // The record was not put into the world's player table, so the test frees it itself. Freeing
    // null is allowed.
    PlayerFree(h);
    PlayerFree(nullptr);
}

TEST_F(PlayerTest, AFailedAllocationFreesWhatItBuilt) {
    CharData cd = {};
    cd.anims = world_.Char(0).anims;  // but no sprites to copy
    // Cleared so that the text compared below comes from this one failed call.
    ErrorMessage.Clear();
    EXPECT_EQ(PlayerAlloc(&cd), nullptr);
    EXPECT_STREQ(ErrorMessage.c_str(), "Out of memory for sprite\n");
}

TEST_F(PlayerTest, NamesKeepAtMost47Characters) {
    CharData& cd = world_.Char(0);
    // The 60 characters are cut to 47, which with the terminator take 48 bytes; the player's copy
    // has the same limit.
    CharNameCopy(cd.name, std::string(60, 'n'));
    EXPECT_EQ(std::string(cd.name), std::string(47, 'n'));
    Player* p = world_.Add(1, 0);
    EXPECT_EQ(std::string(p->name), std::string(47, 'n'));
    EXPECT_STREQ(PlayerWarnName(p), p->name);
}

TEST_F(PlayerTest, StartingLifeIsFormedIn64Bits) {
    CharData& cd = world_.Char(1);
    // 2000000000 * 300 / 100 is 6000000000, which does not fit in 32 bits and is held at INT_MAX.
    // With 50 percent the result fits, but the product before the division, 100000000000, does
    // not, so it too must be formed in 64 bits.
    cd.constants.dataLife = 2000000000;
    world_.Vars().settings.options.life = 300;
    Player* p = world_.Add(2, 1);
    EXPECT_EQ(p->life, INT_MAX);
    world_.Vars().settings.options.life = 50;
    PlayerReset(p);
    EXPECT_EQ(p->life, 1000000000);
}

TEST_F(PlayerTest, ADefenceBelowOneNeverDividesByZero) {
    Player* p = world_.Add(1, 0);
    // PlayerReset works from the player's own constants and does not reload them, so the changed
    // value takes effect. The multiplier is 100 / defence: 50 gives 2, and 0 is treated as 1 and
    // gives 100.
    p->constants.dataDefence = 0;
    PlayerReset(p);
    EXPECT_FLOAT_EQ(p->defenceMul, 100.0f);
    p->constants.dataDefence = 50;
    PlayerReset(p);
    EXPECT_FLOAT_EQ(p->defenceMul, 2.0f);
}

TEST_F(PlayerTest, TheSidesRootPlayerOwnsThePower) {
    Player* p1 = world_.Add(1, 0);
    Player* p3 = world_.Add(3, 1);
    Player* p2 = world_.Add(2, 1);
    EXPECT_EQ(p3->powerRef, &p1->power);
    EXPECT_EQ(p3->powerMaxRef, &p1->powerMax);
    EXPECT_EQ(p2->powerRef, &p2->power);
    // The write goes through powerRef, so it lands in p1 while p3's own field stays 0. Code that
    // reads p3->power directly would miss the shared amount.
    PlayerSetPower(p3, 1200);
    EXPECT_EQ(p1->power, 1200);
    EXPECT_EQ(p3->power, 0);

    // The references are chosen during a reset, so changing the game type takes effect for p3 once
    // it is reset.
    world_.Vars().settings.gameType = kGameTypeM;
    PlayerReset(p3);
    EXPECT_EQ(p3->powerRef, &p3->power) << "with gametype m every player owns its power";
    PlayerSetPower(p3, 10);
    EXPECT_EQ(p3->power, 10);
    EXPECT_EQ(p1->power, 1200);
}

TEST_F(PlayerTest, VariablesAtOrAboveThePersistIndexesSurviveAReset) {
    Player* p = world_.Add(1, 0);
    // With index 10, var[9] is cleared while var[10] and var[59] are kept; with index 5 the float
    // variables split between 4 and 5. The sys variables have no such index and are cleared.
    p->constants.dataIntPersistIndex = 10;
    p->constants.dataFloatPersistIndex = 5;
    p->var[9] = 1;
    p->var[10] = 2;
    p->var[59] = 3;
    p->fvar[4] = 1.0f;
    p->fvar[5] = 2.0f;
    p->sysvar[4] = 5;
    p->sysfvar[4] = 5.0f;
    PlayerReset(p);
    EXPECT_EQ(p->var[9], 0);
    EXPECT_EQ(p->var[10], 2);
    EXPECT_EQ(p->var[59], 3);
    EXPECT_EQ(p->fvar[4], 0.0f);
    EXPECT_EQ(p->fvar[5], 2.0f);
    EXPECT_EQ(p->sysvar[4], 0);
    EXPECT_EQ(p->sysfvar[4], 0.0f);
}

TEST_F(PlayerTest, ResetEmptiesProjectilesTargetsAndRunTimeState) {
    Player* p = world_.Add(1, 0);
    Player* q = world_.Add(2, 1);
    Projectile proj{};
    proj.state = kProjFlying;
    PoolAdd(p->projectiles->pool, proj, 0, 0);
    PoolAdd(p->targets, TargetEntry{q, 3, 1, 0, 0, 0, 0, q->id}, 0, 0);
    p->ai.aiControlled = 1;
    p->ai.aiLevel = 7;
    p->p2 = q;
    p->bindTarget = q;
    p->bindTime = 4;
    p->labelTimers[3] = 9;
    p->stateNo = 200;
    p->hitDef.active = 1;
    PlayerReset(p);
    // The pools are emptied but stay allocated, so the player's pointers to them remain usable
    // after a reset.
    EXPECT_EQ(p->projectiles->pool->usedCount, 0);
    EXPECT_EQ(p->targets->usedCount, 0);
    EXPECT_EQ(p->ai.aiControlled, 0);
    EXPECT_EQ(p->ai.aiLevel, 7) << "the level survives";
    EXPECT_EQ(p->p2, nullptr);
    EXPECT_EQ(p->bindTarget, nullptr);
    EXPECT_EQ(p->bindTime, 0);
    EXPECT_EQ(p->labelTimers[3], 0);
    EXPECT_EQ(p->stateNo, 0);
    EXPECT_EQ(p->hitDef.active, 0);
}

// (slot, on) steps and the range and count after each.
struct ActiveStep {
    int32_t slot;
    int32_t on;
    int32_t first;
    int32_t last;
    int32_t count;
};

TEST_F(PlayerTest, TheActiveRangeFollowsTheActiveSlots) {
    // The records go straight into the table and start inactive. Slot 4 gets none, so a search for
    // the next active slot must cope with an empty entry as well as with an inactive record.
    for (int32_t s : {1, 2, 3, 5, 6}) {
        Player* p = PlayerAlloc(nullptr);
        p->slot = s;
        world_.Vars().players[size_t(s)] = p;
    }
    // Switching slot 1 off moves the start past slot 2, which has a record but is inactive, to 3.
    // Switching slot 3 off later moves it past the empty slot 4 to 5. Repeating a step must not
    // change the count, and an empty range is (0, -1), so a loop from first to last runs zero
    // times.
    const ActiveStep steps[] = {
        {3, 1, 3, 3, 1},  {3, 1, 3, 3, 1},  // already on: nothing
        {6, 1, 3, 6, 2},  {1, 1, 1, 6, 3},
        {5, 1, 1, 6, 4},  {1, 0, 3, 6, 3},   // the first moves up to the next active slot
        {6, 0, 3, 5, 2},                     // the last moves down past the empty slot 4
        {3, 0, 5, 5, 1},  {5, 0, 0, -1, 0},  // the only one: (0, -1)
        {5, 0, 0, -1, 0}, {2, 1, 2, 2, 1},
    };
    for (const ActiveStep& st : steps) {
        SCOPED_TRACE(std::to_string(st.slot) + (st.on ? " on" : " off"));
        PlayerSetActive(st.slot, st.on);
        EXPECT_EQ(world_.Vars().firstActive, st.first);
        EXPECT_EQ(world_.Vars().lastActive, st.last);
        EXPECT_EQ(world_.Vars().activeCount, st.count);
        EXPECT_EQ(world_.At(st.slot)->active, st.on);
    }
}

TEST_F(PlayerTest, StateChangesAndMissingStates) {
    Player* p = world_.Add(1, 0);
    p->stateTime = 9;
    EXPECT_EQ(PlayerChangeState(200, p), 1);
    EXPECT_EQ(p->stateNo, 200);
    EXPECT_EQ(p->prevStateNo, 0);
    EXPECT_EQ(p->stateTime, 0);
    world_.ClearConsole();

    // A missing state still takes effect: the number, the previous number and the time are all
    // updated. The result 0 and the warning are the signs that no definition was found.
    p->stateTime = 4;
    EXPECT_EQ(PlayerChangeState(999, p), 0);
    EXPECT_EQ(p->stateNo, 999);
    EXPECT_EQ(p->prevStateNo, 200);
    EXPECT_EQ(p->stateTime, 0);
    EXPECT_EQ(world_.Console(""), Warning(p, "changed to invalid state 999 (from state 200)"));

    // A custom state looks states up in the owner's table, where 0 always exists.
    StateDefTable other{PoolCreate<StateDef>(2)};
    // The table holds just state 300. Changing to 0 succeeds although it is not in the pool, while
    // 200 fails although the player's own character has it.
    PoolAdd(other.defs, StateDef{}, 0, 300);
    p->customStates = &other;
    world_.ClearConsole();
    EXPECT_EQ(PlayerChangeState(300, p), 1);
    EXPECT_EQ(PlayerChangeState(0, p), 1);
    EXPECT_EQ(world_.Console(), "");
    EXPECT_EQ(PlayerChangeState(200, p), 0);
    // The table is a local object, so the player must stop pointing at it before the pool is freed
    // and the test ends.
    p->customStates = nullptr;
    PoolFree(other.defs);
}

TEST_F(PlayerTest, LifeChangesAndKnockOuts) {
    Player* p1 = world_.Add(1, 0);
    Player* p2 = world_.Add(2, 1);
    Player* normal = world_.AddHelper(p1, 1, kHelperNormal);
    Player* playerType = world_.AddHelper(p1, 2, kHelperPlayer);
    FakeGameState& g = world_.GameState();

    PlayerSetLife(p1, 5000);
    EXPECT_EQ(p1->life, 1000);
    // Life is held between 0 and lifeMax, so 5000 became 1000 and -5 becomes 0. Reaching 0 also
    // records the win.
    PlayerSetLife(p1, -5);
    EXPECT_EQ(p1->life, 0);
    EXPECT_EQ(g.winIcons, std::vector<std::string>{"icon 2 6"}) << "no attacker: the other team";
    // With an attacker known, the record carries the attribute of the last hit; 0x41 appears as
    // 65. The life is already 0 here, so a further call at 0 records again.
    p1->getHit.lastAttacker = p2;
    p1->getHit.lastHitAttr = 0x41;
    PlayerSetLife(p1, 0);
    EXPECT_EQ(g.winIcons.back(), "ko 1 2 65");

    g.winIcons.clear();
    PlayerSetLife(normal, -10);
    EXPECT_EQ(normal->life, 1) << "a normal helper is never knocked out";
    PlayerSetLife(playerType, -10);
    EXPECT_EQ(playerType->life, 0);
    EXPECT_TRUE(g.winIcons.empty()) << "helpers record no knock-out";

    // With this flag the lowest life is 1 for root players too, and no knock-out is recorded.
    g.noKo = 1;
    PlayerSetLife(p2, 0);
    EXPECT_EQ(p2->life, 1);
    g.noKo = 0;

    // Round over: applied until over.hittime, ignored from then on.
    g.roundState = 3;
    g.overHitTime = 10;
    // Tick 9 is below 10 and the change is applied; tick 10 is not, so life stays at 500.
    g.roundTick = 9;
    PlayerSetLife(p2, 500);
    EXPECT_EQ(p2->life, 500);
    g.roundTick = 10;
    PlayerSetLife(p2, 100);
    EXPECT_EQ(p2->life, 500);
    // The freeze applies to players that are still alive, so clearing this flag lets the change
    // through on the same tick.
    p2->alive = 0;
    PlayerSetLife(p2, 100);
    EXPECT_EQ(p2->life, 100) << "a knocked-out player still takes it";
    EXPECT_TRUE(g.winIcons.empty());
}

TEST_F(PlayerTest, PowerIsClampedAndFrozenAfterTheRound) {
    Player* p = world_.Add(1, 0);
    FakeGameState& g = world_.GameState();
    // The rows share one player and depend on their order: the 700 set in round state 1 is what
    // the frozen states 3 and 4 must leave in place. Before that, values are held between 0 and
    // 3000.
    const struct {
        int32_t round;
        int32_t value;
        int32_t want;
    } rows[] = {{2, 1500, 1500}, {2, 9000, 3000}, {2, -1, 0}, {1, 700, 700}, {3, 100, 700}, {4, 100, 700}};
    for (const auto& r : rows) {
        g.roundState = r.round;
        PlayerSetPower(p, r.value);
        EXPECT_EQ(p->power, r.want) << "round state " << r.round << " value " << r.value;
    }
}

TEST_F(PlayerTest, AnimationChanges) {
    Player* p = world_.Add(1, 0);
    PlayerChangeAnim(p, 200);
    AnimInstUpdate(p->anim);
    AnimInstUpdate(p->anim);
    ASSERT_EQ(p->anim->tick, 2);
    PlayerChangeAnim(p, 200);
    EXPECT_EQ(p->anim->tick, 0) << "changing to the current action restarts it";
    EXPECT_EQ(p->animInvalid, 0);
    world_.ClearConsole();

    // A missing action leaves the old one playing and raises animInvalid, which the next
    // successful change clears.
    PlayerChangeAnim(p, 77);
    EXPECT_EQ(Action(p), 200);
    EXPECT_EQ(p->animInvalid, 1);
    EXPECT_EQ(world_.Console(""), Warning(p, "Changed to invalid action 77"));
    world_.ClearConsole();

    // Element numbers count from 1 and elementIndex from 0, so element 3 becomes index 2.
    PlayerChangeAnimElem(p, 200, 3);
    EXPECT_EQ(p->anim->elementIndex, 2);
    EXPECT_EQ(p->animInvalid, 0);
    // Here the action exists but the element does not: the action is changed, play starts at its
    // first element, and animInvalid stays 0. Only the warning tells of the bad element.
    PlayerChangeAnimElem(p, 0, 5);
    EXPECT_EQ(Action(p), 0);
    EXPECT_EQ(p->anim->elementIndex, 0);
    EXPECT_EQ(p->animInvalid, 0);
    EXPECT_EQ(world_.Console(""), Warning(p, "Changed to invalid animelem 5 within action 0"));
    world_.ClearConsole();
    PlayerChangeAnimElem(p, 77, 1);
    EXPECT_EQ(p->animInvalid, 1);
    EXPECT_EQ(world_.Console(""), Warning(p, "Changed to invalid action 77"));
}

TEST_F(PlayerTest, SecondAnimationsComeFromTheStateOwner) {
    Player* p1 = world_.Add(1, 0);
    Player* p2 = world_.Add(2, 1);
    // Outside a custom state the call falls back to the player's own animations with a warning,
    // yet animFromOwner is still set to 1.
    PlayerChangeAnim2(p1, 5);
    EXPECT_EQ(world_.Console(""), Warning(p1, "used Anim2 outside of custom state"));
    EXPECT_EQ(p1->animFromOwner, 1);
    EXPECT_EQ(p1->anim->actionSet, world_.Char(0).anims);
    world_.ClearConsole();

    // These three fields together put p1 in p2's states; customAnims is the set that the
    // second-animation calls then use.
    p1->customStates = p2->ownStates;
    p1->customOwnerSlot = 2;
    p1->customAnims = world_.Char(1).anims;
    PlayerChangeAnim2Elem(p1, 200, 2);
    EXPECT_EQ(world_.Console(), "");
    EXPECT_EQ(p1->anim->actionSet, world_.Char(1).anims);
    EXPECT_EQ(p1->anim->elementIndex, 1);
    // The plain call goes back to the player's own set even though the custom state is still in
    // force.
    PlayerChangeAnim(p1, 6);
    EXPECT_EQ(p1->anim->actionSet, world_.Char(0).anims);
    EXPECT_EQ(p1->animFromOwner, 0);
}

TEST_F(PlayerTest, TurningAndAutoTurn) {
    Player* p1 = world_.Add(1, 0, 50.0f);  // facing right, p2 behind it
    Player* p2 = world_.Add(2, 1, 0.0f);
    // The second argument is the player that turns, toward the first. inputBuf.facing holds 1 for
    // left and 0 for right, and must change together with facing.
    PlayerAutoTurn(p2, p1);
    EXPECT_EQ(p1->facing, -1);
    EXPECT_EQ(p1->inputBuf.facing, 1);
    EXPECT_EQ(Action(p1), 5);
    // Moves the tick to 1, so that a restart of action 5, which would put it back to 0, can be
    // seen below.
    AnimInstUpdate(p1->anim);
    PlayerTurn(p1);
    EXPECT_EQ(p1->inputBuf.facing, 0);
    PlayerAutoTurn(p2, p1);
    EXPECT_EQ(Action(p1), 5);
    EXPECT_EQ(p1->anim->tick, 1) << "action 5 already playing is not restarted";

    p1->stateType = kStateTypeCrouch;
    // Turns p1 back to the right, so p2 is behind it again; without this the next call would have
    // nothing to turn.
    PlayerTurn(p1);
    PlayerAutoTurn(p2, p1);
    EXPECT_EQ(Action(p1), 6);

    p1->stateType = kStateTypeAir;
    PlayerChangeAnim(p1, 200);
    PlayerTurn(p1);
    PlayerAutoTurn(p2, p1);
    EXPECT_EQ(p1->facing, -1);
    EXPECT_EQ(Action(p1), 200) << "in the air the animation stays";

    // Not when the other is in front, without ctrl before the round is over,
    // or under noautoturn.
    PlayerAutoTurn(p2, p1);
    EXPECT_EQ(p1->facing, -1);
    PlayerTurn(p1);
    p1->ctrl = 0;
    PlayerAutoTurn(p2, p1);
    EXPECT_EQ(p1->facing, 1);
    // ctrl is still 0, yet the turn now happens, because control no longer matters once the round
    // is over.
    world_.GameState().roundState = 3;
    PlayerAutoTurn(p2, p1);
    EXPECT_EQ(p1->facing, -1);
    PlayerTurn(p1);
    // Everything else would allow a turn at this point, so the flag alone stops it.
    p1->specialFlags[kFlagNoAutoTurn] = 1;
    PlayerAutoTurn(p2, p1);
    EXPECT_EQ(p1->facing, 1);

    EXPECT_EQ(SignF(-0.5f), -1.0f);
    EXPECT_EQ(SignF(0.0f), 0.0f);
    EXPECT_EQ(SignF(3.0f), 1.0f);
}

// A version 1 sprite file keeps the chosen palette in slot (1, 1).
TEST_F(PlayerTest, AVersionOneSpriteSetShowsTheChosenPaletteAsTheFirst) {
    SpriteSet* shared = world_.Char(1).sprites;
    uint8_t colours[2][256 * 4] = {};
    colours[1][0] = 200;
    // Adds palettes (1, 1) and (1, 4) with different first bytes to the shared set. This comes
    // before Add because the player's own sets are built from that one.
    for (int n : {1, 4}) {
        Palette pal{};
        ASSERT_EQ(PalInit(&pal, 256, colours[n == 1 ? 0 : 1], 1), 1);
        ASSERT_EQ(SprSetAddPalette(shared, pal, 1, n), 1);
    }
    shared->version = 1;
    Player* p = world_.Add(2, 1);
    const uint8_t* fourth = SprSetFindPalette(shared, 1, 4)->colours;
    EXPECT_NE(SprSetFindPalette(p->sprites, 1, 1)->colours, fourth);
    // palNo counts from 0, so 3 selects palette (1, 4), and the reset applies it. The pointers are
    // compared, so slot (1, 1) of both sets must share that palette's colours, not hold a copy of
    // them.
    p->palNo = 3;
    PlayerReset(p);
    EXPECT_EQ(SprSetFindPalette(p->sprites, 1, 1)->colours, fourth);
    EXPECT_EQ(SprSetFindPalette(p->fxSprites, 1, 1)->colours, fourth);
}

// Fills a pool entry by hand and keeps count in step with the used entries, so each index must be
// given just once.
void AddExplod(ExplodPool* pool, int32_t index, int32_t ownerId) {
    Explod& e = pool->explods[size_t(index)];
    e.used = 1;
    e.ownerId = ownerId;
    pool->count++;
}

TEST_F(PlayerTest, DetachLeavesNoReferenceToThePlayer) {
    Player* p1 = world_.Add(1, 0);
    Player* p2 = world_.Add(2, 1);
    Player* p3 = world_.Add(3, 1);
    Player* helper = world_.AddHelper(p1, 1);
    ExplodPool* explods = world_.GameState().explods;
    AddExplod(explods, 0, p1->id);
    AddExplod(explods, 1, helper->id);
    AddExplod(explods, 2, p2->id);

    // From here on every kind of link to p1 is set up: opponent pointers, last attacker, custom
    // state with its commands, target entries, and the binding held by p3.
    p2->p2 = p1;
    p2->prevP2 = p1;
    p2->getHit.lastAttacker = p1;
    p2->customStates = p1->ownStates;
    p2->customOwnerSlot = p1->slot;
    p2->customCommands = p1->commands;
    p2->commands = p1->commands;
    PoolAdd(p2->targets, TargetEntry{p1, 3, 1, 0, 0, 0, 0, p1->id}, 0, 0);
    // This entry does not refer to p1 and must survive, which shows that the list is filtered and
    // not emptied.
    PoolAdd(p2->targets, TargetEntry{p3, 3, 1, 0, 0, 0, 0, p3->id}, 0, 0);
    p3->bindTarget = p1;
    p3->bindTime = 5;
    p3->getHit.binder = p1;
    PoolAdd(p1->targets, TargetEntry{p2, 3, 1, 0, 0, 0, 0, p2->id}, 0, 0);

    // Detaching clears links in both directions but frees neither record, so p1 and the helper can
    // still be read below.
    EXPECT_EQ(PlayerDetach(p1), 1);
    EXPECT_EQ(helper->active, 0) << "its helpers are destroyed";
    EXPECT_EQ(explods->explods[0].used, 0);
    EXPECT_EQ(explods->explods[1].used, 0);
    EXPECT_EQ(explods->explods[2].used, 1);
    EXPECT_EQ(p1->targets->usedCount, 0);
    EXPECT_EQ(p2->p2, nullptr);
    EXPECT_EQ(p2->prevP2, nullptr);
    EXPECT_EQ(p2->customStates, nullptr) << "the custom state ends";
    // p2 was using p1's commands; ending the custom state gives it back those of its own
    // character.
    EXPECT_EQ(p2->commands, &world_.Char(1).commands);
    EXPECT_EQ(p3->bindTarget, nullptr);
    EXPECT_EQ(p3->bindTime, 0);
    // What a later free would leave dangling is cleared as well.
    EXPECT_EQ(p2->getHit.lastAttacker, nullptr);
    EXPECT_EQ(p3->getHit.binder, nullptr);
    ASSERT_EQ(p2->targets->usedCount, 1);
    EXPECT_EQ(PoolFirst(p2->targets)->target, p3);
}

TEST_F(PlayerTest, FreeingALearningPlayerTeachesItsCharacter) {
    Player* p = world_.Add(1, 0);
    AiHint hint{};
    hint.stateNo = 210;
    hint.situationCount = 1;
    // The hint is stored under its state number, 210, the key by which it is looked up afterwards
    // in the character's table.
    PoolAdd(p->ai.aiHints.ground, hint, 0, 210);
    // The table entry is cleared and the active range updated before the free, so the world keeps
    // no pointer to a freed record.
    world_.Vars().players[1] = nullptr;
    PlayerSetActive(1, 0);
    PlayerFree(p);
    // PlayerFree merges the hints into the character, which outlives the player. The air table
    // exists too, although no hint was added to it.
    AiHintBlock& learned = world_.Char(0).aiHints;
    ASSERT_NE(learned.ground, nullptr);
    EXPECT_NE(PoolFindPtr(learned.ground, 0, 210), nullptr);
    EXPECT_NE(learned.air, nullptr);
}

}  // namespace
