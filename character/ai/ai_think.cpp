// The decision loop of a computer player: a chooser that switches between
// idle, moving to a point, performing a learned move, guarding and random
// play, and the handlers that turn each mode into button presses.
#include <cmath>
#include <cstdint>

#include "character/ai/ai.h"
#include "character/char/command.h"
#include "character/imports.h"
#include "character/player/player.h"
#include "character/player/player_query.h"
#include "services/core/gamevars.h"
#include "services/core/util.h"

namespace {

// Bounds the loop in AiThink, where modes could otherwise hand over to each other without end
// within one tick.
constexpr int32_t kAiPassMax = 100;
constexpr int32_t kAiLevelMax = 9;

int32_t Rand() {
    return CharRandNextMatch();
}

// A non-negative draw below n; 0 for an empty range.
int32_t RandMod(int32_t n) {
    // Drawn before the range test, so each call uses up one random number whatever n is. A
    // negative remainder is shifted up: -7 with n = 5 gives -2, then 3.
    int32_t r = Rand();
    if (n <= 0) return 0;
    r %= n;
    return r < 0 ? r + n : r;
}

int32_t Trunc(double v) {
    return FloatToIntSat(v);
}

bool PauseRunning() {
    return Game && Game->activePause != -1;
}

// The zeroed tick count is how handlers recognise their first run in a mode. AiThink raises it
// only after its loop, so that first run does see 0.
void Switch(Player* p, int32_t mode) {
    AiBlock& ai = p->ai;
    ai.aiPrevMode = ai.aiMode;
    ai.aiMode = mode;
    ai.aiModeTicks = 0;
}

int32_t Distance(const Player* p, const Player* o) {
    // Horizontal distance only. It is held in 64 bits because negating the lowest int32_t would
    // overflow.
    int64_t d = Trunc(double(p->posX) - double(o->posX));
    return int32_t(d < 0 ? -d : d > INT32_MAX ? INT32_MAX : d);
}

bool IdleWithCtrl(const Player* p) {
    return p->moveType == kMoveTypeIdle && p->ctrl;
}

bool Held(const Player* p, int32_t button) {
    return p->inputBuf.buttons[button] != 0;
}

void Push(InputBuf* buf, int32_t event) {
    InputBufPush(buf, event);
}

// The choice of a candidate move to perform.
void Perform(Player* p) {
    AiBlock& ai = p->ai;
    // Callers come here only after AiCollectMoves returned more than 0. The two resets below make
    // AiModePerformMove choose a stance and issue its command afresh.
    ai.aiChosenHint = ai.aiCandidates[RandMod(ai.aiCandidateCount)];
    ai.aiNeededStateType = 0;
    ai.aiCommandIssued = 0;
    Switch(p, kAiModePerform);
}

// The phase of the watched move the guard expects to meet.
int32_t ExpectedPhase(const AiBlock& ai) {
    int32_t k = ai.aiWatched->ai.aiRecord.phaseLatch;
    if (k < 0 || k >= kAiPhaseCount) k = 0;
    // A slot time of 0 means that phase was never learned, so the search moves on from no contact
    // to guarded, then to hit. A move known only from hits ends at 2.
    if (k == 0 && Trunc(ai.aiWatchedHint.active[0].time.mean) == 0) k = 1;
    if (k == 1 && Trunc(ai.aiWatchedHint.active[1].time.mean) == 0) k = 2;
    return k;
}

// Returns 1 when it has left the guard, either for a counter-move or for idling, and 0 to keep
// guarding.
int GuardGoesOn(Player* p, Player* o, int32_t level) {
    AiBlock& ai = p->ai;
    if (!ai.aiWatching || !ai.aiWatched || !ai.aiWatched->active) {
        Switch(p, kAiModeIdle);
        return 1;
    }
    const AiHint& wh = ai.aiWatchedHint;
    int32_t k = ExpectedPhase(ai);
    if (AiEventFind(p, o, kAiEventNewMove).sender) {
        Switch(p, kAiModeIdle);
        return 1;
    }
    int32_t t = ai.aiWatchTicks;
    int32_t activeTime = Trunc(wh.activeTime.mean);
    // With t below the truncated mean, the divisor in the chance is at least 1. At t = 8 and a
    // mean of 14, the chance is 2 + 2 - 6 / 6 = 3 percent.
    if (t > 0 && t < activeTime) {
        // Striking first: likelier early on and as the attack nears.
        int32_t s = t < 3 ? 5 : 2;
        int32_t chance = Trunc(double(s) + double(t / 4) - 6.0 / (double(wh.activeTime.mean) - double(t)));
        // The top level never strikes first from here; it waits and punishes below.
        if (level == kAiLevelMax) chance = 0;
        if (RandMod(100) < chance && AiCollectMoves(p) > 0) {
            Perform(p);
            return 1;
        }
    }
    // The guard height is chosen once, on entry. An attack flagged both 4 and 8 can be met in
    // either stance, so the present one is kept; 8 alone asks for a crouch. A mixed flag of -1
    // leaves the earlier choice standing.
    if (ai.aiModeTicks == 0 && wh.guardFlag != -1) {
        bool high = (wh.guardFlag & 4) != 0, low = (wh.guardFlag & 8) != 0;
        ai.aiGuardCrouch = high && low ? (p->stateType == kStateTypeCrouch ? 1 : 0) : (low ? 1 : 0);
    }
    // The slot holds the last active tick learned for this phase, so reaching it means the attack
    // should be over.
    bool passed = wh.active[k].time.mean <= float(t);
    AiEvent over = AiEventTake(p, o, kAiEventMoveOver);
    if ((!over.sender && !passed) || !p->ctrl) return 0;
    // Punishing: likelier at higher levels and closer in.
    int32_t mag = Distance(p, o);
    // Level 4 at distance 60 gives 20 + 10 + 10 = 40 percent; at 220 both halvings apply and leave
    // 5.
    int32_t chance = 5 * level;
    if (mag > 200) chance /= 2;
    if (mag > 150) chance /= 2;
    if (mag < 100) chance += 10;
    if (mag < 75) chance += 10;
    if (mag < 50) chance += 10;
    // The top level punishes whatever the draw says, as long as AiCollectMoves finds something.
    if ((RandMod(100) < chance || level == kAiLevelMax) && AiCollectMoves(p) > 0) {
        Perform(p);
        return 1;
    }
    Switch(p, kAiModeIdle);
    return 1;
}

}  // namespace

