/*
 * Turns the names written in trigger text into table rows or small codes. Trigger names, hit
 * variables and character constants each have a constant table with a hash index built on the
 * first lookup, and the result points into that table, so it stays valid for the whole run and
 * must not be freed. The short list of redirections is simply scanned. Lookups through an index
 * fold only the asked name to lower case, so a row spelled with a capital letter could never be
 * found. Version limits are handled apart from the trigger name search, through TrigMinVersion,
 * while hit variables are checked during their own lookup.
 */
#include "character/script/trigger_table.h"

#include <unordered_map>

#include "services/core/util.h"

namespace {

// In the order names are tried; where a name appears twice the first wins
// (ishelper, numhelper, numexplod and numtarget switch to their argument form
// when "(" follows).
const TrigName kNames[] = {
    // Plain triggers.
    {"time", 0, kTrigPlain, 0, 0},
    {"statetime", 0, kTrigPlain, 0, 0},
    {"animtime", 1, kTrigPlain, 0, 0},
    {"anim", 3, kTrigPlain, 0, 0},
    {"p2life", 10, kTrigPlain, 0, 0},
    {"frontedgedist", 11, kTrigPlain, 0, 0},
    {"backedgedist", 12, kTrigPlain, 0, 0},
    {"frontedgebodydist", 11, kTrigPlain, 0, 1},
    {"backedgebodydist", 12, kTrigPlain, 0, 1},
    {"life", 15, kTrigPlain, 0, 0},
    {"lifemax", 16, kTrigPlain, 0, 0},
    {"power", 17, kTrigPlain, 0, 0},
    {"powermax", 18, kTrigPlain, 0, 0},
    {"alive", 19, kTrigPlain, 0, 0},
    {"ailevel", 25, kTrigPlain, 0, 0},
    {"hitcount", 30, kTrigPlain, 0, 0},
    {"uniqhitcount", 31, kTrigPlain, 0, 0},
    {"movehit", 32, kTrigPlain, 0, 0},
    {"moveguarded", 33, kTrigPlain, 0, 0},
    {"movecontact", 34, kTrigPlain, 0, 0},
    {"movereversed", 35, kTrigPlain, 0, 0},
    {"inguarddist", 36, kTrigPlain, 0, 0},
    {"stateno", 40, kTrigPlain, 0, 0},
    {"prevstateno", 41, kTrigPlain, 0, 0},
    {"p2stateno", 42, kTrigPlain, 0, 0},
    {"ctrl", 47, kTrigPlain, 0, 0},
    {"random", 51, kTrigPlain, 0, 0},
    {"numproj", 60, kTrigPlain, 0, 0},
    {"numpartner", 95, kTrigPlain, 0, 0},
    {"numenemy", 96, kTrigPlain, 0, 0},
    {"id", 97, kTrigPlain, 0, 0},
    {"facing", 99, kTrigPlain, 0, 0},
    {"hitfall", 100, kTrigPlain, 0, 0},
    {"hitshakeover", 101, kTrigPlain, 0, 0},
    {"hitover", 102, kTrigPlain, 0, 0},
    {"hitpausetime", 104, kTrigPlain, 0, 0},
    {"canrecover", 105, kTrigPlain, 0, 0},
    {"palno", 107, kTrigPlain, 0, 0},
    {"winperfect", 108, kTrigPlain, 0, 0},
    {"drawgame", 111, kTrigPlain, 0, 0},
    {"matchover", 112, kTrigPlain, 0, 0},
    {"gametime", 113, kTrigPlain, 0, 0},
    {"roundno", 114, kTrigPlain, 0, 0},
    {"roundstate", 115, kTrigPlain, 0, 0},
    {"matchno", 116, kTrigPlain, 0, 0},
    {"roundsexisted", 117, kTrigPlain, 0, 0},
    {"teamside", 120, kTrigPlain, 0, 0},
    {"ishometeam", 122, kTrigPlain, 0, 0},
    {"tickspersecond", 190, kTrigPlain, 0, 0},
    {"standby", 205, kTrigPlain, 0, 0},
    {"gamewidth", 210, kTrigPlain, 1, 0},
    {"gameheight", 211, kTrigPlain, 1, 0},
    {"pi", 300, kTrigPlain, 1, 0},
    {"e", 301, kTrigPlain, 1, 0},
    {"numexplod", kTrigNumExplod, kTrigPlain, 0, 0},
    {"numtarget", kTrigNumTarget, kTrigPlain, 0, 0},
    {"ishelper", kTrigIsHelper, kTrigPlain, 0, 0},
    {"numhelper", kTrigNumHelper, kTrigPlain, 0, 0},
    // Component triggers (float values).
    {"pos", 4, kTrigComponent, 1, 0},
    {"screenpos", 5, kTrigComponent, 1, 0},
    {"vel", 6, kTrigComponent, 1, 0},
    {"p2dist", 8, kTrigComponent, 1, 0},
    {"p2bodydist", 9, kTrigComponent, 1, 0},
    {"hitvel", 103, kTrigComponent, 1, 0},
    {"parentdist", 203, kTrigComponent, 1, 0},
    {"rootdist", 204, kTrigComponent, 1, 0},
    // Value-and-comparison triggers.
    {"animelem", kTrigAnimElem, kTrigValueCompare, 0, 0},
    {"timemod", kTrigTimeMod, kTrigValueCompare, 0, 0},
    // Function triggers.
    {"sin", 320, kTrigFunction, 1, 0},
    {"cos", 321, kTrigFunction, 1, 0},
    {"tan", 322, kTrigFunction, 1, 0},
    {"asin", 323, kTrigFunction, 1, 0},
    {"acos", 324, kTrigFunction, 1, 0},
    {"atan", 325, kTrigFunction, 1, 0},
    {"exp", 326, kTrigFunction, 1, 0},
    {"ln", 327, kTrigFunction, 1, 0},
    {"abs", 328, kTrigFunction, 0, 0},
    {"floor", 329, kTrigFunction, 0, 0},
    {"ceil", 330, kTrigFunction, 0, 0},
    {"animelemtime", 331, kTrigFunction, 0, 0},
    {"animexist", 332, kTrigFunction, 0, 0},
    {"selfanimexist", 333, kTrigFunction, 0, 0},
    {"playeridexist", 334, kTrigFunction, 0, 0},
    {"projhittime", 337, kTrigFunction, 0, 0},
    {"projguardedtime", 338, kTrigFunction, 0, 0},
    {"projcontacttime", 339, kTrigFunction, 0, 0},
    {"numprojid", 340, kTrigFunction, 0, 0},
    {"var", kTrigVar, kTrigFunction, 0, 0},
    {"fvar", kTrigFvar, kTrigFunction, 1, 0},
    {"sysvar", 345, kTrigFunction, 0, 0},
    {"sysfvar", 346, kTrigFunction, 1, 0},
    {"projcanceltime", 347, kTrigFunction, 0, 0},
    {"animelemno", 348, kTrigFunction, 0, 0},
    {"const240p", 349, kTrigFunction, 1, 0},
    {"const480p", 350, kTrigFunction, 1, 0},
    {"const720p", 351, kTrigFunction, 1, 0},
    {"log", kTrigLog, kTrigFunction, 1, 0},
    {"ifelse", kTrigIfElse, kTrigFunction, 0, 0},
    {"cond", kTrigCond, kTrigFunction, 0, 0},
    // Quoted and lettered comparisons.
    {"command", kTrigCommand, kTrigQuoted, 0, 0},
    {"p1name", 90, kTrigQuoted, 0, 0},
    {"name", 90, kTrigQuoted, 0, 0},
    {"p2name", 91, kTrigQuoted, 0, 0},
    {"p3name", 92, kTrigQuoted, 0, 0},
    {"p4name", 93, kTrigQuoted, 0, 0},
    {"authorname", 94, kTrigQuoted, 0, 0},
    {"statetype", kTrigStateType, kTrigQuoted, 0, 0},
    {"p2statetype", kTrigP2StateType, kTrigQuoted, 0, 0},
    {"movetype", kTrigMoveType, kTrigQuoted, 0, 0},
    {"p2movetype", kTrigP2MoveType, kTrigQuoted, 0, 0},
    {"teammode", kTrigTeamMode, kTrigQuoted, 0, 0},
    {"hitdefattr", kTrigHitDefAttr, kTrigQuoted, 0, 0},
    // Named parameters.
    {"gethitvar", kTrigGetHitVar, kTrigNamed, 0, 0},
    {"const", kTrigConst, kTrigNamed, 0, 0},
    {"stagevar", kTrigStageVar, kTrigNamed, 0, 0},
};

// Pairs the word written before a trigger with the redirection kind that the evaluator later
// switches on.
struct RedirectName {
    const char* name;
    int kind;
};

// The numbers repeat the kRedirect values of trigger.h, from kRedirectParent (1) to
// kRedirectPlayerId (8), and must change together with them. A wrong number here would send the
// trigger to another kind of player without an error at compile time.
const RedirectName kRedirectNames[] = {
    {"parent", 1},  {"root", 2},  {"helper", 3},    {"target", 4},
    {"partner", 5}, {"enemy", 6}, {"enemynear", 7}, {"playerid", 8},
};

// Keys are views of the names and values are pointers to the rows, so the index owns neither. Both
// the name text and the table must outlive it, which holds for the constant tables in this code.
template <class T>
using NameIndex = std::unordered_map<std::string_view, const T*>;

// Taking the array by reference lets the compiler deduce N, so the loop covers the whole table and
// a new row needs no count passed along. A bare pointer would not compile here.
template <class T, size_t N>
NameIndex<T> MakeIndex(const T (&rows)[N]) {
    NameIndex<T> index;
    for (const T& row : rows) index.emplace(row.name, &row);  // emplace keeps the first of a name
    return index;
}

// Names are short; anything longer than this matches nothing.
constexpr size_t kMaxTableName = 63;

// The row of name, ignoring case; null when there is none.
template <class T>
const T* FindIgnoringCase(const NameIndex<T>& index, std::string_view name) {
    // This check must come before the copy, as the buffer holds exactly kMaxTableName characters.
    // A name of 63 characters still fits, because no terminator is stored. The longest row,
    // movement.air.gethit.groundrecover.ground.threshold, has 50, so a new row longer than 63
    // would need a larger limit.
    if (name.size() > kMaxTableName) return nullptr;
    char lower[kMaxTableName];
    for (size_t i = 0; i < name.size(); ++i)
        lower[i] = char(ToLowerAscii(static_cast<unsigned char>(name[i])));
    // The view carries its own length, since the buffer has no terminating zero and holds leftover
    // bytes past the name. An empty name gives an empty view, which matches no row.
    auto it = index.find(std::string_view(lower, name.size()));
    return it == index.end() ? nullptr : it->second;
}

}  // namespace

