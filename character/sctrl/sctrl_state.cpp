// The controllers that move a player through its state machine, write its
// variables and its parent's, change its life, power and damage multipliers,
// set flags for the round and end a helper.
#include <string>
#include <string_view>
#include <utility>

#include "character/char/chardata.h"
#include "character/fight/helper.h"
#include "character/fight/life_damage.h"
#include "character/imports.h"
#include "character/player/player.h"
#include "character/script/expr_eval.h"
#include "character/script/script_fatal.h"
#include "character/script_private.h"
#include "character/sctrl/sctrl.h"
#include "character/sctrl/sctrl_families.h"
#include "character/sctrl/sctrl_parse.h"
#include "character/sctrl/state_owner.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/core/util.h"
#include "services/text/parser.h"

namespace {

// Variable kinds of the variable controllers.
enum : int32_t {
    // These numbers are stored in slot 2 by the parsers and compared in ApplyVar and
    // ApplyParentVar, so both sides must keep the same values.
    kVarInt = 0,
    kVarFloat = 1,
    kVarSysInt = 3,
    kVarSysFloat = 4,
};

// The upper end of VarRandom when range is absent. The upper end belongs to the range, so the
// default span covers 1001 values, 0 to 1000.
constexpr int32_t kRandomRangeMax = 1000;

// Quiet reads the slots the parser fills with plain constants (variable kind, flag index and
// scope, state type codes) and also kill, absolute and the victory quote. Loud reads the other
// integer slots.
constexpr auto Quiet = SCtrlSlotQuiet;
constexpr auto Loud = SCtrlSlotInt;

// The sum is made on unsigned values because signed overflow is undefined in C++. It wraps
// instead: 2147483647 + 1 gives -2147483648.
int32_t AddWrapped(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) + uint32_t(b));
}

// Parsing.

bool Required(TextParser* parser, const char* key) {
    // Tests only that the key is present. Without this check a missing key would quietly take the
    // default passed to the read function. No error text is set here; the caller just fails.
    return TPGetValue(parser, key) != nullptr;
}

// Shared by every controller whose main argument is a required integer "value". It goes into slot
// 0, where the matching Apply code reads it.
int ParseValueInt(TextParser* parser, SCtrl* c, CharData* cd) {
    return Required(parser, "value") && SCtrlReadIntExpr("value", parser, &c->params[0], cd, 0);
}

// value (required) into slot 0, ctrl and anim (-1 keeps) into slots 1 and 2.
int ParseStateChange(TextParser* parser, SCtrl* c, CharData* cd) {
    // The -1 defaults have to agree with ApplyChangeState, which takes -1 as "leave ctrl or anim
    // as it is".
    return ParseValueInt(parser, c, cd) && SCtrlReadIntExpr("ctrl", parser, &c->params[1], cd, -1) &&
           SCtrlReadIntExpr("anim", parser, &c->params[2], cd, -1);
}

// The slots differ from those of ParseStateChange: the partner's state number takes slot 1, which
// moves ctrl to slot 2.
int ParseTagIn(TextParser* parser, SCtrl* c, CharData* cd) {
    return Required(parser, "stateno") && SCtrlReadIntExpr("stateno", parser, &c->params[0], cd, 0) &&
           SCtrlReadIntExpr("partnerstateno", parser, &c->params[1], cd, -1) &&
           SCtrlReadIntExpr("ctrl", parser, &c->params[2], cd, -1);
}

// When left out, kill is 1 and absolute is 0. Both are handed on to PlayerLifeDamage together with
// the value.
int ParseLifeAdd(TextParser* parser, SCtrl* c, CharData* cd) {
    return ParseValueInt(parser, c, cd) && SCtrlReadIntExpr("kill", parser, &c->params[1], cd, 1) &&
           SCtrlReadIntExpr("absolute", parser, &c->params[2], cd, 0);
}

