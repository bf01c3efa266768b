/*
 * Runs a round as a state machine: fade-in, intro, fight, over, win poses. RoundStateUpdate looks
 * for a K.O. or an expired clock, then runs the current state's handler, and the next one's too
 * when the state changes. After the win poses RoundMatchResult compares wins with targets; an
 * undecided match goes through GameNextRound, which brings in a beaten team's next line-up and
 * calls RoundReset. They share the round state inside the fight variables, which have to exist
 * before this code runs.
 */
#include "game/fight/round.h"

#include <algorithm>

#include "character/char/chardata.h"
#include "character/char/precache.h"
#include "character/char/team_side.h"
#include "character/fight/helper.h"
#include "character/fight/projectile.h"
#include "character/player/player.h"
#include "character/player/player_query.h"
#include "character/sctrl/state_owner.h"
#include "game/fight/fight_vars.h"
#include "game/fight/fightscreen.h"
#include "game/screens/select_file.h"
#include "graphics/effect/afterimage.h"
#include "graphics/effect/explod.h"
#include "graphics/render/present.h"
#include "graphics/render/prim.h"
#include "graphics/render/render_target.h"
#include "graphics/scene/bg.h"
#include "graphics/sprite/palette.h"
#include "services/config/timer.h"
#include "services/core/gamevars.h"
#include "services/core/text_ring.h"
#include "services/input/input_devices.h"
#include "services/sound/sound.h"