// Standing and crouching share one table. Other state types, such as lying, get null, so callers
// must test the result.
Pool<AiHint>* AiTableFor(AiHintBlock* block, int32_t stateType) {
    if (stateType == kStateTypeStand || stateType == kStateTypeCrouch) return block->ground;
    if (stateType == kStateTypeAir) return block->air;
    return nullptr;
}

// Runs the chooser and then the handler of whatever mode it left, repeating while either reports a
// change. A decision is thus acted on in the same tick, not the next.
void AiThink(Player* p, int32_t level) {
    AiBlock& ai = p->ai;
    for (int32_t pass = 0; pass < kAiPassMax; ++pass) {
        int c = AiChooseMode(p, level);
        int h = 0;
        switch (ai.aiMode) {
            case kAiModeIdle:
                h = AiModeIdle(p);
                break;
            case kAiModeMove:
                h = AiModeMove(p);
                break;
            case kAiModePerform:
                h = AiModePerformMove(p);
                break;
            case kAiModeGuard:
                h = AiModeGuard(p);
                break;
            case kAiModeRandom:
                h = AiModeRandom(p->p2, p, level);
                break;
            default:
                break;
        }
        if (c != 1 && h != 1) break;
    }
    ++ai.aiModeTicks;
    if (ai.aiGuardCooldown > 0) --ai.aiGuardCooldown;
    // Stops during the same kinds of pause as the recorder's clock; otherwise the ticks could not
    // be compared with learned times.
    if (ai.aiWatching && ai.aiWatched && ai.aiWatched->hitPauseTime == 0 && !PauseRunning())
        ++ai.aiWatchTicks;
}