// The multiplier is a float and goes into slot 3, not slot 0. The AttackMulSet and DefenceMulSet
// cases evaluate that same slot.
int ParseMul(TextParser* parser, SCtrl* c, CharData* cd) {
    return Required(parser, "value") && SCtrlReadFloatExpr("value", parser, &c->params[3], cd, 0.0f);
}

// One letter of a state type, move type or physics word; -1 for none of them.
int32_t LetterCode(const char* text, std::string_view letters) {
    // Only the first letter counts, in either case, so "Stand", "s" and "S" are equal. The cast to
    // unsigned char keeps characters above 127 from turning into negative arguments.
    char first = char(ToLowerAscii(static_cast<unsigned char>(text[0])));
    // Empty text makes first 0, so the loop never runs and the result is -1, the same as for an
    // unknown letter.
    for (size_t i = 0; first && i < letters.size(); ++i)
        if (letters[i] == first) return int32_t(i);
    return -1;
}

// Turns up to three words into number codes in slots 0, 1 and 2. The row order of kWords must
// match the order of the fields array in the StateTypeSet case of SCtrlStateFamilyApply, which
// pairs them by index.
int ParseStateTypeSet(TextParser* parser, SCtrl* c) {
    struct Word {
        const char* key;
        const char* fallback;  // read when key is absent
        std::string_view letters;
        // State types count from 1 and the other two from 0. For "statetype = crouch" the letter c
        // is at index 1 of "scal", so the code is 1 + 1 = 2; for "physics = c" it is at index 2 of
        // "nsca", so the code is 2.
        int32_t first;  // the code of letters[0]
        const char* message;
    };
    static constexpr Word kWords[] = {
        {"statetype", "value", "scal", 1, "State type \"%s\" not valid"},
        {"movetype", nullptr, "iah", 0, "State movetype \"%s\" not valid"},
        {"physics", nullptr, "nsca", 0, "State physics \"%s\" not valid"},
    };
    for (int i = 0; i < 3; ++i) {
        const Word& w = kWords[i];
        const char* text = TPGetValue(parser, w.key);
        // Only the state type has a second key: "value" is read when "statetype" is absent, and
        // ignored when both are written.
        if (!text && w.fallback) text = TPGetValue(parser, w.fallback);
        // A key that is not written stays -1, which tells the Apply side to leave that field
        // unchanged. A written but unknown word is an error instead.
        int32_t code = -1;
        if (text) {
            int32_t n = LetterCode(text, w.letters);
            if (n < 0) {
                ErrorMessage.Printf(w.message, text);
                return 0;
            }
            code = w.first + n;
        }
        ExprSetInt(&c->params[i], code);
    }
    return 1;
}

// Each of the three flags uses two slots: its index in slot i and its scope in slot 3 + i.
// ApplyAssertSpecial reads them back in the same pairs.
int ParseAssertSpecial(TextParser* parser, SCtrl* c) {
    static constexpr const char* kKeys[] = {"flag", "flag2", "flag3"};
    static constexpr const char* kMessages[] = {"AssertSpecial flag \"%s\" not valid",
                                                "AssertSpecial flag2 \"%s\" not valid",
                                                "AssertSpecial flag3 \"%s\" not valid"};
    if (!TPGetValue(parser, "flag")) {
        ErrorMessage.Set("AssertSpecial flag parameter missing");
        return 0;
    }
    for (int i = 0; i < 3; ++i) {
        const char* text = TPGetValue(parser, kKeys[i]);
        int32_t scope = 0;
        // An absent flag2 or flag3 keeps index -1, and ApplyAssertSpecial skips that pair.
        int32_t index = -1;
        if (text && !SCtrlParseAssertFlag(text, &scope, &index)) {
            ErrorMessage.Printf(kMessages[i], text);
            return 0;
        }
        ExprSetInt(&c->params[i], index);
        ExprSetInt(&c->params[3 + i], scope);
    }
    return 1;
}

