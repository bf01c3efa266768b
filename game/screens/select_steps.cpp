// The select screen's step programs and what each step does: the menus of
// team modes, picking fighters on the grid (by hand, on a random-select cell
// or automatically), setting up a side without picking, and the stage.
#include <algorithm>

#include "character/char/char_slot.h"
#include "character/char/precache.h"
#include "game/fight/fight_vars.h"
#include "game/fight/rand.h"
#include "game/screens/motif.h"
#include "game/screens/screen_frame.h"
#include "game/screens/select_file.h"
#include "game/screens/select_private.h"
#include "game/screens/select_screen.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/sound/sound.h"

namespace {

// Drives both players through the select screen as short programs of steps. SelectSetupSteps
// writes the programs for the chosen menu mode, and the SelectRun functions then play a step,
// returning nonzero once it is finished. A confirmed team menu rewrites the parameters of a later
// step of the same program, so it has to run before the step it targets. Picking and setting up
// both fill SelectState.teams and mark the side complete, while the stage choice is shared by the
// players.
constexpr int32_t kAutoMenuTicks = 60;
// Automatic play shuffles the menu below tick 60, then rests until tick 299 confirms it. Player 0
// moves at ticks 0, 8 and so on to 56; player 1 is shifted by half a period and moves at 4, 12 and
// so on to 52.
constexpr int32_t kAutoMenuPeriod = 8;
constexpr int32_t kAutoMenuConfirm = 299;
constexpr int32_t kAutoRandomSwitch = 6;
constexpr int32_t kStageJump = 10;

// Parameters not listed stay zero, which SelectTeamMenuItems checks for params[4]. The list must
// not be longer than the params array.
SelectStep Step(int32_t kind, std::initializer_list<int32_t> params = {}) {
    SelectStep s{};
    s.kind = kind;
    int32_t i = 0;
    for (int32_t v : params) s.params[i++] = v;
    return s;
}
// target is the index of the step that receives the confirmed mode. defaultItem is an index into
// the items offered, not a mode: with kAllModes, 1 means Simul.
SelectStep Menu(int32_t modes, int32_t defaultItem, int32_t layoutSide, int32_t target) {
    return Step(kSelectStepTeamMenu, {modes, defaultItem, layoutSide, target});
}
SelectStep Pick(int32_t side, int32_t mode, int32_t count, int32_t rule) {
    return Step(kSelectStepPick, {side, mode, count, rule});
}
SelectStep Setup(int32_t side, int32_t mode, int32_t count, int32_t rule) {
    return Step(kSelectStepSetup, {side, mode, count, rule});
}

// The leading empty step makes the first listed step number 1. The targets passed to Menu are
// counted that way, so a step added or removed before a target means renumbering it.
void Write(SelectProgram* program, std::initializer_list<SelectStep> steps) {
    *program = SelectProgram{};
    program->steps[program->count++] = Step(kSelectStepEmpty);
    for (const SelectStep& s : steps) program->steps[program->count++] = s;
    program->steps[program->count++] = Step(kSelectStepEnd);
}

// Tag is in neither set, so the programs written here do not offer it.
constexpr int32_t kAllModes = kTeamMenuSingle | kTeamMenuSimul | kTeamMenuTurns;
constexpr int32_t kSingleSimul = kTeamMenuSingle | kTeamMenuSimul;

int32_t CharCount() {
    return Game && Game->charTable ? Game->charTable->count : 0;
}

int32_t RandomBelow(int32_t n) {
    return n > 0 ? RandNextGlobal() % n : 0;
}

// Rewrites a later pick or setup step in place: params[1] is the mode, params[2] the number of
// fighters and params[3] the partner rule. Simul replaces the rule the program was written with;
// single and turns leave it as it was.
void SetupFromTeamItem(SelectStep* target, const SelectTeamItem& item) {
    switch (item.code) {
        case kTeamModeSingle:
            target->params[1] = kTeamModeSingle;
            target->params[2] = 1;
            break;
        case kTeamModeSimul:
            target->params[1] = kTeamModeSimul;
            target->params[2] = 2;
            target->params[3] = kPartnerComputer;
            break;
        case kTeamItemTag:
            FatalExitf("Not yet implemented");
        case kTeamModeTurns:
            target->params[1] = kTeamModeTurns;
            target->params[2] = std::clamp(item.value, 1, kTeamLineups);
            break;
        default:
            FatalExitf("Programmer's fault");
    }
}

// A random other item with a random value, as the automatic selection plays.
void AutoMenuMove(SelectTeamMenu* menu) {
    if (menu->count > 1) {
        // Draws among the other items and steps over the current one. With three items and item 1
        // current, a draw of 0 stays 0 and a draw of 1 becomes 2.
        int32_t next = RandomBelow(menu->count - 1);
        if (next >= menu->current) ++next;
        menu->current = next;
    }
    SelectTeamItem& item = menu->items[menu->current];
    if (item.max >= item.min) item.value = item.min + RandomBelow(item.max - item.min + 1);
}

void PlayRandomMove(int32_t player) {
    const Motif* m = MotifGet();
    const SelectInfo& s = m->select;
    const MotifSound& sound = s.randomMoveSnd[player];
    if (!s.randomMoveSndCancel) {
        MotifPlaySound(sound);
        return;
    }
    // The player's own channel: the next move cuts this one off.
    if (!Game->settings.sound || !m->sounds || sound.group == -1) return;
    SndPlay(SndPlayerChannel(0, player + 1), m->sounds, sound.group, sound.number);
}

}  // namespace

