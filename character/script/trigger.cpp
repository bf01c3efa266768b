// Trigger references: redirection, name look-up, arguments, named parameters
// and comparison parts, compiled into one trigger element after its arguments.
#include "character/script/trigger.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "character/char/chardata.h"
#include "character/script/script_fatal.h"
#include "character/script/trigger_table.h"
#include "character/script_private.h"
#include "character/sctrl/sctrl_parse.h"
#include "services/core/error_state.h"

namespace {

// The name triggers have to stay contiguous between these two codes. TrigFreeContents and trigcpy
// rely on this test to treat data as a C string from malloc, so a code wrongly inside the range
// would have its data freed or copied as text.
bool IsNameCode(int32_t code) {
    return code >= kTrigP1Name && code <= kTrigAuthorName;
}

// Frees what a trigger record owns, leaving it empty.
void TrigFreeContents(Trigger* t) {
    // The code decides what data points to: a string for the name triggers, an array of three Expr
    // for cond. It must therefore not change to another family while data is set.
    if (t->data) {
        if (IsNameCode(t->code)) {
            std::free(t->data);
        } else if (t->code == kTrigCond) {
            auto* branches = static_cast<Expr*>(t->data);
            for (int i = 0; i < 3; ++i) ExprFree(&branches[i]);
            std::free(branches);
        }
        t->data = nullptr;
    }
    // ExprFree leaves redirectId empty and data is null by now, so a second call on the same
    // record does nothing.
    ExprFree(&t->redirectId);
}

int ToLowerChar(char c) {
    return ToLowerAscii(static_cast<unsigned char>(c));
}

std::string LowerCopy(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(ToLowerChar(c));
    return out;
}

bool StartsWithI(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && StrPrefixI(s, prefix);
}

// The "=" or "!=" that opens a quoted or lettered comparison: sets compareOp
// and returns the text after the "=", or null when there is none.
const char* ReadEqualsPart(const char* text, const char* p, Trigger* t) {
    const char* eq = std::strchr(p, '=');
    if (!eq) return nullptr;
    // The comparison with text keeps eq[-1] inside the string when "=" is its very first
    // character. Whatever stands between p and the "=" is skipped, so for != "abc" the result is
    // kCmpNe and a pointer to the opening quote.
    t->compareOp = (eq > text && eq[-1] == '!') ? kCmpNe : kCmpEq;
    return ScanSkipSpace(eq + 1);
}

// "= n" of animelem, timemod and the projectile contact triggers: everything
// up to the first "=" is skipped, then a number must follow; one "," after it is
// skipped. Null when there is no number.
const char* ReadValuePart(const char* p, int32_t* value) {
    const char* q = std::strchr(p, '=');
    if (!q) return nullptr;
    q = ScanSkipSpace(q + 1);
    // A sign is refused as well, so "= -1" gives null. For "= 3, >= 0" the value is 3 and the
    // returned text starts right after the comma, ready for TrigParseCompare.
    if (!IsDigitAscii(static_cast<unsigned char>(*q))) return nullptr;
    *value = ScanInt(q, &q);
    q = ScanSkipSpace(q);
    if (*q == ',') ++q;
    return q;
}

// A variable name of gethitvar, const or stagevar: letters, digits, "_" and ".".
const char* ReadParamName(const char* p, std::string_view* name) {
    const char* start = p;
    while (ScanIsNameChar(static_cast<unsigned char>(*p)) || *p == '.') ++p;
    *name = std::string_view(start, size_t(p - start));
    return p;
}

// The decimal number at the start of s (saturated), 0 when none.
int32_t LeadingDigits(std::string_view s) {
    int64_t value = 0;
    for (char c : s) {
        if (!IsDigitAscii(static_cast<unsigned char>(c))) break;
        value = value * 10 + (c - '0');
        // Testing after every digit keeps value small enough that the next multiplication by 10
        // cannot overflow 64 bits. "12ab" gives 12.
        if (value > INT32_MAX) return INT32_MAX;
    }
    return int32_t(value);
}

// One comparison operand, int or float; the position after it.
// Out of line: inlined, GCC 12 reports a dangling pointer that is not there.
[[gnu::noinline]] const char* ReadBound(const char* q, bool isFloat, int32_t* ival, float* fval) {
    // Only the operand matching isFloat is written; the other keeps what the caller put there.
    const char* stop = q;
    if (isFloat) {
        *fval = ScanFloat(q, &stop);
    } else {
        *ival = ScanInt(q, &stop);
    }
    return stop;
}

// Turns a format letter into the type argument of ExprParse. The formats that TrigReadArguments
// passes contain only "n", which ends up as 0.
int FormatType(char letter) {
    switch (letter) {
        case 'i':
            return 1;
        case 'f':
            return 2;
        default:
            return 0;
    }
}

}  // namespace

