/*
 * Runs character script code without the real game. FakeWorld replaces the trigger evaluator with
 * one that answers from a table, while ScriptWorld keeps the real evaluator and supplies the game
 * variables, import hooks, characters and players around it. Both are reached through file-wide
 * pointers, so one of each can be in use at a time. ScriptChar collects edited character files,
 * Load turns them into a character, Add makes a player of it, and Tick then moves all players
 * through the phases of a game tick.
 */
#include "tests/support/script_world.h"

#include <algorithm>
#include <cstdio>

#include "character/ai/ai.h"
#include "character/ai/ai_hint.h"
#include "character/char/charload.h"
#include "character/char/input_step.h"
#include "character/fight/hit.h"
#include "character/fight/projectile.h"
#include "character/player/player.h"
#include "character/player/player_query.h"
#include "character/player/player_screen.h"
#include "character/player/player_tick.h"
#include "character/script/trigger.h"
#include "character/script/trigger_eval.h"
#include "character/script/trigger_table.h"
#include "character/sctrl/sctrl.h"
#include "graphics/anim/anim.h"
#include "graphics/anim/anim_inst.h"
#include "graphics/anim/clsn.h"
#include "graphics/anim/game_anim.h"
#include "graphics/effect/afterimage.h"
#include "graphics/effect/explod.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/error_state.h"
#include "services/core/text_ring.h"
#include "services/core/util.h"
#include "services/input/input.h"
#include "services/sound/sound.h"
#include "tests/support/temp_dir.h"

namespace {

// Borrowed from the test, which must keep the world alive until another one or null is installed.
FakeWorld* Installed = nullptr;

// A failed pop becomes a bottom value, so callers need to check just the type.
ExprValue Pop() {
    ExprValue v{};
    if (!ExprPop(&v.value, &v.type)) v.type = kValueBottom;
    return v;
}

void Push(const ExprValue& v) {
    ExprPush(v.value, v.type);
}

// Stands in for the trigger evaluator. Whatever path is taken, the trigger's arguments come off
// the stack and one result goes on, which keeps the rest of the expression aligned. Values come
// from the player's variables, from the arguments themselves or from the world's table.
void Eval(Player* player, const Trigger* trigger) {
    FakeWorld& world = *Installed;
    // Recorded before the redirect is looked up, so a trigger whose redirect fails is in the list
    // too.
    world.evaluated.push_back(trigger->code);
    if (trigger->redirect != 0) {
        int32_t id = 0;
        // A redirect without an id expression is looked up with id 0.
        if (trigger->redirectId.count != 0) id = ExprEvalInt(player, &trigger->redirectId, 1);
        // The pair of redirect and id must be listed in the world's found set. If it is not, the
        // arguments are dropped and the result is bottom. If it is, evaluation goes on with the
        // same player, as the redirect does not switch to another one.
        if (!world.found.count({trigger->redirect, id})) {
            for (int n = TrigArgCount(trigger->code); n > 0; --n) Pop();
            ExprPushBottom();
            return;
        }
    }
    switch (trigger->code) {
        case 343:
        case 344:
        case 345:
        case 346: {
            ExprValue index = Pop();
            if (index.type == kValueBottom || !player) {
                ExprPushBottom();
                return;
            }
            int32_t i = index.type == kValueFloat ? FloatToIntSat(index.value.f) : index.value.i;
            // Indexed by code minus 343, in the order of the cases below: code 345 takes the third
            // size, that of sysvar. An index equal to the size is already refused, so i = 0 up to
            // size - 1 is valid.
            const int32_t sizes[] = {kPlayerVarCount, kPlayerFvarCount, kPlayerSysVarCount,
                                     kPlayerSysVarCount};
            if (i < 0 || i >= sizes[trigger->code - 343]) {
                ExprPushBottom();
                return;
            }
            switch (trigger->code) {
                case 343:
                    ExprPushInt(player->var[i]);
                    break;
                case 344:
                    ExprPushFloat(player->fvar[i]);
                    break;
                case 345:
                    ExprPushInt(player->sysvar[i]);
                    break;
                default:
                    ExprPushFloat(player->sysfvar[i]);
                    break;
            }
            return;
        }
        case 305: {
            // Arguments come off in reverse order, the last one first. Both alternatives were
            // evaluated before this trigger ran, so the choice merely picks one of two finished
            // values and passes it on with its type.
            ExprValue otherwise = Pop();
            ExprValue then = Pop();
            ExprValue condition = Pop();
            Push(condition.value.i != 0 ? then : otherwise);
            return;
        }
        default:
            break;
    }
    // Other codes ignore their arguments and give the value the test stored under the code. A code
    // with no stored value gives bottom.
    for (int n = TrigArgCount(trigger->code); n > 0; --n) Pop();
    auto it = world.values.find(trigger->code);
    if (it == world.values.end()) {
        ExprPushBottom();
    } else {
        Push(it->second);
    }
}

}  // namespace