namespace {

constexpr int32_t kStateStand = 0;
constexpr int32_t kStateWin = 180;
constexpr int32_t kStateLose = 170;
constexpr int32_t kStateDraw = 175;
constexpr int32_t kStateLieDead = 5150;
constexpr int32_t kStateRoundStart = 5900;
constexpr int32_t kSettleLimit = 900;
constexpr int32_t kHitPassGrace = 180;
// Longer than the 16 ticks of the fade to black, so the screen stays bright while StepWinPoses
// keeps pushing the end ahead.
constexpr int32_t kWinPoseHold = 19;

FightVars& F() {
    return *Game->fight;
}

// Active root players (slots 1 to 4, not helpers), optionally of one side.
template <class Fn>
void ForRoots(Fn fn, int32_t side = 0) {
    for (int32_t s = 1; s <= kStageRootPlayers; ++s) {
        Player* p = PlayerAtSlot(s);
        if (p && p->active && !p->isHelper && (side == 0 || p->teamSide == side)) fn(p);
    }
}

// The player of a line-up member, when it is made.
Player* MemberPlayer(const LineupMember& m) {
    return m.playerNo >= 1 && m.playerNo <= kStageRootPlayers ? PlayerAtSlot(m.playerNo) : nullptr;
}

void PlayRoundSound(const RoundSound& s) {
    FightVars& f = F();
    if (Game->settings.sound && f.fightSounds && s.group != -1)
        SndPlayIfEnabled(f.fightSounds, s.group, s.number);
}

void PlayKoSound() {
    const RoundConfig& c = F().roundConfig;
    int32_t ko = F().round.koType;
    PlayRoundSound(ko == kKoTimeOver ? c.toSnd : ko == kKoDouble ? c.dkoSnd : c.koSnd);
}

void ScreenMul(int32_t v) {
    PalFxScreenSetMul(v, v, v);
}

void SetSlowMotion(int32_t rate) {
    F().round.slowRate = rate;
    Game->slowMotionAccumulator = rate;
}

// Each team's average life in thousandths, a living member adding 1.
int32_t AverageLife(int32_t team) {
    // A living member at half life gives 501; with a fallen partner the team averages 501 / 2 =
    // 250. The extra 1 puts a survivor whose share rounds down to 0 ahead of a dead opponent.
    const Lineup& l = F().currentLineups[team];
    int64_t sum = 0;
    int32_t count = 0;
    for (int32_t i = 0; i < l.memberCount && i < kLineupMembers; ++i) {
        Player* p = MemberPlayer(l.members[i]);
        if (!p) continue;
        ++count;
        if (p->lifeMax > 0) sum += int64_t(p->life) * 1000 / p->lifeMax;
        if (p->alive) ++sum;
    }
    return count > 0 ? int32_t(sum / count) : 0;
}

// Whether a side has active root players and whether all of them are down.
// In a simul line-up without Team.LoseOnKO, a computer-controlled member after
// a human one does not keep its side up.
void SideDown(int32_t side, bool* hasPlayers, bool* down) {
    *hasPlayers = false;
    bool alive = false;
    const Lineup& l = F().currentLineups[side - 1];
    bool partnersDontCount = l.teamMode == kTeamModeSimul && Game->settings.options.teamLoseOnKO == 0;
    // Kept across the slots in rising order, so the order matters: a human in slot 1 with a
    // computer partner in slot 3 loses the side by falling, but with the computer in slot 1 both
    // count.
    bool humanSeen = false;
    ForRoots(
        [&](Player* p) {
            *hasPlayers = true;
            bool counts = true;
            if (partnersDontCount) {
                for (int32_t i = 0; i < l.memberCount && i < kLineupMembers; ++i) {
                    if (l.members[i].playerNo != p->slot) continue;
                    if (p->ai.aiControlled && humanSeen) counts = false;
                    if (!p->ai.aiControlled) humanSeen = true;
                }
            }
            if (counts && p->alive) alive = true;
        },
        side);
    *down = *hasPlayers && !alive;
}

// Runs at the start of every update, so a single K.O. becomes a double one when the other side
// falls later. A K.O. outranks an expired clock, and nothing is decided while a side has no active
// players.
void DetectRoundEnd(RoundState& r) {
    bool has1, has2, down1, down2;
    SideDown(1, &has1, &down1);
    SideDown(2, &has2, &down2);
    if (!has1 || !has2) return;
    if (down1 && down2) {
        r.koType = kKoDouble;
        r.winner = 0;
    } else if (down1) {
        r.koType = kKoSingle;
        r.winner = 2;
    } else if (down2) {
        r.koType = kKoSingle;
        r.winner = 1;
    } else if (r.timer == 0) {
        r.koType = kKoTimeOver;
        int32_t a = AverageLife(0), b = AverageLife(1);
        r.winner = a > b ? 1 : b > a ? 2 : 0;
        if (r.state != kRoundOver) {
            for (int32_t t = 0; t < 2; ++t) {
                if (r.winner != 0 && r.winner != t + 1) continue;
                int32_t n = r.wins[t];
                if (n < 0 || n >= kWinIconSlots) continue;
                r.winIcons[t][n] = kWinIconTimeOver;
                r.perfect[t][n] = FightTeamIsPerfect(t + 1) ? kWinIconPerfect : -1;
            }
        }
    }
}

void SkipIntro(RoundState& r) {
    FightVars& f = F();
    r.introSkip = 0;
    r.state = kRoundFight;
    RoundResetPositions();
    ScreenMul(256);
    f.greyBars.on = 1;
    f.greyBars.height = Target.height / 2;
    f.greyBars.speed = -f.greyBars.speed;
    // StepFight still runs in this update and the tick is raised after it, so -1 makes the next
    // update the fight's tick 0.
    r.stateTick = -1;
    ForRoots([](Player* p) { PlayerChangeState(kStateStand, p); });
    GameVars& g = *Game;
    for (size_t s = 1; s < g.players.size(); ++s) {
        Player* p = g.players[s];
        if (p) p->frozen = 0;
    }
    for (size_t s = 1; s < g.players.size(); ++s) {
        Player* p = g.players[s];
        if (!p || !p->active) continue;
        if (p->isHelper) {
            HelperDestroy(p);
        } else if (p->projectiles) {
            Pool<Projectile>* pool = p->projectiles->pool;
            // Both bounds are read anew on each pass, because a removal may change them.
            for (int32_t i = pool->firstUsed; pool->usedCount > 0 && i <= pool->lastUsed; ++i)
                if (pool->IsUsed(i)) ProjRemove(i, p->projectiles);
        }
    }
    ExplodPoolClear(f.charExplods);
    ExplodPoolClear(f.screenExplods);
}

// A player that runs another's states comes back to its own in state 0.
void ReturnToOwnStates(Player* p) {
    if (p->stateNo == kStateStand) return;
    if (p->charData && p->commands != &p->charData->commands) {
        p->commands = &p->charData->commands;
        std::fill(std::begin(p->labelTimers), std::end(p->labelTimers), 0);
    }
    // Left first, so that state 0 is looked up among the player's own states.
    StateLeaveCustom(p);
    PlayerChangeState(kStateStand, p);
}

void StepFadeIn(RoundState& r) {
    F().hitPass = 0;
    // Black through tick 2, then 16 more each tick: tick 10 gives 128 and tick 18 the full 256.
    int32_t m = r.stateTick - 2;
    ScreenMul(m < 0 ? 0 : m < 16 ? m * 16 : 256);
    if (r.stateTick >= F().roundConfig.startWaitTime) {
        ScreenMul(256);
        r.state = kRoundIntro;
        r.stateTick = 0;
    }
}

void StepIntro(RoundState& r) {
    const RoundConfig& c = F().roundConfig;
    if (r.roundNo == 1) ForRoots([](Player* p) { p->frozen = 0; });
    // Set to 0 on each pass with the intro special, the counter reads 1 on the first pass after
    // it; hence the + 1 below, which lets a sound time of 0 play right after the intro.
    if (Game->globalSpecial[kGlobalIntro]) r.introCounter = 0;
    if (r.introCounter == int64_t(c.roundSndTime) + 1 && r.roundNo >= 1 && r.roundNo < 10 &&
        !F().demo.running)
        PlayRoundSound(c.roundSnd[r.roundNo - 1]);
    if (r.introCounter >= c.introTime) {
        r.state = kRoundFight;
        r.stateTick = 0;
        RoundResetPositions();
    } else {
        ++r.introCounter;
    }
}

// Runs the clock, hands out control at ctrlTime and watches for the end. A clock of -1 never runs;
// one that runs out after ctrlTime leaves before the K.O. test, and DetectRoundEnd judges the
// time-over on the next update.
void StepFight(RoundState& r) {
    const RoundConfig& c = F().roundConfig;
    if (Game->activePause == -1 && Game->slowMotionAccumulator == 0 && r.stateTick >= c.ctrlTime &&
        r.timer > 0 && !Game->globalSpecial[kGlobalTimerFreeze]) {
        if (--r.timer == 0 && r.stateTick > c.ctrlTime) {
            r.state = kRoundOver;
            r.stateTick = 0;
            return;
        }
    }
    if (r.stateTick == c.fightSndTime && !F().demo.running) PlayRoundSound(c.fightSnd);
    if (r.stateTick == c.ctrlTime) {
        ForRoots([](Player* p) {
            p->ctrl = 1;
            ReturnToOwnStates(p);
        });
    }
    // A K.O. found before control was given, or while the special forbids it, waits here and ends
    // the round once the condition lifts.
    if (r.koType != kKoNone && !Game->globalSpecial[kGlobalNoKo] && r.stateTick > c.ctrlTime) {
        r.state = kRoundOver;
        r.stateTick = 0;
        if (r.koType != kKoTimeOver && !Game->globalSpecial[kGlobalNoKoSlow]) {
            r.slowTime = c.slowTime;
            SetSlowMotion(500);
        }
    } else {
        // Feeds RoundTurnsRecovery: the longer the fight, the smaller the winner's bonus.
        ++r.fightTicks;
    }
}

// At over.hittime the characters the coming rounds or matches need start
// loading: a beaten team's next line-up, an arcade run's next opponents, or
// the opponents a lost arcade match will meet again.
void PrecacheComing(const RoundState& r) {
    FightVars& f = F();
    const PrecacheState* pc = Game->precache;
    if (!pc || !pc->enabled) return;
    const int32_t arcade = f.arcadeSide;
    const int32_t result = RoundMatchResult();
    for (int32_t t = 0; t < 2; ++t) {
        if (r.winner == t + 1) continue;
        const Team& team = f.teams[t];
        if (team.currentLineup + 1 < team.lineupCount) {
            if (Game->console)
                TextRingPrintf(Game->console, "start pre-caching team %i next %i\n", t + 1,
                               team.currentLineup + 1);
            PrecacheRequestList(&team.lineups[team.currentLineup + 1]);
        } else if (arcade != 0 && t == 2 - arcade && result == 2 - t) {
            PrecacheRequestTeam(1);
        } else if (arcade == 1 && result == 2) {
            PrecacheRequestList(&f.teams[1].lineups[0]);
        }
    }
    PrecacheStart();
}

void StepRoundOver(RoundState& r) {
    FightVars& f = F();
    const RoundConfig& c = f.roundConfig;
    int32_t t = r.stateTick;
    r.overTick = t;
    if (t == c.koSndTime) PlayKoSound();
    if (r.koType != kKoTimeOver) {
        const int64_t s = c.slowTime;
        // The slow motion eases off in steps. With a slowTime of 60, StepFight starts it at 500,
        // tick 5 sets 200, tick 30 sets 100, tick 42 sets 50 and tick 54 sets 25; RoundStateUpdate
        // sets 0 when the time is up.
        if (t == 5 && 5 < s * 5 / 10) SetSlowMotion(200);
        if (t == s * 5 / 10) SetSlowMotion(100);
        if (t == s * 7 / 10) SetSlowMotion(50);
        if (t == s * 9 / 10) SetSlowMotion(25);
    }
    // An expired clock takes the input away at once, a K.O. only after overWaitTime. The slot
    // range covers active helpers too.
    if (t == c.overWaitTime || (t == 0 && r.timer == 0)) {
        GameVars& g = *Game;
        for (int32_t s = g.firstActive; s <= g.lastActive; ++s) {
            Player* p = PlayerAtSlot(s);
            if (p && p->active) p->inputDisabled = 1;
        }
    }
    if (t == c.overHitTime) PrecacheComing(r);
    if (int64_t(t) >= int64_t(c.overWaitTime) + kHitPassGrace) f.hitPass = 0;
    // Settled means that the active root players each stand idle with control or have lain dead
    // for at least one tick; the limit keeps one that never comes to rest from holding up the
    // match.
    bool settled = true;
    ForRoots([&](Player* p) {
        bool idle = p->ctrl && p->stateType == kStateTypeStand && p->moveType == kMoveTypeIdle;
        bool lying = p->stateNo == kStateLieDead && p->stateTime > 0;
        if (!idle && !lying) settled = false;
    });
    if ((t >= kSettleLimit || settled) && t >= c.overWaitTime) {
        ForRoots([](Player* p) { p->ctrl = 0; });
        r.state = kRoundWinPoses;
        r.stateTick = 0;
        // With no time left, RoundStateUpdate ends the slow motion in this same update.
        r.slowTime = 0;
    }
}

void CountRound(RoundState& r) {
    FightVars& f = F();
    if (r.winner != 0) {
        // Set before RoundMatchResult is asked, which would otherwise add this round a second
        // time.
        r.roundCounted = 1;
        ++r.wins[r.winner - 1];
        if (RoundMatchResult() == 0) {
            int32_t team = r.winner - 1;
            // In thousandths of the maximum life: 400 gives 400 back to a fighter with 1000.
            // Outside turns play GameSetupMatch leaves base and bonus at 0, so nothing is
            // regained. The losing side is refilled by GameNextRound instead.
            int32_t recovery = RoundTurnsRecovery(team);
            const Lineup& l = f.currentLineups[team];
            for (int32_t i = 0; i < l.memberCount && i < kLineupMembers; ++i) {
                Player* p = MemberPlayer(l.members[i]);
                if (p) PlayerSetLife(p, Int64ToIntSat(p->life + int64_t(recovery) * p->lifeMax / 1000));
            }
        }
    } else {
        ++r.draws;
        for (int32_t t = 0; t < 2; ++t) {
            // A draw beyond the allowed number counts as a win for both teams; with a limit of 0
            // the very first one does.
            if (r.draws > f.teams[t].maxDrawGames) ++r.wins[t];
        }
        r.roundCounted = 1;
    }
}

// 1 at the end of the win poses.
int32_t StepWinPoses(RoundState& r) {
    FightVars& f = F();
    const RoundConfig& c = f.roundConfig;
    f.hitPass = 0;
    if (int64_t(c.overWaitTime) + r.stateTick == c.koSndTime) PlayKoSound();
    if (r.stateTick == c.overWinTime) {
        ForRoots([&](Player* p) {
            int32_t pose = -1;
            if (r.winner == p->teamSide) {
                // Winners get their input back; after a loss or a draw it stays off. A dead player
                // keeps its state on either side.
                p->inputDisabled = 0;
                pose = kStateWin;
            } else {
                pose = r.winner != 0 ? kStateLose : kStateDraw;
            }
            if (p->alive) PlayerChangeState(pose, p);
        });
        CountRound(r);
    }
    if (Game->globalSpecial[kGlobalRoundNotOver] && !r.winPoseSkip) r.winPoseEnd = r.stateTick + kWinPoseHold;
    const int64_t d = int64_t(r.winPoseEnd) - r.stateTick;
    // The last 16 ticks darken the screen: 8 ticks left give 128, none left gives black.
    if (d < 16) ScreenMul(int32_t(std::max<int64_t>(d, 0) * 16));
    if (r.stateTick < r.winPoseEnd) return 0;
    int32_t result = RoundMatchResult();
    if (result != 0) {
        r.matchWinner = result;
        r.winningLineup = f.teams[result - 1].currentLineup;
        r.matchDecided = 1;
        return 1;
    }
    // Logged before GameNextRound raises the round number and RoundReset clears the winner.
    MatchLogRound();
    ForRoots([](Player* p) { ++p->roundsExisted; });
    // Loading begun by PrecacheComing has to be finished before GameNextRound brings in a line-up.
    PrecacheWait();
    GfxClear(0);
    Game->skipDraw = 0;
    if (Game->frameBuffer) {
        GfxPresentStretched(Game->frameBuffer);
        GfxPresentStretched(Game->frameBuffer);
    }
    GameNextRound();
    return 1;
}

}  // namespace