// Returns 1 when it has switched modes, which makes AiThink run another pass. The order matters: a
// finished watch is closed before a new move may open the next one.
int AiChooseMode(Player* p, int32_t level) {
    Player* o = p->p2;
    if (!o) return 0;
    AiBlock& ai = p->ai;
    // While the opponent holds Start, an idle player heads for a point 40 units short of them,
    // measured along its own facing.
    if (ai.aiMode == kAiModeIdle && o->inputBuf.buttons[kAiButtonStart]) {
        AiPlanMove(p, Trunc(o->posY), Trunc(double(o->posX) - 40.0 * p->facing));
        Switch(p, kAiModeMove);
        return 1;
    }
    if (ai.aiMode == kAiModeMove) {
        int32_t step = ai.aiPlanStep == 1 ? 1 : 0;
        // Only the last step of the plan ends the mode. Passing from the first step to the second
        // is left to AiModeMove.
        bool last = step == 1 || ai.aiPlan[1].kind == 0;
        if (last && AiPointReached(p, step)) {
            AiReleaseDirections(p);
            Switch(p, kAiModeIdle);
            return 1;
        }
    }
    if (AiEventFind(p, o, kAiEventMoveOver).sender || o->moveType == kMoveTypeIdle ||
        o->moveType == kMoveTypeHit) {
        ai.aiWatching = 0;
        ai.aiWatchTicks = 0;
    }
    int32_t mag = Distance(p, o);
    if (ai.aiMode == kAiModeIdle && level != kAiLevelMax) {
        // The chance of random play starts at 1 in 60 per draw, and each halving doubles it. After
        // more than 150 idle ticks and closer than 50, u is halved three times, so draws 0 to 7
        // succeed: 8 in 60.
        int32_t u = RandMod(60);
        if (ai.aiModeTicks > 150) u /= 2;
        if (mag < 100) u /= 2;
        if (mag < 50) u /= 2;
        if (p->moveType == kMoveTypeHit) {
            if (p->getHit.hitCount > 2) u /= 2;
            if (p->stateType == kStateTypeLying) u /= 2;
        }
        if (u == 0 || (ai.aiModeTicks > 0 && p->hitCount != 0)) {
            Switch(p, kAiModeRandom);
            return 1;
        }
    }
    AiEvent move = AiEventTake(p, o, kAiEventNewMove);
    if (move.sender) {
        // Level 4 notices 7 moves in 12, and level 9 notices all of them, since the draw never
        // exceeds 11.
        if (RandMod(12) < level + 3 && move.table && o->ai.aiCurrentHint) {
            // Copied by value, because the opponent's own hint pointer is cleared when the move
            // ends and its table entry may be merged meanwhile.
            ai.aiWatchedHint = *o->ai.aiCurrentHint;
            ai.aiWatching = 1;
            ai.aiWatchTicks = 0;
            ai.aiWatched = o;
        }
    }
    if (ai.aiMode == kAiModeIdle || ai.aiMode == kAiModeMove || ai.aiMode == kAiModeRandom) {
        // A time of 0 means the move was never learned without contact, so it cannot be ruled out
        // as already past.
        float slot0 = ai.aiWatchedHint.active[0].time.mean;
        if (ai.aiWatching && ai.aiGuardCooldown == 0 && p->ctrl &&
            (slot0 > float(ai.aiWatchTicks) || slot0 == 0.0f) && AiHintReaches(p, o, &ai.aiWatchedHint) > 0) {
            // Set before the draw, so a refused guard also waits. Level 1 adds 0 to 2 ticks to the
            // 5, while level 3 adds none.
            ai.aiGuardCooldown = 5;
            if (level >= 1 && level <= 3) ai.aiGuardCooldown += RandMod(4 - level);
            // Level 4 accepts draws 0 to 15, 80 percent; from level 8 on every draw passes.
            if (RandMod(20) <= level + 11) {
                Switch(p, kAiModeGuard);
                return 1;
            }
        }
    }
    if (ai.aiMode != kAiModeGuard) return 0;
    return GuardGoesOn(p, o, level);
}