// Passing null removes the evaluator as well as the world, so Eval never runs without a world
// through this hook.
void FakeWorldInstall(FakeWorld* world) {
    Installed = world;
    ExprTriggerEval = world ? Eval : nullptr;
}

// ScriptWorld.

namespace {

// The state of the living ScriptWorld, set by its constructor and cleared by its destructor. The
// import hooks capture nothing and find their data here.
FakeGameState* State = nullptr;

// Points the character and graphics imports at the fake state. The hooks read State when they are
// called, so a value a test changes between ticks shows at the next call.
void InstallFakeGame() {
    CharacterImports& im = CharacterImport;
    // Starting from an empty table keeps hooks of an earlier install from staying behind
    // unnoticed.
    im = CharacterImports{};
    im.cameraOriginX = [] { return State->cameraOriginX; };
    im.cameraOriginY = [] { return State->cameraOriginY; };
    im.cameraPosX = [] { return &State->cameraX; };
    im.cameraPosY = [] { return &State->cameraY; };
    im.cameraUnshakenOffsetX = [] { return State->unshakenOffsetX; };
    im.cameraUnshakenOffsetY = [] { return State->unshakenOffsetY; };
    im.stageGroundLine = [] { return State->groundLine; };
    im.stageZStart = [](int32_t n) { return State->zStart[n]; };
    im.stageScreenLeft = [] { return State->screenLeft; };
    im.stageScreenRight = [] { return State->screenRight; };
    im.stageScale = [] { return State->stageScale; };
    // A plain counter in place of random numbers: starting at 5, the calls give 5, 6, 7, so tests
    // can predict each draw.
    im.randNextMatch = [] { return State->random++; };
    im.roundState = [] { return State->roundState; };
    im.roundTick = [] { return State->roundTick; };
    im.roundOverHitTime = [] { return State->overHitTime; };
    im.roundNo = [] { return State->roundNo; };
    im.matchNo = [] { return State->matchNo; };
    im.matchOver = [] { return State->matchOver; };
    im.roundEndKind = [] { return State->endKind; };
    im.roundWinningSide = [] { return State->winningSide; };
    im.noKo = [] { return State->noKo; };
    im.teamIsPerfect = [](int32_t side) { return int32_t(State->perfectSide == side); };
    im.teamLineupCount = [](int32_t side) { return State->lineupCount[side]; };
    im.teamLineupMode = [](int32_t side, int32_t) { return State->lineupMode[side]; };
    im.arcadeSide = [] { return State->arcadeSide; };
    im.survivalSide = [] { return State->survivalSide; };
    im.gameType = [] { return State->gameType; };
    im.charExplodPool = [] { return State->explods; };
    // Calls that would change the game's records are written down as text for tests to compare: d
    // = 1, a = 2 and attr = 0 add "ko 1 2 0".
    im.winIconRecordKo = [](int32_t d, int32_t a, int32_t attr) {
        State->winIcons.push_back("ko " + std::to_string(d) + " " + std::to_string(a) + " " +
                                  std::to_string(attr));
    };
    im.winIconRecord = [](int32_t side, int32_t type) {
        State->winIcons.push_back("icon " + std::to_string(side) + " " + std::to_string(type));
    };
    // The game's packing of the version keys, for the texts tests use.
    im.versionFromEngineKey = [](const char* text) -> int32_t {
        std::string v = text ? text : "";
        return v == "1.0" ? kVersion1_0 : v == "1.1" ? 0x01010A00 : 0;
    };
    // The text itself is not read: any non-null date key gives the same number, and null gives 0.
    im.versionFromDateKey = [](const char* text) -> int32_t { return text ? 20100320 - kVersion1_0 : 0; };
    im.stageLeftBound = [] { return State->leftBound; };
    im.stageRightBound = [] { return State->rightBound; };
    im.stageCameraBoundLeft = [] { return State->cameraBoundLeft; };
    im.stageCameraBoundRight = [] { return State->cameraBoundRight; };
    im.stageAutoTurn = [] { return State->autoTurn; };
    im.gameIsSpecialScreen = [] { return State->specialScreen; };
    im.screenMode = [] { return State->screenMode; };
    im.envShake = [] { return &State->shake; };
    im.cameraUpdate = [] { ++State->cameraUpdates; };
    im.comboAdd = [](int32_t side, int32_t hits) {
        State->comboAdds.push_back(std::to_string(side) + " " + std::to_string(hits));
    };
    im.victoryQuoteSet = [](int32_t team, int32_t lineup, int32_t member, int32_t quote) {
        State->victoryQuotes.push_back(std::to_string(team) + " " + std::to_string(lineup) + " " +
                                       std::to_string(member) + " " + std::to_string(quote));
    };
    // An after-image without an owner counts as unused. With all of them owned the answer is null.
    im.afterImageFindUnused = []() -> AfterImage* {
        for (int32_t i = 0; i < State->afterImageCount; ++i)
            if (!State->afterImages[i].owner) return &State->afterImages[i];
        return nullptr;
    };
    im.stageBgPalFx = [] { return &State->stagePalFx; };
    im.screenPalFx = [] { return &State->screenPalFx; };
    im.clsnDisplayMode = [] { return State->clsnDisplayMode; };
    im.debugDrawClsn = [](const ClsnList* list, int32_t x, int32_t y, float xs, float ys, uint32_t colour,
                          int32_t flip, int32_t filled) {
        // One line per call, in the order of the parameters, with the number of boxes at the end;
        // a null list is written as 0 boxes. The colour is in hexadecimal.
        char text[160];
        std::snprintf(text, sizeof text, "%d %d %g %g %x %d %d %d", x, y, double(xs), double(ys), colour,
                      flip, filled, list ? list->boxCount : 0);
        State->clsnDraws.push_back(text);
    };
    im.envColorSet = [](uint32_t colour, int32_t time, int32_t under) {
        State->envColour = colour;
        State->envColorTime = time;
        State->envColorUnder = under;
    };
    im.gameAnims = [] { return State->gameAnims; };
    im.fightFxAnims = [] { return State->fightFxAnims; };
    im.fightFxSprites = [] { return State->fightFxSprites; };
    im.fightFxScale = [] { return State->fightFxScale; };
    im.fightCommonSounds = [] { return State->commonSounds; };
    // The explods follow the players and the camera of this world.
    GraphicsImport = GraphicsImports{};
    // The player hooks go in first, so that the camera hooks set below are the ones that hold.
    PlayerInstallGraphicsImports();
    GraphicsImport.cameraOriginX = [] { return State->cameraOriginX; };
    GraphicsImport.cameraOriginY = [] { return State->cameraOriginY; };
    GraphicsImport.cameraPos = [](float* x, float* y) {
        *x = State->cameraX;
        *y = State->cameraY;
    };
}

// The files are produced once per test program; each ScriptChar copies the list and edits its own
// copy.
const std::vector<CharFile>& TestFighterFiles() {
    static const std::vector<CharFile> files = TestCharacterFiles();
    return files;
}

// Animations of the built-in characters. The last argument of Elem is the element's length in
// ticks, so action 200 has three elements of 2, 3 and 5 ticks, 10 in all. The -1 in action 10
// holds its one element for good.
std::string WorldAir() {
    return AirText()
        .Action(0)
        .Elem(0, 0, 0, 0, 4)
        .Elem(0, 1, 0, 0, 4)
        .Action(5)
        .Elem(5, 0, 0, 0, 3)
        .Elem(5, 1, 0, 0, 3)
        .Action(6)
        .Elem(6, 0, 0, 0, 3)
        .Action(10)
        .Elem(10, 0, 0, 0, -1)
        .Action(200)
        .Elem(200, 0, 0, 0, 2)
        .Elem(200, 1, 0, 0, 3)
        .Elem(200, 2, 0, 0, 5)
        .str();
}

void FillConstants(CharConstants& k) {
    k.dataLife = 1000;
    k.dataPower = 3000;
    k.dataAttack = 100;
    k.dataDefence = 100;
    k.dataFallDefenceMul = 1.0f;
    k.dataLiedownTime = 60;
    k.dataAirJuggle = 15;
    k.sizeXScale = k.sizeYScale = 1.0f;
    k.sizeGroundBack = 15;
    k.sizeGroundFront = 16;
    k.sizeAirBack = 12;
    k.sizeAirFront = 12;
    k.sizeHeight = 60;
    k.sizeAttackDist = 160;
    k.dataIntPersistIndex = 60;
    k.dataFloatPersistIndex = 40;
    k.velocityWalkFwdX = 2.4f;
    k.movementYAccel = 0.44f;
}

}  // namespace

