// The VS and victory screens: one timed loop with fades over a menu
// background, showing the portraits, names, the match number and the quote.
#include "game/screens/vs_screen.h"

#include <string>

#include "character/char/char_slot.h"
#include "character/char/precache.h"
#include "game/fight/fight_vars.h"
#include "game/fight/match.h"
#include "game/screens/motif.h"
#include "game/screens/screen_frame.h"
#include "game/screens/select_file.h"
#include "graphics/effect/motif_elem.h"
#include "graphics/render/prim.h"
#include "graphics/render/render_target.h"
#include "graphics/scene/bg.h"
#include "graphics/sprite/palette.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/core/text_format.h"
#include "services/core/util.h"
#include "services/input/input.h"
#include "services/input/input_devices.h"
#include "services/sound/music.h"

namespace {

constexpr int32_t kPortraitGroup = 9000;
constexpr int32_t kPortraitFace = 1;

// Null for an index outside the table, a cell number outside the select screen's list, or a cell
// that does not name the same character back. Callers have to test the result before reading
// portraits from it.
const SelectCell* CellOf(int32_t charIndex) {
    const CharTable* table = Game ? Game->charTable : nullptr;
    const SelectVars* sv = Select();
    if (!table || !sv || charIndex < 0 || charIndex >= table->count) return nullptr;
    const int32_t cell = table->slots[size_t(charIndex)].cell;
    if (cell < 0 || cell >= int32_t(sv->cells.size())) return nullptr;
    const SelectCell& c = sv->cells[size_t(cell)];
    return c.character == charIndex ? &c : nullptr;
}

// A music change that fails ends the program through FatalExit, so the screens go on without a
// result to check.
void StartMusic(const BgmParam& music) {
    if (!BgmChange(&Game->bgm, music.name.c_str(), music.loop)) FatalExit();
}

// The frame loop both screens share; draw shows the screen's own elements.
template <class Draw>
int32_t RunTimed(BgSet* bg, ScreenTimer timer, Draw draw) {
    const float s = MotifScale();
    // Stays 1 for a screen that ran out or was cut short by a button; leaving is the one case that
    // turns it to 0.
    int32_t result = 1;
    // The timer moves on after the frame, so the body runs once for tick 0 whatever the times are,
    // and last for tick endTick: a time of 60 gives 61 frames.
    for (bool going = true; going; going = ScreenTimerNext(&timer) != 0) {
        ScreenMusicStep();
        const ScreenInput in = ScreenReadInput();
        // Leaving skips the fade and the rest of this frame but still goes through the clean-up
        // below the loop.
        if (in.leave) {
            result = 0;
            break;
        }
        PalFxScreenReset();
        // Stepped on undrawn frames as well, so skipping draws does not stretch the screen's time.
        ScreenSetFade(ScreenTimerStep(&timer, in.bits));
        // Read once, so that both background layers of a frame follow the same decision. The
        // background's own tick does not depend on it.
        const bool skipped = Game->skipDraw != 0;
        if (!skipped) PalFxScreenStampStep();
        ScreenClearSpriteLayer();
        if (bg) {
            BgUpdatePos(bg, 0.0f, 0.0f, 0.0f, 0.0f);
            BgTick(bg);
            BgSetScale(bg, s, s);
            if (!skipped) BgDrawLayer(bg, 0);
        }
        // The elements go between background layer 0, drawn above, and layer 1, drawn after the
        // sprite layer. Unlike those layers, this call is made on skipped frames too.
        draw();
        ScreenDrawSpriteLayer();
        if (bg && !skipped) BgDrawLayer(bg, 1);
        ScreenDrawDebug();
        ScreenScreenshotKey(in.key);
        ScreenEndFrame();
    }
    // Both ways out of the loop arrive here: the music stops and the input queues are emptied, so
    // presses made during this screen do not carry over.
    BgmStop(&Game->bgm);
    KbdQueueClear();
    PadQueueClear();
    InputCaptureClear();
    PalFxScreenReset();
    return result;
}

// Looks at the side's first lineup and draws nothing unless it has one or two members. The
// portrait is that of the first member, while the names of both are written.
void DrawVsSide(const Motif& m, int32_t side) {
    const Lineup& lineup = Fight()->teams[side].lineups[0];
    if (lineup.memberCount < 1 || lineup.memberCount > 2) return;
    const MotifVsScreen& vs = m.vs;
    const SelectCell* cell = CellOf(lineup.members[0].charIndex);
    // A character without a cell, portraits or sprite 9000,1 still gets its name below.
    if (cell && cell->portraitSprites &&
        SprSetFindSprite(cell->portraitSprites, kPortraitGroup, kPortraitFace)) {
        ScreenShowElem(vs.portrait[side], 0, 0, cell->portraitSprites, cell->portraitScale);
    }
    MotifPoint at = vs.namePos[side];
    for (int32_t k = 0; k < lineup.memberCount; ++k) {
        const std::string name = MatchCharDisplayName(lineup.members[k].charIndex);
        FontSpecDraw(&vs.nameFont[side], name.c_str(), at.x, at.y);
        // The position walks by the spacing after each name: a start of 10,20 with spacing 0,14
        // puts the second name at 10,34. The 64-bit sum is clamped, so extreme motif values cannot
        // overflow.
        at.x = Int64ToIntSat(int64_t(at.x) + vs.nameSpacing[side].x);
        at.y = Int64ToIntSat(int64_t(at.y) + vs.nameSpacing[side].y);
    }
}

}  // namespace

