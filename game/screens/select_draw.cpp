// One frame of the select screen, in its layering order: the background, the
// faces, the grid with its portraits, the done flashes, the cursors, the
// names, the stage line, the menus of team modes, the mode title and the
// background's front.
#include <string>

#include "game/fight/fight_vars.h"
#include "game/screens/motif.h"
#include "game/screens/select_private.h"
#include "graphics/render/prim.h"
#include "graphics/render/render_target.h"
#include "graphics/scene/bg.h"
#include "graphics/sprite/palette.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/gamevars.h"
#include "services/core/util.h"

namespace {

// Indexed by SelectState.menuMode, so the order has to match the mode numbers. SelectDraw shows no
// title for a mode outside the table.
const char* const kModeTitles[] = {
    "Arcade",   "Versus Mode",          "Team Arcade",   "Team Versus", "Team Cooperative",
    "Survival", "Survival Cooperative", "Training Mode", "Watch Mode",
};

// Names a cursor by its place in SelectState.cursors (side and member). The player is kept
// besides, since it chooses which cursor element is drawn.
struct CursorEntry {
    int32_t player;
    int32_t side;
    int32_t member;
};

// The top left corner of a cell in motif units. With pos.x 10, cells 27 wide and spacing 2, column
// 3 starts at 10 + 3 * 29 = 97. The sums are made in 64 bits and narrowed at the end, so large
// motif values do not overflow on the way.
MotifPoint CellCorner(const SelectInfo& si, int32_t column, int32_t row) {
    const int64_t x = si.pos.x + int64_t(column) * (int64_t(si.cellSize.x) + si.cellSpacing);
    const int64_t y = si.pos.y + int64_t(row) * (int64_t(si.cellSize.y) + si.cellSpacing);
    return {Int64ToIntSat(x), Int64ToIntSat(y)};
}

// Portrait sprites can be loaded and still lack 9000,1, so having a set is not enough to draw a
// face.
bool HasFace(const SelectCell* cell) {
    return cell && cell->portraitSprites && SprSetFindSprite(cell->portraitSprites, 9000, 1);
}

void DrawFaces(const SelectInfo& si) {
    for (int32_t side = 0; side < 2; ++side) {
        const SelectCursor* last = nullptr;
        for (const SelectCursor& c : SelectState.cursors[side]) {
            // The last cursor in use on the side wins, so the face is that of the latest team
            // member and not of the first.
            if (c.state != kSelectCursorNone) last = &c;
        }
        if (!last) continue;
        // Uses the cursor's shown position, which is kept apart from the column and row that the
        // cursor and name drawing use.
        const SelectCell* cell = SelectCellAt(last->shownColumn, last->shownRow);
        if (HasFace(cell)) ScreenShowElem(si.face[side], 0, 0, cell->portraitSprites, cell->portraitScale);
    }
}

void DrawGrid(const SelectInfo& si, bool skipped) {
    const SelectVars* sv = Select();
    if (!sv) return;
    for (int32_t row = 0; row < sv->rows; ++row) {
        for (int32_t column = 0; column < sv->columns; ++column) {
            const SelectCell* cell = SelectCellAt(column, row);
            if (!cell) continue;
            const MotifPoint at = CellCorner(si, column, row);
            // A random cell is not empty, so it gets its box even when showEmptyBoxes is off.
            if (cell->character != kSelectCellEmpty || si.showEmptyBoxes)
                ScreenShowElem(si.cellBg, at.x, at.y);
            if (cell->character == kSelectCellRandom) {
                // The random icon is moved by the portrait element's offset, on top of the cell
                // corner.
                ScreenShowElem(si.cellRandom, Int64ToIntSat(int64_t(at.x) + si.portrait.offsetX),
                               Int64ToIntSat(int64_t(at.y) + si.portrait.offsetY));
            }
            // Runs on skipped frames too, where just the portraits are left out; the box and
            // random elements are still shown.
            if (!skipped && cell->portraitSprites)
                ScreenShowElem(si.portrait, at.x, at.y, cell->portraitSprites, cell->portraitScale);
        }
    }
}

void DrawFlashes(const SelectInfo& si) {
    const float s = MotifScale();
    for (const SelectFlash& f : SelectState.flashes) {
        // Leaves out finished flashes and keeps the division below away from a zero duration.
        if (f.countdown < 1 || f.duration < 1) continue;
        // The brightness falls with the countdown: 15 of 30 ticks left gives 15 * 255 / 30 = 127.
        // The grey is added to the picture, so the flash fades to nothing.
        const int32_t grey = int32_t(int64_t(f.countdown) * 255 / f.duration);
        const MotifPoint at = CellCorner(si, f.column, f.row);
        const int32_t x2 = Int64ToIntSat(int64_t(at.x) + si.cellSize.x - 2);
        const int32_t y2 = Int64ToIntSat(int64_t(at.y) + si.cellSize.y - 2);
        // A countdown above the duration would give more than 255 and wrap round in the byte,
        // hence the limit.
        const uint8_t g = uint8_t(grey > 255 ? 255 : grey);
        GfxFillRectAdd(FloatToIntSat(at.x * s), FloatToIntSat(at.y * s), FloatToIntSat(x2 * s),
                       FloatToIntSat(y2 * s), GfxMapRGB(g, g, g));
    }
}

void DrawCursors(const SelectInfo& si) {
    // Each list has to hold both sides' members, as the loop below fills it without a check:
    // kLineupMembers can be at most 4.
    CursorEntry done[8], active[8];
    int32_t doneCount = 0, activeCount = 0;
    for (int32_t side = 0; side < 2; ++side) {
        for (int32_t k = 0; k < kLineupMembers; ++k) {
            const SelectCursor& c = SelectState.cursors[side][k];
            const CursorEntry e = {c.player, side, k};
            if (c.state == kSelectCursorDone) done[doneCount++] = e;
            if (c.state == kSelectCursorActive) active[activeCount++] = e;
        }
    }
    auto show = [&](const CursorEntry& e, const MotifElem* elements) {
        const SelectCursor& c = SelectState.cursors[e.side][e.member];
        const MotifPoint at = CellCorner(si, c.column, c.row);
        ScreenShowElem(elements[e.player & 1], at.x, at.y);
    };
    // Done cursors come first, so that an active cursor on the same cell is shown after them.
    for (int32_t i = 0; i < doneCount; ++i) show(done[i], si.cursorDone);
    // Applies to exactly two active cursors whose cells are equal. In the loop below active[0] is
    // then shown while bit 4 of the tick is set (ticks 4 to 7) and active[1] while it is clear
    // (ticks 0 to 3). Otherwise both are shown on each tick.
    const bool blink = si.p2CursorBlink && activeCount == 2 &&
                       SelectState.cursors[active[0].side][active[0].member].cell ==
                           SelectState.cursors[active[1].side][active[1].member].cell;
    for (int32_t i = 0; i < activeCount; ++i) {
        // Two cursors on one cell take turns, four ticks each.
        if (blink && ((SelectState.tick & 4) != 0) != (i == 0)) continue;
        show(active[i], si.cursorActive);
    }
}

void DrawNames(const SelectInfo& si) {
    for (int32_t side = 0; side < 2; ++side) {
        MotifPoint at = si.nameOffset[side];
        for (const SelectCursor& c : SelectState.cursors[side]) {
            const SelectCell* cell = c.cell >= 0 ? SelectCellAt(c.column, c.row) : nullptr;
            if (!cell) continue;
            const char* name = cell->displayName.c_str();
            if (cell->displayName.empty()) {
                // ReadCharacters clears the display name of random cells, so their text is
                // supplied here. Another cell without a name is passed over.
                if (cell->character != kSelectCellRandom) continue;
                name = "Random";
            }
            FontSpecDraw(&si.nameFont[side], name, at.x, at.y);
            // The position moves on just after a name is drawn, so cursors without one leave no
            // gap in the list.
            at.x = Int64ToIntSat(int64_t(at.x) + si.nameSpacing[side].x);
            at.y = Int64ToIntSat(int64_t(at.y) + si.nameSpacing[side].y);
        }
    }
}

void DrawStage(const SelectInfo& si) {
    const SelectStageChoice& stage = SelectState.stage;
    if (!stage.shown) return;
    const SelectVars* sv = Select();
    // This text stays when the index is outside the stage list. A valid index counts from 0 and is
    // shown from 1: index 0 reads "Stage 1: " and the name.
    std::string text = "Stage: Random";
    if (sv && stage.index >= 0 && stage.index < int32_t(sv->stages.size())) {
        text =
            "Stage " + std::to_string(stage.index + 1) + ": " + sv->stages[size_t(stage.index)].displayName;
    }
    // Once chosen, the stage line keeps one font. Before that it changes between two fonts every
    // two ticks.
    const FontSpec* font = stage.done                    ? &si.stageDoneFont
                           : (SelectState.tick & 2) != 0 ? &si.stageActive2Font
                                                         : &si.stageActiveFont;
    FontSpecDraw(font, text.c_str(), si.stagePos.x, si.stagePos.y);
}

// The 64-bit factor makes the whole sum 64 bits wide, so it is narrowed once, at the end.
MotifPoint Offset(MotifPoint p, MotifPoint by, int64_t times = 1) {
    return {Int64ToIntSat(p.x + by.x * times), Int64ToIntSat(p.y + by.y * times)};
}

void DrawTeamMenus(const SelectInfo& si) {
    for (int32_t player = 0; player < 2; ++player) {
        const SelectTeamMenu& menu = SelectState.menus[player];
        if (!menu.shown) continue;
        const SelectTeamMenuLayout& l = si.teamMenu[menu.layoutSide];
        ScreenShowElem(l.bg, l.pos.x, l.pos.y);
        // A menu laid out on the player's own side chooses that player's team; on the other side
        // it chooses the opponent's, and gets the enemy title.
        ScreenShowElem(menu.layoutSide == player ? l.selfTitle : l.enemyTitle, l.pos.x, l.pos.y);
        MotifPoint at = Offset(l.pos, l.itemOffset);
        // The position advances in the loop header, so the continue below for items without a
        // value still moves to the next line.
        for (int32_t i = 0; i < menu.count; ++i, at = Offset(at, l.itemSpacing)) {
            const SelectTeamItem& item = menu.items[i];
            if (i == menu.current) {
                ScreenShowElem(l.itemCursor, at.x, at.y);
                const FontSpec* font = (SelectState.tick & 2) != 0 ? &l.itemActive2Font : &l.itemActiveFont;
                FontSpecDraw(font, item.name, at.x, at.y);
            } else {
                FontSpecDraw(&l.itemFont, item.name, at.x, at.y);
            }
            // A maximum below the minimum marks an item that has no value, and so no row of icons.
            if (item.max < item.min) continue;
            for (int32_t unit = 0; unit < item.max; ++unit) {
                const MotifPoint icon = Offset(at, l.valueSpacing, unit);
                // With value 2 and max 4 this shows two full icons and then two empty ones, each
                // one valueSpacing further on.
                ScreenShowElem(unit < item.value ? l.valueIcon : l.valueEmptyIcon, icon.x, icon.y);
            }
        }
    }
}

}  // namespace