// Cells lie row by row: with 5 columns, column 3 of row 2 is cell 13. A position outside the grid
// gives null, so callers can pass the -1 of an unset position.
const SelectCell* SelectCellAt(int32_t column, int32_t row) {
    const SelectVars* sv = Select();
    if (!sv || column < 0 || row < 0 || column >= sv->columns || row >= sv->rows) return nullptr;
    const size_t i = size_t(row) * size_t(sv->columns) + size_t(column);
    return i < sv->cells.size() ? &sv->cells[i] : nullptr;
}

int32_t SelectCellIndex(int32_t column, int32_t row) {
    return SelectCellAt(column, row) ? row * Select()->columns + column : -1;
}

// Modes in which one player chooses for both sides leave the other program with just its empty and
// end steps; modes 1 and 3 overwrite both.
void SelectSetupSteps(int32_t player, int32_t menuMode, SelectProgram* programs) {
    const int32_t own = player;
    const int32_t other = 1 - player;
    SelectProgram& p = programs[player];
    Write(&programs[other], {});
    switch (menuMode) {
        case 0:
            Write(&p, {Pick(own, kTeamModeSingle, 1, 0), Setup(other, kTeamModeSingle, 1, 0)});
            break;
        case 1:
            // Both programs end in a stage step, but the stage is shared, so a confirm by either
            // player completes it for both.
            for (int32_t side = 0; side < 2; ++side)
                Write(&programs[side], {Pick(side, kTeamModeSingle, 1, 0), Step(kSelectStepStage)});
            break;
        case 2:
            // Counting from the empty step, these are menu 1, pick 2, menu 3 and setup 4, hence
            // the targets 2 and 4. The simul values stand until a menu replaces them.
            Write(&p, {Menu(kAllModes, 1, own, 2), Pick(own, kTeamModeSimul, 2, kPartnerComputer),
                       Menu(kAllModes, 1, other, 4), Setup(other, kTeamModeSimul, 2, kPartnerAllComputer)});
            break;
        case 3:
            for (int32_t side = 0; side < 2; ++side)
                Write(&programs[side],
                      {Menu(kAllModes, 1, side, 2), Pick(side, kTeamModeSimul, 2, kPartnerComputer),
                       Step(kSelectStepStage)});
            break;
        case 4:
            // Both players fill the same side: this pick step takes its second fighter from the
            // other player's input, so the other program stays empty. The menu is step 2 here and
            // its target 3.
            Write(&p, {Pick(own, kTeamModeSimul, 2, kPartnerOtherPlayer), Menu(kAllModes, 1, other, 3),
                       Setup(other, kTeamModeSimul, 2, kPartnerAllComputer)});
            break;
        case 5:
            Write(&p, {Menu(kAllModes, 0, own, 2), Pick(own, kTeamModeSimul, 2, kPartnerComputer),
                       Menu(kSingleSimul, 0, other, 4), Setup(other, kTeamModeSimul, 2, kPartnerAllComputer),
                       Step(kSelectStepStage)});
            break;
        case 6:
            Write(&p, {Pick(own, kTeamModeSimul, 2, kPartnerOtherPlayer), Menu(kSingleSimul, 0, other, 3),
                       Setup(other, kTeamModeSimul, 2, kPartnerAllComputer), Step(kSelectStepStage)});
            break;
        case 7:
            Write(&p, {Pick(own, kTeamModeSingle, 1, 0), Pick(other, kTeamModeSingle, 1, 0),
                       Step(kSelectStepStage)});
            break;
        case 8:
            // SelectStepInit tests for this mode by number to hand the fighters of both sides to
            // the computer, so renumbering it means changing that test too.
            Write(&p,
                  {Menu(kAllModes, 0, own, 2), Pick(own, kTeamModeSingle, 1, 0), Menu(kAllModes, 0, other, 4),
                   Pick(other, kTeamModeSingle, 1, 0), Step(kSelectStepStage)});
            break;
        default:
            Write(&p, {});
            break;
    }
}