// Counts the arguments that are compiled as elements ahead of the trigger. cond yields 0 here
// because its three expressions are kept inside the record, and TrigReadArguments handles it
// separately.
int TrigArgCount(int code) {
    if (code >= kTrigFuncFirst && code <= kTrigFuncLast) return 1;
    if (code == kTrigLog) return 2;
    if (code == kTrigIfElse) return 3;
    return 0;
}

// The contents come from malloc and are released with free, but the record itself must have been
// made with new, as TrigEmit and ExprCopy do.
void TrigFree(Trigger* trigger) {
    if (!trigger) return;
    TrigFreeContents(trigger);
    delete trigger;
}

// Reads an operator, then either one operand or a bracketed range. isFloat must be settled
// beforehand, since it selects how the operands are read. On failure it returns 0 with neither the
// trigger nor end changed, which lets TrigReadComparison fall back to a default for some triggers.
int TrigParseCompare(const char* text, Trigger* trigger, const char** end) {
    const char* p = text;
    int op;
    // A bare number means equality, so "5" reads the same as "= 5".
    if (IsDigitAscii(static_cast<unsigned char>(*p)) || *p == '-') {
        op = kCmpEq;
    } else {
        switch (*p) {
            case '!':
                if (p[1] != '=') return 0;
                op = kCmpNe;
                p += 2;
                break;
            case '=':
                op = kCmpEq;
                ++p;
                break;
            case '>':
                op = p[1] == '=' ? kCmpGe : kCmpGt;
                p += p[1] == '=' ? 2 : 1;
                break;
            case '<':
                op = p[1] == '=' ? kCmpLe : kCmpLt;
                p += p[1] == '=' ? 2 : 1;
                break;
            default:
                return 0;
        }
    }
    auto atNumber = [](const char* q) { return IsDigitAscii(static_cast<unsigned char>(*q)) || *q == '-'; };
    char bracket = 0;
    // Everything up to the first digit or minus sign is passed over. An opening bracket on the way
    // matters only after "=" or when no operator was written; with the other operators it is
    // skipped, so "> (5" compares with 5.
    while (*p && !atNumber(p)) {
        if (op == kCmpEq && (*p == '(' || *p == '[')) bracket = *p;
        ++p;
    }
    if (!*p) return 0;
    auto readBound = [&](const char* q, int32_t* ival, float* fval) {
        return ReadBound(q, trigger->isFloat != 0, ival, fval);
    };
    if (!bracket) {
        *end = readBound(p, &trigger->ival1, &trigger->fval1);
        trigger->compareOp = op;
        return 1;
    }
    // The bounds go into locals first, because the comma, the second number or the closing bracket
    // may still turn out to be missing.
    int32_t lowI = 0, highI = 0;
    float lowF = 0.0f, highF = 0.0f;
    const char* q = readBound(p, &lowI, &lowF);
    q = std::strchr(q, ',');
    if (!q) return 0;
    ++q;
    while (*q && !atNumber(q)) ++q;
    if (!*q) return 0;
    q = readBound(q, &highI, &highF);
    q = std::strpbrk(q, ")]");
    if (!q) return 0;
    // Each end is open or closed by its own bracket: "= [2,5)" gives kCmpRangeCO with the bounds 2
    // and 5, and end lands behind the ")".
    if (bracket == '[') {
        trigger->compareOp = *q == ']' ? kCmpRangeCC : kCmpRangeCO;
    } else {
        trigger->compareOp = *q == ']' ? kCmpRangeOC : kCmpRangeOO;
    }
    // Both pairs are stored although only one was read; the pair of the other type is zero.
    trigger->ival1 = lowI;
    trigger->ival2 = highI;
    trigger->fval1 = lowF;
    trigger->fval2 = highF;
    *end = q + 1;
    return 1;
}