// The kind of a variable name at the start of a line, and its length; the
// longer names first so that "sysfvar" is not taken for "sysvar".
bool VarNameAt(const char* line, bool sysAllowed, int32_t* kind, size_t* length) {
    struct Name {
        const char* text;
        int32_t kind;
        bool sys;
    };
    static constexpr Name kNames[] = {
        {"sysfvar", kVarSysFloat, true},
        {"sysvar", kVarSysInt, true},
        {"fvar", kVarFloat, false},
        {"var", kVarInt, false},
    };
    for (const Name& n : kNames) {
        // For the parent controllers the sys names are passed over. Such a line then matches
        // nothing, because "var" must stand at the very start and "sysvar" starts with "s".
        if (n.sys && !sysAllowed) continue;
        size_t len = std::char_traits<char>::length(n.text);
        std::string_view text(line);
        // Only the start of the line is compared, ignoring case, so a longer word beginning with
        // "var" also passes here. ParseVarLine then insists on an opening bracket after the name.
        // The outputs are written only on a match.
        if (text.size() >= len && StrPrefixI(text, n.text)) {
            *kind = n.kind;
            *length = len;
            return true;
        }
    }
    return false;
}

// "var(index) = value" written as a line of the group.
int ParseVarLine(TextParser* parser, SCtrl* c, CharData* cd, bool sysAllowed) {
    // Walking the lines moves the parser's cursor and group end. Both are put back after the
    // search, so that key lookups made later start from the same place as before.
    int32_t savedCursor = parser->cursor;
    int32_t savedEnd = parser->endOfGroup;
    const char* found = nullptr;
    int32_t kind = 0;
    size_t length = 0;
    // The first line that begins with a variable name decides. Later ones in the same group are
    // not looked at, even if this one turns out to be malformed.
    for (const char* line = TPFirstLine(parser); line; line = TPNextLine(parser)) {
        if (VarNameAt(line, sysAllowed, &kind, &length)) {
            found = line;
            break;
        }
    }
    parser->cursor = savedCursor;
    parser->endOfGroup = savedEnd;
    if (!found) return 0;
    const char* p = ScanSkipSpace(found + length);
    if (*p != '(') return 0;
    const char* stop = nullptr;
    // Compiles the index and has it stop at the closing bracket. For "fvar(3) = 1.5" the name
    // length is 4, slot 1 gets 3 and stop points at ")".
    if (!ExprCompile(p + 1, &c->params[1], cd, &stop, 1) || !stop || *stop != ')') return 0;
    // The search for "=" starts from the closing bracket, so a comparison written inside the index
    // is not mistaken for the assignment.
    const char* equals = std::char_traits<char>::find(stop, std::char_traits<char>::length(stop), '=');
    if (!equals) return 0;
    bool isFloat = kind == kVarFloat || kind == kVarSysFloat;
    // The last argument picks the type the value is compiled as, 2 for float and 1 for integer, to
    // suit the kind of variable. In the fvar example slot 0 gets 1.5 as a float and slot 2 gets
    // the kind 1.
    if (!ExprCompile(equals + 1, &c->params[0], cd, nullptr, isFloat ? 2 : 1)) return 0;
    ExprSetInt(&c->params[2], kind);
    return 1;
}

// Accepts two spellings: separate keys, "value" with "v" or "fv", or a "var(n) = x" line when
// there is no "value" key. Both end in the same layout, with the value in slot 0, the index in
// slot 1 and the kind in slot 2. If "v" and "fv" are both written, "v" wins.
int ParseVarSet(TextParser* parser, SCtrl* c, CharData* cd, bool sysAllowed) {
    if (TPGetValue(parser, "value")) {
        if (TPGetValue(parser, "v")) {
            // Slot 2 is not written on this path, so it must already read as 0, kVarInt, for
            // ApplyVar to pick the integer variables.
            return SCtrlReadIntExpr("value", parser, &c->params[0], cd, 0) &&
                   SCtrlReadIntExpr("v", parser, &c->params[1], cd, 0);
        }
        if (TPGetValue(parser, "fv")) {
            ExprSetInt(&c->params[2], kVarFloat);
            return SCtrlReadFloatExpr("value", parser, &c->params[0], cd, 0.0f) &&
                   SCtrlReadIntExpr("fv", parser, &c->params[1], cd, 0);
        }
        return 1;
    }
    return ParseVarLine(parser, c, cd, sysAllowed);
}

