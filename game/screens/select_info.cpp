// The [Select Info] group: the grid, its cursors, portraits, names, sounds,
// the stage line and the menus of team modes; and the grid's cells.
#include <algorithm>
#include <string>

#include "game/screens/motif.h"
#include "game/screens/motif_read.h"
#include "game/screens/select_file.h"
#include "services/core/error_state.h"
#include "services/text/parser.h"

namespace {

// Fills one side's team-menu layout. i is 1 or 2 and goes into each key through MotifKey, so both
// sides share this code and differ only in the keys read. SelectInfoLoad passes the entry at i - 1
// as m, and nothing here checks i or m.
void ReadTeamMenu(TextParser* parser, int32_t i, SelectTeamMenuLayout* m) {
    MotifReadPoint(parser, MotifKey(i, ".teammenu.pos"), &m->pos);
    MotifElemRead(MotifKey(i, ".teammenu.bg").c_str(), &m->bg, parser);
    MotifElemRead(MotifKey(i, ".teammenu.selftitle").c_str(), &m->selfTitle, parser);
    MotifElemRead(MotifKey(i, ".teammenu.enemytitle").c_str(), &m->enemyTitle, parser);
    MotifReadSound(parser, MotifKey(i, ".teammenu.move.snd"), &m->moveSnd);
    MotifReadSound(parser, MotifKey(i, ".teammenu.value.snd"), &m->valueSnd);
    MotifReadSound(parser, MotifKey(i, ".teammenu.done.snd"), &m->doneSnd);
    FontSpecRead(&m->itemFont, parser, MotifKey(i, ".teammenu.item.font").c_str());
    FontSpecRead(&m->itemActiveFont, parser, MotifKey(i, ".teammenu.item.active.font").c_str());
    FontSpecRead(&m->itemActive2Font, parser, MotifKey(i, ".teammenu.item.active2.font").c_str());
    MotifReadPoint(parser, MotifKey(i, ".teammenu.item.offset"), &m->itemOffset);
    MotifReadPoint(parser, MotifKey(i, ".teammenu.item.spacing"), &m->itemSpacing);
    MotifElemRead(MotifKey(i, ".teammenu.item.cursor").c_str(), &m->itemCursor, parser);
    MotifElemRead(MotifKey(i, ".teammenu.value.icon").c_str(), &m->valueIcon, parser);
    MotifElemRead(MotifKey(i, ".teammenu.value.empty.icon").c_str(), &m->valueEmptyIcon, parser);
    MotifReadPoint(parser, MotifKey(i, ".teammenu.value.spacing"), &m->valueSpacing);
}

// Reads the cursor, face and name settings of player i. Players count from 1 in the keys but from
// 0 in the arrays, so player 2's values land at index 1 of each array in s. An i outside 1 to
// kSelectSides would index past them.
void ReadPlayer(TextParser* parser, int32_t i, SelectInfo* s) {
    const size_t side = size_t(i - 1);
    MotifReadSound(parser, MotifKey(i, ".cursor.move.snd"), &s->cursorMoveSnd[side]);
    MotifReadSound(parser, MotifKey(i, ".cursor.done.snd"), &s->cursorDoneSnd[side]);
    MotifReadSound(parser, MotifKey(i, ".random.move.snd"), &s->randomMoveSnd[side]);
    MotifElemRead(MotifKey(i, ".cursor.active").c_str(), &s->cursorActive[side], parser);
    MotifElemRead(MotifKey(i, ".cursor.done").c_str(), &s->cursorDone[side], parser);
    // Used where the motif names no face sprite. The third value is 1 for player 1 and -1 for
    // player 2, so by default the two faces are turned opposite ways.
    const MotifSpriteDefault face = {9000, 1, i == 1 ? 1 : -1, ".offset", ".scale", ".facing"};
    MotifReadElemOr(parser, MotifKey(i, ".face"), face, &s->face[side]);
    MotifReadPoint(parser, MotifKey(i, ".name.offset"), &s->nameOffset[side]);
    FontSpecRead(&s->nameFont[side], parser, MotifKey(i, ".name.font").c_str());
    MotifReadPoint(parser, MotifKey(i, ".name.spacing"), &s->nameSpacing[side]);
}

// A start cell read as row, column, kept inside the grid.
void ReadStartCell(TextParser* parser, const std::string& key, const SelectInfo& s, MotifPoint* cell) {
    // Both begin at 0, so the clamps below work on defined values even when the scan fills in
    // fewer than two numbers.
    int32_t row = 0, column = 0;
    TPScan(parser, key, "%i,%i", &row, &column);
    // The text gives the row first, while the point holds the column in x and the row in y. In a
    // grid of 5 rows and 4 columns, "2,7" scans as row 2, column 7 and ends as x 3, y 2. The upper
    // bounds need at least one column and one row, so the grid's size must be final before this
    // runs.
    cell->x = std::clamp(column, 0, s.columns - 1);
    cell->y = std::clamp(row, 0, s.rows - 1);
}

}  // namespace