// Prepares line-ups of computer-controlled fighters with no character yet, marked by -1. teamSize
// counts up from what it already holds, so the team has to be cleared beforehand. Player numbers
// interleave the sides: the first two members are 1 and 3 on side 0, 2 and 4 on side 1.
void SelectLineupInit(int32_t lineupCount, Team* team, int32_t side, int32_t teamMode, int32_t members) {
    lineupCount = std::clamp(lineupCount, 0, kTeamLineups);
    members = std::clamp(members, 0, kLineupMembers);
    team->lineupCount = lineupCount;
    for (int32_t l = 0; l < lineupCount; ++l) {
        Lineup& lineup = team->lineups[l];
        lineup.teamMode = teamMode;
        lineup.memberCount = members;
        for (int32_t k = 0; k < members; ++k) {
            LineupMember& member = lineup.members[k];
            member.playerNo = side + 2 * k + 1;
            member.charIndex = -1;
            member.palette = -1;
            member.keyMap = side;
            member.aiControlled = 1;
            ++team->teamSize;
        }
    }
}

// Builds the menu afresh from the mode bits in params[0]. The step's default item is set first,
// and the side's remembered choice then replaces it if it is on offer.
void SelectTeamMenuItems(int32_t player, SelectProgram* programs, int32_t step) {
    const SelectStep& s = programs[player].steps[step];
    if (s.params[4] != 0) FatalExitf("Menu - programmer's fault");
    static const SelectTeamItem kItems[] = {
        {kTeamModeSingle, "Single", -1, 0, -1},
        {kTeamModeSimul, "Simul", 2, 2, 2},
        {kTeamItemTag, "Tag", 2, 2, 2},
        {kTeamModeTurns, "Turns", 2, 2, 4},
    };
    // Matched to kItems by index, so both tables must keep the same order.
    static const int32_t kBits[] = {kTeamMenuSingle, kTeamMenuSimul, kTeamMenuTag, kTeamMenuTurns};
    SelectTeamMenu& menu = SelectState.menus[player];
    menu = SelectTeamMenu{};
    for (int32_t i = 0; i < 4; ++i) {
        if (s.params[0] & kBits[i]) menu.items[menu.count++] = kItems[i];
    }
    menu.layoutSide = std::clamp(s.params[2], 0, 1);
    // The inner max keeps the upper bound at 0 for an empty menu, since std::clamp needs it not to
    // lie below the lower one.
    menu.current = std::clamp(s.params[1], 0, std::max(menu.count - 1, 0));
    // The last choice of this side, when the menu offers it.
    const SelectTeamChoice& kept = MotifGet()->select.teamChoice[menu.layoutSide];
    // A negative item means nothing is remembered. The search goes by mode code because menus
    // differ in what they offer: a kept turns choice is not found in a single and simul menu, and
    // the default stands.
    for (int32_t i = 0; kept.item >= 0 && i < menu.count; ++i) {
        if (menu.items[i].code != kept.item) continue;
        menu.current = i;
        SelectTeamItem& item = menu.items[i];
        if (item.max >= item.min) item.value = std::clamp(kept.value, item.min, item.max);
    }
    menu.shown = 1;
}