int ParseVarRandom(TextParser* parser, SCtrl* c, CharData* cd) {
    if (!Required(parser, "v") || !SCtrlReadIntExpr("v", parser, &c->params[1], cd, 0)) return 0;
    // The defaults go in first, giving 0 to 1000, so a missing range needs no further work.
    ExprSetInt(&c->params[0], 0);
    ExprSetInt(&c->params[2], kRandomRangeMax);
    const char* range = TPGetValue(parser, "range");
    if (!range) return 1;
    // The range is compiled into two temporaries, so that the defaults stay whole until the text
    // has proved good and the number of values is known.
    Expr first{};
    Expr second{};
    const char* end = nullptr;
    int n = ExprParseArgs(range, "ii", cd, &end, &first, &second);
    // Nothing readable, or text left over after the values, fails the controller. The temporaries
    // are not yet handed over at this point, so they are freed here.
    if (n == 0 || *end != 0) {
        ExprFree(&first);
        ExprFree(&second);
        return 0;
    }
    // A single value is the maximum.
    ExprFree(&c->params[n == 2 ? 0 : 2]);
    // The plain copy hands the compiled expression over to the slot, which is why the old content
    // is freed first and the temporary is not freed afterwards. "range = 50" replaces only slot 2
    // and gives 0 to 50; "range = 10, 20" replaces both and gives 10 to 20.
    c->params[n == 2 ? 0 : 2] = first;
    if (n == 2) {
        ExprFree(&c->params[2]);
        c->params[2] = second;
    }
    return 1;
}

// "value" selects the integer variables and "fvalue" the float ones; "value" wins if both are
// there. Slot 3 records the choice, because ApplyVarRangeSet needs it to know how to evaluate slot
// 2 and which array to fill.
int ParseVarRangeSet(TextParser* parser, SCtrl* c, CharData* cd) {
    bool isFloat;
    if (TPGetValue(parser, "value")) {
        isFloat = false;
        if (!SCtrlReadIntExpr("value", parser, &c->params[2], cd, 0)) return 0;
    } else if (TPGetValue(parser, "fvalue")) {
        isFloat = true;
        if (!SCtrlReadFloatExpr("fvalue", parser, &c->params[2], cd, 0.0f)) return 0;
    } else {
        // The one fault of a state file that ends the program; a character
        // compiled on the pre-caching thread hands it to the main thread.
        ErrorMessage.Set("VarRangeSet value not specified.");
        return ScriptLoadFatal();
    }
    ExprSetInt(&c->params[3], isFloat ? 1 : 0);
    // With "last" left out the range runs to the end of the chosen array, and with "first" left
    // out it starts at 0, so giving just a value fills the whole array.
    int32_t last = isFloat ? kPlayerFvarCount - 1 : kPlayerVarCount - 1;
    return SCtrlReadIntExpr("first", parser, &c->params[0], cd, 0) &&
           SCtrlReadIntExpr("last", parser, &c->params[1], cd, last);
}

// Execution.

