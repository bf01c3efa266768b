// The names of the script language's triggers, their codes and syntax classes,
// and the named parameters of gethitvar and const.
#pragma once

#include <cstdint>
#include <string_view>

// Syntax classes of trigger names.
enum : uint8_t {
    kTrigPlain = 1,         // no argument, no comparison part
    kTrigComponent = 2,     // followed by x, y (or z for old characters)
    kTrigPrefix = 3,        // win..., lose..., projhit<N>, projguarded<N>, projcontact<N>
    kTrigValueCompare = 4,  // animelem = n [, cmp], timemod = d, cmp
    kTrigFunction = 5,      // name(args)
    kTrigQuoted = 6,        // command = "label", name = "text", statetype = S, ...
    kTrigNamed = 7,         // gethitvar(name), const(name), stagevar(name)
};

// Trigger codes the compiler treats specially.
enum : int32_t {
    kTrigAnimElem = 2,
    kTrigTimeMod = 7,
    kTrigCommand = 20,
    kTrigComponentNoName = 21,
    kTrigAiLevel = 25,
    kTrigStateType = 43,
    kTrigP2StateType = 44,
    kTrigMoveType = 45,
    kTrigP2MoveType = 46,
    kTrigHitDefAttr = 48,
    kTrigProjHit = 62,
    kTrigProjGuarded = 63,
    kTrigProjContact = 64,
    kTrigP1Name = 90,
    kTrigAuthorName = 94,
    kTrigWin = 109,
    kTrigLose = 110,
    kTrigTeamMode = 121,
    kTrigNumExplod = 150,
    kTrigNumTarget = 160,
    kTrigGetHitVar = 180,
    kTrigConst = 181,
    kTrigStageVar = 182,
    kTrigIsHelper = 201,
    kTrigNumHelper = 202,
    kTrigIfElse = 305,
    kTrigLog = 310,
    kTrigFuncFirst = 320,
    kTrigIsHelperId = 335,
    kTrigNumHelperId = 336,
    kTrigNumExplodId = 341,
    kTrigNumTargetId = 342,
    kTrigVar = 343,
    kTrigFvar = 344,
    kTrigFuncLast = 351,
    kTrigCond = 400,
};

// Declared engine versions, packed major << 24 | tenths << 16 | hundredths << 8.
constexpr int32_t kVersion1_0 = 0x1000000;
constexpr int32_t kVersion1_01 = 0x1000100;

struct TrigName {
    const char* name;
    int32_t code;
    uint8_t cls;
    uint8_t isFloat;
    uint8_t extra1;  // 1 for the body-distance forms of the edge distances
};

// Full-name look-up, ignoring case; null when the name is none of the full names.
const TrigName* TrigLookupName(std::string_view name);
// Redirection kind of a name (parent, root, helper, ...), ignoring case; 0 for none.
int TrigRedirectFromName(std::string_view name);
// The lowest declared version a trigger code needs; 0 for none.
int32_t TrigMinVersion(int32_t code);

struct TrigParamName {
    const char* name;
    int32_t index;
    uint8_t isFloat;
    uint8_t scaled;   // const rows: a distance or velocity the const trigger scales
    uint8_t belowV1;  // only for characters declared below version 1.0
};

constexpr int kGetHitVarCount = 36;
constexpr int kConstCount = 88;
extern const TrigParamName kGetHitVarNames[kGetHitVarCount];
extern const TrigParamName kConstNames[kConstCount];

// Look-ups ignoring case, for a character of the given declared version;
// null when not found.
const TrigParamName* TrigLookupGetHitVar(std::string_view name, int32_t version);
const TrigParamName* TrigLookupConst(std::string_view name);
