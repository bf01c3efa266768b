// Compiling one controller group (its trigger table, persistence and
// hit-pause flags, type and keys), running a fired controller, freeing it.
#include "character/sctrl/sctrl.h"

#include <cstdio>
#include <memory>
#include <string>

#include "character/ai/ai.h"
#include "character/char/chardata.h"
#include "character/player/player.h"
#include "character/script/trigger.h"
#include "character/script/trigger_table.h"
#include "character/sctrl/sctrl_families.h"
#include "character/sctrl/statedef.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/text/parser.h"

namespace {

constexpr size_t kPrefixedKeyMax = 79;

// Lines with the key in the current group, in file order.
int32_t CountKeyLines(TextParser* parser, std::string_view key) {
    // Each call walks the group again from the key's first line, so SCtrlCompile can count lines
    // here and read the same lines afterwards.
    int32_t n = 0;
    for (const char* v = TPGetValue(parser, key); v; v = TPGetNextValue(parser, key)) ++n;
    return n;
}

// Groups count from 0 in the table but from 1 in the text: group 0 reads "trigger1".
std::string TriggerKey(int32_t group) {
    return "trigger" + std::to_string(group + 1);
}

// Compiles every line of one trigger group into the table under (tag, line).
bool CompileTriggerLines(TextParser* parser, SCtrl* sctrl, const std::string& key, int32_t tag,
                         CharData* charData) {
    int32_t line = 0;
    for (const char* v = TPGetValue(parser, key); v; v = TPGetNextValue(parser, key), ++line) {
        Expr e{};
        if (!ExprCompile(v, &e, charData, nullptr, 0)) {
            // A negative tag marks triggerall, whose message carries no line number; a numbered
            // group reports a one-based line, so the second trigger1 line gives "trigger1, 2".
            if (tag < 0) {
                ErrorMessage.Append("\nError parsing triggerall");
            } else {
                ErrorMessage.AppendPrintf("\nError parsing %s, %i", key.c_str(), line + 1);
            }
            return false;
        }
        PoolAdd(sctrl->triggers, e, tag, line);
        if (charData) ++charData->triggerExpressionCount;
    }
    return true;
}

// Owns a controller record until the statedef's table takes it.
struct SCtrlFreeOnExit {
    // Frees only what the record owns, without a delete, because the record is a local variable of
    // SCtrlCompile.
    void operator()(SCtrl* sctrl) const { SCtrlFree(sctrl); }
};

// The learned-AI recorder keeps the commands that led into a state.
void NoteCommandStateChange(Player* player) {
    AiBlock& ai = player->ai;
    int32_t n = 0;
    // Stops one entry short of the list size so that the -1 terminator below still fits when the
    // source list is full.
    for (; n < kAiCmdListSize - 1 && ai.aiCommandUse[n] != -1; ++n) ai.aiLastCommands[n] = ai.aiCommandUse[n];
    ai.aiLastCommands[n] = -1;
    ai.aiLastCommandsTime = Game ? Game->gameTime : 0;
    AiRecordStart(player);
    AiNotifyStateChange(player);
}

}  // namespace