// Returns the confirmed item's index, or -1. The move comes first, then the value change, then the
// confirm, so buttons pressed together act on the item just moved to. direction mirrors left and
// right: at -1, left raises the value.
int32_t SelectTeamMenuInput(SelectTeamMenu* menu, int32_t bits, int32_t direction) {
    if (menu->count <= 0) return -1;
    const int32_t wrap = MotifGet()->select.teamMenuMoveWrapping;
    if (bits & (kButtonUp | kButtonDown)) {
        const int32_t delta = (bits & kButtonUp) ? -1 : 1;
        int32_t next = menu->current + delta;
        if (wrap) {
            // Adding count keeps the remainder from going negative: up from item 0 of 3 gives (-1
            // + 3) % 3 = 2.
            next = (next + menu->count) % menu->count;
        } else {
            next = std::clamp(next, 0, menu->count - 1);
        }
        menu->current = next;
    }
    SelectTeamItem& item = menu->items[menu->current];
    int32_t change = 0;
    if (bits & kButtonRight) change += direction;
    if (bits & kButtonLeft) change -= direction;
    if (change && item.max >= item.min) item.value = std::clamp(item.value + change, item.min, item.max);
    return (bits & kButtonsConfirm) ? menu->current : -1;
}

// Moves the cursor and returns the palette index of a pressed button, 0 to 11, or -1 for no pick.
// Input from a player other than cursorPlayer is ignored. Directions held together are applied one
// after another, so left and up can make a diagonal move.
int32_t SelectMoveCursor(int32_t bits, int32_t inputPlayer, int32_t* column, int32_t* row,
                         int32_t cursorPlayer) {
    if (inputPlayer != cursorPlayer || CharCount() == 0 || !Select()) return -1;
    const SelectVars& sv = *Select();
    const SelectInfo& si = MotifGet()->select;
    struct Direction {
        int32_t bit, dx, dy;
    };
    static const Direction kDirections[] = {
        {kButtonLeft, -1, 0}, {kButtonRight, 1, 0}, {kButtonUp, 0, -1}, {kButtonDown, 0, 1}};
    for (const Direction& d : kDirections) {
        if (!(bits & d.bit)) continue;
        const int32_t cells = d.dx ? sv.columns : sv.rows;
        int32_t c = *column, r = *row;
        // At most the rest of the row or column, then it stays where it was.
        for (int32_t i = 1; i < cells; ++i) {
            c += d.dx;
            r += d.dy;
            if (c < 0 || r < 0 || c >= sv.columns || r >= sv.rows) {
                // Without wrapping, the edge ends the search before column and row are written, so
                // the cursor keeps its old cell.
                if (!si.wrapping) break;
                c = (c + sv.columns) % sv.columns;
                r = (r + sv.rows) % sv.rows;
            }
            const SelectCell* cell = SelectCellAt(c, r);
            // The motif may let the cursor rest on empty boxes, but the check after the loop still
            // refuses a pick there.
            if (si.moveOverEmptyBoxes || (cell && cell->character != kSelectCellEmpty)) {
                *column = c;
                *row = r;
                break;
            }
        }
    }
    const SelectCell* cell = SelectCellAt(*column, *row);
    if (!cell || cell->character == kSelectCellEmpty) return -1;
    struct Button {
        int32_t bit, index;
    };
    // The order decides when several buttons arrive together: Z wins over A. Holding start adds 6,
    // so A gives 0 or 6 and Z gives 5 or 11.
    static const Button kButtons[] = {{kButtonZ, 5}, {kButtonY, 4}, {kButtonX, 3},
                                      {kButtonC, 2}, {kButtonB, 1}, {kButtonA, 0}};
    for (const Button& b : kButtons) {
        if (bits & b.bit) return ScreenStartHeld(cursorPlayer) ? b.index + 6 : b.index;
    }
    return -1;
}