// The current imports are saved in the initialiser list, before InstallFakeGame overwrites them.
// State is set first because the hooks depend on it, and Game points to the finished variables
// before any character is made.
ScriptWorld::ScriptWorld(int32_t helperMax)
    : savedImports_(CharacterImport), savedGraphicsImports_(GraphicsImport) {
    State = &state_;
    state_.gameAnims = GameAnimArrayCreate();
    InstallFakeGame();
    vars_.console = TextRingCreate(8);
    vars_.gameTime = 100;
    state_.explods = ExplodPoolCreate(8, nullptr);
    state_.afterImageCount = 2;
    state_.afterImages = new AfterImage[size_t(state_.afterImageCount)];
    for (int32_t i = 0; i < state_.afterImageCount; ++i) AfterImageInit(&state_.afterImages[i]);
    vars_.settings.helperMax = helperMax;
    vars_.slotCount = kPlayerRootSlots + helperMax;
    // Player slots count from 1 to slotCount, so both vectors are one longer and entry 0 stays
    // empty. The root players come first and the helpers take the slots after them.
    vars_.players.assign(size_t(vars_.slotCount) + 1, nullptr);
    vars_.ranThisTick.assign(size_t(vars_.slotCount) + 1, 0);
    Game = &vars_;
    PlayerInstallServicesImports();
    const char* names[2] = {"Kaede", "Bruno"};
    const char* authors[2] = {"Ines", "Tom"};
    const float scales[2] = {2.0f, 1.0f};
    for (int i = 0; i < 2; ++i) {
        chars_[i] = std::make_unique<CharData>();
        CharData& cd = *chars_[i];
        CharNameCopy(cd.name, names[i]);
        CharNameCopy(cd.displayName, names[i]);
        CharNameCopy(cd.author, authors[i]);
        cd.coordMap.xScale = cd.coordMap.yScale = scales[i];
        cd.engineVersion = kVersion1_0;
        FillConstants(cd.constants);
        anims_[i] = LoadAirText(WorldAir());
        // The character only borrows its animations and states; anims_ and states_ own them and
        // must outlive its use.
        cd.anims = anims_[i].get();
        cd.sprites = SprSetCreate(0, 0);
        states_[i].defs = PoolCreate<StateDef>(8);
        // Empty state definitions under these four numbers, so a built-in player can be in them
        // without running any controllers of its own.
        for (int32_t n : {0, 20, 200, 5050}) PoolAdd(states_[i].defs, StateDef{}, 0, n);
        cd.states = &states_[i];
    }
    TrigInstall();
    // An empty stack has its top at -1, so nothing is left over from an earlier test.
    ExprStack.top = -1;
}

