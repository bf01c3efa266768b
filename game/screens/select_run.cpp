// The select screen's loop: its start, each tick's programs, the fades, and
// how it ends, with the teams and the stage chosen or backed out of.
#include <algorithm>

#include "character/char/char_slot.h"
#include "character/char/precache.h"
#include "game/fight/fight_vars.h"
#include "game/fight/rand.h"
#include "game/screens/motif.h"
#include "game/screens/select_private.h"
#include "graphics/effect/pal_list.h"
#include "graphics/render/prim.h"
#include "graphics/render/render_target.h"
#include "graphics/scene/bg.h"
#include "graphics/sprite/palette.h"
#include "services/config/timer.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/sound/music.h"

// Runs the select screen from its start to the hand-over of its result, with all progress kept in
// this one state. SelectBegin resets it and writes both players' programs; each SelectTick then
// reads the input once, runs both programs and moves the fades on. Once both programs are through,
// a fade-out starts, and its end stops the loop. SelectEnd copies the working teams and the stage
// into the fight variables, or leaves those alone after backing out. SelectBegin must come first,
// since the ticks rely on its start values.
SelectScreen SelectState;

namespace {

constexpr int32_t kFlashDuration = 4;

// Sides are stored from 1, with 0 for none: mode 4 chosen by player 1 gives arcadeSide 2. Both are
// cleared first, so a side from an earlier mode can't linger. Modes without a case keep no side
// and the normal game type.
void SetSides(int32_t menuMode, int32_t player) {
    FightVars* f = Fight();
    if (!f) return;
    f->arcadeSide = 0;
    f->survivalSide = 0;
    f->gameType = kGameNormal;
    switch (menuMode) {
        case 0:
        case 2:
        case 4:
            f->arcadeSide = player + 1;
            break;
        case 5:
        case 6:
            f->survivalSide = player + 1;
            f->gameType = kGameSurvival;
            break;
        case 7:
            f->gameType = kGameTraining;
            break;
        case 8:
            f->gameType = kGameWatch;
            break;
        default:
            break;
    }
}

// Runs the player's program: a step that passes hands over to the next in the
// same tick.
void RunProgram(int32_t player, const ScreenInput& tickInput) {
    SelectProgram* programs = SelectState.programs;
    SelectProgram& p = programs[player];
    // A copy for each player: steps clear the bits they act on, which must not take input from the
    // other player's program.
    ScreenInput in = tickInput;
    while (p.current < p.count) {
        const int32_t step = p.current;
        int32_t done = 0;
        switch (p.steps[step].kind) {
            case kSelectStepEmpty:
            case kSelectStepEnd:
            case kSelectStepEndAlt:
                done = 1;
                break;
            case kSelectStepTeamMenu:
                done = SelectRunTeamMenu(player, programs, step, &in);
                break;
            case kSelectStepPick:
                done = SelectRunPick(player, programs, step, &in);
                break;
            case kSelectStepSetup:
                done = SelectRunSetup(player, programs, step);
                break;
            case kSelectStepStage:
                done = SelectRunStage(player, programs, &in);
                break;
            default:
                break;  // holds the program
        }
        // An unfinished step is marked as entered only after its first run, so the step code can
        // tell its first tick by entered being 0.
        if (!done) {
            p.entered = 1;
            ++p.ticks;
            return;
        }
        ++p.current;
        p.entered = 0;
        p.ticks = 0;
    }
}

// Both sides' largest line-ups fit into the cache together. The limit is the
// cache's: a worker loading picks is waited for first.
void RaiseCacheLimit(const Team* teams) {
    CharTable* table = Game ? Game->charTable : nullptr;
    if (!table) return;
    PrecacheWait();
    int32_t need = 0;
    // Only the larger line-up of a team counts. Line-ups of 2 and 4 against a single one of 1 need
    // 4 + 1 = 5; a limit of 3 rises to 5, one of 8 stays.
    for (int32_t t = 0; t < 2; ++t) {
        int32_t largest = 0;
        for (int32_t l = 0; l < teams[t].lineupCount && l < kTeamLineups; ++l)
            largest = std::max(largest, teams[t].lineups[l].memberCount);
        need += largest;
    }
    table->cacheLimit = std::max(table->cacheLimit, need);
}

bool ProgramsFinished() {
    return SelectState.programs[0].current >= SelectState.programs[0].count &&
           SelectState.programs[1].current >= SelectState.programs[1].count;
}

}  // namespace

