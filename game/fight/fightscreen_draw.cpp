// One layer of the fight screen: bars, faces, names, the timer and the win
// icons of both sides, in their fixed order.
#include <algorithm>
#include <cstdio>

#include "character/char/chardata.h"
#include "character/player/player.h"
#include "game/fight/fight_vars.h"
#include "game/fight/fightscreen.h"
#include "graphics/effect/explod.h"
#include "services/core/gamevars.h"
#include "services/core/util.h"

namespace {

// What one team side shows: its record set and the players it stands for.
struct SideView {
    int32_t side;
    int32_t count;     // 1, or 2 for a simul side
    int32_t index[2];  // into the record arrays
    // Entries may be null: the slot can be empty, and a side with a count of 1 leaves the second
    // one unset.
    Player* players[2];
    FightLifebar* lifebars;
    FightFace* faces;
    FightName* names;
    bool turns;  // the turns set
};

Player* Slot(int32_t slot) {
    if (!Game || slot < 1 || slot >= int32_t(Game->players.size())) return nullptr;
    return Game->players[size_t(slot)];
}

// The side must be 1 or 2, as it is used as an index without a test. Without fight variables the
// answer is 1, which selects the normal set.
int32_t LineupCount(int32_t side) {
    FightVars* f = Fight();
    return f ? f->teams[side - 1].lineupCount : 1;
}

// The simul set while the side's second root player exists; otherwise the
// normal set for a team of one line-up, the turns set for more.
SideView ViewOf(FightScreen& fs, int32_t side) {
    // The zeroed start matters: the simul branch returns without setting turns, and the single
    // branch does not set the second player.
    SideView v{};
    v.side = side;
    Player* second = Slot(side + 2);
    if (second) {
        v.count = 2;
        // The simul records alternate between the sides, in the order of the player slots: side 1
        // uses records 0 and 2 for slots 1 and 3, side 2 uses 1 and 3 for slots 2 and 4.
        v.index[0] = side - 1;
        v.index[1] = side + 1;
        v.players[0] = Slot(side);
        v.players[1] = second;
        v.lifebars = fs.simulLifebars;
        v.faces = fs.simulFaces;
        v.names = fs.simulNames;
        return v;
    }
    v.count = 1;
    v.index[0] = side - 1;
    v.players[0] = Slot(side);
    // Reached only without a second root player, so a simul side does not use the turns set
    // however long its line-up is.
    v.turns = LineupCount(side) >= 2;
    v.lifebars = v.turns ? fs.turnsLifebars : fs.lifebars;
    v.faces = v.turns ? fs.turnsFaces : fs.faces;
    v.names = v.turns ? fs.turnsNames : fs.names;
    return v;
}

// Takes 64-bit positions so that callers can add spacings without overflow; the result is limited
// to the 32-bit range here.
void Show(int32_t layer, const MotifElem& element, int64_t x, int64_t y) {
    MotifElemShowFight(layer, &element, Int64ToIntSat(x), Int64ToIntSat(y));
}

// Sides whose waiting teammates are shown: turns teams, but not the
// computer's side of a survival run.
bool ShowsTeammates(int32_t side) {
    FightVars* f = Fight();
    if (!f || LineupCount(side) < 2) return false;
    // A survivalSide of 0 sets no limit. With survivalSide 1, side 1 still shows its teammates and
    // side 2 does not.
    return !(f->survivalSide != 0 && f->survivalSide != side);
}

// The element keeps a pointer to the buffer, so the buffer must live as long as the element uses
// it. The format must take exactly one int.
void SetText(FightShownText* shown, MotifElem* element, const char* format, int32_t value) {
    std::snprintf(shown->text, sizeof shown->text, format, int(value));
    element->textOverride = shown->text;
}

// Works in passes over both sides: one background level after another, then the fills, then the
// counters. Within a layer, no bar's background can therefore cover another bar's fill.
void DrawBars(FightScreen& fs, SideView* views, int32_t layer) {
    for (int32_t k = 0; k < 3; ++k) {
        for (int32_t s = 0; s < 2; ++s) {
            for (int32_t i = 0; i < views[s].count; ++i) {
                const FightLifebar& b = views[s].lifebars[views[s].index[i]];
                const MotifElem& bg = k == 0 ? b.bg0 : k == 1 ? b.bg1 : b.bg2;
                Show(layer, bg, b.posX, b.posY);
            }
        }
    }
    for (int32_t s = 0; s < 2; ++s) {
        for (int32_t i = 0; i < views[s].count; ++i) {
            // An empty slot passes null, which FightDrawLifebar skips, so its backgrounds still
            // show without a fill.
            FightDrawLifebar(views[s].players[i], &views[s].lifebars[views[s].index[i]], layer);
        }
    }
    for (int32_t k = 0; k < 3; ++k) {
        for (const FightPowerbar& b : fs.powerbars)
            Show(layer, k == 0 ? b.bg0 : k == 1 ? b.bg1 : b.bg2, b.posX, b.posY);
    }
    for (int32_t n = 1; n <= 2; ++n) {
        const FightPowerbar& b = fs.powerbars[n - 1];
        // These ends are unscaled, because FightDrawPowerbar applies the motif scale itself. Only
        // slots 1 and 2 have a powerbar; simul partners get none.
        FightDrawPowerbar(n, Slot(n), Int64ToIntSat(int64_t(b.posX) + b.rangeX[0]),
                          Int64ToIntSat(int64_t(b.posX) + b.rangeX[1]), layer);
    }
    for (int32_t n = 1; n <= 2; ++n) {
        FightPowerbar& b = fs.powerbars[n - 1];
        Player* p = Slot(n);
        if (!p) continue;
        // Counts whole thousands of the shown power, so the number rises with the bar: 2999 shows
        // 2. The level sound follows the real power and may come earlier.
        SetText(&b.counterText, &b.counter, "%d", p->powerShown / 1000);
        Show(layer, b.counter, b.posX, b.posY);
    }
}

void DrawTeammateBgs(FightScreen& fs, int32_t layer) {
    for (int32_t side = 1; side <= 2; ++side) {
        if (!ShowsTeammates(side)) continue;
        const FightFace& f = fs.turnsFaces[side - 1];
        // The current fighter takes no place among the waiting ones: a line-up of 3 has 2 places.
        const int32_t places = LineupCount(side) - 1;
        for (int32_t i = 0; i < places; ++i) {
            const int64_t x = f.teammatePosX + int64_t(i) * f.teammateSpacingX;
            const int64_t y = f.teammatePosY + int64_t(i) * f.teammateSpacingY;
            Show(layer, f.teammateBg0, x, y);
            Show(layer, f.teammateBg1, x, y);
            Show(layer, f.teammateBg2, x, y);
        }
    }
}

// The player's portrait from its own sprites and its character's actions,
// at its character's scale.
void DrawFace(FightData& fd, const FightFace& face, Player* p, int32_t layer) {
    ExplodPool* pool = Fight()->screenExplods;
    // The layer is tested before spawning, since MotifElemSpawn is not told which layer is being
    // drawn.
    if (!p || !p->charData || face.face.layerNumber != layer) return;
    int32_t index = MotifElemSpawn(pool, &face.face, p->sprites, p->charData->anims, fd.screen.fonts,
                                   face.posX, face.posY);
    // A negative index means there is no explod to scale or draw.
    if (index < 0) return;
    const float s = FightMotifScale();
    // The character's scale is taken relative to the motif's: 0.5 with a motif scale of 2 gives
    // 0.25. A motif scale of 0 falls back to 1 to avoid dividing by it.
    const float k = s != 0.0f ? p->charData->coordMap.xScale / s : 1.0f;
    ExplodScale(index, s, k);
    ExplodStepDraw(index, pool);
}

void DrawFaces(FightData& fd, SideView* views, int32_t layer) {
    for (int32_t s = 0; s < 2; ++s) {
        for (int32_t i = 0; i < views[s].count; ++i) {
            const FightFace& f = views[s].faces[views[s].index[i]];
            Show(layer, f.bg0, f.posX, f.posY);
            Show(layer, f.bg1, f.posX, f.posY);
            Show(layer, f.bg2, f.posX, f.posY);
        }
    }
    for (int32_t s = 0; s < 2; ++s) {
        // Goes backwards so that the side's first player is drawn last, on top of its partner
        // where the portraits overlap.
        for (int32_t i = views[s].count - 1; i >= 0; --i) {
            DrawFace(fd, views[s].faces[views[s].index[i]], views[s].players[i], layer);
        }
    }
}

void DrawTeammateFaces(FightData& fd, int32_t layer) {
    FightVars* f = Fight();
    FightScreen& fs = fd.screen;
    const float s = FightMotifScale();
    for (int32_t side = 1; side <= 2; ++side) {
        if (!ShowsTeammates(side)) continue;
        const FightFace& face = fs.turnsFaces[side - 1];
        if (face.teammateFace.layerNumber != layer) continue;
        int64_t x = face.teammatePosX;
        int64_t y = face.teammatePosY;
        const int32_t current = f->teams[side - 1].currentLineup;
        for (int32_t l = 0; l < std::min(LineupCount(side), kFightTeammates); ++l) {
            SpriteSet* sprites = fs.teammateFaces[side - 1][l];
            // Skipped before the position moves on, so neither the current fighter nor a missing
            // sprite set leaves a gap. With fighter 1 of line-up 0 to 2 current, 0 and 2 take the
            // first two places.
            if (l == current || !sprites) continue;
            int32_t index = MotifElemSpawn(f->screenExplods, &face.teammateFace, sprites, fs.actions,
                                           fs.fonts, Int64ToIntSat(x), Int64ToIntSat(y));
            // Moves on before the index is tested, so a face that fails to spawn still uses up its
            // place.
            x += face.teammateSpacingX;
            y += face.teammateSpacingY;
            if (index < 0) continue;
            ExplodScale(index, s, fs.teammateScales[side - 1][l]);
            ExplodStepDraw(index, f->screenExplods);
        }
    }
}

void DrawTeammateKos(FightScreen& fs, int32_t layer) {
    FightVars* f = Fight();
    for (int32_t side = 1; side <= 2; ++side) {
        if (LineupCount(side) < 2) continue;
        const FightFace& face = fs.turnsFaces[side - 1];
        const int32_t current = f->teams[side - 1].currentLineup;
        // currentLineup counts from 0, so it is also the number of fighters before the current
        // one. With 2, the first two places get the mark; these are the places DrawTeammateFaces
        // gives to fighters 0 and 1.
        for (int32_t i = 0; i < current && i < kFightTeammates; ++i) {
            Show(layer, face.teammateKo, face.teammatePosX + int64_t(i) * face.teammateSpacingX,
                 face.teammatePosY + int64_t(i) * face.teammateSpacingY);
        }
    }
}

void DrawNames(SideView* views, int32_t layer) {
    for (int32_t s = 0; s < 2; ++s) {
        for (int32_t i = 0; i < views[s].count; ++i) {
            FightName& n = views[s].names[views[s].index[i]];
            Show(layer, n.bg, n.posX, n.posY);
            const Player* p = views[s].players[i];
            // An empty slot gets an empty name, which also clears a name left in the buffer from
            // before.
            std::snprintf(n.shown.text, sizeof n.shown.text, "%.63s",
                          p && p->charData ? p->charData->displayName : "");
            n.name.textOverride = n.shown.text;
            Show(layer, n.name, n.posX, n.posY);
        }
    }
}

void DrawTimer(FightScreen& fs, int32_t layer) {
    FightTimer& t = fs.timer;
    Show(layer, t.bg, t.posX, t.posY);
    // Missing fight variables are treated like a timer of -1: the counter then shows the letter o
    // instead of a number.
    const int32_t timer = Fight() ? Fight()->round.timer : -1;
    if (timer == -1) {
        std::snprintf(t.shown.text, sizeof t.shown.text, "%c", 'o');
        t.counter.textOverride = t.shown.text;
    } else {
        // The timer runs in frames and is shown in counts, rounded down: 5999 frames at 60 per
        // count show 99. The lower limit of 1 prevents a division by zero.
        SetText(&t.shown, &t.counter, "%d", timer / std::max(Fight()->roundConfig.framesPerCount, 1));
    }
    Show(layer, t.counter, t.posX, t.posY);
}

void DrawWinIcons(FightScreen& fs, int32_t layer) {
    FightVars* f = Fight();
    if (!f) return;
    const RoundState& r = f->round;
    const int32_t u = fs.useIconUpTo;
    for (int32_t t = 0; t < 2; ++t) {
        FightWinIcon& w = fs.winIcons[t];
        const int32_t wins = r.wins[t];
        // More wins than icons are allowed for switches the side to a number: with a limit of 4,
        // the fifth win shows one background and a 5, and no icons.
        if (u < wins) {
            Show(layer, w.bg0, w.posX, w.posY);
            SetText(&w.counterText, &w.counter, "%d", wins);
            Show(layer, w.counter, w.posX, w.posY);
            continue;
        }
        const auto at = [&](int32_t k, const MotifElem& e) {
            Show(layer, e, w.posX + int64_t(k) * w.offsetX, w.posY + int64_t(k) * w.offsetY);
        };
        // One background per round needed to win, won or not, but no more than the icon limit: 2
        // needed with a limit of 4 gives 2.
        const int32_t places = std::min(u, f->teams[t].roundsToWin);
        for (int32_t k = 0; k < places; ++k) at(k, w.bg0);
        // Wins may exceed the recorded slots, so this keeps the loops inside the arrays that
        // Record fills.
        const int32_t shown = std::min(wins, kWinIconSlots);
        for (int32_t k = 0; k < shown; ++k) {
            const int32_t code = r.winIcons[t][k];
            // Codes outside the icon table draw nothing.
            if (code >= 0 && code < kWinIconPerfectMark) at(k, w.icons[code]);
        }
        // A second pass, so that the perfect marks lie on top of the icons from the first. A slot
        // without a perfect holds -1 and is skipped.
        for (int32_t k = 0; k < shown; ++k) {
            if (r.perfect[t][k] == kWinIconPerfectMark) at(k, w.icons[kWinIconPerfectMark]);
        }
    }
}

}  // namespace

// Draws one layer per call. The test of Fight() here is what lets the face and teammate helpers
// use it without one.
void FightDraw(int32_t layer) {
    FightData* fd = FightDataGet();
    if (!fd || !Fight()) return;
    FightScreen& fs = fd->screen;
    SideView views[2] = {ViewOf(fs, 1), ViewOf(fs, 2)};
    // Within a layer, later calls cover earlier ones, so changing this order changes what is
    // visible: the KO marks, for example, have to follow the teammate faces they lie on.
    DrawBars(fs, views, layer);
    DrawTeammateBgs(fs, layer);
    DrawFaces(*fd, views, layer);
    DrawTeammateFaces(*fd, layer);
    DrawTeammateKos(fs, layer);
    DrawNames(views, layer);
    DrawTimer(fs, layer);
    DrawWinIcons(fs, layer);
}