ScriptWorld::~ScriptWorld() {
    // Explods with their own palettes hold copies of the players' sprites.
    ExplodPoolClear(state_.explods);
    // Players go before the characters, because they point into the character data, its states and
    // its sprites.
    for (Player*& p : vars_.players) {
        PlayerFree(p);
        p = nullptr;
    }
    // Loaded characters are freed whole. The two built-in ones were put together by hand, so their
    // sprites, states and hint tables are released one by one, and the CharData itself goes with
    // its unique_ptr.
    for (CharData* cd : loaded_) CharFree(cd);
    for (int i = 0; i < 2; ++i) {
        SprSetFree(chars_[i]->sprites);
        PoolFree(states_[i].defs);
        AiHintTablesFree(&chars_[i]->aiHints);
    }
    ExprTriggerEval = nullptr;
    ExplodPoolFree(state_.explods);
    for (int32_t i = 0; i < state_.afterImageCount; ++i) AfterImageFree(&state_.afterImages[i]);
    delete[] state_.afterImages;
    GameAnimArrayFree(state_.gameAnims);
    TextRingFree(vars_.console);
    // The globals are cleared and the earlier imports put back after the frees above, which may
    // still read them.
    Game = nullptr;
    CharacterImport = savedImports_;
    GraphicsImport = savedGraphicsImports_;
    State = nullptr;
}