// Row i carries number i, from 0 to 35, and zoff is the only row with its last column set. If
// kGetHitVarCount grew without a new row, the array would end in zero-filled rows, and MakeIndex
// would try to index those too.
const TrigParamName kGetHitVarNames[kGetHitVarCount] = {
    {"xveladd", 0, 0, 0, 0},
    {"yveladd", 1, 0, 0, 0},
    {"type", 2, 0, 0, 0},
    {"animtype", 3, 0, 0, 0},
    {"airtype", 4, 0, 0, 0},
    {"groundtype", 5, 0, 0, 0},
    {"damage", 6, 0, 0, 0},
    {"hitcount", 7, 0, 0, 0},
    {"fallcount", 8, 0, 0, 0},
    {"hitshaketime", 9, 0, 0, 0},
    {"hittime", 10, 0, 0, 0},
    {"slidetime", 11, 0, 0, 0},
    {"ctrltime", 12, 0, 0, 0},
    {"recovertime", 13, 0, 0, 0},
    {"xoff", 14, 1, 0, 0},
    {"yoff", 15, 1, 0, 0},
    {"zoff", 16, 1, 0, 1},
    {"xvel", 17, 1, 0, 0},
    {"yvel", 18, 1, 0, 0},
    {"yaccel", 19, 1, 0, 0},
    {"chainid", 20, 0, 0, 0},
    {"guarded", 21, 0, 0, 0},
    {"isbound", 22, 0, 0, 0},
    {"fall", 23, 0, 0, 0},
    {"fall.damage", 24, 0, 0, 0},
    {"fall.xvel", 25, 1, 0, 0},
    {"fall.yvel", 26, 1, 0, 0},
    {"fall.recover", 27, 0, 0, 0},
    {"fall.time", 28, 0, 0, 0},
    {"fall.recovertime", 29, 0, 0, 0},
    {"fall.kill", 30, 0, 0, 0},
    {"fall.envshake.time", 31, 0, 0, 0},
    {"fall.envshake.dir", 32, 0, 0, 0},
    {"fall.envshake.ampl", 33, 0, 0, 0},
    {"fall.envshake.freq", 34, 1, 0, 0},
    {"fall.envshake.phase", 35, 1, 0, 0},
};

