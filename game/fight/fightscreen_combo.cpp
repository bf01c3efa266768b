// The combo counters of the two team sides: hits counted while the targets
// stay hit, the counter sliding in and out, and its two texts.
#include <algorithm>
#include <cstdlib>

#include "character/fight/target.h"
#include "character/fight/target_list.h"
#include "character/imports.h"
#include "character/player/player.h"
#include "game/fight/fightscreen.h"
#include "graphics/text/font.h"
#include "services/core/gamevars.h"
#include "services/core/text_format.h"
#include "services/core/util.h"

namespace {

constexpr int32_t kStateLyingDown = 5150;
constexpr int32_t kComboShownMax = 999;

// A non-null result proves that fight data exists and that side is 1 or 2. The callers rely on
// this when they use FightDataGet() and side - 1 without a test.
FightComboState* StateOf(int32_t side) {
    FightData* fd = FightDataGet();
    if (!fd || side < 1 || side > 2) return nullptr;
    return &fd->combo[side - 1];
}

int32_t GameWidthWhole() {
    return Game ? FloatToIntSat(double(Game->settings.gameCoord.width)) : 320;
}

// The width the element prints the text at, or 0 without a font.
int32_t TextWidth(const FightScreen& fs, const MotifElem& element, const char* text) {
    if (element.kind != kMotifElemText) return 0;
    const int32_t n = element.firstValue;
    if (n < 0 || n >= kFightFontCount || !fs.fonts[n]) return 0;
    return FloatToIntSat(double(FontTextWidth(text, fs.fonts[n])) * double(element.xScale));
}

// Text longer than kMotifElemTextMax is cut, and the buffer needs one more char than that for the
// terminator.
void SetShown(FightShownText* shown, const std::string& text) {
    size_t n = std::min(text.size(), kMotifElemTextMax);
    text.copy(shown->text, n);
    shown->text[n] = '\0';
}

}  // namespace

void FightComboAdd(int32_t side, int32_t hits) {
    FightComboState* c = StateOf(side);
    if (!c) return;
    // The total goes on counting past 999; only the shown number is capped.
    c->total = Int64ToIntSat(int64_t(c->total) + hits);
    if (c->total < 2) return;
    const FightCombo& def = FightDataGet()->screen.combos[side - 1];
    // Must be tested before the timer is set below. Only a counter whose time has run out starts
    // from the edge; one still running keeps its position and does not jump.
    if (c->timer == 0) c->x = def.startX;
    c->timer = def.displayTime;
    c->shown = std::min(c->total, kComboShownMax);
}

// Drops targets that are no longer held until it meets one that keeps the combo going, then stops
// and leaves the rest unchecked. It must run before FightComboSlide in a frame, because that ends
// a combo whose flag is not set.
void FightComboKeepAlive(Player* p) {
    if (!p || !p->targets) return;
    Pool<TargetEntry>* pool = p->targets;
    const bool reversal = p->hitDef.active && p->hitDef.reversalAttr != 0;
    // The bounds are read again on each pass, since removing an entry can change them.
    for (int32_t s = pool->firstUsed; pool->usedCount > 0 && s <= pool->lastUsed; ++s) {
        if (!pool->IsUsed(s)) continue;
        const Player* t = TargetPlayer(pool->At(s));
        // A target stops counting once it has been lying down for longer than its first tick.
        const bool held =
            t && t->moveType == kMoveTypeHit && !(t->stateNo == kStateLyingDown && t->stateTime > 0);
        if (held || reversal) {
            if (FightComboState* c = StateOf(p->teamSide)) c->keepAlive = 1;
            return;
        }
        PoolRemove(pool, s);
    }
    if (pool->usedCount == 0) p->comboHits = 0;
}

