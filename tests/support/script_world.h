// Worlds for script tests.
//
// ScriptWorld is the one way fight-logic tests are written: a game of one to
// four root players (and their helpers) with the game side faked through the
// character imports. A test loads a character from text, places players,
// feeds buttons and runs ticks, then reads the players back:
//
//     ScriptWorld w;
//     int32_t ch = w.Load(ScriptChar().States("[Statedef 0]\n[State 0]\n"
//                                             "type = VelSet\ntrigger1 = 1\nx = 2\n"));
//     Player* p = w.Add(1, ch, -50.0f);   // slot 1, side 1, at x -50
//     w.Add(2, ch, 50.0f);                // its opponent, facing left
//     w.Press(1, KeySlotA);               // a button event into p's buffer
//     w.Tick(3);                          // the fight's player steps, 3 times
//     EXPECT_EQ(p->velX, ...); p->posX, p->stateNo, p->life, p->var[0], ...
//
// ScriptChar starts as the engine's test fighter (its definition, constants,
// states, common states, commands, animations, sprites and sounds); a test
// replaces or edits only the files it is about. The stage, camera, round and
// random generator are plain values in GameState(); the game width is
// Vars().settings.gameWidth (640 by default: the test fighter's localcoord of
// 320 gives it a coordinate scale of 2).
//
// FakeWorld stands in for the trigger evaluator, installed through the
// expression machine's trigger hook: trigger codes map to fixed values, so
// expression tests need no players, animations or rounds.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "character/char/chardata.h"
#include "character/fight/shake.h"
#include "character/imports.h"
#include "character/script/expr_eval.h"
#include "character/sctrl/statedef.h"
#include "graphics/effect/pal_list.h"
#include "graphics/imports.h"
#include "services/core/gamevars.h"
#include "tests/support/air_text.h"
#include "tests/support/test_character.h"

struct FakeWorld {
    // Value of each trigger code; a code without one gives bottom.
    std::map<int32_t, ExprValue> values;
    // Redirections that find a player, as (redirect kind, id); parent and
    // root use id 0. Any other redirection gives bottom.
    std::set<std::pair<int32_t, int32_t>> found;
    // Trigger codes in the order they were evaluated.
    std::vector<int32_t> evaluated;

    FakeWorld& Int(int32_t code, int32_t v) {
        values[code] = ExprValue{{v}, kValueInt};
        return *this;
    }
    FakeWorld& Float(int32_t code, float v) {
        ExprValue value;
        value.value.f = v;
        value.type = kValueFloat;
        values[code] = value;
        return *this;
    }
};

// The hook reads var, fvar, sysvar and sysfvar of the player (bottom out of
// range or for a bottom index), chooses for ifelse, and evaluates redirection
// ids on the shared stack as the real evaluator does. Null uninstalls.
void FakeWorldInstall(FakeWorld* world);

struct AfterImage;
struct ExplodPool;
struct Player;
class TempDir;

// A character for ScriptWorld::Load: the test fighter's files, of which a
// test replaces or edits what it is about.
struct ScriptChar {
    std::vector<CharFile> files;

    ScriptChar();
    ScriptChar& Def(std::string text);        // the definition file, naming the others
    ScriptChar& States(std::string text);     // its own state file
    ScriptChar& Common(std::string text);     // the common states
    ScriptChar& Constants(std::string text);  // [Data], [Size], [Velocity], [Movement]
    ScriptChar& Commands(std::string text);
    ScriptChar& Anims(std::string text);
    // Replaces the first `from` in a file (kTestCharDef, "testchar.cns",
    // "testchar.st", kTestCharCommon, "testchar.cmd", "testchar.air").
    ScriptChar& Edit(std::string_view file, std::string_view from, std::string_view to);
};

