// Compiling the [Statedef] groups of a character's state files, each with the
// [State] groups of its controllers, into the character's statedef table.
#include <new>

#include "character/char/chardata.h"
#include "character/script/trigger_table.h"
#include "character/script_private.h"
#include "character/sctrl/sctrl.h"
#include "character/sctrl/sctrl_parse.h"
#include "character/sctrl/statedef.h"
#include "services/core/error_state.h"
#include "services/core/util.h"
#include "services/text/parser.h"

namespace {

// The trailing blank is part of both prefixes and keeps the two kinds apart: "statedef 200"
// differs from "state " at the sixth character, so a statedef is never counted as a controller.
constexpr std::string_view kStatedefPrefix = "statedef ";
constexpr std::string_view kStatePrefix = "state ";

// Each entry of groups is the index of the header's line in lines. The group is not range-checked,
// so callers test it against groupCount first.
const char* GroupHeader(const TextParser* parser, int32_t group) {
    return parser->lines[size_t(parser->groups[size_t(group)])];
}

// Whether a header ("[...]") names a group of the kind.
bool HeaderIs(const char* header, std::string_view prefix) {
    return header[0] == '[' && StrNEqualI(header + 1, prefix, int(prefix.size()));
}

// The number after "statedef ", read as atoi reads it.
int32_t StatedefNumber(const char* header) {
    // Skips the bracket and the nine prefix characters without looking at them, so the header must
    // already have passed HeaderIs. In "[Statedef 200]" the scan starts at the "2".
    const char* p = ScanSkipSpace(header + 1 + kStatedefPrefix.size());
    if (*p == '+') ++p;
    const char* end;
    return ScanInt(p, &end);
}

// Releases what the statedef owns but not the struct itself, which may be a local or a pool slot.
// It works on a half-built one: a missing pool is skipped and only used slots are freed. A new
// Expr field in StateDef has to be added to the list below.
void FreeDef(StateDef* def) {
    if (def->controllers) {
        for (int32_t i = 0; i < def->controllers->capacity; ++i) {
            if (def->controllers->IsUsed(i)) SCtrlFree(def->controllers->At(i));
        }
        PoolFree(def->controllers);
        def->controllers = nullptr;
    }
    for (Expr* e :
         {&def->juggle, &def->faceP2, &def->hitDefPersist, &def->hitCountPersist, &def->moveHitPersist,
          &def->sprPriority, &def->velSetX, &def->velSetY, &def->ctrl, &def->anim, &def->powerAdd})
        ExprFree(e);
}

// type, movetype and physics: the first letter of the value, any case.
bool ReadStateLetter(TextParser* parser, const char* key, const char* letters, const int32_t* codes,
                     int32_t* out) {
    // An absent key is no error and leaves *out as the caller set it.
    const char* value = TPGetValue(parser, key);
    if (!value) return true;
    int c = ToLowerAscii(static_cast<unsigned char>(value[0]));
    // An empty value makes c zero, which skips the search and ends in the error. Letters and codes
    // run in parallel: for type, "Crouch" gives "c", index 1, code 2.
    for (int i = 0; c && letters[i]; ++i) {
        if (letters[i] == c) {
            *out = codes[i];
            return true;
        }
    }
    ErrorMessage.Printf("State %s \"%s\" not valid", key, value);
    return false;
}

// Reads the keys of the parser's current group, which must still be the [Statedef] group, and
// stops at the first bad one.
bool ReadEntrySettings(TextParser* parser, StateDef* def, CharData* charData) {
    // Each array follows the letter string passed below. In "acnsu" the letter "n" is at index 2,
    // so physics becomes 0; "u" gives -1 in all three.
    static const int32_t kTypes[] = {1, 2, 3, 4, -1};
    static const int32_t kMoveTypes[] = {1, 2, 0, -1};
    static const int32_t kPhysics[] = {3, 2, 0, 1, -1};
    // A statedef without a type key gets the code of "s"; movetype and physics keep their initial
    // values.
    def->type = 1;
    if (!ReadStateLetter(parser, "type", "scalu", kTypes, &def->type) ||
        !ReadStateLetter(parser, "movetype", "ahiu", kMoveTypes, &def->moveType) ||
        !ReadStateLetter(parser, "physics", "acnsu", kPhysics, &def->physics))
        return false;
    if (!SCtrlReadIntExpr("juggle", parser, &def->juggle, charData, -1) ||
        !SCtrlReadIntExpr("facep2", parser, &def->faceP2, charData, 0) ||
        !SCtrlReadIntExpr("ctrl", parser, &def->ctrl, charData, -1) ||
        !SCtrlReadIntExpr("anim", parser, &def->anim, charData, -1) ||
        !SCtrlReadIntExpr("poweradd", parser, &def->powerAdd, charData, 0) ||
        !SCtrlReadIntExpr("hitdefpersist", parser, &def->hitDefPersist, charData, 0) ||
        !SCtrlReadIntExpr("hitcountpersist", parser, &def->hitCountPersist, charData, 0) ||
        !SCtrlReadIntExpr("movehitpersist", parser, &def->moveHitPersist, charData, 0))
        return false;
    if (TPGetValue(parser, "sprpriority")) {
        // Records that the key was written, whatever its value turns out to be.
        def->sprPriorityGiven = 1;
        if (!SCtrlReadIntExpr("sprpriority", parser, &def->sprPriority, charData, 0)) return false;
    }
    // Set before the key is looked up, so a statedef without velset keeps the unset mark on both
    // axes.
    ExprSetFloat(&def->velSetX, kSCtrlUnset);
    ExprSetFloat(&def->velSetY, kSCtrlUnset);
    if (const char* velset = TPGetValue(parser, "velset")) {
        const char* end = nullptr;
        int n = ExprParseArgs(velset, "ff:,", charData, &end, &def->velSetX, &def->velSetY);
        // Characters before 1.0 may write more than the two values.
        bool old = (charData ? charData->engineVersion : 0) < kVersion1_0;
        // Fails when nothing could be read, or when text is left over and the character is not an
        // old one. A null charData counts as version 0.
        if (n == 0 || (*end != 0 && !old)) return SCtrlKeyFailed("velset", velset);
    }
    return true;
}

// Adds the statedefs of the file to the table's pool, which has room for them.
bool AddFileDefs(TextParser* parser, StateDefTable* table, CharData* charData) {
    for (int32_t g = 0; g < parser->groupCount; ++g) {
        const char* header = GroupHeader(parser, g);
        if (!HeaderIs(header, kStatedefPrefix)) continue;
        // StateParseDef works on the current group, so it has to be selected first.
        TPGroupByIndex(parser, g);
        StateDef def{};
        if (!StateParseDef(parser, &def, header, charData)) {
            FreeDef(&def);
            ErrorMessage.Append("\nError in ");
            ErrorMessage.Append(header);
            return false;
        }
        // Once added, the controllers and expressions belong to the pool's entry and the local
        // must not free them. A negative result means the pool did not take them, so they are
        // released here.
        if (PoolAdd(table->defs, def, 0, StatedefNumber(header)) < 0) {
            FreeDef(&def);
            return false;
        }
    }
    return true;
}

}  // namespace