int AiModeIdle(Player* p) {
    if (!p->p2) return 0;
    AiBlock& ai = p->ai;
    if (ai.aiModeTicks == 0 && ai.aiPrevMode == kAiModeRandom) AiReleaseInputsExcept(p, 0);
    // Directions stay held for one tick after performing or guarding, and longer while a threat
    // lasts, so the player does not drop a guard too early.
    if (ai.aiModeTicks >= 1 && (ai.aiPrevMode == kAiModePerform || ai.aiPrevMode == kAiModeGuard) &&
        !ai.aiThreat)
        AiReleaseDirectionsExcept(p, 0);
    return 0;
}

// Builds a plan of one or two steps, where kind 1 is a walk, kind 2 a jump and kind 0 no step. A
// target on the ground is walked to; a raised one is jumped at, after a walk to a take-off point
// if it is out of range.
int AiPlanMove(Player* p, int32_t targetY, int32_t targetX) {
    AiBlock& ai = p->ai;
    ai.aiPlan[1].kind = 0;
    ai.aiPlanStep = 0;
    const CharConstants& k = p->constants;
    auto walkOnly = [&] {
        ai.aiPlan[0] = AiPlanStep{1, targetX, 0};
        return 1;
    };
    if (targetY == 0) return walkOnly();
    int64_t e = Trunc((double(targetX) - double(p->posX)) * p->facing);
    double jumpY = k.velocityJumpY;
    double yAccel = k.movementYAccel;
    // Without gravity there is no jump to plan: the trip is a walk.
    if (yAccel == 0.0 || !std::isfinite(yAccel)) return walkOnly();
    double jumpX = e >= 0 ? k.velocityJumpFwdX : k.velocityJumpBackX;
    // Range is horizontal speed times flight time, and the apex is negative because up is
    // negative. Speeds 3 and -8 with gravity 0.5 give a range of 96 and an apex of -64.
    int64_t m = Trunc(jumpX * -2.0 * jumpY / yAccel);
    int64_t apex = Trunc(-jumpY * jumpY / (2.0 * yAccel));
    // Also keeps the division by apex below from dividing by zero.
    if (apex == 0) return walkOnly();
    if ((e >= 0 && e < m) || (e < 0 && e > m)) {
        ai.aiPlan[0] = AiPlanStep{2, targetX, targetY};
        return 1;
    }
    int64_t x0;
    if (targetY > apex)
        x0 = int64_t(targetX) - (m * targetY / apex) * p->facing;
    else
        x0 = Trunc(double(targetX) - double(m) * 0.5 * p->facing);
    // Clamped in 64 bits before the cast to int32_t in the walk step.
    x0 = x0 < INT32_MIN ? INT32_MIN : x0 > INT32_MAX ? INT32_MAX : x0;
    ai.aiPlan[0] = AiPlanStep{1, int32_t(x0), 0};
    ai.aiPlan[1] = AiPlanStep{2, targetX, targetY};
    return 1;
}

int AiPointReached(Player* p, int32_t step) {
    const AiBlock& ai = p->ai;
    const AiPlanStep& s = ai.aiPlan[step == 1 ? 1 : 0];
    float tx = float(s.x), ty = float(s.y);
    int32_t sx = ai.aiStepStartX;
    // The side the step started from decides which way the point must be crossed, with one unit of
    // tolerance: walking from 100 to 200 counts from 199 on.
    bool reached = (sx < s.x && p->posX >= tx - 1.0f) || (sx > s.x && p->posX <= tx + 1.0f) || sx == s.x;
    // A jump straight up has no horizontal speed, so its x proves nothing; the height test below
    // decides instead.
    if (reached && (p->velX != 0.0f || ai.aiStepKind != 2)) return 1;
    if (p->velX != 0.0f) return 0;
    return (p->velY < 0.0f && ty >= p->posY) || (p->velY > 0.0f && ty <= p->posY) ? 1 : 0;
}