// Advances the round by one tick and returns 1 when the win poses end, whether the match is
// decided or the next round is already set up.
int32_t RoundStateUpdate() {
    FightVars& f = F();
    RoundState& r = f.round;
    DetectRoundEnd(r);
    // Wiped on each update, so StepFight never sees a K.O.; the clock can still end the round.
    if (f.noKo) r.koType = kKoNone;
    if (r.state != kRoundFadeIn && r.state != kRoundIntro) r.introSkip = 0;
    if (r.introSkip && !f.greyBars.on) SkipIntro(r);

    f.hitPass = 1;
    // A handler that changes the state is followed by the new state's handler in the same update,
    // so its tick 0 is not lost. The hit pass is switched on again for it, as the handler before
    // may have switched it off.
    for (;;) {
        int32_t before = r.state;
        switch (r.state) {
            case kRoundFadeIn:
                StepFadeIn(r);
                break;
            case kRoundIntro:
                StepIntro(r);
                break;
            case kRoundFight:
                StepFight(r);
                break;
            case kRoundOver:
                StepRoundOver(r);
                break;
            default:
                // Leaves without raising the tick, so a round just reset starts at tick 0.
                if (StepWinPoses(r)) return 1;
                break;
        }
        if (r.state == before) break;
        f.hitPass = 1;
    }
    if (r.slowTime > 0) --r.slowTime;
    // Also takes back a rate set by StepRoundOver when the K.O. was not slowed and slowTime stayed
    // 0.
    if (r.slowTime == 0 && r.slowRate != 0) SetSlowMotion(0);
    ++r.stateTick;
    return 0;
}