// Reads the group into the motif, then makes the grid's cells to match. The size is read and
// limited first, because the start cells and the allocation at the end both depend on it.
int32_t SelectInfoLoad(TextParser* parser) {
    Motif* m = MotifGet();
    if (!m) return 0;
    SelectInfo& s = m->select;
    // Back to the defaults first, so that nothing read from an earlier motif remains where this
    // one is silent.
    s = SelectInfo{};
    MotifReadIntAtLeast(parser, "fadein.time", 1, &s.fadeInTime);
    MotifReadIntAtLeast(parser, "fadeout.time", 1, &s.fadeOutTime);
    // A grid needs a cell; a huge one would be walked cell by cell every frame.
    MotifReadIntAtLeast(parser, "columns", 1, &s.columns);
    MotifReadIntAtLeast(parser, "rows", 1, &s.rows);
    // Columns are limited first and rows get what is left, which keeps rows x columns within
    // kSelectCellsMax. With a limit of 1000, 300 columns would allow 1000 / 300 = 3 rows. The
    // division relies on columns being at least 1, and as columns never exceed the limit here, at
    // least one row remains.
    s.columns = std::min(s.columns, kSelectCellsMax);
    s.rows = std::min(s.rows, kSelectCellsMax / s.columns);
    TPGetInt(parser, "wrapping", &s.wrapping);
    MotifReadPoint(parser, "pos", &s.pos);
    TPGetInt(parser, "showemptyboxes", &s.showEmptyBoxes);
    TPGetInt(parser, "moveoveremptyboxes", &s.moveOverEmptyBoxes);
    ReadStartCell(parser, "p1.cursor.startcell", s, &s.startCell[0]);
    ReadStartCell(parser, "p2.cursor.startcell", s, &s.startCell[1]);
    TPGetInt(parser, "p2.cursor.blink", &s.p2CursorBlink);
    MotifReadPoint(parser, "cell.size", &s.cellSize);
    TPGetInt(parser, "cell.spacing", &s.cellSpacing);
    // Starts from the same first number as the faces but with 0 as the second, and passes no
    // facing key, so a portrait's facing isn't read from the motif.
    const MotifSpriteDefault portrait = {9000, 0, 0, ".offset", ".scale", nullptr};
    MotifReadElemOr(parser, "portrait", portrait, &s.portrait);
    MotifReadPoint(parser, "title.offset", &s.titleOffset);
    FontSpecRead(&s.titleFont, parser, "title.font");
    MotifReadSound(parser, "stage.move.snd", &s.stageMoveSnd);
    MotifReadSound(parser, "stage.done.snd", &s.stageDoneSnd);
    MotifReadSound(parser, "cancel.snd", &s.cancelSnd);
    TPGetInt(parser, "random.move.snd.cancel", &s.randomMoveSndCancel);
    MotifElemRead("cell.bg", &s.cellBg, parser);
    MotifElemRead("cell.random", &s.cellRandom, parser);
    MotifReadIntAtLeast(parser, "cell.random.switchtime", 1, &s.cellRandomSwitchTime);
    for (int32_t i = 1; i <= kSelectSides; ++i) ReadPlayer(parser, i, &s);
    MotifReadPoint(parser, "stage.pos", &s.stagePos);
    FontSpecRead(&s.stageActiveFont, parser, "stage.active.font");
    FontSpecRead(&s.stageActive2Font, parser, "stage.active2.font");
    FontSpecRead(&s.stageDoneFont, parser, "stage.done.font");
    TPGetInt(parser, "teammenu.move.wrapping", &s.teamMenuMoveWrapping);
    MotifElemRead("sysexplod0", &s.sysExplod0, parser);
    for (int32_t i = 1; i <= kSelectSides; ++i) ReadTeamMenu(parser, i, &s.teamMenu[i - 1]);

    // The variables must exist before the cells can be made in them. The cells are sized by the
    // limited rows and columns, and the old ones go together with their portraits. Past this check
    // Select() is not null, which the line storing the width relies on.
    if (!SelectVarsCreate() || !SelectCellsAlloc(s.rows, s.columns)) {
        ErrorMessage.Set("Out of memory");
        return 0;
    }
    // Portraits are scaled from each character's localcoord to the motif's.
    Select()->motifWidth = FloatToIntSat(m->coord.width);
    return 1;
}