// Puts a player of character ch into the slot, which should be free. Odd slots are side 1 and even
// slots side 2, so slot 3 fights beside slot 1. The player is entered in the table before
// PlayerSetActive, which finds it by slot number. Position and turn follow PlayerReset so that the
// reset cannot undo them.
Player* ScriptWorld::Add(int32_t slot, int32_t ch, float x) {
    Player* p = PlayerAlloc(&Char(ch));
    if (!p) return nullptr;
    p->slot = slot;
    p->teamSide = slot % 2 == 1 ? 1 : 2;
    vars_.players[size_t(slot)] = p;
    PlayerSetActive(slot, 1);
    PlayerReset(p);
    p->posX = x;
    if (p->teamSide == 2) PlayerTurn(p);
    return p;
}

// Makes a helper in the first helper slot that is empty or inactive. An inactive player left in
// the slot is used again instead of allocating a new one. Returns null when the helper slots are
// all taken, which with a helperMax of 0 is at once.
Player* ScriptWorld::AddHelper(Player* parent, int32_t helperId, int32_t helperType) {
    int32_t slot = kPlayerRootSlots + 1;
    while (slot <= vars_.slotCount && vars_.players[size_t(slot)] && vars_.players[size_t(slot)]->active)
        ++slot;
    if (slot > vars_.slotCount) return nullptr;
    // A reference to the table entry, so a newly allocated player is stored in the table at the
    // same time.
    Player*& h = vars_.players[size_t(slot)];
    if (!h) h = PlayerAlloc(nullptr);
    if (!h) return nullptr;
    h->slot = slot;
    h->charData = parent->charData;
    // The helper shares its parent's character data, commands, states and sprites and owns none of
    // them; the constants belong to the helper's own fields.
    h->commands = &parent->charData->commands;
    h->ownStates = parent->ownStates;
    PlayerSetActive(slot, 1);
    h->constants = parent->constants;
    CharNameCopy(h->name, std::string(parent->name) + "'s helper");
    h->id = vars_.playerIdCounter++;
    h->teamSide = parent->teamSide;
    h->sprites = parent->sprites;
    h->fxSprites = parent->fxSprites;
    PlayerReset(h);
    // Set after PlayerReset, so these values hold whatever the reset writes.
    h->helperId = helperId;
    h->parentId = parent->id;
    h->parent = parent;
    // A helper of a helper gets the same root as its parent, while a parent that has no root is
    // itself the root.
    h->root = parent->root ? parent->root : parent;
    h->helperType = helperType;
    h->posX = parent->posX;
    h->facing = parent->facing;
    return h;
}

