/*
 * Reads the select file into the grid cells, the character table and the stage list, and owns the
 * setup and release of all three. SelectVarsCreate comes first, then SelectCellsAlloc and
 * SelectAllocCharTable; SelectOpen then parses the file and SelectLoad consumes it. Each character
 * line is split, turned into a place on disk or in an archive, and its definition fills one
 * CharSlot and one SelectCell, which refer to each other by index. Unreadable characters and
 * stages are passed over, while malformed lines and failed allocations stop the load with a text
 * in ErrorMessage. After loading, SelectPickPalette hands out palettes from the slots and
 * SelectResetChars gives them back.
 */
#include "game/screens/select_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "character/char/char_cache.h"
#include "character/char/char_slot.h"
#include "character/char/precache.h"
#include "graphics/sprite/sprite_file.h"
#include "graphics/sprite/sprite_set.h"
#include "platform/path.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/core/util.h"
#include "services/text/stream.h"

namespace {

struct StreamClose {
    void operator()(MFstream* s) const { MFclose(s); }
};
using StreamPtr = std::unique_ptr<MFstream, StreamClose>;

constexpr const char* kPaletteKeys[kCharPalettes] = {"a",  "b",  "c",  "x",  "y",  "z",
                                                     "a2", "b2", "c2", "x2", "y2", "z2"};
constexpr SprListEntry kPortraitSprites[] = {{9000, 0}, {9000, 1}, {9000, 2}, {-1, 0}};

// Returns false so that a caller can report and fail in one statement; in the functions returning
// int it becomes 0.
bool OutOfMemory() {
    OutOfMemoryFlag = 1;
    ErrorMessage.Set("Out of memory");
    return false;
}

std::string Cut(std::string s, size_t max) {
    if (s.size() > max) s.resize(max);
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(ToLowerAscii(static_cast<unsigned char>(c)));
    return out;
}

bool EndsWithI(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && StrEqualI(s.substr(s.size() - tail.size()), tail);
}

// "/x", "\x" and "X:..." stand as they are; other names are under chars/.
bool Rooted(std::string_view path) {
    if (path.empty()) return false;
    return path[0] == '/' || path[0] == '\\' || (path.size() >= 2 && path[1] == ':');
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsSpaceAscii(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && IsSpaceAscii(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// One [Characters] line, split.
struct CharLine {
    std::string name;
    std::string stage;
    // 0 or 3. Naming a stage other than "random" sets it to 3, and a later includestage flag can
    // override that either way.
    int32_t includeStage = 0;
    std::string music;
    // Counted from 0, one less than what the line says; -1 keeps the character out of arcade runs.
    int32_t order = 0;
    // Also one less than what the line says, with -1 when no boss value is given.
    int32_t boss = -1;
};

// The format has to take two strings, the line and then the flag. The flag is copied because a
// string_view need not end in a null character.
bool LineError(const char* format, const char* line, std::string_view flag) {
    const std::string f(flag);
    ErrorMessage.Printf(format, line, f.c_str());
    return false;
}

bool ReadFlag(const char* line, std::string_view name, std::string_view value, CharLine* out) {
    if (StrEqualI(name, "includestage")) {
        out->includeStage = atoi(std::string(value).c_str()) != 0 ? 3 : 0;
    } else if (StrEqualI(name, "music")) {
        out->music = Cut(Lower(value), kCharSlotTextMax);
    } else if (StrEqualI(name, "order")) {
        // Tests just the first character: "-1" and an empty value are refused, while "3x" is read
        // as 3.
        if (value.empty() || !IsDigitAscii(static_cast<unsigned char>(value[0]))) {
            ErrorMessage.Printf("Order parameter must be a numeric value:\n%s", line);
            return false;
        }
        int32_t v = atoi(std::string(value).c_str());
        // Values above the number of groups fall into the last group. So order = 3 is stored as 2,
        // and order = 0 as -1.
        if (v > kArcadeOrderGroups) v = kArcadeOrderGroups;
        out->order = v - 1;  // 0 keeps the character out of arcade runs
    } else if (StrEqualI(name, "boss")) {
        if (value.empty() || !IsDigitAscii(static_cast<unsigned char>(value[0]))) {
            ErrorMessage.Printf("Boss parameter must be a numeric value:\n%s", line);
            return false;
        }
        out->boss = atoi(std::string(value).c_str()) - 1;
    } else {
        return LineError("\n[Characters]: On line: %s\n-- Unknown flag: %s", line, name);
    }
    return true;
}

// "name[, stage][, flag = value]...".
bool ParseCharLine(const char* line, CharLine* out) {
    // For example "ann, stages/x.def, order = 3" gives the name "ann", the stage "stages/x.def",
    // includeStage 3 and order 2. A repeated flag overwrites the earlier one.
    const std::string_view text(line);
    const size_t comma = text.find(',');
    // Without a comma the whole line is the name, since substr then runs to the end.
    out->name = std::string(TrimBlanks(text.substr(0, comma)));
    if (comma == std::string_view::npos) return true;

    size_t pos = comma + 1;
    while (pos < text.size() && IsSpaceAscii(static_cast<unsigned char>(text[pos]))) ++pos;
    // The stage ends at a blank or a comma, and text between that blank and the next comma is
    // ignored. Straight after the comma it may be empty, which names no stage.
    size_t end = pos;
    while (end < text.size() && text[end] != ',' && !IsSpaceAscii(static_cast<unsigned char>(text[end])))
        ++end;
    out->stage = Cut(std::string(text.substr(pos, end - pos)), kCharSlotTextMax);
    if (!out->stage.empty() && !StrEqualI(out->stage, "random")) out->includeStage = 3;

    // Each round starts by finding the next comma from pos. The scan inside may stop on a comma
    // but does not step over it, so that one begins the next flag.
    for (pos = text.find(',', end); pos != std::string_view::npos; pos = text.find(',', pos)) {
        ++pos;
        while (pos < text.size() && IsSpaceAscii(static_cast<unsigned char>(text[pos]))) ++pos;
        size_t nameEnd = pos;
        while (nameEnd < text.size() && text[nameEnd] != '=' && text[nameEnd] != ',' &&
               !IsSpaceAscii(static_cast<unsigned char>(text[nameEnd])))
            ++nameEnd;
        const std::string_view name = text.substr(pos, nameEnd - pos);
        pos = nameEnd;
        while (pos < text.size() && IsSpaceAscii(static_cast<unsigned char>(text[pos]))) ++pos;
        if (name.empty() && (pos >= text.size() || text[pos] == ',')) continue;  // a stray comma
        if (pos >= text.size() || text[pos] != '=')
            return LineError("\n[Characters]: On line: %s\n-- Param %s missing '='", line, name);
        ++pos;
        while (pos < text.size() && IsSpaceAscii(static_cast<unsigned char>(text[pos]))) ++pos;
        size_t valueEnd = pos;
        while (valueEnd < text.size() && text[valueEnd] != ',' &&
               !IsSpaceAscii(static_cast<unsigned char>(text[valueEnd])))
            ++valueEnd;
        // The value is lowered here, so the music name is stored in lower case. The flag's name
        // keeps its case and is compared without regard to it.
        if (!ReadFlag(line, name, Lower(text.substr(pos, valueEnd - pos)), out)) return false;
        pos = valueEnd;
    }
    return true;
}

// Where a character's definition is: a folder and a file in it, or an
// archive and an entry in it.
struct CharPlace {
    bool zipped = false;
    // The folder, or for a zipped character the path of the archive itself.
    std::string location;
    std::string defName;
};

// "ann" becomes folder "chars/ann/" and file "ann.def"; "ann/b" becomes "chars/ann/" and "b.def";
// "ann.zip:b.def" becomes archive "chars/ann.zip" and entry "b.def".
CharPlace PlaceOfName(const std::string& name) {
    CharPlace place;
    // Takes the last colon and checks for ".zip" before it, so the colon of a drive letter is not
    // mistaken for the one between archive and entry: "C:/ann.zip" goes to the second branch.
    const size_t colon = name.rfind(':');
    std::string archive, entry;
    if (colon != std::string::npos && EndsWithI(std::string_view(name).substr(0, colon), ".zip")) {
        archive = name.substr(0, colon);
        entry = name.substr(colon + 1);
    } else if (EndsWithI(name, ".zip")) {
        // The entry is the archive's own file name with ".def" for ".zip".
        archive = name;
        PathSplit(name, &entry, nullptr);
        entry.replace(entry.size() - 3, 3, "def");
    }
    if (!archive.empty()) {
        place.zipped = true;
        place.location = Rooted(archive) ? archive : "chars/" + archive;
        place.defName = PathNormalizeSeparators(entry);
        return place;
    }
    std::string file, dir;
    PathSplit(name, &file, &dir);
    // A bare name serves twice, as the folder under chars/ and as the file in it.
    if (dir.empty()) {
        dir = "chars/" + name + "/";
        file = name;
    } else if (!Rooted(dir)) {
        dir = "chars/" + dir;
    }
    if (!EndsWithI(file, ".def")) file += ".def";
    place.location = dir;
    place.defName = file;
    return place;
}

std::string PathOfPlace(const CharPlace& place) {
    // Archive and entry joined by a colon. This form appears in messages; zipped files are opened
    // from the two parts.
    if (place.zipped) return place.location + ":" + place.defName;
    std::string path;
    PathResolve(place.defName, &path, place.location);
    return path;
}

// Null is no failure of the load: the reason goes to the log and ReadCharacters leaves the cell
// empty.
TextParserPtr OpenCharDef(const CharPlace& place) {
    if (!place.zipped) {
        const std::string path = PathOfPlace(place);
        TextParserPtr def(TPLoadFile(path.c_str()));
        if (!def) LogPrintf("\n  Error reading character file: %s\n", path.c_str());
        return def;
    }
    // Cleared first, so that the test after a failed open sees this call's error and not an older
    // one.
    MFerror = 0;
    StreamPtr stream(MFopenZip(place.location.c_str(), place.defName.c_str()));
    if (!stream) {
        if (MFerror == kMFerrOpen) {
            LogPrintf("\n  Error opening zip file: %s\n", place.location.c_str());
        } else {
            LogPrintf("\n  Could not open %s in zip file: %s\n", place.defName.c_str(),
                      place.location.c_str());
        }
        return nullptr;
    }
    // The stream closes when this function returns, while the parser is handed on to the caller.
    TextParserPtr def(TPParseStream(stream.get(), 0));
    if (!def)
        LogPrintf("\n  Error reading from zip MFstream: %s:%s\n", place.location.c_str(),
                  place.defName.c_str());
    return def;
}

// A missing key and an empty value both give an empty string, so callers test just for that.
std::string TextValue(TextParser* parser, std::string_view key) {
    std::string value;
    if (TPGetString(parser, key, &value)) TPUnquote(&value);
    return value;
}

// The portraits of the select screen: sprites 9000,0 to 9000,2 only. A zipped
// character's sprite file is looked for beside its definition first.
SpriteSet* LoadPortraits(const CharPlace& place, const std::string& sprite) {
    StreamPtr stream;
    if (place.zipped) {
        const std::string entry = PathNormalizeSeparators(sprite);
        std::string defFolder;
        PathSplit(place.defName, nullptr, &defFolder);
        // With the definition at "ann/ann.def" and the sprite "ann.sff", the entry "ann/ann.sff"
        // is tried first and then "ann.sff" at the top of the archive.
        if (!defFolder.empty()) stream.reset(MFopenZip(place.location.c_str(), (defFolder + entry).c_str()));
        if (!stream) stream.reset(MFopenZip(place.location.c_str(), entry.c_str()));
    } else {
        std::string path;
        PathResolve(sprite, &path, place.location);
        stream.reset(MFopen(path.c_str(), "rb"));
    }
    // Null portraits do not reject the character: it keeps its cell, and the drawing code tests
    // the pointer.
    if (!stream) return nullptr;
    SffSourceScope source(sprite.c_str());
    return SffLoadSubset(stream.get(), kPortraitSprites);
}

// The select data of one character definition. False only for a definition
// without [Files] or without its sprite file, which ends the whole read.
bool ReadCharDef(TextParser* def, const CharPlace& place, CharSlot* slot, SelectCell* cell,
                 int32_t motifWidth) {
    // The width used when the definition has no [Info] group or no localcoord.
    int32_t width = 320;
    if (TPSelectGroup(def, "Info") >= 0) {
        std::string name = TextValue(def, "displayname");
        if (name.empty()) name = TextValue(def, "name");
        cell->displayName = Cut(name, kSelectCellNameMax);
        int32_t d[4] = {0, 0, 0, 0};
        if (const char* v = TPGetValue(def, "pal.defaults"))
            TPScanValues(v, "%i,%i,%i,%i", &d[0], &d[1], &d[2], &d[3]);
        // Each value outside 1 to kCharPalettes falls back to its own position: "3,0,99" gives 3,
        // 2, 3, 4.
        for (int32_t i = 0; i < 4; ++i)
            slot->palDefaults[i] = (d[i] >= 1 && d[i] <= kCharPalettes) ? d[i] : i + 1;
        TPScan(def, "localcoord", "%i", &width);
    }
    int32_t mask = 0;
    // Starts with each button on the palette of its own number, so keys missing from the group
    // keep that.
    for (int32_t i = 0; i < kCharPalettes; ++i) slot->palKeymap[i] = i + 1;
    if (TPSelectGroup(def, "Palette keymap") >= 0) {
        for (int32_t i = 0; i < kCharPalettes; ++i) {
            int32_t v = 0;
            if (!TPGetInt(def, kPaletteKeys[i], &v)) continue;
            v = v < 1 ? 1 : (v > kCharPalettes ? kCharPalettes : v);
            slot->palKeymap[i] = v;
            // Palette v is bit v - 1, so palette 4 sets 8. Two buttons on one palette set the same
            // bit.
            mask |= 1 << (v - 1);
        }
    }
    if (TPSelectGroup(def, "Arcade") >= 0) {
        slot->introStoryboard = Cut(TextValue(def, "intro.storyboard"), kCharSlotTextMax);
        slot->endingStoryboard = Cut(TextValue(def, "ending.storyboard"), kCharSlotTextMax);
    }
    const std::string path = PathOfPlace(place);
    if (TPSelectGroup(def, "Files") < 0) {
        ErrorMessage.Printf("\nMissing [Files] section in %s", path.c_str());
        return false;
    }
    const std::string sprite = TextValue(def, "sprite");
    if (sprite.empty()) {
        ErrorMessage.Printf("\nMissing sprite parameter in %s", path.c_str());
        return false;
    }
    // Without a usable keymap the palettes are those with a file named in [Files]: pal1 and pal3
    // alone give 1 + 4 = 5. The keys are looked up in the group selected last, so no other group
    // may be selected before this loop.
    if (mask == 0) {
        for (int32_t i = 0; i < kCharPalettes; ++i) {
            char key[8];
            snprintf(key, sizeof key, "pal%i", int(i + 1));
            if (!TextValue(def, key).empty()) mask |= 1 << i;
        }
    }
    // palMask keeps the full set. availablePals loses bits in SelectPickPalette and is restored
    // from the mask by SelectResetChars.
    slot->palMask = mask;
    slot->availablePals = mask;

    cell->inZip = place.zipped ? 1 : 0;
    cell->defFile = place.defName;
    cell->location = place.location;
    // A localcoord width from content divides: at least 1.
    cell->portraitScale = float(motifWidth) / float(width < 1 ? 1 : width);
    cell->portraitSprites = LoadPortraits(place, sprite);
    return true;
}

// "a, b, c": up to ten integers; the rest stay 0.
void ReadMaxMatches(TextParser* parser, std::string_view key, int32_t* out) {
    for (int32_t i = 0; i < kArcadeOrderGroups; ++i) out[i] = 0;
    const char* v = TPGetValue(parser, key);
    // atoi stops at the comma and strchr then finds it, so "6,1,1" gives 6, 1, 1 and zeros. An
    // empty entry counts as 0, and values beyond the last group are ignored.
    for (int32_t i = 0; v && *v && i < kArcadeOrderGroups; ++i) {
        out[i] = atoi(v);
        v = strchr(v, ',');
        if (v) ++v;
    }
}

// A stage of the stage list, with its display name; false when its file
// cannot be read.
bool AddStage(std::vector<StageListEntry>* stages, const std::string& path) {
    TextParserPtr stage(TPLoadFile(path.c_str()));
    if (!stage) return false;
    std::string name;
    if (TPSelectGroup(stage.get(), "Info") >= 0) {
        name = TextValue(stage.get(), "displayname");
        if (name.empty()) name = TextValue(stage.get(), "name");
    }
    // A stage without a display name or name is listed under its path, so the select screen has
    // something to show.
    if (name.empty()) name = path;
    stages->push_back(StageListEntry{path, Cut(name, kStageDisplayNameMax)});
    return true;
}

// Ignores case, so a stage written with different capitals is listed once.
bool InStageList(const std::vector<StageListEntry>& stages, std::string_view path) {
    for (const StageListEntry& s : stages) {
        if (StrEqualI(s.path, path)) return true;
    }
    return false;
}

bool ReadCharacters(SelectVars* sv, TextParser* parser) {
    int32_t row = 0, column = 0;
    // Lines fill the grid from left to right, row by row, and those beyond the last cell are not
    // read. A grid with no rows reads none.
    for (const char* line = TPFirstLine(parser); line && row < sv->rows; line = TPNextLine(parser)) {
        // The index is taken before the position moves on: with 5 columns, row 1 and column 2 give
        // cell 7. Moving on this early means that a line skipped below still uses up its cell.
        const int32_t cellIndex = row * sv->columns + column;
        if (++column >= sv->columns) {
            column = 0;
            ++row;
        }
        SelectCell& cell = sv->cells[size_t(cellIndex)];
        // The slot is filled but not yet counted. If the line turns out to be random or
        // unreadable, the next line gets the same slot, cleared.
        CharSlot* slot = SelectPrepareCharSlot();
        if (!slot) return false;
        CharLine parsed;
        if (!ParseCharLine(line, &parsed)) return false;
        if (StrEqualI(parsed.name, "randomselect")) {
            cell.character = kSelectCellRandom;
            cell.displayName.clear();
            continue;
        }
        const CharPlace place = PlaceOfName(parsed.name);
        TextParserPtr def = OpenCharDef(place);
        // Returning false here instead would let one unreadable character end the whole load.
        if (!def) continue;  // the cell stays empty; the grid goes on
        if (!ReadCharDef(def.get(), place, slot, &cell, sv->motifWidth)) return false;
        CharTable* table = Game->charTable;
        slot->defName = place.defName;
        slot->location = place.location;
        slot->stage = parsed.stage;
        slot->includeStage = parsed.includeStage;
        slot->music = parsed.music;
        slot->order = parsed.order;
        slot->boss = parsed.boss;
        slot->cell = cellIndex;
        // The character joins the table here, after its definition was read. Cell and slot now
        // point at each other by index, and raising the count keeps the slot from being handed out
        // again.
        cell.character = table->count;
        ++table->count;
    }
    return true;
}

// Stages of characters come first, in table order, followed by those of [ExtraStages] in file
// order. A path already listed is not added again.
bool ReadStages(SelectVars* sv, TextParser* parser) {
    CharTable* table = Game->charTable;
    std::vector<std::string> extra;
    if (TPSelectGroup(parser, "ExtraStages") >= 0) {
        for (const char* line = TPFirstLine(parser); line; line = TPNextLine(parser))
            extra.emplace_back(line);
    }
    try {
        sv->stages.clear();
        sv->stages.reserve(extra.size() + size_t(table->count));
        for (int32_t i = 0; i < table->count; ++i) {
            CharSlot& slot = table->slots[size_t(i)];
            if (!slot.includeStage || slot.stage.empty() || StrEqualI(slot.stage, "random")) continue;
            if (InStageList(sv->stages, slot.stage)) continue;
            // A stage that cannot be read is removed from the slot too, so the character does not
            // keep a stage missing from the list.
            if (!AddStage(&sv->stages, slot.stage)) slot.stage.clear();
        }
        for (const std::string& path : extra) {
            // The result is not used: an extra stage that cannot be read is simply not listed.
            if (!InStageList(sv->stages, path)) AddStage(&sv->stages, path);
        }
    } catch (const std::bad_alloc&) {
        return OutOfMemory();
    }
    return true;
}

}  // namespace

SelectVars* Select() {
    return Game ? Game->select : nullptr;
}

int SelectVarsCreate() {
    if (!Game) return 0;
    // Calling this again is harmless, as the existing variables are kept with their contents.
    if (Game->select) return 1;
    Game->select = new (std::nothrow) SelectVars();
    if (!Game->select) return OutOfMemory();
    return 1;
}

void SelectVarsFree() {
    if (!Select()) return;
    // The cells hold their portraits as plain pointers, so they have to be freed before the vector
    // that holds them is deleted.
    SelectCellsFree();
    delete Game->select;
    Game->select = nullptr;
}

int SelectCellsAlloc(int32_t rows, int32_t columns) {
    SelectVars* sv = Select();
    if (!sv) return 0;
    SelectCellsFree();
    // An empty grid is a success: the old cells are gone and the dimensions stay 0, so
    // ReadCharacters reads no lines.
    if (rows < 1 || columns < 1) return 1;
    try {
        sv->cells.resize(size_t(rows) * size_t(columns));
    } catch (const std::bad_alloc&) {
        return OutOfMemory();
    }
    // Set after the resize succeeded, so that the dimensions do not describe cells that were not
    // allocated.
    sv->rows = rows;
    sv->columns = columns;
    return 1;
}

void SelectCellsFree() {
    SelectVars* sv = Select();
    if (!sv) return;
    for (SelectCell& cell : sv->cells) {
        // Frees the portraits by hand, since clearing the vector would just drop the pointers.
        if (cell.portraitSprites) SprSetFree(cell.portraitSprites);
    }
    sv->cells.clear();
    sv->rows = 0;
    sv->columns = 0;
}

int SelectAllocCharTable() {
    SelectVars* sv = Select();
    if (!sv) return OutOfMemory();
    SelectFreeCharTable();
    try {
        auto table = std::make_unique<CharTable>();
        table->slots.resize(kCharTableFirstCapacity);
        sv->arcade = ArcadeOrder{};
        // The arcade entries are kept kArcadeOrderSpare longer than the slots, with -1 in each
        // unused one. SelectPrepareCharSlot keeps the same distance when it grows the table.
        sv->arcade.entries.assign(size_t(kCharTableFirstCapacity + kArcadeOrderSpare), -1);
        table->cacheLimit = Game->settings.playerCache + kCharCacheSpare;
        // The table is handed over after the steps that may throw, so an allocation failure before
        // this leaves Game->charTable null and the unfinished table is freed.
        Game->charTable = table.release();
    } catch (const std::bad_alloc&) {
        return OutOfMemory();
    }
    if (!PrecacheInit(Game->settings.precache)) return OutOfMemory();
    return 1;
}

void SelectFreeCharTable() {
    if (!Game) return;
    // Precaching and the character cache are let go while the table still exists. The arcade order
    // goes with the table.
    PrecacheFree();
    CharCacheClear();
    delete Game->charTable;
    Game->charTable = nullptr;
    if (SelectVars* sv = Select()) sv->arcade = ArcadeOrder{};
}

CharSlot* SelectPrepareCharSlot() {
    SelectVars* sv = Select();
    CharTable* table = Game ? Game->charTable : nullptr;
    if (!sv || !table) {
        OutOfMemory();
        return nullptr;
    }
    // Growing moves the slots, so a CharSlot pointer from an earlier call is no longer valid after
    // this one.
    if (size_t(table->count) >= table->slots.size()) {
        try {
            table->slots.resize(table->slots.size() + kCharTableGrowth);
            sv->arcade.entries.resize(table->slots.size() + kArcadeOrderSpare, -1);
        } catch (const std::bad_alloc&) {
            OutOfMemory();
            return nullptr;
        }
    }
    CharSlot& slot = table->slots[size_t(table->count)];
    // Wipes what a line that failed or was skipped may have left in the slot. The count is not
    // raised here; ReadCharacters does that once the character is complete.
    slot = CharSlot{};
    return &slot;
}

void SelectFreeStages() {
    // Swapping with an empty vector gives the memory back, which clear alone would not do.
    if (SelectVars* sv = Select()) std::vector<StageListEntry>().swap(sv->stages);
}

int SelectOpen(const char* name) {
    SelectVars* sv = Select();
    if (!sv || !name) return 0;
    std::string found;
    if (!PathFindFile(name, &found, nullptr, nullptr)) {
        ErrorMessage.Printf("Couldn't find file for selection screen: %s\n", name);
        return 0;
    }
    sv->parser.reset(TPLoadFile(found.c_str()));
    if (!sv->parser) {
        // A text already in ErrorMessage is kept in place of this general one.
        if (ErrorMessage.empty()) ErrorMessage.Printf("Can't read %s", found.c_str());
        return 0;
    }
    return 1;
}

int SelectLoad() {
    SelectVars* sv = Select();
    if (!sv || !Game->charTable || !sv->parser) {
        ErrorMessage.Set("No select file opened");
        return 0;
    }
    // Characters and stages that cannot be read leave their texts behind;
    // only a failed read reports one.
    const auto errorBefore = ErrorMessage;
    // The parser is moved out and freed on each way out of here, so one SelectOpen serves one
    // SelectLoad. A second load without opening again fails at the check above.
    TextParserPtr parser = std::move(sv->parser);
    for (SelectCell& cell : sv->cells) {
        // Empties the cells without changing the size of the grid, so a reload does not leak the
        // portraits of the previous one.
        if (cell.portraitSprites) SprSetFree(cell.portraitSprites);
        cell = SelectCell{};
    }
    if (TPSelectGroup(parser.get(), "Options") < 0) {
        ErrorMessage.Set("Could not locate Options group.");
        return 0;
    }
    // Both lists are read while [Options] is the selected group, so they have to stay ahead of the
    // next TPSelectGroup.
    ReadMaxMatches(parser.get(), "arcade.maxmatches", sv->arcadeMaxMatches);
    ReadMaxMatches(parser.get(), "team.maxmatches", sv->teamMaxMatches);
    if (TPSelectGroup(parser.get(), "Characters") < 0) {
        ErrorMessage.Set("Could not locate Characters group.");
        return 0;
    }
    if (!ReadCharacters(sv, parser.get())) return 0;
    // Has to follow ReadCharacters, because the stage list begins with the stages named in the
    // character slots.
    if (!ReadStages(sv, parser.get())) return 0;
    ErrorMessage = errorBefore;
    return 1;
}

int32_t SelectPickPalette(int32_t character, int32_t wanted) {
    CharTable* table = Game ? Game->charTable : nullptr;
    // Palettes count from 0 here, and a wanted number out of range is treated as 0. Without a
    // valid character that number is returned and nothing is marked as taken.
    int32_t n = (wanted >= 0 && wanted < kCharPalettes) ? wanted : 0;
    if (!table || character < 0 || character >= table->count) return n;
    // A reference into the table, so that taking a palette is remembered for the next pick of the
    // same character.
    int32_t& free = table->slots[size_t(character)].availablePals;
    auto available = [&](int32_t i) { return (free >> i) & 1; };
    auto take = [&](int32_t i) {
        free &= ~(1 << i);
        return i;
    };
    const int32_t half = kCharPalettes / 2;
    // A taken palette of the second half is first exchanged for its counterpart in the first: with
    // 12 palettes, 10 becomes 4.
    if (!available(n) && n >= half) n -= half;
    if (available(n)) return take(n);
    // The first half from the one after n round to n's left neighbour...
    for (int32_t step = 0; step < half; ++step) {
        // With 12 palettes and n at 4 this tries 5, 0, 1, 2 and 3. The last step comes back to 4,
        // which is known to be taken and is not tested again, so n is unchanged for the second
        // half.
        n = n == half - 1 ? 0 : n + 1;
        if (step < half - 1 && available(n)) return take(n);
    }
    // ...then the second half, from the one after n's mirror round to it.
    int32_t m = n + half;
    for (int32_t step = 0; step < half; ++step) {
        // Going on from n = 4, m starts at 10 and the order is 11, 6, 7, 8, 9 and 10. The mirror
        // itself comes last.
        m = m == kCharPalettes - 1 ? half : m + 1;
        if (available(m)) return take(m);
    }
    // With no palette left the first one is given out again, so characters can then share it.
    return take(0);
}

// Makes palettes already handed out free again for a new selection, without reading the
// definitions anew.
void SelectResetChars() {
    CharTable* table = Game ? Game->charTable : nullptr;
    if (!table) return;
    for (int32_t i = 0; i < table->count; ++i)
        table->slots[size_t(i)].availablePals = table->slots[size_t(i)].palMask;
}