int32_t ApplyChangeState(Player* p, const SCtrl* c, PlayerRelatives* r, bool self) {
    // The state number is evaluated before the change, but ctrl and anim after it, so their
    // expressions see the player as PlayerChangeState left it. A negative number is replaced by
    // state 0 with a warning.
    int32_t state = Loud(p, c, 0);
    if (state < 0) {
        WarnPlayer(p,
                   self ? "attempted to selfstate to negative state" : "attempted change to negative state");
        state = 0;
    }
    PlayerChangeState(state, p);
    // The turn is decided on the ctrl the player had before this controller.
    Player* p2 = r ? r->p2 : nullptr;
    // Only ChangeState can turn the player, and never for a helper. The state type is read after
    // the state change, whereas ctrl is not yet overwritten by slot 1; moving the ctrl assignment
    // above this test would change who turns.
    if (!self && !p->isHelper && p->ctrl &&
        (p->stateType == kStateTypeStand || p->stateType == kStateTypeCrouch) && CharStageAutoTurn() &&
        !CharGameIsSpecialScreen() && PlayerIsActive(p2))
        PlayerAutoTurn(p2, p);
    int32_t ctrl = Loud(p, c, 1);
    // Any value other than -1 is reduced to 0 or 1, so 5 and -2 both give control.
    if (ctrl != -1) p->ctrl = ctrl != 0 ? 1 : 0;
    int32_t anim = Loud(p, c, 2);
    if (anim != -1) {
        // -1 has already been taken out as "keep", so this catches -2 and below and uses animation
        // 0 instead.
        if (anim < 0) {
            WarnPlayer(p, "attempted change to negative anim");
            anim = 0;
        }
        PlayerChangeAnim(p, anim);
    }
    return kSCtrlResultChanged;
}

// Both state numbers are evaluated on p, also the one meant for the partner. A negative own state
// leaves p where it is without a warning. The partner is turned to p's facing before it enters its
// state.
int32_t ApplyTagIn(Player* p, const SCtrl* c, PlayerRelatives* r) {
    Player* partner = r ? r->partner : nullptr;
    if (!partner) return kSCtrlResultChanged;
    int32_t state = Loud(p, c, 0);
    if (state >= 0) PlayerChangeState(state, p);
    if (partner->facing != p->facing) PlayerTurn(partner);
    int32_t partnerState = Loud(p, c, 1);
    if (partnerState < 0) {
        WarnPlayer(p, "attempted change to negative anim");
        return kSCtrlResultNone;
    }
    PlayerChangeState(partnerState, partner);
    partner->standby = 0;
    return kSCtrlResultChanged;
}

// The two sys kinds share the default branch and one count. An unknown kind would land there as
// well, so callers test the kind before calling this.
bool VarIndexOk(int32_t kind, int32_t i) {
    switch (kind) {
        case kVarInt:
            return i >= 0 && i < kPlayerVarCount;
        case kVarFloat:
            return i >= 0 && i < kPlayerFvarCount;
        default:
            return i >= 0 && i < kPlayerSysVarCount;
    }
}

// Serves VarSet and VarAdd for all four kinds. Kind and index are checked before the value is
// evaluated, so an index out of range writes nothing and the value expression never runs.
void ApplyVar(Player* p, const SCtrl* c, bool add) {
    int32_t kind = Quiet(p, c, 2);
    int32_t i = Loud(p, c, 1);
    bool sys = kind == kVarSysInt || kind == kVarSysFloat;
    if ((kind != kVarInt && kind != kVarFloat && !sys) || !VarIndexOk(kind, i)) {
        WarnPlayerf(p, sys ? "set sysvar out of range (%i)" : "set var out of range (%i)", i);
        return;
    }
    if (kind == kVarInt || kind == kVarSysInt) {
        int32_t& v = kind == kVarInt ? p->var[i] : p->sysvar[i];
        int32_t value = Loud(p, c, 0);
        // Integers wrap on overflow through AddWrapped; the float branch below uses ordinary float
        // addition. In both, the old content is read after the value expression has been
        // evaluated.
        v = add ? AddWrapped(v, value) : value;
    } else {
        float& v = kind == kVarFloat ? p->fvar[i] : p->sysfvar[i];
        float value = ExprEvalFloat(p, &c->params[0]);
        v = add ? v + value : value;
    }
}