int AiModeMove(Player* p) {
    if (!p->p2) return 0;
    AiBlock& ai = p->ai;
    if (ai.aiModeTicks == 0) ai.aiStepTicks = 0;
    int32_t i = ai.aiPlanStep == 1 ? 1 : 0;
    auto begin = [&] {
        ai.aiStepStartX = Trunc(p->posX);
        ai.aiStepStartY = Trunc(p->posY);
        ai.aiStepKind = ai.aiPlan[i].kind;
    };
    // The start must be stored before AiPointReached is asked about this step. The chooser
    // switches modes and this handler runs in the same pass, so that holds for the first step; the
    // second is begun right where the plan advances.
    if (ai.aiStepTicks == 0) {
        begin();
    } else if (i == 0 && ai.aiPlan[1].kind != 0 && AiPointReached(p, 0)) {
        ai.aiPlanStep = 1;
        ai.aiStepTicks = 0;
        i = 1;
        begin();
    }
    const AiPlanStep& s = ai.aiPlan[i];
    // Positive means ahead of the player, so the same signs work for both facings.
    int32_t a = Trunc((double(s.x) - double(p->posX)) * p->facing);
    int32_t dy = Trunc(double(s.y) - double(p->posY));
    if (s.kind == 1) {
        int32_t dir = a > 0 ? kAiButtonFwd : a < 0 ? kAiButtonBack : 0;
        AiReleaseDirectionsExcept(p, dir);
        if (dir) AiPress(p, dir);
    } else if (s.kind == 2 && p->stateType != kStateTypeAir) {
        const CharConstants& k = p->constants;
        double jumpY = k.velocityJumpY;
        int32_t dir = 0;
        // Compares slopes without dividing. With jump speeds 3 and -8 and a target 32 up, 40 ahead
        // gives -96 > -320 and a forward jump; 10 ahead gives -96 > -80, which fails, so the jump
        // goes straight up.
        if (a > 0 && double(k.velocityJumpFwdX) * dy > jumpY * a)
            dir = kAiButtonFwd;
        else if (a < 0 && double(k.velocityJumpBackX) * dy < jumpY * a)
            dir = kAiButtonBack;
        for (int32_t b = kAiButtonFwd; b <= kAiButtonBack; ++b)
            if (b != dir) AiRelease(p, b);
        if (dir) AiPress(p, dir);
        AiPress(p, kAiButtonUp);
    }
    ++ai.aiStepTicks;
    return 0;
}

int AiModePerformMove(Player* p) {
    AiBlock& ai = p->ai;
    const AiHint* h = ai.aiChosenHint;
    if (!h) {
        Switch(p, kAiModeIdle);
        return 1;
    }
    if (ai.aiModeTicks == 0) {
        int32_t count = h->situationCount < 1                 ? 1
                        : h->situationCount > kAiSituationMax ? kAiSituationMax
                                                              : h->situationCount;
        bool seen = false;
        for (int32_t i = 0; i < count && !seen; ++i) seen = h->situations[i].stateType == p->stateType;
        // The present stance is kept if the move was ever learned from it; otherwise the first
        // recorded situation sets the stance to reach.
        ai.aiNeededStateType = seen ? p->stateType : h->situations[0].stateType;
    }
    if (!ai.aiCommandIssued) {
        int32_t need = ai.aiNeededStateType;
        if (need != 0 && need != p->stateType) {
            if (need == kStateTypeCrouch) {
                AiRelease(p, kAiButtonUp);
                AiPress(p, kAiButtonDown);
            } else if (need == kStateTypeStand) {
                AiRelease(p, kAiButtonUp);
                AiRelease(p, kAiButtonDown);
            } else if (need == kStateTypeAir) {
                AiRelease(p, kAiButtonDown);
                AiPress(p, kAiButtonUp);
            }
        }
        // Waits for the stance, but no longer than tick 4, so a stance that cannot be reached does
        // not block the mode.
        if (p->stateType == need || ai.aiModeTicks > 4) {
            // A label from a hint file that the command list does not hold is no command.
            int32_t label = h->commands[0];
            if (p->commands && label >= 0 && label < p->commands->labelCount)
                AiCmdListAdd(ai.aiForcedCommands, label);
            // Set even when the label was refused, since the exit below depends on it.
            ai.aiCommandIssued = 1;
        }
    }
    // The first tick is excluded because the command has not had time to start the move, and the
    // player would still look idle.
    if (p->moveType == kMoveTypeIdle && ai.aiCommandIssued && ai.aiModeTicks > 0) {
        Switch(p, kAiModeIdle);
        return 1;
    }
    return 0;
}