// Expects text just behind the opening quote and replaces the label by its number in ival1. The
// comparison is exact, including case, and the first match wins. Without charData no label can be
// found, so the call reports an undefined command.
int TrigResolveCommand(const char* text, Trigger* trigger, CharData* charData, const char** end) {
    const char* close = std::strchr(text, '"');
    // An unclosed label runs to the end of the text. On a match end then points at the terminator,
    // and the caller rejects it for not being a quote.
    if (!close) close = text + std::strlen(text);
    std::string_view label(text, size_t(close - text));
    if (charData) {
        const CommandList& list = charData->commands;
        // The shorter length keeps the index valid in both lists, which are read in parallel.
        size_t count = std::min(list.names.size(), list.commands.size());
        for (size_t i = 0; i < count; ++i) {
            if (list.names[i] == label) {
                trigger->ival1 = list.commands[i].label;
                *end = close;
                return 1;
            }
        }
    }
    ErrorMessage.Printf("Undefined command label: \"%.*s\".\nIf not misspelling in CNS, check CMD",
                        int(label.size()), label.data());
    return 0;
}

// Each format letter before the colon stands for one expression, and the characters after it may
// follow the last one. With "nn:)" the text "1, 2)" gives 2 and leaves end at the ")". Arguments
// that were accepted stay in words and kinds and belong to the caller, even when fewer came than
// the format asks for.
int TrigParseFuncArgs(const char* text, const char* format, CharData* charData, const char** end,
                      ExprWord* words, uint8_t* kinds, int* elementCount, int room) {
    const char* colon = std::strchr(format, ':');
    int letters = colon ? int(colon - format) : int(std::strlen(format));
    const char* allowed = colon ? colon + 1 : "";
    const char* p = text;
    int total = 0;
    int args = 0;
    for (int i = 0; i < letters; ++i) {
        const char* stop;
        // Each argument is written directly behind the previous ones and gets only the room they
        // left.
        int n =
            ExprParse(p, words + total, kinds + total, charData, room - total, &stop, FormatType(format[i]));
        if (n <= 0) break;
        bool last = i == letters - 1;
        if (*stop == ',' && !last) {
            total += n;
            ++args;
            p = stop + 1;
            continue;
        }
        // The end of the text is accepted after any argument, so too few arguments show up only in
        // the returned count, which the caller has to compare.
        if (*stop == 0 || (last && std::strchr(allowed, *stop))) {
            total += n;
            ++args;
            p = stop;
            break;
        }
        // This argument ended on a character that does not fit. It is not included in total, so
        // the caller would never free its triggers.
        ExprFreeTriggers(words + total, kinds + total, n);
        p = stop;
        break;
    }
    p = ScanSkipSpace(p);
    *end = p;
    *elementCount = total;
    return args;
}

// Compiles the three expressions of cond into an array of their own. The array is handed out
// through exprArray before anything is parsed, so the caller owns it whatever count comes back. It
// starts zeroed, which makes branches that were never reached count as empty when freed.
int TrigParseCondArgs(const char* text, CharData* charData, const char** end, Expr** exprArray) {
    auto* branches = static_cast<Expr*>(CallocChecked(3, sizeof(Expr)));
    *exprArray = branches;
    if (!branches) {
        *end = text;
        return 0;
    }
    const char* p = text;
    int args = 0;
    for (int i = 0; i < 3; ++i) {
        const char* stop;
        if (!ExprCompile(p, &branches[i], charData, &stop, 0)) break;
        bool last = i == 2;
        if (*stop == ',' && !last) {
            ++args;
            p = stop + 1;
            continue;
        }
        if (*stop == 0 || (last && *stop == ')')) {
            ++args;
            p = stop;
            break;
        }
        // The rejected branch becomes empty again, so freeing the whole array later remains
        // correct.
        ExprFree(&branches[i]);
        p = stop;
        break;
    }
    *end = ScanSkipSpace(p);
    return args;
}