int32_t RoundMatchResult() {
    FightVars& f = F();
    const RoundState& r = f.round;
    if (r.state < kRoundOver || (r.state == kRoundOver && r.stateTick < f.roundConfig.overHitTime)) return 0;
    bool reached[2];
    for (int32_t t = 0; t < 2; ++t) {
        int64_t count = r.wins[t];
        bool drawn = r.winner == 0 && int64_t(r.draws) + 1 > f.teams[t].maxDrawGames;
        // A round that CountRound has not booked yet is added on the fly: one earlier win plus the
        // round just won makes 2 and decides a match of two wins.
        if (!r.roundCounted && (r.winner == t + 1 || drawn)) ++count;
        reached[t] = count >= f.teams[t].roundsToWin;
    }
    if (reached[0] && !reached[1]) return 1;
    if (reached[1] && !reached[0]) return 2;
    // Draws can bring both teams to their target at once; an arcade match then goes to the human
    // side's opponents, any other to side 1.
    if (reached[0] && reached[1]) return f.arcadeSide ? 3 - f.arcadeSide : 1;
    return 0;
}

// Scales the bonus by the opponents' life at the round's start and by the time used. With the
// turns values, opponents at 0.5 and 30 counts gone, (0.5 * 0.6 + 0.4) * 275 * 0.7 + 125 is about
// 260 thousandths. From 100 counts on only the base remains.
int32_t RoundTurnsRecovery(int32_t team) {
    FightVars& f = F();
    if (team < 0 || team > 1) return 0;
    const Team& t = f.teams[team];
    int32_t perCount = std::max(f.roundConfig.framesPerCount, 1);
    double factor = std::max(0.0, (100.0 - double(f.round.fightTicks) / perCount) / 100.0);
    double other = f.teams[1 - team].startLifeFraction;
    double a = t.recoveryFactor;
    return FloatToIntSat(((other * a) + (1.0 - a)) * t.recoveryBonus * factor + t.recoveryBase);
}