// Returns 1, or 0 with a message. The stateDef passed in must own nothing, since it is overwritten
// without being freed. After a failure it may hold some controllers, which the caller frees.
int StateParseDef(TextParser* parser, StateDef* stateDef, const char* header, CharData* charData) {
    // Always the group the walk stands on: a second group of the same name
    // must not bring back the first.
    int32_t group = parser->currentGroup;
    if (group < 0 || group >= parser->groupCount || TPGroupByIndex(parser, group) < 0) {
        std::string_view name(header);
        if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
            name = name.substr(1, name.size() - 2);
        ErrorMessage.Printf("Can't access %.*s", int(name.size()), name.data());
        return 0;
    }
    int32_t count = 0;
    // Counts only the [State] groups that follow without a gap. With the statedef at group 4,
    // states at 5 and 6 and another statedef at 7, count is 2.
    while (group + 1 + count < parser->groupCount &&
           HeaderIs(GroupHeader(parser, group + 1 + count), kStatePrefix))
        ++count;
    if (count == 0) {
        ErrorMessage.Set("Need at least one state controller");
        return 0;
    }
    int32_t number = StatedefNumber(header);
    if (count > kStateMaxControllers) {
        ErrorMessage.Printf("state %i can only have max of %i controllers", number, kStateMaxControllers);
        return 0;
    }
    *stateDef = StateDef{};
    stateDef->controllers = PoolCreate<SCtrl>(count);
    if (!stateDef->controllers) {
        OutOfMemoryFlag = 1;
        ErrorMessage.Set("Out of memory");
        return 0;
    }
    // Negative states, such as -2, skip the entry settings and keep the plain initial values. This
    // must come before the loop, which moves the parser to other groups.
    if (number >= 0 && !ReadEntrySettings(parser, stateDef, charData)) return 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t g = group + 1 + i;
        TPGroupByIndex(parser, g);
        const char* stateHeader = GroupHeader(parser, g);
        if (!HeaderIs(stateHeader, kStatePrefix)) {
            ErrorMessage.Printf("Can't access [%.*s] controller %i", int(kStatePrefix.size()),
                                kStatePrefix.data(), i + 1);
            return 0;
        }
        if (!SCtrlCompile(parser, stateDef, i, charData)) {
            // Messages build up outward: the controller's own error, then this header, then the
            // statedef's header from AddFileDefs.
            ErrorMessage.Append("\nError parsing ");
            ErrorMessage.Append(stateHeader);
            return 0;
        }
    }
    // The loop left the parser on the last controller; this puts it back on the statedef.
    TPGroupByIndex(parser, group);
    return 1;
}