// Works on the integer variables only. The index is checked first, so a bad one draws no random
// number.
void ApplyVarRandom(Player* p, const SCtrl* c) {
    int32_t i = Loud(p, c, 1);
    if (i < 0 || i >= kPlayerVarCount) {
        WarnPlayerf(p, "randomized var out of range (%i)", i);
        return;
    }
    int64_t lo = Loud(p, c, 0);
    int64_t hi = Loud(p, c, 2);
    // Bounds written the wrong way round are swapped, so "range = 20, 10" acts as 10 to 20. The
    // span is then 11, both ends counted, and the remainder by 11 is added to 10. It is at least
    // 1, so the division is never by zero.
    if (hi < lo) std::swap(lo, hi);
    // A span of the whole int range does not fit in 32 bits.
    int64_t span = hi - lo + 1;
    p->var[i] = int32_t(lo + int64_t(CharRandNextMatch()) % span);
}

// A range that is reversed or reaches outside the array is refused as a whole; nothing is trimmed
// to fit and nothing is written.
void ApplyVarRangeSet(Player* p, const SCtrl* c) {
    int32_t first = Loud(p, c, 0);
    int32_t last = Loud(p, c, 1);
    bool isFloat = Quiet(p, c, 3) != 0;
    int32_t top = isFloat ? kPlayerFvarCount - 1 : kPlayerVarCount - 1;
    if (first < 0 || last > top || first > last) {
        WarnPlayerf(p, "set illegal var range (%i-%i)", first, last);
        return;
    }
    if (isFloat) {
        // The value is evaluated once, before the loop. All variables of the range therefore get
        // the same number, even when the expression is random or reads a variable that the loop
        // overwrites.
        float v = ExprEvalFloat(p, &c->params[2]);
        for (int32_t i = first; i <= last; ++i) p->fvar[i] = v;
    } else {
        int32_t v = Loud(p, c, 2);
        for (int32_t i = first; i <= last; ++i) p->var[i] = v;
    }
}

// Does nothing for a player that is not a helper, and warns if a helper has no parent. Index and
// value are evaluated on the helper, p, and only the result is written to the parent. The sys
// kinds are refused here, as the parser does with sysAllowed false.
void ApplyParentVar(Player* p, const SCtrl* c, PlayerRelatives* r, bool add) {
    if (!p->isHelper) return;
    Player* parent = r ? r->parent : nullptr;
    if (!parent) {
        WarnPlayer(p, add ? "no parent for parentvaradd" : "no parent for parentvarset");
        return;
    }
    int32_t kind = Quiet(p, c, 2);
    int32_t i = Loud(p, c, 1);
    if ((kind != kVarInt && kind != kVarFloat) || !VarIndexOk(kind, i)) {
        WarnPlayer(p, "set parentvar out of range");
        return;
    }
    if (kind == kVarInt) {
        int32_t value = Loud(p, c, 0);
        parent->var[i] = add ? AddWrapped(parent->var[i], value) : value;
    } else {
        float value = ExprEvalFloat(p, &c->params[0]);
        parent->fvar[i] = add ? parent->fvar[i] + value : value;
    }
}

void ApplyPower(Player* p, const SCtrl* c, PlayerRelatives* r, bool add) {
    int32_t value = Loud(p, c, 0);
    // Power may belong to another player than the one running the controller. The amount is
    // evaluated on p, then applied to the owner; without relatives or an owner, p is its own.
    Player* owner = r && r->powerOwner ? r->powerOwner : p;
    if (add) {
        // When powerRef is set, the current power lives behind that pointer and not in the power
        // field. The sum is made in 64 bits and saturated, so 2147483647 + 10 stays 2147483647.
        int32_t current = owner->powerRef ? *owner->powerRef : owner->power;
        value = Int64ToIntSat(int64_t(current) + value);
    }
    PlayerSetPower(owner, value);
}