// Starts a pick step: works out who chooses each fighter, who plays it and where its cursor
// begins, then clears the side's cursor records. SelectRunPick calls it on entry and depends on
// the state it leaves.
void SelectStepInit(int32_t player, SelectProgram* programs, int32_t step) {
    const SelectStep& s = programs[player].steps[step];
    SelectPick& pick = SelectState.picks[player];
    const SelectInfo& si = MotifGet()->select;
    pick = SelectPick{};
    pick.side = std::clamp(s.params[0], 0, 1);
    pick.toPick = std::clamp(s.params[2], 1, kLineupMembers);
    pick.step = step;
    pick.autoTimer = -1;
    const int32_t rule = s.params[3];
    // Rule 0 hands a simul partner to the computer; the fighters of a turns
    // team take their turns under the player's own hands.
    const bool computerPartner = rule == kPartnerComputer && s.params[1] == kTeamModeSimul;
    for (int32_t k = 0; k < pick.toPick; ++k) {
        SelectMember& member = pick.members[k];
        member.side = pick.side;
        member.aiControlled =
            SelectState.menuMode == 8 || rule == kPartnerAllComputer || (computerPartner && k > 0);
        member.inputPlayer = rule == kPartnerOtherPlayer && k == 1 ? 1 - player : player;
        const SelectCellPos& last = si.lastPicked[pick.side][k];
        member.startColumn = last.column;
        member.startRow = last.row;
        // The first fighter needs a starting cell and falls back to the motif's. Later ones may
        // keep -1, which tells PickMember to leave the cursor where it is.
        if (k == 0 && last.column < 0) {
            member.startColumn = si.startCell[pick.side].x;
            member.startRow = si.startCell[pick.side].y;
        }
    }
    pick.column = pick.shownColumn = std::max(pick.members[0].startColumn, 0);
    pick.row = pick.shownRow = std::max(pick.members[0].startRow, 0);
    for (SelectCursor& c : SelectState.cursors[pick.side])
        c = SelectCursor{-1, -1, -1, -1, -1, -1, 0, player};
    if (SelectState.autoSelect) {
        // The timer falls by one per switch period, not per tick. With a period of 6 and one tick
        // per call, 20 to 39 counts make a wait of roughly 120 to 234 ticks.
        pick.autoTimer = 20 + RandomBelow(20);
        SelectState.randomSwitch = kAutoRandomSwitch;
    }
}

// The cursor record of the member being picked follows the pick.
void SelectSyncCursor(int32_t player) {
    const SelectPick& pick = SelectState.picks[player];
    // After the last pick there is no member left to follow, and the last record must keep its
    // done state.
    if (pick.picked >= pick.toPick) return;
    SelectCursor& c = SelectState.cursors[pick.side][pick.picked];
    c.column = pick.column;
    c.row = pick.row;
    c.shownColumn = pick.shownColumn;
    c.shownRow = pick.shownRow;
    c.cell = SelectCellIndex(pick.column, pick.row);
    c.shownCell = SelectCellIndex(pick.shownColumn, pick.shownRow);
    c.state = kSelectCursorActive;
    c.player = pick.members[pick.picked].inputPlayer;
}