// A time of 120 with a fade-out of 20 gives fadeOutStart 100 and endTick 120. A fade-out longer
// than the time makes the start negative, and the screen then fades out from tick 0.
ScreenTimer ScreenTimerMake(int32_t time, int32_t fadeInTime, int32_t fadeOutTime) {
    ScreenTimer t;
    t.fadeInTime = fadeInTime;
    t.fadeOutTime = fadeOutTime;
    t.fadeOutStart = Int64ToIntSat(int64_t(time) - fadeOutTime);
    t.endTick = time;
    return t;
}

int32_t ScreenTimerStep(ScreenTimer* t, int32_t buttons) {
    // Presses during the fade-in are dropped, not remembered, and the skipped flag keeps a second
    // press from restarting a fade-out.
    if (!t->skipped && (buttons & kButtonsConfirm) && t->tick >= t->fadeInTime && t->tick < t->fadeOutStart) {
        t->skipped = 1;
        // Pressed at tick 40 with a fade-out of 20, the fade starts in this same call and endTick
        // becomes 60.
        t->fadeOutStart = t->tick;
        t->endTick = Int64ToIntSat(int64_t(t->tick) + t->fadeOutTime);
    }
    // Tested before the fade-in, so the fade-out wins where the two overlap.
    if (t->tick >= t->fadeOutStart) return ScreenFadeOut(t->tick - t->fadeOutStart, t->fadeOutTime);
    return ScreenFadeIn(t->tick, t->fadeInTime);
}

int32_t ScreenTimerNext(ScreenTimer* t) {
    t->tick = Int64ToIntSat(int64_t(t->tick) + 1);
    return t->tick <= t->endTick ? 1 : 0;
}