// Row i names word i of the character's constants block.
const TrigParamName kConstNames[kConstCount] = {
    {"data.life", 0, 0, 0, 0},
    {"data.power", 1, 0, 0, 0},
    {"data.attack", 2, 0, 0, 0},
    {"size.attack.z.width.front", 3, 0, 1, 0},
    {"size.attack.z.width.back", 4, 0, 1, 0},
    {"data.airjuggle", 5, 0, 0, 0},
    {"size.attack.dist", 6, 0, 1, 0},
    {"size.proj.attack.dist", 7, 0, 1, 0},
    {"data.defence", 8, 0, 0, 0},
    {"data.fall.defence_mul", 9, 1, 0, 0},
    {"data.liedown.time", 10, 0, 0, 0},
    {"size.xscale", 11, 1, 0, 0},
    {"size.yscale", 12, 1, 0, 0},
    {"size.ground.back", 13, 0, 1, 0},
    {"size.ground.front", 14, 0, 1, 0},
    {"size.air.back", 15, 0, 1, 0},
    {"size.air.front", 16, 0, 1, 0},
    {"size.height", 17, 0, 1, 0},
    {"size.proj.doscale", 18, 0, 0, 0},
    {"size.head.pos.x", 19, 0, 1, 0},
    {"size.head.pos.y", 20, 0, 1, 0},
    {"size.mid.pos.x", 21, 0, 1, 0},
    {"size.mid.pos.y", 22, 0, 1, 0},
    {"size.shadowoffset", 23, 0, 1, 0},
    {"velocity.walk.fwd.x", 24, 1, 1, 0},
    {"velocity.walk.back.x", 25, 1, 1, 0},
    {"velocity.walk.up.x", 26, 1, 1, 0},
    {"velocity.walk.down.x", 27, 1, 1, 0},
    {"velocity.run.fwd.x", 28, 1, 1, 0},
    {"velocity.run.fwd.y", 29, 1, 1, 0},
    {"velocity.run.back.x", 30, 1, 1, 0},
    {"velocity.run.back.y", 31, 1, 1, 0},
    {"velocity.run.down.x", 32, 1, 1, 0},
    {"velocity.run.down.y", 33, 1, 1, 0},
    {"velocity.run.up.x", 34, 1, 1, 0},
    {"velocity.run.up.y", 35, 1, 1, 0},
    {"velocity.jump.y", 36, 1, 1, 0},
    {"velocity.jump.neu.x", 37, 1, 1, 0},
    {"velocity.jump.fwd.x", 38, 1, 1, 0},
    {"velocity.jump.back.x", 39, 1, 1, 0},
    {"velocity.jump.up.x", 40, 1, 1, 0},
    {"velocity.jump.down.x", 41, 1, 1, 0},
    {"velocity.runjump.y", 42, 1, 1, 0},
    {"velocity.runjump.fwd.x", 43, 1, 1, 0},
    {"velocity.runjump.back.x", 44, 1, 1, 0},
    {"velocity.runjump.up.x", 45, 1, 1, 0},
    {"velocity.runjump.down.x", 46, 1, 1, 0},
    {"movement.airjump.num", 47, 0, 0, 0},
    {"movement.airjump.height", 48, 0, 1, 0},
    {"velocity.airjump.y", 49, 1, 1, 0},
    {"velocity.airjump.neu.x", 50, 1, 1, 0},
    {"velocity.airjump.fwd.x", 51, 1, 1, 0},
    {"velocity.airjump.back.x", 52, 1, 1, 0},
    {"velocity.airjump.up.x", 53, 1, 1, 0},
    {"velocity.airjump.down.x", 54, 1, 1, 0},
    {"movement.yaccel", 55, 1, 1, 0},
    {"movement.stand.friction", 56, 1, 0, 0},
    {"movement.crouch.friction", 57, 1, 0, 0},
    {"data.sparkno", 58, 0, 0, 0},
    {"data.guard.sparkno", 59, 0, 0, 0},
    {"data.ko.echo", 60, 0, 0, 0},
    {"size.draw.offset.x", 61, 0, 1, 0},
    {"size.draw.offset.y", 62, 0, 1, 0},
    {"data.intpersistindex", 63, 0, 0, 0},
    {"data.floatpersistindex", 64, 0, 0, 0},
    {"velocity.air.gethit.groundrecover.x", 65, 1, 1, 0},
    {"velocity.air.gethit.groundrecover.y", 66, 1, 1, 0},
    {"velocity.air.gethit.airrecover.mul.x", 67, 1, 0, 0},
    {"velocity.air.gethit.airrecover.mul.y", 68, 1, 0, 0},
    {"velocity.air.gethit.airrecover.add.x", 69, 1, 1, 0},
    {"velocity.air.gethit.airrecover.add.y", 70, 1, 1, 0},
    {"velocity.air.gethit.airrecover.back", 71, 1, 1, 0},
    {"velocity.air.gethit.airrecover.fwd", 72, 1, 1, 0},
    {"velocity.air.gethit.airrecover.up", 73, 1, 1, 0},
    {"velocity.air.gethit.airrecover.down", 74, 1, 1, 0},
    {"movement.stand.friction.threshold", 75, 1, 1, 0},
    {"movement.crouch.friction.threshold", 76, 1, 1, 0},
    {"movement.air.gethit.groundlevel", 77, 1, 1, 0},
    {"movement.air.gethit.groundrecover.ground.threshold", 78, 1, 1, 0},
    {"movement.air.gethit.groundrecover.groundlevel", 79, 1, 1, 0},
    {"movement.air.gethit.airrecover.threshold", 80, 1, 1, 0},
    {"movement.air.gethit.airrecover.yaccel", 81, 1, 1, 0},
    {"movement.air.gethit.trip.groundlevel", 82, 1, 1, 0},
    {"movement.down.bounce.offset.x", 83, 1, 1, 0},
    {"movement.down.bounce.offset.y", 84, 1, 1, 0},
    {"movement.down.bounce.yaccel", 85, 1, 1, 0},
    {"movement.down.bounce.groundlevel", 86, 1, 1, 0},
    {"movement.down.friction.threshold", 87, 1, 1, 0},
};