namespace {

// The cell of a random character of the table, other than the one shown
// last when there is a choice.
void RandomCell(int32_t player, SelectPick* pick) {
    const CharTable* table = Game->charTable;
    const SelectVars* sv = Select();
    if (!table || table->count <= 0 || !sv || sv->columns <= 0) return;
    int32_t c = RandomBelow(table->count);
    // The offset runs from 1 to count - 1, so it cannot come back to c. With 5 characters, c = 2
    // and a draw of 3 give (2 + 1 + 3) % 5 = 1.
    if (table->count > 1 && c == SelectState.lastRandom[player])
        c = (c + 1 + RandomBelow(table->count - 1)) % table->count;
    SelectState.lastRandom[player] = c;
    const int32_t cell = table->slots[size_t(c)].cell;
    pick->shownColumn = cell % sv->columns;
    pick->shownRow = cell / sv->columns;
}

void StartFlash(int32_t column, int32_t row) {
    SelectFlash* f = &SelectState.flashes[0];
    // Two flashes can run at once. The one with less time left is reused, and a tie takes the
    // first.
    if (SelectState.flashes[1].countdown < f->countdown) f = &SelectState.flashes[1];
    f->column = column;
    f->row = row;
    f->countdown = f->duration + 1;
}

// Writes the member being picked into its side's working team.
void PickMember(int32_t player, const SelectStep& step, int32_t paletteIndex) {
    SelectPick& pick = SelectState.picks[player];
    // SelectRunPick has checked that the shown cell holds a character of the table, which the slot
    // lookup below depends on.
    const SelectCell* shown = SelectCellAt(pick.shownColumn, pick.shownRow);
    const int32_t k = pick.picked;
    const SelectMember& member = pick.members[k];
    SelectInfo& si = MotifGet()->select;
    MotifPlaySound(si.cursorDoneSnd[member.inputPlayer]);

    Team& team = SelectState.teams[pick.side];
    // While picking, lineupCount is the index of the line-up being filled and memberCount the next
    // free place in it. Both must therefore be zero when a side starts.
    const int32_t l = std::min(team.lineupCount, kTeamLineups - 1);
    Lineup& lineup = team.lineups[l];
    lineup.teamMode = step.params[1];
    lineup.partnerRule = step.params[3];
    const int32_t slot = std::min(lineup.memberCount, kLineupMembers - 1);
    LineupMember& out = lineup.members[slot];
    const CharSlot& ch = Game->charTable->slots[size_t(shown->character)];
    out.playerNo = pick.side + 2 * slot + 1;
    out.charIndex = shown->character;
    // palKeymap turns the button index into a palette numbered from 1, hence the minus one.
    out.palette = SelectPickPalette(shown->character, ch.palKeymap[std::clamp(paletteIndex, 0, 11)] - 1);
    out.keyMap = member.inputPlayer;
    out.aiControlled = member.aiControlled;
    // The first fighters of a side start loading while the others are chosen.
    if (l == 0 && PrecacheEnqueue(out.charIndex)) PrecacheStart();

    // Arcade runs come back to the character, the others to the cursor.
    const bool arcade = Fight() && Fight()->arcadeSide != 0;
    const int32_t column = arcade ? pick.shownColumn : pick.column;
    const int32_t row = arcade ? pick.shownRow : pick.row;
    si.lastPicked[pick.side][k] = SelectCellPos{column, row};
    StartFlash(column, row);

    SelectCursor& c = SelectState.cursors[pick.side][k];
    c.state = kSelectCursorDone;

    ++lineup.memberCount;
    ++team.teamSize;
    ++pick.picked;
    if (pick.picked < pick.toPick) {
        const SelectMember& next = pick.members[pick.picked];
        if (next.startColumn >= 0) {
            pick.column = pick.shownColumn = next.startColumn;
            pick.row = pick.shownRow = next.startRow;
        }
        // Each fighter of a turns team is a line-up of its own.
        if (step.params[1] == kTeamModeTurns && team.lineupCount < kTeamLineups - 1) {
            lineup.teamMode = kTeamModeSingle;
            // For a turns team of two this moves the index from 0 to 1, so the second fighter
            // opens line-up 1, and the end of the step makes the count 2. Simul fighters stay
            // together in line-up 0 and end with a count of 1.
            ++team.lineupCount;
        }
        // SelectRunPick synced before this pick, so without this call the next fighter's cursor
        // would appear one call late.
        SelectSyncCursor(player);
        return;
    }
    team.lineupCount = std::min(team.lineupCount + 1, kTeamLineups);
    SelectState.sideComplete[pick.side] = 1;
}

}  // namespace