// What the faked game answers.
struct FakeGameState {
    float cameraX = 0.0f;
    float cameraY = 0.0f;
    float cameraOriginX = 0.0f;
    float cameraOriginY = 0.0f;
    float unshakenOffsetX = 0.0f;
    float unshakenOffsetY = 0.0f;
    int32_t groundLine = 0;
    int32_t zStart[6] = {0, 1, 2, 3, 4, 5};
    int32_t screenLeft = 15;
    int32_t screenRight = 15;
    float stageScale = 1.0f;
    int32_t random = 0;  // randNextMatch returns random++, starting here
    int32_t roundState = 2;
    int32_t roundTick = 0;
    int32_t overHitTime = 10;
    int32_t roundNo = 1;
    int32_t matchNo = 1;
    int32_t matchOver = 0;
    int32_t endKind = 0;
    int32_t winningSide = 0;
    int32_t noKo = 0;
    int32_t perfectSide = 0;
    int32_t lineupCount[3] = {0, 1, 1};
    int32_t lineupMode[3] = {0, 0, 0};
    int32_t arcadeSide = 0;
    int32_t survivalSide = 0;
    int32_t gameType = 0;
    ExplodPool* explods = nullptr;  // the characters' explod pool, 8 records
    // Win icons recorded: "ko d a attr" or "icon side type", one per call.
    std::vector<std::string> winIcons;
    // The stage's [Bound] left and right, in stage units (times stageScale).
    int32_t leftBound = -1000;
    int32_t rightBound = 1000;
    int32_t autoTurn = 1;
    int32_t specialScreen = 0;
    int32_t screenMode = 4;
    ShakeRecord shake = {};  // the game's running screen shake
    int32_t hitPass = 1;     // the round allows hits: Tick runs the collision pass
    int32_t cameraUpdates = 0;
    // Combo counter additions ("side hits") and victory-quote choices
    // ("team lineup member quote"), one per call.
    std::vector<std::string> comboAdds;
    std::vector<std::string> victoryQuotes;
    // The stage's camera bounds, in stage units (times stageScale).
    int32_t cameraBoundLeft = -200;
    int32_t cameraBoundRight = 200;
    // The palette effects of the stage background and of the whole screen.
    PalFxEffect stagePalFx = {};
    PalFxEffect screenPalFx = {};
    // The game's afterimage pool: two trails made by the world.
    AfterImage* afterImages = nullptr;
    int32_t afterImageCount = 0;
    // The collision-box display mode, and every box list drawn through
    // debugDrawClsn: "x y xScale yScale colour flip filled boxes" (colour in
    // hex), one per call.
    int32_t clsnDisplayMode = 0;
    std::vector<std::string> clsnDraws;
    // The EnvColor fill as last set, and the game's persistent animations.
    uint32_t envColour = 0;
    int32_t envColorTime = 0;
    int32_t envColorUnder = 0;
    Pool<GameAnim>* gameAnims = nullptr;  // made by the world
    // The fight screen's common effects and sounds; none until a test sets
    // them (a loaded character's animations and sprites serve).
    ActionSet* fightFxAnims = nullptr;
    SpriteSet* fightFxSprites = nullptr;
    float fightFxScale = 1.0f;
    SndTable* commonSounds = nullptr;
};

// The game of real players: the game variables with a player table, two
// built-in characters, the characters a test loads, and the game faked
// through the character imports. Players are made with PlayerAlloc and placed
// in slots; TrigEval is installed.
class ScriptWorld {
public:
    // Characters: 0 "Kaede" by "Ines" with localcoord 320 in a 640-wide game
    // (coordinate scale 2), 1 "Bruno" by "Tom" with localcoord 640 (scale 1).
    // Each has the actions 0, 5, 6, 10 and 200 and the states 0, 20, 200 and
    // 5050. helperMax helper slots follow the four root slots.
    explicit ScriptWorld(int32_t helperMax = 4);
    ~ScriptWorld();
    ScriptWorld(const ScriptWorld&) = delete;
    ScriptWorld& operator=(const ScriptWorld&) = delete;

    // A root player of character ch in slot 1..4, on side 1 for slots 1 and
    // 3 and side 2 for slots 2 and 4, active, at x.
    Player* Add(int32_t slot, int32_t ch, float x = 0.0f);
    // A helper of parent in the next free helper slot, active.
    Player* AddHelper(Player* parent, int32_t helperId, int32_t helperType = 0);
    Player* At(int32_t slot) const;

    // Loads a character (through CharLoad, from a folder of this world); its
    // index for Add, or -1 with a test failure naming the reason. With error
    // given, a failure is no test failure: the reason goes there.
    int32_t Load(const ScriptChar& ch, std::string* error = nullptr);
    // A button event for the player in the slot (KeySlot numbers; 2 and 4
    // swap while it faces left), taken by the next tick's input step.
    void Press(int32_t slot, int32_t button);
    void Release(int32_t slot, int32_t button);
    // The fight's player steps, n times: p2 choice, pause hold, the computer
    // players (AiFightStep), auto-turn, input step, AssertSpecial reset,
    // PlayerTick (attackers first), binds, animation step, projectiles, hit
    // pause countdown, collision pass, the learned-AI recorder, screen
    // positions and explods; then the game time advances.
    void Tick(int32_t n = 1);

    CharData& Char(int32_t ch);
    FakeGameState& GameState() { return state_; }
    GameVars& Vars() { return vars_; }

    // The console's shown lines, joined by separator; and emptying it.
    std::string Console(const char* separator = "|") const;
    void ClearConsole();

private:
    GameVars vars_;
    FakeGameState state_;
    CharacterImports savedImports_;
    GraphicsImports savedGraphicsImports_;
    std::unique_ptr<CharData> chars_[2];
    ActionSetPtr anims_[2];
    StateDefTable states_[2];
    std::vector<CharData*> loaded_;  // indexes 2 and up
    std::unique_ptr<TempDir> folder_;
};

// The action number the player's animation plays, or -1.
int32_t PlayerActionNo(const Player* player);