void RoundResetPositions() {
    FightVars& f = F();
    float scale = f.stage.coordMap.xScale;
    for (int32_t s = 1; s <= kStageRootPlayers; ++s) {
        Player* p = PlayerAtSlot(s);
        if (!p) continue;
        p->velX = p->velY = 0.0f;
        int32_t facing = f.stage.facing[s - 1];
        if (p->facing != facing) {
            p->facing = -p->facing;
            InputBufSetFacing(&p->inputBuf, p->facing == -1 ? 1 : 0);
        }
        p->posX = float(f.stage.startX[s - 1]) * scale;
        p->posY = float(f.stage.startY[s - 1]) * scale;
    }
}

namespace {

// Carries computer control and power across PlayerReset, and also the life of a team whose
// lifeReset is off. GameNextRound has refilled a beaten team by then, so its full life is what
// gets carried.
void ResetRootPlayer(Player* p) {
    FightVars& f = F();
    int32_t ai = p->ai.aiControlled;
    int32_t power = p->power;
    int32_t life = p->life;
    PlayerReset(p);
    p->ai.aiControlled = ai;
    p->power = power;
    if (f.demo.running) {
        p->power = p->powerShown = p->powerLevelShown = p->powerMax;
    }
    int32_t side = p->teamSide - 1;
    if (side >= 0 && side < 2 && !f.teams[side].lifeReset) p->life = p->lifeShown = p->lifeRed = life;
    PlayerChangeState(kStateRoundStart, p);
    if (p->keyMap) InputBufPollKeys(&p->inputBuf, *p->keyMap);
}

void ApplyOverrides() {
    FightVars& f = F();
    for (int32_t s = 1; s <= kStageRootPlayers; ++s) {
        Player* p = PlayerAtSlot(s);
        if (!p) continue;
        if (f.overrideAi[s - 1] != -1) p->ai.aiControlled = f.overrideAi[s - 1];
        if (f.overrideLife[s - 1] != -1)
            p->life = p->lifeMax = p->lifeShown = p->lifeRed = f.overrideLife[s - 1];
        if (f.overridePower[s - 1] != -1) {
            PlayerSetPower(p, f.overridePower[s - 1]);
            p->powerShown = p->powerLevelShown = f.overridePower[s - 1];
        }
    }
}

void ClearGameAnims(GameAnimArray* anims) {
    if (!anims) return;
    for (int32_t i = anims->firstUsed; anims->usedCount > 0 && i <= anims->lastUsed; ++i)
        if (anims->IsUsed(i)) PoolRemove(anims, i);
}

void FreeAfterImages(FightVars& f) {
    GameVars& g = *Game;
    for (Player* p : g.players) {
        if (!p) continue;
        // References are dropped before the pool entries are released, so that no player or
        // projectile keeps one to a released entry.
        p->afterImage = nullptr;
        if (!p->projectiles) continue;
        Pool<Projectile>* pool = p->projectiles->pool;
        for (int32_t i = pool->firstUsed; pool->usedCount > 0 && i <= pool->lastUsed; ++i)
            if (pool->IsUsed(i)) pool->At(i)->afterImage = nullptr;
    }
    if (!f.afterImages) return;
    Pool<AfterImage>* pool = f.afterImages;
    for (int32_t i = 0; i < pool->capacity; ++i)
        if (pool->IsUsed(i)) AfterImageRelease(pool->At(i));
}

}  // namespace