// Returns 1 once an item is confirmed. Coming back to the screen takes the current item at once
// and without sounds, automatic play waits for its tick, and otherwise the player's own input
// decides.
int32_t SelectRunTeamMenu(int32_t player, SelectProgram* programs, int32_t step, ScreenInput* in) {
    SelectProgram& program = programs[player];
    SelectTeamMenu& menu = SelectState.menus[player];
    if (!program.entered) SelectTeamMenuItems(player, programs, step);
    const SelectTeamMenuLayout& layout = MotifGet()->select.teamMenu[menu.layoutSide];
    int32_t confirmed = -1;
    if (SelectState.returning) {
        confirmed = menu.current;
    } else if (SelectState.autoSelect) {
        const int32_t t = program.ticks + (player == 1 ? kAutoMenuPeriod / 2 : 0);
        if (program.ticks < kAutoMenuTicks && t % kAutoMenuPeriod == 0) {
            AutoMenuMove(&menu);
            MotifPlaySound(layout.moveSnd);
        }
        if (program.ticks >= kAutoMenuConfirm) confirmed = menu.current;
    } else if (in->bits && in->player == player) {
        const int32_t before = menu.current;
        const int32_t value = menu.items[menu.current].value;
        confirmed = SelectTeamMenuInput(&menu, in->bits, menu.layoutSide == 0 ? 1 : -1);
        // The press is used up, so that it does not also act on whatever reads the same input
        // next.
        if (confirmed >= 0) in->bits = 0;
        if (menu.current != before) {
            MotifPlaySound(layout.moveSnd);
        } else if (menu.items[menu.current].value != value) {
            MotifPlaySound(layout.valueSnd);
        }
    }
    if (confirmed < 0) return 0;
    if (!SelectState.returning) MotifPlaySound(layout.doneSnd);
    const SelectTeamItem& item = menu.items[confirmed];
    const int32_t target = program.steps[step].params[3];
    // Index 0 is the empty step, so a target of 0 means there is none.
    if (target > 0 && target < program.count) SetupFromTeamItem(&program.steps[target], item);
    // Kept per layout side, not per player; SelectTeamMenuItems reads it back when a menu of that
    // side opens again.
    MotifGet()->select.teamChoice[menu.layoutSide] = SelectTeamChoice{item.code, item.value};
    menu.shown = 0;
    return 1;
}