int32_t VsScreenRun() {
    Motif* m = MotifGet();
    FightVars* f = Fight();
    // With nothing to show, the answer is the same as for a screen that ran to its end.
    if (!m || !f || !Game) return 1;
    // The fighters load while the screen is shown.
    for (const Team& team : f->teams) {
        for (int32_t l = 0; l < team.lineupCount && l < kTeamLineups; ++l)
            PrecacheRequestList(&team.lineups[l]);
    }
    PrecacheStart();
    if (Game->frameBuffer) {
        GfxSetRenderTarget(Game->frameBuffer);
        GfxClear(0);
    }
    MotifReload();
    BgSet* bg = m->backgrounds[kMotifVersusBg];
    // A missing background is allowed here, as RunTimed tests for it; the victory screen gives up
    // instead.
    if (bg) BgReset(bg);
    StartMusic(m->vsBgm);
    const MotifVsScreen& vs = m->vs;
    // The match text is shown formatted, never used as a format itself.
    std::string matchText;
    // A copy, so the override below does not touch the motif's own element.
    MotifElem match = vs.match;
    if (f->arcadeSide) {
        matchText = TextFormat(vs.match.text, {TextFormatIntArg(f->round.matchNo)}, kMotifElemTextMax);
        // Points into matchText, which must stay unchanged until RunTimed returns.
        match.textOverride = matchText.c_str();
    }
    const int32_t result = RunTimed(bg, ScreenTimerMake(vs.time, vs.fadeInTime, vs.fadeOutTime), [&] {
        for (int32_t side = 0; side < 2; ++side) DrawVsSide(*m, side);
        if (f->arcadeSide) ScreenShowElem(match, 0, 0);
    });
    // A finished screen waits for the requested characters; one that was left drops the loading.
    if (result)
        PrecacheWait();
    else
        PrecacheCancel();
    return result;
}

int32_t VictoryScreenRun() {
    Motif* m = MotifGet();
    FightVars* f = Fight();
    if (!m || !f || !Game || !m->victory.enabled) return 1;
    const int32_t winner = f->round.matchWinner;
    // A winner is side 1 or 2, used below as index 0 or 1.
    if (winner != 1 && winner != 2) return 1;
    MotifReload();
    BgSet* bg = m->backgrounds[kMotifVictoryBg];
    if (!bg) return 1;
    const Team& team = f->teams[winner - 1];
    const int32_t l = f->round.winningLineup;
    const Lineup& lineup = team.lineups[l >= 0 && l < kTeamLineups ? l : 0];
    // An empty lineup gives -1, for which CellOf returns null, so no portrait is shown.
    const int32_t charIndex = lineup.memberCount > 0 ? lineup.members[0].charIndex : -1;
    const SelectCell* cell = CellOf(charIndex);
    const std::string name = MatchCharDisplayName(charIndex);
    const MotifVictoryScreen& v = m->victory;

    // The portrait: the element's own sprite when the portraits hold it, else
    // 9000,1, told once.
    MotifElem portrait = v.portrait;
    bool showPortrait = false;
    if (cell && cell->portraitSprites) {
        showPortrait = true;
        // Elements of other kinds do not name a portrait sprite and are left as they are.
        if (portrait.kind == kMotifElemSprite &&
            !SprSetFindSprite(cell->portraitSprites, portrait.firstValue, portrait.secondValue)) {
            LogPrintf("Info: %s has no victory portrait. Using 9000,1.\n", name.c_str());
            portrait.firstValue = kPortraitGroup;
            portrait.secondValue = kPortraitFace;
            showPortrait = SprSetFindSprite(cell->portraitSprites, kPortraitGroup, kPortraitFace) != nullptr;
        }
    }
    MotifElem quote = v.winQuote;
    const std::string& text = f->match.victoryQuote;
    // An empty quote leaves the element's own text in place. The override points into the match's
    // string, which has to last through the loop.
    if (!text.empty()) quote.textOverride = text.c_str();

    if (Game->frameBuffer) GfxSetRenderTarget(Game->frameBuffer);
    BgReset(bg);
    StartMusic(m->victoryBgm);
    return RunTimed(bg, ScreenTimerMake(v.time, v.fadeInTime, v.fadeOutTime), [&] {
        // showPortrait is set only when the cell and its portraits exist, so cell needs no test
        // here.
        if (showPortrait) ScreenShowElem(portrait, 0, 0, cell->portraitSprites, cell->portraitScale);
        FontSpecDraw(&v.nameFont, name.c_str(), v.nameOffset.x, v.nameOffset.y);
        ScreenShowElem(quote, 0, 0);
    });
}