void SelectDraw() {
    Motif* m = MotifGet();
    if (!m || !Game) return;
    const SelectInfo& si = m->select;
    const bool skipped = Game->skipDraw != 0;
    const float s = MotifScale();
    PalFxScreenStampStep();
    ScreenClearSpriteLayer();
    // Refills what MotifUnload dropped before the background pointer is read. The Motif object
    // itself stays the same, so m and si remain valid.
    MotifReload();
    BgSet* bg = m->backgrounds[kMotifSelectBg];
    if (bg) {
        // The background moves and ticks on skipped frames too, so its animation keeps time; just
        // the drawing is left out.
        BgUpdatePos(bg, 0.0f, 0.0f, 0.0f, 0.0f);
        BgTick(bg);
        if (!skipped) {
            BgSetScale(bg, s, s);
            BgDrawLayer(bg, 0);
        }
    }
    if (!skipped) DrawFaces(si);
    DrawGrid(si, skipped);
    if (!skipped) DrawFlashes(si);
    DrawCursors(si);
    if (!skipped) DrawNames(si);
    // The stage line, the team menus and the title come after the sprite layer, so they are drawn
    // over it.
    ScreenDrawSpriteLayer();
    DrawStage(si);
    DrawTeamMenus(si);
    ScreenShowElem(si.sysExplod0, 0, 0);
    if (!skipped) {
        const int32_t mode = SelectState.menuMode;
        if (mode >= 0 && mode < int32_t(std::size(kModeTitles)))
            FontSpecDraw(&si.titleFont, kModeTitles[mode], si.titleOffset.x, si.titleOffset.y);
        // Layer 1 is the background's front and has to follow the grid, menus and title to cover
        // them.
        if (bg) BgDrawLayer(bg, 1);
    }
    ScreenDrawDebug();
    ScreenEndFrame();
}