int TrigCompile(const char* text, CharData* charData, ExprWord* words, uint8_t* kinds, int room,
                const char** end) {
    // The flag is dropped here, so lack of room looks like any other failure to this caller: a
    // result of 0.
    bool roomExceeded = false;
    return TrigCompileChecked(text, charData, words, kinds, room, end, &roomExceeded);
}

namespace {

// One trigger reference being compiled: the read position, the name read last
// and the partly built trigger. It owns the trigger's contents and the argument
// elements already written before it, and frees both unless they were handed
// over to the compiled program.
struct TrigBuild {
    // Stays at the start of the reference while p moves on; ReadEqualsPart needs it as the lower
    // limit for looking one character back.
    const char* text;
    const char* p;
    CharData* charData;
    ExprWord* words;
    uint8_t* kinds;
    int room;
    // Without charData the version is 0, so a trigger with a positive minimum version is refused.
    int32_t version;
    // Points into text, which must outlive the build.
    std::string_view name;
    uint8_t cls = 0;
    Trigger t{};
    // Number of elements at the start of words and kinds that the build has to free, and also the
    // index at which TrigEmit puts the trigger.
    int argElements = 0;
    bool handedOver = false;

    TrigBuild(const char* text_, CharData* charData_, ExprWord* words_, uint8_t* kinds_, int room_)
        : text(text_),
          p(text_),
          charData(charData_),
          words(words_),
          kinds(kinds_),
          room(room_),
          version(charData_ ? charData_->engineVersion : 0) {}
    // A copy would own the same contents and elements, and both destructors would free them.
    TrigBuild(const TrigBuild&) = delete;
    TrigBuild& operator=(const TrigBuild&) = delete;
    ~TrigBuild() {
        // Any failing step can simply return false, since the cleanup for all of them happens
        // here.
        if (handedOver) return;
        ExprFreeTriggers(words, kinds, argElements);
        TrigFreeContents(&t);
    }

