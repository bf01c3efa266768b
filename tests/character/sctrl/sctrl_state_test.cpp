// The state, variable, life and power controllers, each fired once on the
// test fighter.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "character/char/chardata.h"
#include "character/player/player.h"
#include "character/script/script_fatal.h"
#include "character/sctrl/statedef.h"
#include "services/core/error_state.h"
#include "services/core/gamevars.h"
#include "tests/character/sctrl/controller_scene.h"
#include "tests/support/def_text.h"
#include "tests/support/loader_thread.h"

namespace {

using Scene = ControllerScene;

using Row = ControllerRow;

// Serves both as a setup that leaves the scene alone and as a check for rows where the warning is
// all that matters.
void Nothing(Scene&) {}

// Past its state's entry, being hit.
void BeingHit(Scene& s) {
    // A state time of 0 would make the tick treat the state as just entered and reset part of the
    // player before the controller fires.
    s.p->stateTime = 1;
    // The move type is what keeps the defence multiplier: the tick puts it back to 1.0 for a
    // player who is not being hit.
    s.p->moveType = kMoveTypeHit;
    s.p->physics = kPhysicsNone;
}

// The opponent behind p. A noautoturn flag left from the last tick holds the
// fight's own auto-turn back; the fight tick clears it before the states run.
void Behind(Scene& s) {
    // The player faces right, so a negative x puts the opponent at its back.
    s.q->posX = -100.0f;
    s.p->specialFlags[kFlagNoAutoTurn] = 1;
}

TEST(StateControllers, StateChanges) {
    // Several rows share one rule for control: a value other than 0 is stored as 1, so ctrl = 7
    // and a CtrlSet of 5 both end as 1. A negative state number is refused with a warning and the
    // player stays in state 0. The rows for Null and ForceFeedback show that these types load and
    // run without moving the player to another state.
    const Row rows[] = {
        {"type = ChangeState\nvalue = 200", Nothing,
         [](Scene& s) {
             EXPECT_EQ(s.p->stateNo, 200);
             EXPECT_EQ(s.p->prevStateNo, 0);
             EXPECT_EQ(s.p->ctrl, 1);  // ctrl -1 keeps it
             // No anim key was given, so the player keeps the animation it had.
             EXPECT_EQ(PlayerActionNo(s.p), 0);
         }},
        {"type = changestate\nvalue = 210\nctrl = 0\nanim = 5", Nothing,
         [](Scene& s) {
             EXPECT_EQ(s.p->stateNo, 210);
             EXPECT_EQ(s.p->ctrl, 0);
             // The anim key wins over the animation that was running, and is already in place
             // after the tick of the change.
             EXPECT_EQ(PlayerActionNo(s.p), 5);
             EXPECT_EQ(s.p->stateType, kStateTypeCrouch);  // the new state ran in the same tick
         }},
        {"type = ChangeState\nvalue = 200\nctrl = 7", [](Scene& s) { s.p->ctrl = 0; },
         [](Scene& s) { EXPECT_EQ(s.p->ctrl, 1); }},
        {"type = ChangeState\nvalue = -5", Nothing, [](Scene& s) { EXPECT_EQ(s.p->stateNo, 0); },
         "attempted change to negative state"},
        {"type = ChangeState\nvalue = 200\nanim = -2", Nothing,
         [](Scene& s) { EXPECT_EQ(PlayerActionNo(s.p), 0); }, "attempted change to negative anim"},
        // The opponent behind: ChangeState turns a standing player with
        // control towards it, SelfState does not.
        {"type = ChangeState\nvalue = 200\nctrl = 0", Behind, [](Scene& s) { EXPECT_EQ(s.p->facing, -1); }},
        {"type = SelfState\nvalue = 200", Behind,
         [](Scene& s) {
             EXPECT_EQ(s.p->stateNo, 200);
             // The state changed as asked, but the player still has its back to the opponent.
             EXPECT_EQ(s.p->facing, 1);
         }},
        {"type = SelfState\nvalue = -1", Nothing, [](Scene& s) { EXPECT_EQ(s.p->stateNo, 0); },
         "attempted to selfstate to negative state"},
        {"type = CtrlSet\nvalue = 0", Nothing, [](Scene& s) { EXPECT_EQ(s.p->ctrl, 0); }},
        {"type = CtrlSet\nvalue = 5", [](Scene& s) { s.p->ctrl = 0; },
         [](Scene& s) { EXPECT_EQ(s.p->ctrl, 1); }},
        {"type = StateTypeSet\nstatetype = air\nmovetype = h\nphysics = C", Nothing,
         [](Scene& s) {
             // Whole words and single letters are both accepted, in either case: "air", "h" and
             // "C" all name a type.
             EXPECT_EQ(s.p->stateType, kStateTypeAir);
             EXPECT_EQ(s.p->moveType, kMoveTypeHit);
             EXPECT_EQ(s.p->physics, kPhysicsCrouch);
         }},
        {"type = StateTypeSet\nvalue = L", Nothing,
         [](Scene& s) {
             // The key "value" stands for the state type when "statetype" is not written.
             EXPECT_EQ(s.p->stateType, kStateTypeLying);
             EXPECT_EQ(s.p->moveType, kMoveTypeIdle);  // absent: kept
             EXPECT_EQ(s.p->physics, kPhysicsNone);
         }},
        {"type = StateTypeSet\nmovetype = A\nphysics = S", Nothing,
         [](Scene& s) {
             // No state type was given, so the player keeps standing while the other two change.
             EXPECT_EQ(s.p->stateType, kStateTypeStand);
             EXPECT_EQ(s.p->moveType, kMoveTypeAttack);
             EXPECT_EQ(s.p->physics, kPhysicsStand);
         }},
        {"type = MoveHitReset", [](Scene& s) { s.p->moveContact = 2; },
         [](Scene& s) { EXPECT_EQ(s.p->moveContact, 0); }},
        {"type = TagOut", Nothing, [](Scene& s) { EXPECT_EQ(s.p->standby, 1); }},
        {"type = Null", Nothing, [](Scene& s) { EXPECT_EQ(s.p->stateNo, 0); }},
        {"type = ForceFeedback\nwaveform = sine", Nothing, [](Scene& s) { EXPECT_EQ(s.p->stateNo, 0); }},
    };
    RunControllerRows(rows);
}

TEST(StateControllers, TagInBringsThePartner) {
    // The partner stands in slot 3, facing left, in standby.
    auto partner = [](Scene& s) {
        // The partner is added after the scene has been built, and later code finds it again by
        // its slot, 3.
        Player* m = s.world->Add(3, 2, -50.0f);
        // It is turned away first, so that a facing of 1 in the checks proves that TagIn turned it
        // back.
        PlayerTurn(m);
        m->standby = 1;
    };
    const Row rows[] = {
        {"type = TagIn\nstateno = 200\npartnerstateno = 210", partner,
         [](Scene& s) {
             Player* m = s.world->At(3);
             EXPECT_EQ(s.p->stateNo, 200);
             // Each of the two goes to the state named for it, 200 for the player and 210 for the
             // partner, and the partner leaves standby.
             EXPECT_EQ(m->stateNo, 210);
             EXPECT_EQ(m->standby, 0);
             EXPECT_EQ(m->facing, 1);
         }},
        {"type = TagIn\nstateno = 200", partner,
         [](Scene& s) {
             Player* m = s.world->At(3);
             EXPECT_EQ(s.p->stateNo, 200);
             // Without a partner state the partner is still turned round, but it stays in state 0
             // and in standby. The player's own change goes through, and the console carries a
             // warning.
             EXPECT_EQ(m->facing, 1);
             EXPECT_EQ(m->stateNo, 0);
             EXPECT_EQ(m->standby, 1);
         },
         "attempted change to negative anim"},
        {"type = TagIn\nstateno = -1\npartnerstateno = 200", partner,
         [](Scene& s) {
             // A stateno of -1 leaves the player where it is and does not hold up the partner's
             // change.
             EXPECT_EQ(s.p->stateNo, 0);
             EXPECT_EQ(s.world->At(3)->stateNo, 200);
         }},
        {"type = TagIn\nstateno = 200\npartnerstateno = 210", Nothing,
         [](Scene& s) { EXPECT_EQ(s.p->stateNo, 0) << "nothing without a partner"; }},
    };
    RunControllerRows(rows);
}

TEST(StateControllers, Variables) {
    // An index can be written in two ways: as v or fv with a separate value, or as a name with
    // brackets on the left of the equals sign. The second form ignores case and spaces and also
    // reaches the system variables. Its right side is an expression, so sysvar(1) = var(0) * 2
    // with var(0) at 9 stores 18. Indexes run from 0 to 59 for var, 39 for fvar and 4 for sysvar;
    // one step outside is reported with the index.
    const Row rows[] = {
        {"type = VarSet\nv = 3\nvalue = 7", Nothing, [](Scene& s) { EXPECT_EQ(s.p->var[3], 7); }},
        {"type = VarSet\nfv = 2\nvalue = 1.5", Nothing,
         [](Scene& s) { EXPECT_FLOAT_EQ(s.p->fvar[2], 1.5f); }},
        {"type = VarSet\nvar(3) = 5", Nothing, [](Scene& s) { EXPECT_EQ(s.p->var[3], 5); }},
        {"type = VarSet\nFVar(2)=0.5", Nothing, [](Scene& s) { EXPECT_FLOAT_EQ(s.p->fvar[2], 0.5f); }},
        {"type = VarSet\nsysvar(1) = var(0) * 2", [](Scene& s) { s.p->var[0] = 9; },
         [](Scene& s) { EXPECT_EQ(s.p->sysvar[1], 18); }},
        {"type = VarSet\nsysfvar ( 4 ) = 2.25", Nothing,
         [](Scene& s) { EXPECT_FLOAT_EQ(s.p->sysfvar[4], 2.25f); }},
        {"type = VarAdd\nsysfvar(2) = 3", [](Scene& s) { s.p->sysfvar[2] = 1.0f; },
         [](Scene& s) { EXPECT_FLOAT_EQ(s.p->sysfvar[2], 4.0f); }},
        {"type = VarAdd\nv = 3\nvalue = -2", [](Scene& s) { s.p->var[3] = 10; },
         [](Scene& s) { EXPECT_EQ(s.p->var[3], 8); }},
        {"type = VarAdd\nfv = 39\nvalue = 0.5", [](Scene& s) { s.p->fvar[39] = 1.0f; },
         [](Scene& s) { EXPECT_FLOAT_EQ(s.p->fvar[39], 1.5f); }},
        // A value without an index writes var(0).
        {"type = VarSet\nvalue = 4", [](Scene& s) { s.p->var[0] = 9; },
         [](Scene& s) { EXPECT_EQ(s.p->var[0], 0); }},
        {"type = VarSet\nv = 60\nvalue = 1", Nothing, [](Scene& s) { EXPECT_EQ(s.p->var[0], 0); },
         "set var out of range (60)"},
        {"type = VarSet\nfv = 40\nvalue = 1", Nothing, Nothing, "set var out of range (40)"},
        {"type = VarSet\nv = -1\nvalue = 1", Nothing, Nothing, "set var out of range (-1)"},
        {"type = VarSet\nsysvar(5) = 1", Nothing, Nothing, "set sysvar out of range (5)"},
        {"type = VarAdd\nsysfvar(-1) = 1", Nothing, Nothing, "set sysvar out of range (-1)"},
    };
    RunControllerRows(rows);
}

TEST(StateControllers, RandomAndRangeOfVariables) {
    // Builds a setup that fixes the next random number. The number is captured by value, because
    // the inner function is called after this one has returned.
    auto random = [](int32_t r) { return [r](Scene& s) { s.world->GameState().random = r; }; };
    // The result is the lower bound plus the random number modulo the count of values, both ends
    // included. The bounds may come in either order: 10, 5 and 5, 10 both have six values from 5,
    // so 3 gives 8, and 9 % 6 = 3 gives 8 again. One number means 0 to that number, and no range
    // means 0 to 1000. The wide row has 4000000001 values, so 2000000001 passes the modulo
    // unchanged and -2000000000 + 2000000001 = 1.
    const Row rows[] = {
        {"type = VarRandom\nv = 1\nrange = 10, 5", random(3),
         [](Scene& s) { EXPECT_EQ(s.p->var[1], 5 + 3); }},
        {"type = VarRandom\nv = 1\nrange = 5, 10", random(9),
         [](Scene& s) { EXPECT_EQ(s.p->var[1], 5 + 3); }},
        {"type = VarRandom\nv = 2\nrange = 7", random(20), [](Scene& s) { EXPECT_EQ(s.p->var[2], 20 % 8); }},
        {"type = VarRandom\nv = 2", random(2500), [](Scene& s) { EXPECT_EQ(s.p->var[2], 2500 % 1001); }},
        // The span of a wide range does not fit in 32 bits.
        {"type = VarRandom\nv = 3\nrange = -2000000000, 2000000000", random(2000000001),
         [](Scene& s) { EXPECT_EQ(s.p->var[3], 1); }},
        {"type = VarRandom\nv = 60", Nothing, Nothing, "randomized var out of range (60)"},
        {"type = VarRangeSet\nvalue = 3", Nothing,
         [](Scene& s) {
             // Without first and last the whole array is written, so each element is checked.
             for (int i = 0; i < kPlayerVarCount; ++i) EXPECT_EQ(s.p->var[i], 3) << i;
         }},
        {"type = VarRangeSet\nfvalue = 1.5", Nothing,
         [](Scene& s) {
             for (int i = 0; i < kPlayerFvarCount; ++i) EXPECT_FLOAT_EQ(s.p->fvar[i], 1.5f) << i;
         }},
        {"type = VarRangeSet\nfirst = 2\nlast = 4\nvalue = 1", Nothing,
         [](Scene& s) {
             // Both ends belong to the range: 2, 3 and 4 are set to 1, which sums to 3, and the
             // neighbours 1 and 5 stay 0.
             EXPECT_EQ(s.p->var[1], 0);
             EXPECT_EQ(s.p->var[2] + s.p->var[3] + s.p->var[4], 3);
             EXPECT_EQ(s.p->var[5], 0);
         }},
        {"type = VarRangeSet\nfirst = 10\nlast = 5\nvalue = 1", Nothing,
         [](Scene& s) { EXPECT_EQ(s.p->var[10], 0); }, "set illegal var range (10-5)"},
        {"type = VarRangeSet\nlast = 40\nfvalue = 1", Nothing, Nothing, "set illegal var range (0-40)"},
        {"type = VarRangeSet\nfirst = -1\nvalue = 1", Nothing, Nothing, "set illegal var range (-1-59)"},
    };
    // The refused rows show the limits and the defaults in their messages. A first above the last
    // is refused, not swapped; a last of 40 is one too many for the float variables; and a missing
    // end counts as 0 or as 59.
    RunControllerRows(rows);
}

TEST(StateControllers, ParentVariablesAreWrittenByHelpersOnly) {
    // A helper of p that fires the controller (p does not).
    auto helper = [](Scene& s) {
        // Variable 58 decides who fires the controller. It is cleared on the player and set on the
        // helper, so what arrives in the player's variables was written by the helper.
        s.p->var[58] = 0;
        Player* h = s.world->AddHelper(s.p, 7);
        h->var[58] = 1;
    };
    const Row rows[] = {
        {"type = ParentVarSet\nv = 2\nvalue = 5", helper, [](Scene& s) { EXPECT_EQ(s.p->var[2], 5); }},
        {"type = ParentVarAdd\nfv = 1\nvalue = 2.5",
         [&](Scene& s) {
             // The shared setup runs first and the row then adds its own starting value, so the
             // sum 1 + 2.5 = 3.5 is the parent's.
             helper(s);
             s.p->fvar[1] = 1.0f;
         },
         [](Scene& s) { EXPECT_FLOAT_EQ(s.p->fvar[1], 3.5f); }},
        {"type = ParentVarSet\nvar(4) = 3", helper, [](Scene& s) { EXPECT_EQ(s.p->var[4], 3); }},
        {"type = ParentVarSet\nv = 2\nvalue = 5", Nothing, [](Scene& s) { EXPECT_EQ(s.p->var[2], 0); }},
        {"type = ParentVarSet\nv = 60\nvalue = 5", helper, Nothing, "set parentvar out of range"},
        {"type = ParentVarAdd\nfv = 40\nvalue = 5", helper, Nothing, "set parentvar out of range"},
        {"type = ParentVarSet\nv = 2\nvalue = 5",
         [&](Scene& s) {
             helper(s);
             // The helper sits in slot 5. An id that no player has makes the search for the parent
             // fail, which must warn and write nothing.
             s.world->At(5)->parentId = -9;  // its parent has gone
         },
         [](Scene& s) { EXPECT_EQ(s.p->var[2], 0); }, "no parent for parentvarset"},
        {"type = ParentVarAdd\nv = 2\nvalue = 5",
         [&](Scene& s) {
             helper(s);
             s.world->At(5)->parentId = -9;
         },
         Nothing, "no parent for parentvaradd"},
    };
    // The row that uses Nothing lets the player fire the controller itself; with no parent to
    // write to, its own var(2) must stay 0.
    RunControllerRows(rows);
}

TEST(StateControllers, LifePowerAndMultipliers) {
    // Life is held between 0 and 1000 here, and power at no more than 3000: a LifeSet of 5000
    // gives 1000, and 2950 + 100 gives 3000. Damage is multiplied by the defence, so -100 at 2.0
    // takes 200 points, unless absolute is set. With a defence of 0.01 a damage of 1 would round
    // away to nothing, yet one point is still taken.
    const Row rows[] = {
        {"type = LifeSet\nvalue = 300", Nothing, [](Scene& s) { EXPECT_EQ(s.p->life, 300); }},
        {"type = LifeSet\nvalue = 5000", Nothing, [](Scene& s) { EXPECT_EQ(s.p->life, 1000); }},
        // A positive LifeAdd heals, a negative one damages through the defence.
        {"type = LifeAdd\nvalue = 100", [](Scene& s) { s.p->life = 500; },
         [](Scene& s) { EXPECT_EQ(s.p->life, 600); }},
        {"type = LifeAdd\nvalue = -100", [](Scene& s) { s.p->defenceMul = 2.0f; },
         [](Scene& s) { EXPECT_EQ(s.p->life, 1000 - 200); }},
        {"type = LifeAdd\nvalue = -100\nabsolute = 1", [](Scene& s) { s.p->defenceMul = 2.0f; },
         [](Scene& s) { EXPECT_EQ(s.p->life, 900); }},
        {"type = LifeAdd\nvalue = -1", [](Scene& s) { s.p->defenceMul = 0.01f; },
         [](Scene& s) { EXPECT_EQ(s.p->life, 999) << "at least one point"; }},
        {"type = LifeAdd\nvalue = -3000", Nothing,
         [](Scene& s) {
             // The damage of 3000 is more than the full life, so life stops at 0 and the player is
             // no longer alive. With kill = 0 the same damage stops at 1.
             EXPECT_EQ(s.p->life, 0);  // kill defaults to 1
             EXPECT_EQ(s.p->alive, 0);
         }},
        {"type = LifeAdd\nvalue = -3000\nkill = 0", Nothing, [](Scene& s) { EXPECT_EQ(s.p->life, 1); }},
        {"type = PowerSet\nvalue = 500", Nothing, [](Scene& s) { EXPECT_EQ(s.p->power, 500); }},
        {"type = PowerAdd\nvalue = 100", [](Scene& s) { PlayerSetPower(s.p, 2950); },
         [](Scene& s) { EXPECT_EQ(s.p->power, 3000); }},
        // A team-mate in slot 3 changes the power of its side's owner, slot 1.
        {"type = PowerAdd\nvalue = 100",
         [](Scene& s) {
             // As with the helpers, variable 58 moves the firing from the player to the team-mate,
             // who is added in the next line.
             s.p->var[58] = 0;
             s.world->Add(3, 2, -50.0f)->var[58] = 1;
             PlayerSetPower(s.p, 200);
         },
         [](Scene& s) {
             // The 100 points arrive on top of the 200 held by slot 1, while the team-mate's own
             // field stays at 0.
             EXPECT_EQ(s.p->power, 300);
             EXPECT_EQ(s.world->At(3)->power, 0);
         }},
        {"type = AttackMulSet\nvalue = 1", [](Scene& s) { s.p->attackMul = 3.0f; },
         [](Scene& s) { EXPECT_FLOAT_EQ(s.p->attackMul, 1.0f); }},
        {"type = AttackMulSet\nvalue = 1.5", Nothing,
         [](Scene& s) { EXPECT_FLOAT_EQ(s.p->attackMul, 1.5f); }},
        // The defence multiplier holds while the player is being hit; the
        // tick of a player that is not puts it back.
        {"type = DefenceMulSet\nvalue = 0.5", BeingHit,
         [](Scene& s) { EXPECT_FLOAT_EQ(s.p->defenceMul, 0.5f); }},
        {"type = DefenceMulSet\nvalue = 0.5", Nothing,
         [](Scene& s) { EXPECT_FLOAT_EQ(s.p->defenceMul, 1.0f); }},
        {"type = HitAdd\nvalue = 3",
         [](Scene& s) {
             s.p->stateTime = 1;  // past the entry, which clears the counters
             // Starting from 1 tells adding from setting: the hit count must become 1 + 3 = 4,
             // while the two counters that start at 0 become 3.
             s.p->hitCount = 1;
         },
         [](Scene& s) {
             EXPECT_EQ(s.p->comboHits, 3);
             EXPECT_EQ(s.p->hitCount, 4);
             EXPECT_EQ(s.p->uniqHitCount, 3);
             // The combo is reported to the game once, with all three hits together, not once for
             // each hit.
             EXPECT_EQ(s.world->GameState().comboAdds, std::vector<std::string>{"1 3"});
         }},
    };
    RunControllerRows(rows);
}

TEST(StateControllers, RoundFlagsQuotesAndTheEndOfAHelper) {
    const Row rows[] = {
        {"type = AssertSpecial\nflag = noko\nflag2 = Invisible\nflag3 = intro", Nothing,
         [](Scene& s) {
             const GameVars& g = s.world->Vars();
             // One controller can mix two kinds of flag. Those for the whole round go to the
             // shared game variables, and those for a player go to the player who fired it.
             EXPECT_EQ(g.globalSpecial[kGlobalNoKo], 1);
             EXPECT_EQ(g.globalSpecial[kGlobalIntro], 1);
             EXPECT_EQ(g.globalSpecial[kGlobalNoMusic], 0);
             EXPECT_EQ(s.p->specialFlags[kFlagInvisible], 1);
             // The flag already shows in the player's visibility after the same tick, and the
             // opponent's flag below stays clear.
             EXPECT_EQ(s.p->visible, 0);
             EXPECT_EQ(s.q->specialFlags[kFlagInvisible], 0);
         }},
        {"type = VictoryQuote\nvalue = 2",
         [](Scene& s) {
             // Three different places in the team data are set, so that the recorded text shows
             // their order: team 0, line-up 1, member 0, then the quote number 2.
             s.p->teamIndex = 0;
             s.p->lineupIndex = 1;
             s.p->memberIndex = 0;
         },
         [](Scene& s) {
             EXPECT_EQ(s.world->GameState().victoryQuotes, std::vector<std::string>{"0 1 0 2"});
         }},
        {"type = VictoryQuote",
         [](Scene& s) {
             // The helper fires the controller here in place of the player, and no quote may be
             // recorded for it.
             s.p->var[58] = 0;
             s.world->AddHelper(s.p, 1)->var[58] = 1;
         },
         [](Scene& s) { EXPECT_TRUE(s.world->GameState().victoryQuotes.empty()); }},
        {"type = DestroySelf", Nothing, [](Scene& s) { EXPECT_EQ(s.p->active, 1); },
         "destroyself called for non-helper"},
    };
    RunControllerRows(rows);

    // A destroyed helper runs nothing more.
    auto s = FireController(
        "type = DestroySelf\ntrigger1 = var(58) = 1\n[State 0]\ntype = VarSet\nv = 1\nvalue = 1",
        [](Scene& sc) {
            // The first controller's trigger tests variable 58, so DestroySelf applies to the
            // helper and not to the player, which would only be warned.
            sc.p->var[58] = 0;
            sc.world->AddHelper(sc.p, 1)->var[58] = 1;
        });
    ASSERT_TRUE(s);
    // The helper's slot can still be read after it was destroyed, so its variables tell whether
    // anything ran later.
    Player* h = s->world->At(5);
    EXPECT_EQ(h->active, 0);
    // A 1 here would mean that the second controller ran after DestroySelf in the same tick.
    EXPECT_EQ(h->var[1], 0);
}

TEST(StateControllers, LoadErrors) {
    struct {
        const char* text;
        // The rows with an empty message cover missing keys, one value too many and broken
        // variable names. Rows with a message of their own come from words that the controller
        // looks up in a list.
        const char* message;  // "" for a failure without a message of its own
    } cases[] = {
        {"type = ChangeState", ""},
        {"type = TagIn\npartnerstateno = 1", ""},
        {"type = LifeAdd\nkill = 0", ""},
        {"type = AttackMulSet", ""},
        {"type = VarRandom\nrange = 1, 2", ""},
        {"type = VarRandom\nv = 1\nrange = 1, 2, 3", ""},
        {"type = VarSet\nv = 1", ""},
        {"type = VarSet\nvar 3 = 1", ""},
        {"type = VarSet\nvar(3 = 1", ""},
        {"type = VarSet\nvar(3) 1", ""},
        {"type = ParentVarSet\nsysvar(1) = 1", ""},
        {"type = StateTypeSet\nstatetype = X", "State type \"X\" not valid"},
        {"type = StateTypeSet\nmovetype = Q", "State movetype \"Q\" not valid"},
        {"type = StateTypeSet\nphysics = Z", "State physics \"Z\" not valid"},
        {"type = AssertSpecial", "AssertSpecial flag parameter missing"},
        {"type = AssertSpecial\nflag = bogus", "AssertSpecial flag \"bogus\" not valid"},
        {"type = AssertSpecial\nflag = noko\nflag2 = x", "AssertSpecial flag2 \"x\" not valid"},
        {"type = AssertSpecial\nflag = noko\nflag3 = y", "AssertSpecial flag3 \"y\" not valid"},
    };
    for (const auto& c : cases) {
        std::string error = ControllerLoadError(c.text);
        // Whatever the cause, the error must name the state group that holds the controller.
        EXPECT_NE(error.find("\nError parsing [State 0, tested]"), std::string::npos)
            << c.text << ": " << error;
        // The controller's own message comes first; without one, the group's.
        EXPECT_EQ(error.rfind(std::string(c.message) + "\nError parsing", 0), 0u) << c.text << ": " << error;
    }
    // The remaining letters that the tables above do not use as valid values must load without an
    // error.
    EXPECT_EQ(ControllerLoadError("type = StateTypeSet\nstatetype = C\nmovetype = I\nphysics = A"), "");
}

// VarRangeSet without a value ends the program.
TEST(StateControllersDeathTest, VarRangeSetWithoutAValueEndsTheProgram) {
    // The call runs in a child process, since it ends the program. The child has to exit with code
    // 1 and print the message to its error output.
    EXPECT_EXIT(ControllerLoadError("type = VarRangeSet\nfirst = 1"), ::testing::ExitedWithCode(1),
                ::testing::HasSubstr("Error message: VarRangeSet value not specified.\n"));
}

// Thrown by the fatal hook below, so that the report hands control back to the test where the
// program would otherwise end.
struct FatalStop {};

// On a loading thread the report waits for the main thread, and the load fails.
TEST(StateControllers, VarRangeSetWithoutAValueOnALoadingThreadWaitsForTheMainThread) {
    // The pending report is shared by the whole program, so one left by an earlier test must not
    // count here.
    ScriptLoadFatalClear();
    StateDefTable* table = nullptr;
    {
        // The inner block ends the loading thread before its results are read outside.
        LoaderThread thread;
        thread.Run([&] {
            // The text has a trigger but no value, the same mistake as in the death test above.
            // The parser stays owned by this function while the loader borrows it.
            TextParserPtr parser =
                ParseDefText("[Statedef 0]\n[State 0]\ntype = VarRangeSet\ntrigger1 = 1\n");
            table = StateLoadDefs(parser.get(), nullptr);
        });
    }
    EXPECT_EQ(table, nullptr);
    // The failure is noted and not yet reported: the thread returned an empty table and the
    // program is still running.
    EXPECT_EQ(ScriptLoadFatalPending(), 1);
    // The hook has to be in place before the raise, because the raise ends in the fatal report.
    ScriptFatalHook = [] { throw FatalStop{}; };
    // Emptying the text first shows that the message checked below was written by the raise
    // itself.
    ErrorMessage.Clear();
    // Called from the test's own thread, which plays the part of the main thread that takes over
    // the waiting report.
    EXPECT_THROW(ScriptLoadFatalRaise(), FatalStop);
    EXPECT_STREQ(ErrorMessage.c_str(), "VarRangeSet value not specified.");
    // Both the pending report and the hook are global. They are put back so that a later test
    // neither finds this failure nor throws FatalStop from its own.
    ScriptLoadFatalClear();
    ScriptFatalHook = nullptr;
}

}  // namespace