void SelectBegin(int32_t menuMode, int32_t player) {
    SelectScreen& s = SelectState;
    s = SelectScreen{};
    s.menuMode = menuMode;
    s.player = player < 0 || player > 1 ? 0 : player;
    // SelectTick counts up before anything else, so the first tick is 0.
    s.tick = -1;
    s.fadeOutTick = -1;
    s.stage.index = -1;
    s.lastRandom[0] = s.lastRandom[1] = -1;
    for (SelectFlash& f : s.flashes) f.duration = kFlashDuration;
    for (auto& side : s.cursors) {
        for (SelectCursor& c : side) c = SelectCursor{-1, -1, -1, -1, -1, -1, kSelectCursorNone, 0};
    }
    Motif* m = MotifGet();
    s.randomSwitch = m ? m->select.cellRandomSwitchTime : 1;
    if (FightVars* f = Fight()) s.returning = f->match.backToSelect;
    SetSides(menuMode, s.player);

    TimerSetTickRate(60);
    MotifReload();
    if (m && m->backgrounds[kMotifSelectBg]) BgReset(m->backgrounds[kMotifSelectBg]);
    if (Game && Game->frameBuffer) {
        GfxSetRenderTarget(Game->frameBuffer);
        GfxClear(0);
    }
    SelectSetupSteps(s.player, menuMode, s.programs);
    // Palettes taken in an earlier selection would otherwise still count as taken, and
    // SelectPickPalette would hand out different ones.
    SelectResetChars();
    if (Game && m && !BgmChange(&Game->bgm, m->selectBgm.name.c_str(), m->selectBgm.loop)) FatalExit();
}

int32_t SelectTick() {
    SelectScreen& s = SelectState;
    ++s.tick;
    const Motif* m = MotifGet();
    if (!m || !Game) return 0;
    const SelectInfo& si = m->select;
    // A fade-out of 20 ticks begun at tick 100 covers ticks 100 to 119; tick 120 ends the screen.
    if (s.fadeOutTick >= 0 && s.tick - s.fadeOutTick >= si.fadeOutTime) return 0;

    ScreenMusicStep();
    const ScreenInput in = ScreenReadInput();
    s.lastKey = in.key;
    if (in.leave) {
        s.backedOut = 1;
        return 0;
    }
    const FightVars* f = Fight();
    s.autoSelect = f && (f->demo.running || f->stressTest > 0) ? 1 : 0;
    for (int32_t player = 0; player < 2; ++player) RunProgram(player, in);

    // Waits for the flashes and the fade-in as well. Countdowns drop after this test, so one left
    // at 4 by tick 10's programs lets the fade-out begin at tick 14.
    if (s.fadeOutTick < 0 && ProgramsFinished() && s.flashes[0].countdown < 1 && s.flashes[1].countdown < 1 &&
        s.tick >= si.fadeInTime) {
        s.fadeOutTick = s.tick;
    }
    PalFxScreenReset();
    if (s.fadeOutTick >= 0) {
        ScreenSetFade(ScreenFadeOut(s.tick - s.fadeOutTick, si.fadeOutTime));
    } else {
        ScreenSetFade(ScreenFadeIn(s.tick, si.fadeInTime));
    }
    for (SelectFlash& flash : s.flashes) {
        if (flash.countdown > 0) --flash.countdown;
    }
    if (!Game->paused) ScreenUpdateExplods();
    return 1;
}

int32_t SelectEnd() {
    SelectScreen& s = SelectState;
    int32_t result = 0;
    if (s.backedOut) {
        const Motif* m = MotifGet();
        if (m && !ScreenDemoRunning()) MotifPlaySound(m->select.cancelSnd);
        // Picks may still be loading in the worker, so it is waited for before leaving.
        PrecacheWait();
    } else if (FightVars* f = Fight()) {
        f->teams[0] = s.teams[0];
        f->teams[1] = s.teams[1];
        RaiseCacheLimit(s.teams);
        // Without a stage step the fight's stage path stays as it was.
        if (s.stageStepRan) {
            const SelectVars* sv = Select();
            const int32_t count = sv ? int32_t(sv->stages.size()) : 0;
            int32_t index = s.stage.index;
            // A random choice is drawn only here: with 5 stages, a draw of 13 gives index 3. An
            // empty list keeps -1, and the path becomes empty.
            if (index < 0 && count > 0) index = RandNextGlobal() % count;
            f->stagePath = index >= 0 && index < count ? sv->stages[size_t(index)].path : std::string();
        }
        result = 1;
    }
    PalFxScreenReset();
    PalFxResetAll();
    return result;
}

int32_t SelectRun(int32_t menuMode, int32_t player) {
    SelectBegin(menuMode, player);
    // The tick that returns 0 is not drawn. The key is handled after drawing, so a screenshot
    // shows the current frame.
    while (SelectTick()) {
        SelectDraw();
        ScreenScreenshotKey(SelectState.lastKey);
    }
    return SelectEnd();
}