// The caller owns the returned table and releases it with StateFreeDefs. Null means failure, with
// a message set.
StateDefTable* StateLoadDefs(TextParser* parser, CharData* charData) {
    int32_t count = TPCountGroups(parser, kStatedefPrefix);
    if (count == 0) {
        ErrorMessage.Set("Need at least one statedef");
        return nullptr;
    }
    auto* table = new (std::nothrow) StateDefTable{};
    if (table) table->defs = PoolCreate<StateDef>(count);
    if (!table || !table->defs) {
        delete table;
        OutOfMemoryFlag = 1;
        ErrorMessage.Set("Out of memory");
        return nullptr;
    }
    if (!AddFileDefs(parser, table, charData)) {
        StateFreeDefs(table);
        return nullptr;
    }
    return table;
}

// Unlike StateLoadDefs, a failure leaves the table alive, along with any statedefs of this file
// added before the error. A file without statedefs also returns 0.
int StateAddDefs(TextParser* parser, StateDefTable* table, CharData* charData) {
    int32_t count = TPCountGroups(parser, kStatedefPrefix);
    if (count == 0) return 0;
    // The sum is taken in 64 bits so it cannot overflow before the check. Growing by the full
    // count gives AddFileDefs room whatever slots are in use.
    if (!table || !table->defs || int64_t(table->defs->capacity) + count > INT32_MAX ||
        !PoolGrow(table->defs, table->defs->capacity + count))
        return 0;
    return AddFileDefs(parser, table, charData) ? 1 : 0;
}

// Accepts null. The entries go before their pool, because they are reached through it.
void StateFreeDefs(StateDefTable* table) {
    if (!table) return;
    if (table->defs) {
        for (int32_t i = 0; i < table->defs->capacity; ++i) {
            if (table->defs->IsUsed(i)) FreeDef(table->defs->At(i));
        }
        PoolFree(table->defs);
    }
    delete table;
}