// Returns the whole row, because the code alone does not always tell triggers apart: frontedgedist
// and frontedgebodydist share code 11 and differ only in the last column. Other names are plain
// synonyms, such as time and statetime with code 0, or p1name and name with code 90. Null means
// the name is no trigger.
const TrigName* TrigLookupName(std::string_view name) {
    // Built once, on the first call, and kept. The language guarantees that threads arriving
    // together wait for a single construction, and the index does not depend on the order in which
    // other files set up their globals.
    static const auto index = MakeIndex(kNames);
    return FindIgnoringCase(index, name);
}

// Returns 0, the value of kRedirectNone, for a word that is no redirection, so a caller can test
// the result directly.
int TrigRedirectFromName(std::string_view name) {
    for (const RedirectName& r : kRedirectNames) {
        // The comparison has to cover the whole name. The row for enemy stands before enemynear,
        // so matching by prefix would answer 6 for enemynear where 7 is meant.
        if (StrEqualI(r.name, name)) return r.kind;
    }
    return 0;
}

// Gives the lowest version in which a trigger code is accepted, with 0 standing for no limit. The
// limit hangs on the code and not on the name, so names that share a code share its limit as well.
// A newly restricted trigger needs its own line here, or it counts as available everywhere.
int32_t TrigMinVersion(int32_t code) {
    if (code == kTrigAiLevel) return kVersion1_0;
    if (code == kTrigComponentNoName) return kVersion1_01;
    return 0;
}

// The same name can give a row or null depending on the version passed in, so a result must not be
// reused for a character of another version. Null does not tell an unknown name from one that is
// refused.
const TrigParamName* TrigLookupGetHitVar(std::string_view name, int32_t version) {
    static const auto index = MakeIndex(kGetHitVarNames);
    const TrigParamName* row = FindIgnoringCase(index, name);
    // Rows marked belowV1 exist only for versions under kVersion1_0; that version itself is
    // already refused. The row is tested for null first because an unknown name arrives here too.
    if (row && row->belowV1 && version >= kVersion1_0) return nullptr;
    return row;
}

// Takes the full dotted name, such as data.life, which gives row 0, or size.head.pos.x, which
// gives row 19. A partial name like size.head finds nothing. Unlike the hit variables, constants
// are not filtered by version here.
const TrigParamName* TrigLookupConst(std::string_view name) {
    static const auto index = MakeIndex(kConstNames);
    return FindIgnoringCase(index, name);
}