// Null for an empty slot. The slot must lie between 0 and slotCount, and the player returned may
// be inactive.
Player* ScriptWorld::At(int32_t slot) const {
    return vars_.players[size_t(slot)];
}

// Joins the shown console lines in the order the ring hands them over, with the separator between
// them.
std::string ScriptWorld::Console(const char* separator) const {
    std::string out;
    TextRingForEachShown(vars_.console, [&](const char* line) {
        if (!out.empty()) out += separator;
        out += line;
    });
    return out;
}

void ScriptWorld::ClearConsole() {
    TextRingClearPrintf(vars_.console, "%s", "");
}

// Indexes 0 and 1 are the built-in characters, 2 and up the loaded ones in load order. The
// reference stays good when more are loaded, since the vector holds pointers.
CharData& ScriptWorld::Char(int32_t ch) {
    return ch < 2 ? *chars_[size_t(ch)] : *loaded_[size_t(ch - 2)];
}

// Writes the files to a folder of their own (char0, char1 and so on) inside a temporary folder
// made on first use, then loads them through the real loader. Returns the index that Char and Add
// take: the first load leaves one entry and returns 2.
int32_t ScriptWorld::Load(const ScriptChar& ch, std::string* error) {
    if (!folder_) folder_ = std::make_unique<TempDir>();
    std::string folder = folder_->path() + "/char" + std::to_string(loaded_.size());
    WriteCharFolder(folder, ch.files);
    ErrorMessage.Clear();
    // Sounds are read only while a mixer is open; a test of sounds opens one
    // before it loads.
    int32_t sound = vars_.settings.sound;
    // Switched off for the length of the load only; the test's setting returns before the result
    // is looked at, so a failed load restores it too.
    if (!SndSys.initialised) vars_.settings.sound = 0;
    CharData* cd = CharLoad(kTestCharDef, folder.c_str());
    vars_.settings.sound = sound;
    // A test that expects the failure passes error and receives the message; without it the
    // failure is reported to the test framework. Both ways return -1, and no index is used up.
    if (!cd) {
        if (error) {
            *error = ErrorMessage.c_str();
        } else {
            ADD_FAILURE() << "the character does not load: " << ErrorMessage.c_str();
        }
        return -1;
    }
    loaded_.push_back(cd);
    return int32_t(loaded_.size()) + 1;
}

// Goes straight into the player's input buffer, past key maps and events. An empty slot is
// ignored.
void ScriptWorld::Press(int32_t slot, int32_t button) {
    if (Player* p = At(slot)) InputBufPush(&p->inputBuf, button);
}

void ScriptWorld::Release(int32_t slot, int32_t button) {
    if (Player* p = At(slot)) InputBufPush(&p->inputBuf, button | kInputBufReleaseBit);
}

namespace {

// With 3 elements the last index is 2. A player without a current action is never on its last
// element.
bool OnLastElement(const Player* p) {
    const Action* a = AnimInstAction(p->anim);
    return a && p->anim->elementIndex >= a->elementCount - 1;
}

// Tells whether Tick may turn the player towards its opponent. State 52 allows this on the last
// element of its animation, the others listed at any time.
bool TurnsOnItsOwn(const Player* p) {
    switch (p->stateNo) {
        case 0:
        case 11:
        case 20:
        case 40:
            return true;
        case 52:
            return OnLastElement(p);
        default:
            return false;
    }
}

}  // namespace