int SCtrlCompile(TextParser* parser, StateDef* stateDef, int32_t index, CharData* charData) {
    SCtrl made{};
    std::unique_ptr<SCtrl, SCtrlFreeOnExit> owner(&made);
    TPRewindGroup(parser);

    // The lines are counted before anything is compiled because the pool is created with its size.
    // Two triggerall, three trigger1 and one trigger2 line give 6 entries and 2 groups.
    int32_t allCount = CountKeyLines(parser, "triggerall");
    int32_t lineCount = allCount;
    int32_t groups = 0;
    for (;;) {
        int32_t n = CountKeyLines(parser, TriggerKey(groups));
        // The first missing number ends the search: with trigger1 and trigger3 but no trigger2,
        // groups is 1 and the trigger3 lines are not compiled.
        if (n == 0) break;
        lineCount += n;
        ++groups;
    }
    // triggerall lines alone do not count as a group, so a controller that has only those is
    // refused.
    if (groups == 0) {
        ErrorMessage.Set("Need at least 1 trigger");
        return 0;
    }
    made.groupCount = groups;
    // Set ahead of the key reads below, so a group without "persistent" starts from 1, while
    // ignoreHitPause starts from the 0 of the value-initialised record.
    made.persistent = 1;
    made.triggers = PoolCreate<Expr>(lineCount);
    if (!made.triggers) {
        OutOfMemoryFlag = 1;
        ErrorMessage.Set("Out of memory");
        return 0;
    }
    for (int32_t g = 0; g < groups; ++g) {
        if (!CompileTriggerLines(parser, &made, TriggerKey(g), g, charData)) return 0;
    }
    // Compiled after the numbered groups, so when both hold a bad line the numbered group's error
    // is the one reported.
    if (allCount > 0 && !CompileTriggerLines(parser, &made, "triggerall", -1, charData)) return 0;

    TPGetInt(parser, "persistent", &made.persistent);
    TPGetInt(parser, "ignorehitpause", &made.ignoreHitPause);
    if (!SCtrlParseType(parser, &made, charData)) return 0;
    if (PoolAdd(stateDef->controllers, made, made.type, index) < 0) return 0;
    // The table's entry now holds the same trigger, expression and spec pointers, so the local
    // owner must let go or its deleter would free them under the table. Every earlier return
    // leaves the owner armed and releases the partly built record.
    owner.release();
    return 1;
}

int32_t SCtrlRun(Player* player, const SCtrl* sctrl, PlayerRelatives* relatives) {
    // Stored before the controller runs, since running it can change the state number, types and
    // control; the AI data keeps the situation in which the controller fired.
    player->ai.aiSituation = AiSituation{player->stateNo, player->stateType, player->moveType, player->ctrl};
    // Sampled before execution because the controller may switch the player into or out of another
    // character's states. Only a change that starts and ends with customStates null is noted as a
    // command's result.
    bool ownBefore = player->customStates == nullptr;
    int32_t result = PlayerSCtrlApplyElem(player, sctrl, relatives);
    // The activity test comes first, as the controller may have destroyed the player. A result of
    // 5 contains bit 4 and passes the state test; 2 does not.
    if (PlayerIsActive(player) && (result & kSCtrlBitStateChanged) && ownBefore && !player->customStates &&
        player->ai.aiCommandUse[0] != -1)
        NoteCommandStateChange(player);
    return result;
}

void SCtrlFree(SCtrl* sctrl) {
    if (!sctrl) return;
    ExprTableFree(sctrl->triggers);
    sctrl->triggers = nullptr;
    for (Expr& e : sctrl->params) ExprFree(&e);
    if (sctrl->spec) {
        // The spec is an untyped pointer, so the type code alone selects the matching free
        // routine; type must not change once a spec is attached.
        switch (SCtrlFamilyOf(sctrl->type)) {
            case kSCtrlFamilyDisplay:
                SCtrlDisplayFamilyFree(sctrl);
                break;
            case kSCtrlFamilyHitDef:
                SCtrlHitDefFamilyFree(sctrl);
                break;
            case kSCtrlFamilyProjectile:
                SCtrlProjectileFamilyFree(sctrl);
                break;
            case kSCtrlFamilyEffect:
                SCtrlEffectFamilyFree(sctrl);
                break;
            case kSCtrlFamilyPause:
                SCtrlPauseFamilyFree(sctrl);
                break;
            case kSCtrlFamilyExplod:
                SCtrlExplodFamilyFree(sctrl);
                break;
            default:
                break;
        }
        sctrl->spec = nullptr;
    }
}

const char* SCtrlGetPrefixedKey(std::string_view name, std::string_view prefix, TextParser* parser) {
    std::string key(prefix);
    key.append(name);
    // The cut falls on the end of the joined key: a 5-character prefix leaves room for the first
    // 74 characters of the name.
    if (key.size() > kPrefixedKeyMax) key.resize(kPrefixedKeyMax);
    return TPGetValue(parser, key);
}

int SCtrlTypeAllowed(int32_t type, int32_t version) {
    if (type == kSCtrlVictoryQuote) return version >= kVersion1_0 ? 1 : 0;
    return 1;
}