// Moves the cursor, settles the character to show, updates the cursor record and then picks, in
// that order. The result is nonzero once the side is complete, which can take several picks.
// column and row are where the cursor stands, shownColumn and shownRow the character on display;
// they part on a random cell.
int32_t SelectRunPick(int32_t player, SelectProgram* programs, int32_t step, ScreenInput* in) {
    SelectProgram& program = programs[player];
    SelectPick& pick = SelectState.picks[player];
    if (!program.entered) SelectStepInit(player, programs, step);
    const SelectInfo& si = MotifGet()->select;
    const SelectMember& member = pick.members[pick.picked];
    int32_t palette = -1;
    if (!SelectState.autoSelect && in->bits) {
        const int32_t column = pick.column, row = pick.row;
        palette = SelectMoveCursor(in->bits, in->player, &pick.column, &pick.row, member.inputPlayer);
        if (pick.column != column || pick.row != row) MotifPlaySound(si.cursorMoveSnd[member.inputPlayer]);
    }
    const SelectCell* cursor = SelectCellAt(pick.column, pick.row);
    const int32_t period = std::max(SelectState.randomSwitch, 1);
    if (CharCount() > 0 && ((cursor && cursor->character == kSelectCellRandom) || SelectState.autoSelect)) {
        const SelectCell* shown = SelectCellAt(pick.shownColumn, pick.shownRow);
        const int32_t t = program.ticks + (player == 1 ? period / 2 : 0);
        // With no character on display yet, one is drawn at once and without sound, so a confirm
        // in this same call already has a character to take.
        if (!shown || shown->character < 0) {
            RandomCell(player, &pick);
        } else if (t % period == 0) {
            RandomCell(player, &pick);
            PlayRandomMove(player);
        }
        if (SelectState.autoSelect) {
            pick.column = pick.shownColumn;
            pick.row = pick.shownRow;
        }
    } else {
        pick.shownColumn = pick.column;
        pick.shownRow = pick.row;
    }
    if (SelectState.autoSelect) {
        if (pick.autoTimer == 0) {
            // A random button index stands in for a press, and a shorter wait of 10 to 19 counts
            // begins for the next fighter.
            palette = RandomBelow(12);
            pick.autoTimer = 10 + RandomBelow(10);
        } else if (pick.autoTimer > 0 && program.ticks % period == 0) {
            --pick.autoTimer;
        }
    }
    // Has to come before PickMember, which advances to the next member: afterwards the picked
    // fighter's record would miss its final cell.
    SelectSyncCursor(player);
    const SelectCell* shown = SelectCellAt(pick.shownColumn, pick.shownRow);
    if (palette >= 0 && shown && shown->character >= 0 && shown->character < CharCount()) {
        PickMember(player, program.steps[step], palette);
        in->bits = 0;
    }
    return SelectState.sideComplete[pick.side];
}

// Finishes in one call and leaves the characters unset. A turns count becomes that many line-ups
// of one single fighter; other modes put all fighters into one line-up.
int32_t SelectRunSetup(int32_t player, const SelectProgram* programs, int32_t step) {
    const SelectStep& s = programs[player].steps[step];
    const int32_t side = std::clamp(s.params[0], 0, 1);
    Team& team = SelectState.teams[side];
    const int32_t count = std::clamp(s.params[2], 1, kLineupMembers);
    if (s.params[1] == kTeamModeTurns) {
        SelectLineupInit(count, &team, side, kTeamModeSingle, 1);
    } else {
        SelectLineupInit(1, &team, side, s.params[1], count);
        if (s.params[1] == kTeamModeSimul) team.lineups[0].partnerRule = s.params[3];
    }
    SelectState.sideComplete[side] = 1;
    return 1;
}

// stage.index runs from -1, an entry before the first stage, to count - 1. The done flag is
// shared, so after a confirm the other player's stage step returns 1 as well.
int32_t SelectRunStage(int32_t player, const SelectProgram* programs, ScreenInput* in) {
    SelectStageChoice& stage = SelectState.stage;
    if (!programs[player].entered) {
        stage.shown = 1;
        SelectState.stageStepRan = 1;
        if (SelectState.autoSelect) {
            stage.index = -1;
            stage.done = 1;
        }
    }
    if (stage.done) return 1;
    if (!in->bits || in->player != player) return 0;
    const SelectInfo& si = MotifGet()->select;
    const int32_t count = Select() ? int32_t(Select()->stages.size()) : 0;
    const int32_t before = stage.index;
    int32_t& i = stage.index;
    // Left and right go round through -1: with 12 stages, left from -1 gives 11 and right from 11
    // gives -1. With no stages both stay at -1.
    if (in->bits & kButtonLeft) i = i < 0 ? count - 1 : i - 1;
    if (in->bits & kButtonRight) i = i + 1 >= count ? -1 : i + 1;
    // Jumps of ten stop at the ends: up from 5 gives -1, and down from 5 of 12 stages gives 11.
    if (in->bits & kButtonUp) i = i < kStageJump ? -1 : i - kStageJump;
    if (in->bits & kButtonDown) i = count > 0 ? std::min(i + kStageJump, count - 1) : -1;
    if (i != before) MotifPlaySound(si.stageMoveSnd);
    if (in->bits & kButtonsConfirm) {
        MotifPlaySound(si.stageDoneSnd);
        stage.done = 1;
        in->bits = 0;
    }
    return stage.done;
}