    void ReadName() {
        const char* start = p;
        while (ScanIsNameChar(static_cast<unsigned char>(*p))) ++p;
        name = std::string_view(start, size_t(p - start));
        p = ScanSkipSpace(p);
    }
    int NameLength() const { return int(name.size()); }
};

// "parent, name", "helper(id), name", ...: a leading redirection, then the
// trigger's own name. Nothing to do when the first name redirects nowhere.
bool TrigReadRedirect(TrigBuild& b) {
    int redirect = TrigRedirectFromName(b.name);
    if (!redirect) return true;
    Trigger& t = b.t;
    t.redirect = redirect;
    switch (redirect) {
        case kRedirectTarget:
        case kRedirectPlayerId:
            // These are the ids used when no parentheses follow: -1 for a target, 0 for the kinds
            // in the default case. parent and root leave redirectId empty. The -1 of a player id
            // never survives, because that form fails below without parentheses.
            ExprSetInt(&t.redirectId, -1);
            break;
        case kRedirectParent:
        case kRedirectRoot:
            break;
        default:
            ExprSetInt(&t.redirectId, 0);
            break;
    }
    // For parent and root a "(" is not read as an id, so it fails the comma test below. In
    // "helper(12), time" the 12 is compiled into redirectId and the position moves on to the
    // comma.
    if (redirect != kRedirectParent && redirect != kRedirectRoot && *b.p == '(') {
        const char* stop;
        if (!ExprCompile(b.p + 1, &t.redirectId, b.charData, &stop, 1) || *stop != ')') return false;
        b.p = ScanSkipSpace(stop + 1);
    } else if (redirect == kRedirectPlayerId) {
        return false;
    }
    if (*b.p != ',') return false;
    b.p = ScanSkipSpace(b.p + 1);
    // Replaces the redirection word in b.name by the trigger's own name, which the later steps and
    // their error messages use. Only one redirection is read; a second one would be looked up as a
    // trigger name.
    b.ReadName();
    return true;
}

// The trigger code of the name: a full name, or one of the prefixed families
// (win..., lose..., projhit<N>, ...), then the declared-version check.
bool TrigResolveName(TrigBuild& b) {
    Trigger& t = b.t;
    std::string_view name = b.name;
    // The table is asked first, so a full name listed there wins over the prefix families below.
    if (const TrigName* entry = TrigLookupName(name)) {
        t.code = entry->code;
        t.isFloat = entry->isFloat;
        t.extra1 = entry->extra1;
        b.cls = entry->cls;
    } else if (StartsWithI(name, "win") || StartsWithI(name, "lose")) {
        bool win = StartsWithI(name, "win");
        std::string_view rest = name.substr(win ? 3 : 4);
        t.code = win ? kTrigWin : kTrigLose;
        b.cls = kTrigPrefix;
        if (rest.empty()) {
            t.extra1 = -1;
        } else if (rest.size() >= 2 && ToLowerChar(rest[0]) == 'k' && ToLowerChar(rest[1]) == 'o') {
            // Only the first two letters of the rest are tested, in either case: "ko" gives 1 and
            // anything starting with "ti" gives 3.
            t.extra1 = 1;
        } else if (rest.size() >= 2 && ToLowerChar(rest[0]) == 't' && ToLowerChar(rest[1]) == 'i') {
            t.extra1 = 3;
        } else {
            ErrorMessage.Printf(win ? "Invalid win trigger: %.*s" : "Invalid lose trigger: %.*s",
                                b.NameLength(), name.data());
            return false;
        }
    } else if (StartsWithI(name, "projhit") || StartsWithI(name, "projguarded") ||
               StartsWithI(name, "projcontact")) {
        size_t prefix;
        if (StartsWithI(name, "projhit")) {
            t.code = kTrigProjHit;
            prefix = 7;
        } else if (StartsWithI(name, "projguarded")) {
            t.code = kTrigProjGuarded;
            prefix = 11;
        } else {
            t.code = kTrigProjContact;
            prefix = 11;
        }
        b.cls = kTrigPrefix;
        // The number is part of the name itself: "projhit12" gives 12, and a name without digits
        // gives 0.
        t.extra1 = LeadingDigits(name.substr(prefix));
    } else {
        ErrorMessage.Printf("Invalid trigger: %.*s", b.NameLength(), name.data());
        return false;
    }
    // A minimum of 0 means no restriction. The test uses the code found by name, before
    // TrigReadArguments may switch it to an id form.
    if (int32_t minVersion = TrigMinVersion(t.code); minVersion && b.version < minVersion) {
        ErrorMessage.Printf("Trigger not valid for zemraversion of character: %.*s", b.NameLength(),
                            name.data());
        return false;
    }
    return true;
}

// The parenthesised arguments: expressions compiled ahead of the trigger
// element for the functions, three branch expressions kept by cond. A "(" after
// numexplod, numtarget, ishelper or numhelper selects their id form.
bool TrigReadArguments(TrigBuild& b) {
    Trigger& t = b.t;
    if (*b.p == '(') {
        // Has to happen before TrigArgCount is asked, because the new code decides whether the
        // parentheses are read as an argument. Without a "(" the plain form stays.
        switch (t.code) {
            case kTrigNumExplod:
                t.code = kTrigNumExplodId;
                break;
            case kTrigNumTarget:
                t.code = kTrigNumTargetId;
                break;
            case kTrigIsHelper:
                t.code = kTrigIsHelperId;
                break;
            case kTrigNumHelper:
                t.code = kTrigNumHelperId;
                break;
            default:
                break;
        }
    }
    if (TrigArgCount(t.code) > 0) {
        if (*b.p != '(') return false;
        const char* format = t.code == kTrigLog ? "nn:)" : t.code == kTrigIfElse ? "nnn:)" : "n:)";
        const char* stop;
        int args =
            TrigParseFuncArgs(b.p + 1, format, b.charData, &stop, b.words, b.kinds, &b.argElements, b.room);
        // On failure the elements already written are counted in argElements, so the destructor of
        // the build releases them.
        if (args != TrigArgCount(t.code) || *stop != ')') return false;
        b.p = stop + 1;
    } else if (t.code == kTrigCond) {
        if (*b.p != '(') return false;
        Expr* branches = nullptr;
        const char* stop;
        int args = TrigParseCondArgs(b.p + 1, b.charData, &stop, &branches);
        // Stored before the result is checked, so that the build owns the branches and frees them
        // if an argument or the ")" is missing.
        t.data = branches;
        if (args != 3 || *stop != ')') return false;
        t.ival1 = 3;
        b.p = stop + 1;
    }
    return true;
}

// "(varname)" of gethitvar, const and stagevar.
bool TrigReadNamedParam(TrigBuild& b) {
    Trigger& t = b.t;
    if (t.code != kTrigGetHitVar && t.code != kTrigConst && t.code != kTrigStageVar) return true;
    const char* kind = t.code == kTrigGetHitVar ? "gethitvar" : t.code == kTrigConst ? "const" : "stagevar";
    if (*b.p != '(') {
        ErrorMessage.Printf("Need to specify %s(varname): %.*s", kind, b.NameLength(), b.name.data());
        return false;
    }
    std::string_view param;
    const char* q = ScanSkipSpace(ReadParamName(ScanSkipSpace(b.p + 1), &param));
    // The tables are searched with the lowercase name, so case does not matter in the script, and
    // the error messages show the lowered form.
    std::string lowered = LowerCopy(param);
    if (t.code == kTrigStageVar) {
        if (*q != 0) {
            ErrorMessage.Printf("Invalid varname %s in: %.*s", lowered.c_str(), b.NameLength(),
                                b.name.data());
        } else {
            ErrorMessage.Printf("Missing closing parenthesis: %.*s", b.NameLength(), b.name.data());
        }
        return false;
    }
    if (*q != ')') {
        ErrorMessage.Printf("Missing closing parenthesis: %.*s", b.NameLength(), b.name.data());
        return false;
    }
    // Only the gethitvar look-up depends on the engine version.
    const TrigParamName* row =
        t.code == kTrigGetHitVar ? TrigLookupGetHitVar(lowered, b.version) : TrigLookupConst(lowered);
    if (!row) {
        ErrorMessage.Printf(
            t.code == kTrigGetHitVar ? "Invalid varname %s in: %.*s" : "Invalid cnstname %s in: %.*s",
            lowered.c_str(), b.NameLength(), b.name.data());
        return false;
    }
    // The variable decides the value type, replacing the one that came with the trigger name.
    t.ival1 = row->index;
    t.isFloat = row->isFloat;
    b.p = q + 1;
    return true;
}

// "= n" of animelem, timemod and the projectile contact triggers, and the x, y
// (or z) that follows a component trigger.
bool TrigReadValue(TrigBuild& b) {
    Trigger& t = b.t;
    if (t.code == kTrigAnimElem || t.code == kTrigTimeMod) {
        int32_t value = 0;
        // This consumes the first "=", so the comparison that TrigReadComparison looks for starts
        // behind the number and its optional comma.
        const char* q = ReadValuePart(b.p, &value);
        if (!q) return false;
        if (t.code == kTrigAnimElem) {
            if (value < 1) {
                ErrorMessage.Set("Anim must be > 0");
                return false;
            }
            // Elements are counted from 1 in the script and from 0 in the record: "animelem = 3"
            // stores 2.
            t.extra1 = value - 1;
        } else {
            // Zero is the only value this turns away, as ReadValuePart accepts no sign.
            if (value < 1) return false;
            t.extra1 = value;
        }
        b.p = q;
    } else if (t.code == kTrigProjHit || t.code == kTrigProjGuarded || t.code == kTrigProjContact) {
        const char* q = ReadValuePart(b.p, &t.extra2);
        if (!q) return false;
        b.p = q;
    } else if (b.cls == kTrigComponent || t.code == kTrigComponentNoName) {
        // Components are floats whatever the name table said. The letter selects the index: x is
        // 0, y is 1 and z is 2, and z is accepted only below kVersion1_0.
        t.isFloat = 1;
        b.p = ScanSkipSpace(b.p);
        switch (ToLowerChar(*b.p)) {
            case 'x':
                t.ival1 = 0;
                break;
            case 'y':
                t.ival1 = 1;
                break;
            case 'z':
                if (b.version >= kVersion1_0) return false;
                t.ival1 = 2;
                break;
            default:
                return false;
        }
        ++b.p;
    }
    return true;
}

// The comparison parts the trigger itself holds: a command label, a state or
// move type letter, a team mode, HitDef attributes, a quoted name, or the
// comparison of animelem, timemod and the projectile contact triggers.
bool TrigReadComparison(TrigBuild& b) {
    Trigger& t = b.t;
    b.p = ScanSkipSpace(b.p);
    switch (t.code) {
        case kTrigCommand: {
            const char* q = ReadEqualsPart(b.text, b.p, &t);
            if (!q || *q != '"') return false;
            const char* stop;
            if (!TrigResolveCommand(q + 1, &t, b.charData, &stop)) {
                LibraryErrorMessage.Set("Couldn't parse command.");
                return false;
            }
            // Catches a label without its closing quote, where stop is at the end of the text.
            if (*stop != '"') return false;
            b.p = stop + 1;
            return true;
        }
        case kTrigStateType:
        case kTrigP2StateType:
        case kTrigMoveType:
        case kTrigP2MoveType: {
            const char* q = ReadEqualsPart(b.text, b.p, &t);
            if (!q) return false;
            bool stateType = t.code == kTrigStateType || t.code == kTrigP2StateType;
            // The stored value is the position in this string, plus 1 for state types: s, c, a, l
            // give 1 to 4, while i, a, h give 0 to 2. Reordering the letters would change the
            // compiled values.
            const char* letters = stateType ? "scal" : "iah";
            // The test of *q is needed because strchr also finds the terminator, which would make
            // an empty right side look like a match.
            const char* hit = *q ? std::strchr(letters, ToLowerChar(*q)) : nullptr;
            if (!hit) return false;
            t.ival1 = int32_t(hit - letters) + (stateType ? 1 : 0);
            b.p = q + 1;
            return true;
        }
        case kTrigTeamMode: {
            const char* q = ReadEqualsPart(b.text, b.p, &t);
            if (!q) return false;
            const char* wordEnd = q;
            // The word also ends at a comma or ")", so the trigger can stand inside an argument
            // list.
            while (*wordEnd && !IsSpaceAscii(static_cast<unsigned char>(*wordEnd)) && *wordEnd != ',' &&
                   *wordEnd != ')')
                ++wordEnd;
            std::string word = LowerCopy(std::string_view(q, size_t(wordEnd - q)));
            if (word == "single") {
                t.ival1 = 0;
            } else if (word == "simul") {
                t.ival1 = 1;
            } else if (word == "turns") {
                t.ival1 = 3;
            } else {
                ErrorMessage.Printf("Invalid TeamMode %s in %.*s", q, b.NameLength(), b.name.data());
                return false;
            }
            b.p = wordEnd;
            return true;
        }
        case kTrigHitDefAttr: {
            const char* q = ReadEqualsPart(b.text, b.p, &t);
            if (!q) return false;
            const char* stop = q;
            int32_t bits = SCtrlParseHitAttr(q, &stop);
            if (bits == -1) return false;
            t.ival1 = bits;
            b.p = stop;
            return true;
        }
        case kTrigAnimElem:
        case kTrigProjHit:
        case kTrigProjGuarded:
        case kTrigProjContact: {
            const char* stop;
            // The comparison is optional for these triggers. Without one, the closed range from 0
            // to 0 is stored, so "animelem = 3" alone holds the same bounds as "animelem = 3, =
            // [0,0]".
            if (TrigParseCompare(b.p, &t, &stop)) {
                b.p = stop;
            } else {
                t.compareOp = kCmpRangeCC;
                t.ival1 = 0;
                t.ival2 = 0;
            }
            return true;
        }
        case kTrigTimeMod: {
            const char* stop;
            // Unlike animelem, timemod has no default and fails without a comparison.
            if (!TrigParseCompare(b.p, &t, &stop)) return false;
            b.p = stop;
            return true;
        }
        default:
            break;
    }
    // The remaining triggers hold no comparison themselves, so the position stays behind their
    // arguments and the rest of the text is left to the caller.
    if (!IsNameCode(t.code)) return true;
    const char* q = ReadEqualsPart(b.text, b.p, &t);
    if (!q || *q != '"') return false;
    const char* close = std::strchr(q + 1, '"');
    if (!close) return false;
    // Copies just the characters between the quotes, so "abc" takes 3 and the terminator. The
    // string belongs to the trigger from here on and is released by TrigFreeContents.
    t.data = strndup(q + 1, size_t(close - (q + 1)));
    if (!t.data) {
        OutOfMemoryFlag = 1;
        return false;
    }
    t.ival1 = 1;
    b.p = close + 1;
    return true;
}

// Writes the trigger element after its arguments; the build no longer owns either.
bool TrigEmit(TrigBuild& b, bool* roomExceeded) {
    // The trigger needs one slot besides its arguments: 2 argument elements with a room of 2 do
    // not fit. This is the only failure that sets the flag, which lets the caller tell it from a
    // syntax error.
    if (b.argElements + 1 > b.room) {
        *roomExceeded = true;
        return false;
    }
    // The record takes over the data and redirectId pointers of b.t without duplicating them, so
    // exactly one of the two may free them.
    auto* record = new (std::nothrow) Trigger(b.t);
    if (!record) {
        OutOfMemoryFlag = 1;
        return false;
    }
    b.words[b.argElements].trig = record;
    b.kinds[b.argElements] = kExprTrig;
    // Set only after the last step that can fail. Earlier, a failure would leak the contents;
    // without it, the destructor would free what the program now uses.
    b.handedOver = true;
    return true;
}

}  // namespace