// Keeps the player's three hit counters and the combo count of its side in step by adding the same
// n to each. A negative n takes hits away.
void ApplyHitAdd(Player* p, const SCtrl* c) {
    int32_t n = Loud(p, c, 0);
    p->comboHits = AddWrapped(p->comboHits, n);
    p->hitCount = AddWrapped(p->hitCount, n);
    p->uniqHitCount = AddWrapped(p->uniqHitCount, n);
    CharComboAdd(p->teamSide, n);
}

void ApplyAssertSpecial(Player* p, const SCtrl* c) {
    for (int i = 0; i < 3; ++i) {
        int32_t index = Quiet(p, c, i);
        // -1 marks a flag that was not written. The index is tested against the array size below,
        // since each scope has its own array and length.
        if (index == -1) continue;
        int32_t scope = Quiet(p, c, 3 + i);
        // Scope 0 sets a flag shared by the round, in Game, which may be null; any other scope
        // sets it on this player. Flags are only raised here, never cleared.
        if (scope == 0) {
            if (Game && index >= 0 && index < kGlobalSpecialCount) Game->globalSpecial[index] = 1;
        } else if (index >= 0 && index < kPlayerSpecialFlagCount) {
            p->specialFlags[index] = 1;
        }
    }
}

}  // namespace

// Chooses the parser by controller type and fills the parameter slots, returning 0 on failure. The
// slot numbers are an agreement with SCtrlStateFamilyApply, so a slot moved on one side has to
// move on the other.
int SCtrlStateFamilyParse(TextParser* parser, SCtrl* sctrl, CharData* charData, const char* /*name*/) {
    switch (sctrl->type) {
        case kSCtrlChangeState:
        case kSCtrlSelfState:
            return ParseStateChange(parser, sctrl, charData);
        case kSCtrlTagIn:
            return ParseTagIn(parser, sctrl, charData);
        case kSCtrlCtrlSet:
        case kSCtrlLifeSet:
        case kSCtrlPowerSet:
        case kSCtrlPowerAdd:
        case kSCtrlHitAdd:
            return ParseValueInt(parser, sctrl, charData);
        case kSCtrlLifeAdd:
            return ParseLifeAdd(parser, sctrl, charData);
        case kSCtrlAttackMulSet:
        case kSCtrlDefenceMulSet:
            return ParseMul(parser, sctrl, charData);
        case kSCtrlStateTypeSet:
            return ParseStateTypeSet(parser, sctrl);
        case kSCtrlVictoryQuote:
            // Unlike the other value controllers this one does not demand the key; a missing value
            // becomes -1.
            return SCtrlReadIntExpr("value", parser, &sctrl->params[0], charData, -1);
        case kSCtrlAssertSpecial:
            return ParseAssertSpecial(parser, sctrl);
        case kSCtrlVarSet:
        case kSCtrlVarAdd:
            return ParseVarSet(parser, sctrl, charData, true);
        case kSCtrlParentVarSet:
        case kSCtrlParentVarAdd:
            return ParseVarSet(parser, sctrl, charData, false);
        case kSCtrlVarRandom:
            return ParseVarRandom(parser, sctrl, charData);
        case kSCtrlVarRangeSet:
            return ParseVarRangeSet(parser, sctrl, charData);
        default:
            // Null, ForceFeedback, TagOut, MoveHitReset and DestroySelf have no keys.
            return 1;
    }
}