// The order matters: players are reset first, TeamSetLife then sets their maximum, the start
// fractions are taken from the result, and the overrides come after them so that they win. Round
// number, wins and draws belong to the match and stay untouched.
void RoundReset() {
    FightVars& f = F();
    GameVars& g = *Game;
    RoundState& r = f.round;
    if (SndSys.initialised) SndStopAll();
    bool infinite = f.gameType == kGameTraining || f.gameType == kGameSurvival || f.demo.running;
    // A time of 99 at 60 frames per count gives 100 * 60 - 1 = 5999, which divided by 60 reads 99
    // for a full 60 ticks. The -1 stands for no limit.
    r.timer = infinite
                  ? -1
                  : Int64ToIntSat((int64_t(g.settings.options.time) + 1) * f.roundConfig.framesPerCount - 1);
    r.roundCounted = r.winPoseSkip = 0;
    r.slowTime = r.slowRate = 0;
    g.slowMotionAccumulator = 0;
    r.introCounter = r.overTick = 0;
    r.state = kRoundFadeIn;
    r.winner = r.koType = r.stateTick = r.fightTicks = 0;
    r.winPoseEnd = f.roundConfig.overTime;

    for (int32_t s = 1; s <= g.slotCount && s < int32_t(g.players.size()); ++s) {
        Player* p = g.players[size_t(s)];
        if (!p) continue;
        if (!p->isHelper)
            ResetRootPlayer(p);
        else if (p->active)
            PlayerSetActive(s, 0);
    }
    TeamSetLife(0, 0);
    TeamSetLife(1, 0);
    RoundResetPositions();
    for (int32_t t = 0; t < 2; ++t) {
        const Lineup& l = f.currentLineups[t];
        double sum = 0.0;
        int32_t count = 0;
        for (int32_t i = 0; i < l.memberCount && i < kLineupMembers; ++i) {
            Player* p = MemberPlayer(l.members[i]);
            if (!p) continue;
            ++count;
            if (p->lifeMax > 0) sum += double(p->life) / p->lifeMax;
        }
        // The other team's recovery depends on this: beating opponents who began healthier gives
        // back more life.
        f.teams[t].startLifeFraction = count > 0 ? float(sum / count) : 0.0f;
    }
    for (Player* p : g.players) {
        if (p) p->ctrl = 0;
    }
    ApplyOverrides();

    Camera& c = f.camera;
    c.x = c.targetX = float(f.stage.cameraStartX);
    c.y = c.targetY = float(f.stage.cameraStartY);
    c.wholeX = f.stage.cameraStartX;
    c.wholeY = f.stage.cameraStartY;
    c.shakeOffsetY = 0;
    CameraFitVertical();

    ClearGameAnims(f.gameAnims);
    PalFxScreenSetAdd(0, 0, 0);
    ScreenMul(0);

    std::fill(std::begin(g.globalSpecial), std::end(g.globalSpecial), 0);
    if (f.stage.resetBg && f.stageBg) BgReset(f.stageBg);

    f.stageBgPalFx = PalFxEffect{};
    f.stageBgPalFx.resetPending = 1;
    f.screenPalFx = PalFxEffect{};
    f.screenPalFx.resetPending = 1;
    PalFxResetAll();

    FreeAfterImages(f);
    ExplodPoolClear(f.charExplods);
    ExplodPoolClear(f.screenExplods);

    g.pauses[0].time = g.pauses[1].time = 0;
    g.activePause = -1;
    c.shake = ShakeRecord{};
    if (FightData* fd = FightDataGet()) {
        for (FightComboState& combo : fd->combo) combo = FightComboState{};
    }
    g.paused = 0;
    KbdPauseByte = 0;
}

void GameNextRound() {
    FightVars& f = F();
    RoundState& r = f.round;
    ++r.roundNo;
    for (int32_t t = 0; t < 2; ++t) {
        // In a draw neither team is spared: both move to their next line-up, if there is one, and
        // are refilled.
        if (r.winner == t + 1) continue;
        Team& team = f.teams[t];
        if (team.currentLineup + 1 < team.lineupCount) {
            FramePacingReset();
            GfxClear(0);
            if (Game->frameBuffer) GfxPresentStretched(Game->frameBuffer);
            ++team.currentLineup;
            TeamRotateOrder(t);
            TeamSideReload(t);
        }
        TeamSetLife(t, 1);
    }
    if (f.gameType == kGameSurvival) {
        const int32_t s = f.survivalSide;
        if (s == 1 || s == 2) TeamFillRandom(&f.teams[2 - s], 2 - s, 0);
        // A fixed match seed starts each survival round on the same sequence; a seed of 0 draws a
        // new one.
        RandSeedMatch(f.matchSeed);
    }
    RoundReset();
    FramePacingReset();
}