void FightComboSlide(int32_t side) {
    FightComboState* c = StateOf(side);
    if (!c) return;
    const FightCombo& def = FightDataGet()->screen.combos[side - 1];
    if (!c->keepAlive) c->total = 0;
    // The flag lasts for one call, so it has to be earned again each frame.
    c->keepAlive = 0;
    if (c->timer > 0) {
        const int64_t gap = int64_t(def.posX) - c->x;
        if (gap != 0) {
            // Moves an eighth of the way plus one, so it slows near the end but does not stall: a
            // gap of 80 gives 11, a gap of 5 gives 1. A step that covers the gap lands exactly on
            // posX.
            const int64_t step = gap / 8 + (gap > 0 ? 1 : -1);
            c->x = std::abs(step) >= std::abs(gap) ? def.posX : Int64ToIntSat(c->x + step);
        }
        --c->timer;
    }
    // A combo of two or more hits that is still going stays on screen even after its time has run
    // out.
    if (c->total < 2 && c->timer == 0) {
        // The speed follows the game's width: 3 at 320, 6 at 640.
        const int32_t speed = GameWidthWhole() * 3 / 320;
        const int64_t gap = int64_t(def.startX) - c->x;
        // Snapping to the start position prevents stepping back and forth across it. Clearing
        // shown then makes FightComboDraw skip this side.
        if (std::abs(gap) <= speed) {
            c->x = def.startX;
            c->shown = 0;
        } else {
            c->x = Int64ToIntSat(c->x + (gap > 0 ? speed : -speed));
        }
    }
}

void FightComboDraw(int32_t side) {
    FightComboState* c = StateOf(side);
    if (!c || c->shown < 2) return;
    FightScreen& fs = FightDataGet()->screen;
    FightCombo& def = fs.combos[side - 1];
    const TextFormatArg count[] = {TextFormatIntArg(c->shown)};
    SetShown(&def.textShown, TextFormat(def.textTemplate, count, kMotifElemTextMax));
    SetShown(&def.counterShown, TextFormat(def.counterTemplate, count, kMotifElemTextMax));
    // The override points into the definition's own buffer, because the formatted string is gone
    // by the time the element is drawn.
    def.text.textOverride = def.textShown.text;
    def.counter.textOverride = def.counterShown.text;

    int32_t shake = 0;
    if (def.counterShake) {
        // The time since the last hit, as each counted hit resets the timer to displayTime. With
        // displayTime 90 and timer 88 this is 2, the strongest shake.
        const int64_t d = int64_t(def.displayTime) - c->timer;
        if (d == 2) {
            shake = FloatToIntSat(double(CharGameScaleWidth(2.0f)));
        } else if (d == 1 || d == 3 || d == 5 || d == 7) {
            shake = FloatToIntSat(double(CharGameScaleWidth(1.0f)));
        }
    }
    const int32_t y = def.posY;
    const int32_t x = c->x;
    if (side == 1) {
        // The widths come from the strings formatted above, so this must follow them. On side 1
        // the text moves right by the counter's width; on side 2 the counter moves left by the
        // text's width. Only the counter shakes.
        const int32_t counterWidth = TextWidth(fs, def.counter, def.counterShown.text);
        MotifElemShowFight(-1, &def.text, Int64ToIntSat(int64_t(x) + counterWidth), y);
        MotifElemShowFight(-1, &def.counter, Int64ToIntSat(int64_t(x) + shake), y);
    } else {
        const int32_t textWidth = TextWidth(fs, def.text, def.textShown.text);
        MotifElemShowFight(-1, &def.text, x, y);
        MotifElemShowFight(-1, &def.counter, Int64ToIntSat(int64_t(x) - textWidth - shake), y);
    }
}

// One counted player off full life is enough to lose the perfect. Helpers and inactive players are
// left out, and a side without any counted player is perfect.
int32_t FightTeamIsPerfect(int32_t side) {
    if (!Game) return 1;
    for (int32_t s = std::max(Game->firstActive, 1); s <= Game->lastActive; ++s) {
        // The active range may reach past the end of the player list.
        if (s >= int32_t(Game->players.size())) break;
        const Player* p = Game->players[size_t(s)];
        if (!p || !p->active || p->isHelper || p->teamSide != side) continue;
        if (p->life != p->lifeMax) return 0;
    }
    return 1;
}