int AiModeGuard(Player* p) {
    if (!p->p2) {
        Switch(p, kAiModeIdle);
        return 1;
    }
    // Without a threat or without control the buttons are left untouched. Up and forward are let
    // go before back is pressed, so they cannot spoil the guard.
    if (p->ai.aiThreat && IdleWithCtrl(p)) {
        AiRelease(p, kAiButtonUp);
        AiRelease(p, kAiButtonFwd);
        AiPress(p, kAiButtonBack);
        if (p->ai.aiGuardCrouch)
            AiPress(p, kAiButtonDown);
        else
            AiRelease(p, kAiButtonDown);
    }
    return 0;
}

int AiModeRandom(Player* o, Player* p, int32_t level) {
    if (!o) return 0;
    AiBlock& ai = p->ai;
    int32_t b1 = RandMod(6) + kAiButtonA;
    int32_t b2 = RandMod(6) + kAiButtonA;
    if (level == kAiLevelMax && AiEventTake(p, o, kAiEventMoveOver).sender) {
        Switch(p, kAiModeIdle);
        return 1;
    }
    if (AiEventFind(p, o, kAiEventNewMove).sender) {
        Switch(p, kAiModeIdle);
        return 1;
    }
    if (RandMod(100) == 0) b1 = kAiButtonStart;
    // The second button survives only if it differs from the first and a 1 in 8 draw succeeds; 0
    // means none.
    if (!(b2 != b1 && RandMod(8) == 0)) b2 = 0;
    int32_t mag = Distance(p, o);

    // Guarding.
    if ((ai.aiThreat && IdleWithCtrl(p)) || p->moveType == kMoveTypeHit) {
        // Guarding is likeliest in the first ticks of a state. Level 4 at time 0 and distance 100,
        // within guard distance, gives 28 + 5 = 33, scaled to 33 * 10 / 14 = 23 percent. Closer
        // than 30 it rises to 51, scaled to 36.
        int32_t t = p->stateTime;
        int32_t g = t >= 2 ? 10 : level / 2 + 26;
        if (t < 5) g += 5;
        if (t > 10) g -= 5;
        if (mag < 30) {
            g += level / 2 + 6;
            if (t < 2) g += 10;
        }
        if (mag > 160) g /= 2;
        if (!PlayerInAttackGuardDist(o, p)) g /= 5;
        if (RandMod(100) < g * (level + 6) / 14) {
            if (!p->guardFlag) {
                AiRelease(p, kAiButtonUp);
                AiRelease(p, kAiButtonFwd);
                AiPress(p, kAiButtonBack);
                if (RandMod(100) < (o->stateType == kStateTypeCrouch ? 75 : 25))
                    AiPress(p, kAiButtonDown);
                else
                    AiRelease(p, kAiButtonDown);
                // Returning here keeps a tick spent on guarding from also wandering or attacking.
                return 0;
            }
            // With guardFlag set, the height is corrected on only 30 percent of these ticks, and
            // only if the attack is purely high or purely low.
            if (RandMod(100) >= 30) return 0;
            int32_t gf = o->hitDef.guardFlag;
            bool high = (gf & 4) != 0, low = (gf & 8) != 0;
            if (low && !high) AiPress(p, kAiButtonDown);
            if (high && !low) AiRelease(p, kAiButtonDown);
            return 0;
        }
    }
    if (!ai.aiThreat) AiRelease(p, kAiButtonBack);

    // Approaching, wandering and attacking share this gate, so on 42 percent of ticks none of them
    // happens.
    if (RandMod(100) < 58) {
        // Approach.
        if (RandMod(1000) < 62 && mag > 125 && !Held(p, kAiButtonFwd)) {
            AiReleaseDirections(p);
            if (RandMod(1000) < 150) Push(&p->inputBuf, kAiButtonUp);
            if (RandMod(1000) < 750) Push(&p->inputBuf, kAiButtonFwd);
        }
        // Wander.
        if (RandMod(1000) < 62) {
            AiReleaseDirections(p);
            // Of 19 draws, 10 lead forward in some form (3 jumping, 6 walking, 1 crouching), 6
            // lead back and 3 are plain up or down.
            int32_t r = RandMod(19);
            auto push = [&](int32_t b) { Push(&p->inputBuf, b); };
            if (r == 0) {
                push(kAiButtonUp);
                push(kAiButtonBack);
            } else if (r == 1) {
                push(kAiButtonUp);
            } else if (r <= 4) {
                push(kAiButtonUp);
                push(kAiButtonFwd);
            } else if (r <= 10) {
                push(kAiButtonFwd);
            } else if (r <= 14) {
                push(kAiButtonBack);
            } else if (r == 15) {
                push(kAiButtonDown);
                push(kAiButtonBack);
            } else if (r <= 17) {
                push(kAiButtonDown);
            } else {
                push(kAiButtonDown);
                push(kAiButtonFwd);
            }
        }
        // Attack: keener close in, and keener still on a move that has hit.
        int32_t j = 100;
        // A move that has hit raises the base with level: at level 4 it is 16 * 350 / 20 + 150 =
        // 430, against 150 for one that has not.
        if (p->moveType == kMoveTypeAttack)
            j = p->moveContact == kContactHit ? (level + 12) * 350 / 20 + 150 : 150;
        // The distance bands add up. Level 4, not attacking, at distance 40 collects 100 + 50 + 75
        // + 125 + 132 = 482, scaled to 344 in 1000.
        if (mag < 150) j += 50;
        if (mag < 100) j += 75;
        if (mag < 60) j += 5 * level + 105;
        if (mag < 45) j += 3 * level + 120;
        if (mag < 30) j += 3 * level + 120;
        int32_t m = (level + 6) * j / 14;
        if (p->moveType == kMoveTypeHit) m /= 10;
        if (RandMod(1000) < m) {
            int32_t n = 750;
            // After a hit a plain button becomes less likely, which leaves more room for the
            // command branch.
            if (p->moveContact == kContactHit) n = (p->hitDef.attr & 1752) ? 250 : 500;
            if (RandMod(1000) < n) {
                int32_t b = RandMod(6) + kAiButtonA;
                // A button still held is let go instead, since it has to be up before it can be
                // pressed again.
                if (Held(p, b))
                    Push(&p->inputBuf, b + kInputBufReleaseBit);
                else
                    Push(&p->inputBuf, b);
            } else {
                AiReleaseDirections(p);
                bool cheat = Game && Game->settings.aiCheat;
                // Commands are forced only with the aiCheat setting on: 670 in 1000 at level 4,
                // 820 at level 9.
                if (RandMod(1000) < 30 * level + 550 && cheat && p->commands && p->commands->commandCount > 0)
                    AiCmdListAdd(ai.aiForcedCommands, RandMod(p->commands->commandCount));
                if (b2 != 0) {
                    // Press and release are queued as a pair, so the button is not left held.
                    Push(&ai.aiPendingInput, b2);
                    Push(&ai.aiPendingInput, b2 + kInputBufReleaseBit);
                }
            }
        }
    }
    // Recovery from a fall: mash two buttons.
    if (p->moveType == kMoveTypeHit && p->getHit.fall) {
        // Recovery is tried mostly near the ground, 20 percent against 2 higher up, with 8 more
        // while the vertical speed is small.
        int32_t h = p->posY > -20.0f ? 20 : 2;
        if (p->velY > -1.0f && p->velY < 3.0f) h += 8;
        if (RandMod(100) < h) {
            bool ab = RandMod(100) < 50;
            Push(&ai.aiPendingInput, ab ? kAiButtonA : kAiButtonX);
            Push(&ai.aiPendingInput, ab ? kAiButtonB : kAiButtonY);
        }
    }
    return 0;
}