// Runs one controller on p, reading the slots that SCtrlStateFamilyParse filled. The result tells
// the caller whether to treat the player as changed, destroyed or neither. A type outside this
// family yields kSCtrlNotBuilt.
int32_t SCtrlStateFamilyApply(Player* p, const SCtrl* c, PlayerRelatives* r) {
    switch (c->type) {
        case kSCtrlNull:
            return kSCtrlResultNone;
        case kSCtrlChangeState:
            return ApplyChangeState(p, c, r, false);
        case kSCtrlSelfState:
            // The custom state is left before anything else, so the number that follows is
            // evaluated and entered after the player is back from it.
            StateLeaveCustom(p);
            return ApplyChangeState(p, c, r, true);
        case kSCtrlTagIn:
            return ApplyTagIn(p, c, r);
        case kSCtrlTagOut:
            p->standby = 1;
            return kSCtrlResultChanged;
        case kSCtrlCtrlSet:
            p->ctrl = Loud(p, c, 0) != 0 ? 1 : 0;
            return kSCtrlResultNone;
        case kSCtrlMoveHitReset:
            p->moveContact = 0;
            return kSCtrlResultNone;
        case kSCtrlStateTypeSet: {
            int32_t* fields[3] = {&p->stateType, &p->moveType, &p->physics};
            for (int i = 0; i < 3; ++i) {
                int32_t v = Quiet(p, c, i);
                // -1 stands for a word that was not written, so "movetype = h" alone changes
                // moveType to 2 and leaves the other two.
                if (v != -1) *fields[i] = v;
            }
            return kSCtrlResultNone;
        }
        case kSCtrlVarSet:
        case kSCtrlVarAdd:
            ApplyVar(p, c, c->type == kSCtrlVarAdd);
            return kSCtrlResultNone;
        case kSCtrlVarRandom:
            ApplyVarRandom(p, c);
            return kSCtrlResultNone;
        case kSCtrlVarRangeSet:
            ApplyVarRangeSet(p, c);
            return kSCtrlResultNone;
        case kSCtrlParentVarSet:
        case kSCtrlParentVarAdd:
            ApplyParentVar(p, c, r, c->type == kSCtrlParentVarAdd);
            return kSCtrlResultNone;
        case kSCtrlLifeSet:
            PlayerSetLife(p, Loud(p, c, 0));
            return kSCtrlResultNone;
        case kSCtrlLifeAdd:
            // As content writes it: a positive value heals, a negative one damages.
            PlayerLifeDamage(p, Loud(p, c, 0), Quiet(p, c, 1), Quiet(p, c, 2));
            return kSCtrlResultNone;
        case kSCtrlPowerSet:
        case kSCtrlPowerAdd:
            ApplyPower(p, c, r, c->type == kSCtrlPowerAdd);
            return kSCtrlResultNone;
        case kSCtrlAttackMulSet:
            // The character's own attack value is a percentage. With dataAttack 110 and a value of
            // 1.5 the result is 1.5 * 110 / 100 = 1.65. It replaces the old multiplier, so
            // repeated calls do not build up.
            p->attackMul = ExprEvalFloat(p, &c->params[3]) * float(p->constants.dataAttack) / 100.0f;
            return kSCtrlResultNone;
        case kSCtrlDefenceMulSet:
            // Scales the base multiplier, not the current one, so a value of 1 brings back the
            // base.
            p->defenceMul = ExprEvalFloat(p, &c->params[3]) * PlayerBaseDefenceMul(p);
            return kSCtrlResultNone;
        case kSCtrlHitAdd:
            ApplyHitAdd(p, c);
            return kSCtrlResultNone;
        case kSCtrlVictoryQuote: {
            int32_t quote = Quiet(p, c, 0);
            // A helper's quote is evaluated but dropped; only a non-helper sets the quote, stored
            // by team, lineup and member index.
            if (!p->isHelper) CharVictoryQuoteSet(p->teamIndex, p->lineupIndex, p->memberIndex, quote);
            return kSCtrlResultNone;
        }
        case kSCtrlAssertSpecial:
            ApplyAssertSpecial(p, c);
            return kSCtrlResultNone;
        case kSCtrlDestroySelf:
            if (!p->isHelper) {
                WarnPlayer(p, "destroyself called for non-helper");
                return kSCtrlResultNone;
            }
            HelperDestroy(p);
            // Nothing touches p after HelperDestroy. The distinct result lets the caller stop
            // working with the player too.
            return kSCtrlResultDestroyed;
        default:
            return kSCtrlNotBuilt;
    }
}