// Runs n game ticks in a fixed order of phases: choose targets and who may run, turn, read input,
// run states, then move binds, animations, projectiles, hits, screen positions and explods. Each
// phase finishes for all players before the next begins, so later phases see everyone's new state.
void ScriptWorld::Tick(int32_t n) {
    GameVars& g = vars_;
    auto active = [&](int32_t slot) -> Player* {
        Player* p = At(slot);
        return p && p->active ? p : nullptr;
    };
    for (int32_t t = 0; t < n; ++t) {
        std::vector<uint8_t>& running = g.ranThisTick;
        std::fill(running.begin(), running.end(), uint8_t(0));
        for (int32_t s = 1; s <= g.slotCount; ++s) {
            Player* p = active(s);
            if (!p) continue;
            running[size_t(s)] = 1;
            // The old opponent is kept before a new one is searched, unless it is inactive or a
            // helper. Turning below falls back on it after the round.
            if (PlayerIsActive(p->p2) && !p->p2->isHelper) p->prevP2 = p->p2;
            p->p2 = PlayerFindNearestEnemy(p);
        }
        for (int32_t s = 1; s <= g.slotCount; ++s) {
            Player* p = active(s);
            if (!p) continue;
            // An activePause of -1 means no pause, and 0 picks the pause move time, other values
            // the super one. During a pause a player runs only while that time is not 0: with
            // activePause 0 and pauseMoveTime 3 it runs. A frozen player stops in either case.
            int32_t moveTime = g.activePause == 0 ? p->pauseMoveTime : p->superMoveTime;
            if ((g.activePause != -1 && moveTime == 0) || p->frozen) running[size_t(s)] = 0;
        }
        AiFightStep();
        if (CharStageAutoTurn() && !CharGameIsSpecialScreen()) {
            for (int32_t s = 1; s <= kPlayerRootSlots; ++s) {
                Player* p = active(s);
                if (!p || !running[size_t(s)] || !TurnsOnItsOwn(p)) continue;
                // Once the round is over, a player without an active p2 turns to the last opponent
                // it had; before that it does not turn.
                Player* other = PlayerIsActive(p->p2)                                              ? p->p2
                                : CharRoundState() >= kRoundStateOver && PlayerIsActive(p->prevP2) ? p->prevP2
                                                                                                   : nullptr;
                if (other) PlayerAutoTurn(other, p);
            }
        }
        // Input is read for stopped players as well, so keys pressed during a pause are not lost
        // to their buffers.
        for (int32_t s = 1; s <= g.slotCount; ++s)
            if (Player* p = active(s)) PlayerInputStep(p);
        // Flags are cleared before the states run, so those set in a tick last until the next one.
        // A stopped player keeps its own, because it gets no chance to set them again.
        std::fill(std::begin(g.globalSpecial), std::end(g.globalSpecial), uint8_t(0));
        for (int32_t s = 1; s <= g.slotCount; ++s)
            if (Player* p = active(s); p && running[size_t(s)])
                std::fill(std::begin(p->specialFlags), std::end(p->specialFlags), uint8_t(0));
        // Visits the running players in slot order and ticks those that pick accepts. Activity is
        // checked at each visit, so a player removed earlier in the same pass is skipped.
        auto runIf = [&](auto&& pick) {
            for (int32_t s = 1; s <= g.slotCount; ++s) {
                Player* p = active(s);
                if (p && running[size_t(s)] && pick(p)) PlayerTick(p);
            }
        };
        g.helperCreatedThisTick = 0;
        // Attackers run first, whatever their slot. The second pass takes those whose lastTick is
        // not the current time, which leaves out the players that have already run.
        runIf([](Player* p) { return p->moveType == kMoveTypeAttack; });
        runIf([&](Player* p) { return p->lastTick != g.gameTime; });
        // Helpers made during the passes run in the same tick. The flag is reset before each pass,
        // so a helper that makes another helper causes one more pass, and the loop ends when none
        // appears.
        while (g.helperCreatedThisTick) {
            g.helperCreatedThisTick = 0;
            runIf([&](Player* p) { return p->lastTick != g.gameTime; });
        }
        // Here pick does the work itself and returns false, so PlayerTick is not called again.
        // Binds are updated after all the states have run, when the players bound to have moved.
        runIf([](Player* p) {
            PlayerBindToUpdate(p);
            return false;
        });
        // Animations advance after the states, so state code sees the element from before this
        // step. A player in hit pause keeps its element.
        runIf([](Player* p) {
            if (p->hitPauseTime == 0) AnimInstUpdate(p->anim);
            return false;
        });
        // Projectiles of stopped players stand still but still get a screen position, since the
        // camera may have moved.
        for (int32_t s = g.slotCount; s >= 1; --s) {
            Player* p = active(s);
            if (!p) continue;
            if (running[size_t(s)]) ProjUpdateAll(p->projectiles);
            ProjUpdateScreenPos(p->projectiles);
        }
        // Counted down after the animation step: a pause of 2 holds the animation in this tick and
        // the next, and it moves again in the third.
        for (int32_t s = g.slotCount; s >= 1; --s) {
            Player* p = active(s);
            if (p && running[size_t(s)] && p->hitPauseTime > 0) --p->hitPauseTime;
        }
        // Runs only when the test asks for it. Coming after the countdown, it leaves a hit pause
        // set here at full length for the next tick.
        if (state_.hitPass) HitPass();
        AiRecordStep();
        for (int32_t s = 1; s <= g.slotCount; ++s)
            if (Player* p = active(s)) PlayerScreenPosUpdate(p);
        // Explods come after the players' screen positions, which they may follow.
        if (state_.explods)
            for (int32_t i = 0; i < state_.explods->capacity; ++i) ExplodUpdate(i, state_.explods);
        // Raised last, because the passes above compare lastTick with it to tell who has run.
        ++g.gameTime;
    }
}