int TrigCompileChecked(const char* text, CharData* charData, ExprWord* words, uint8_t* kinds, int room,
                       const char** end, bool* roomExceeded) {
    TrigBuild b(text, charData, words, kinds, room);
    b.ReadName();
    // The order matters, since each step continues at the position the previous one left and
    // relies on the code it settled. The first failure stops the chain, end keeps its old value,
    // and the destructor of b cleans up.
    if (!TrigReadRedirect(b) || !TrigResolveName(b) || !TrigReadArguments(b) || !TrigReadNamedParam(b) ||
        !TrigReadValue(b) || !TrigReadComparison(b) || !TrigEmit(b, roomExceeded))
        return 0;
    *end = b.p;
    // The arguments and the trigger element itself, so success is at least 1 and never looks like
    // the 0 of a failure.
    return b.argElements + 1;
}

int trigcpy(const Trigger* src, Trigger* dst) {
    *dst = *src;
    // The plain assignment made dst point at memory owned by src. Both links are cut before
    // anything can fail, so that cleaning up dst never frees parts of src. What dst held before
    // the call is not released.
    dst->redirectId = Expr{};
    dst->data = nullptr;
    // Copying goes deep: ExprCopy calls trigcpy for every trigger inside the expression. It also
    // reports its own failure, so only the record is reset here.
    if (!ExprCopy(&dst->redirectId, &src->redirectId)) {
        *dst = Trigger{};
        return 0;
    }
    if (!src->data) return 1;
    if (IsNameCode(src->code)) {
        dst->data = strdup(static_cast<const char*>(src->data));
        // A failed strdup falls through to the shared memory error at the end, as does a failed
        // calloc below.
        if (dst->data) return 1;
    } else if (src->code == kTrigCond) {
        auto* branches = static_cast<Expr*>(std::calloc(3, sizeof(Expr)));
        if (branches) {
            // Attached before the loop so that TrigFreeContents can release the branches copied so
            // far; those not reached are still zero and count as empty.
            dst->data = branches;
            const auto* from = static_cast<const Expr*>(src->data);
            for (int i = 0; i < 3; ++i) {
                if (!ExprCopy(&branches[i], &from[i])) {
                    TrigFreeContents(dst);
                    *dst = Trigger{};
                    return 0;
                }
            }
            return 1;
        }
    } else {
        // Data under any other code has no known layout and cannot be copied, so this is treated
        // as fatal.
        TrigFreeContents(dst);
        *dst = Trigger{};
        LibraryErrorMessage.Set("Unrecognized trigger data block -- engine's fault");
        return ScriptLoadFatal();
    }
    TrigFreeContents(dst);
    *dst = Trigger{};
    OutOfMemoryFlag = 1;
    LibraryErrorMessage.Set("Out of memory while attempting trigcpy");
    // Returns only off the main thread, with 0, after which ExprCopy deletes the record it had
    // passed in.
    return ScriptLoadFatal();
}