ScriptChar::ScriptChar() : files(TestFighterFiles()) {}

// This and the setters below give one file of the character a new text and return the object, so
// that calls can be chained. They change this copy of the list, and nothing is written to disk
// until ScriptWorld::Load.
ScriptChar& ScriptChar::Def(std::string text) {
    SetCharFile(&files, kTestCharDef, std::move(text));
    return *this;
}
ScriptChar& ScriptChar::States(std::string text) {
    SetCharFile(&files, "testchar.st", std::move(text));
    return *this;
}
ScriptChar& ScriptChar::Common(std::string text) {
    SetCharFile(&files, kTestCharCommon, std::move(text));
    return *this;
}
ScriptChar& ScriptChar::Constants(std::string text) {
    SetCharFile(&files, "testchar.cns", std::move(text));
    return *this;
}
ScriptChar& ScriptChar::Commands(std::string text) {
    SetCharFile(&files, "testchar.cmd", std::move(text));
    return *this;
}
ScriptChar& ScriptChar::Anims(std::string text) {
    SetCharFile(&files, "testchar.air", std::move(text));
    return *this;
}
// Changes a passage of one file instead of giving the whole text, for tests that differ from the
// test fighter in a few lines.
ScriptChar& ScriptChar::Edit(std::string_view file, std::string_view from, std::string_view to) {
    EditCharFile(&files, file, from, to);
    return *this;
}

// The animation holds a slot in its action set, not the action's number, so the number is read
// back as the key of that slot. Gives -1 when there is no current action.
int32_t PlayerActionNo(const Player* p) {
    const AnimInst* a = p ? p->anim : nullptr;
    return AnimInstAction(a) ? a->actionSet->actions->Slot(a->actionSlot).key : -1;
}
