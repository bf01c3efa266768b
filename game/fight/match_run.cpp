// Running matches: the main loop over menus, screens and matches, one match
// from its stage to its clean-up, its reload, and the two posing scenes.
#include <cmath>
#include <cstring>
#include <string>

#include "character/char/char_cache.h"
#include "character/char/char_slot.h"
#include "character/char/chardata.h"
#include "character/char/precache.h"
#include "character/char/team_side.h"
#include "character/player/player.h"
#include "game/fight/fight_vars.h"
#include "game/fight/fightscreen.h"
#include "game/fight/loop.h"
#include "game/fight/match.h"
#include "game/menus/title_menu.h"
#include "game/screens/motif.h"
#include "game/screens/select_file.h"
#include "game/screens/select_screen.h"
#include "game/screens/training_menu.h"
#include "game/screens/vs_screen.h"
#include "graphics/effect/explod.h"
#include "graphics/effect/pal_list.h"
#include "graphics/render/present.h"
#include "graphics/render/prim.h"
#include "graphics/render/render_target.h"
#include "graphics/scene/bg.h"
#include "graphics/scene/storyboard.h"
#include "graphics/text/font.h"
#include "platform/path.h"
#include "services/config/timer.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/core/util.h"
#include "services/input/input.h"
#include "services/input/input_devices.h"
#include "services/sound/music.h"
#include "services/sound/sound.h"

namespace {

constexpr int32_t kStateWinPose = 180;
constexpr int32_t kStateLosePose = 170;
constexpr int32_t kMinTickRate = 10;
constexpr int32_t kMenuTickRate = 60;

FightVars& F() {
    return *Fight();
}

Player* Slot(int32_t slot) {
    if (!Game || slot < 1 || slot >= int32_t(Game->players.size())) return nullptr;
    return Game->players[size_t(slot)];
}

void CameraToStart() {
    FightVars& f = F();
    Camera& c = f.camera;
    c.x = c.targetX = float(f.stage.cameraStartX);
    c.y = c.targetY = float(f.stage.cameraStartY);
    c.wholeX = f.stage.cameraStartX;
    c.wholeY = f.stage.cameraStartY;
}

void ClearFramePacing() {
    Game->skipCounter = 0;
    Game->skipDraw = 0;
    TimerResetTicks();
}

// Menus and screens drop every key press that waited during the match.
void FlushInput() {
    SysPollEvents();
    KbdQueueClear();
    while (PadQueueHasEvent()) PadQueuePop();
    InputCaptureClear();
    InputResyncKeyStates();
}

// A storyboard a character names: beside the character when it opens there,
// else as written.
std::string CharStoryboard(const CharSlot& slot, const std::string& name) {
    if (name.empty()) return "";
    std::string path;
    PathResolve(name, &path, slot.location);
    if (std::FILE* file = PathOpenContent(path.c_str(), "rb")) {
        std::fclose(file);
        return path;
    }
    return name;
}

// A storyboard the motif names: beside the motif first, else as written.
std::string MotifStoryboard(const std::string& name) {
    std::string path;
    if (!name.empty() && PathFindFile(name, &path, nullptr, nullptr)) return path;
    return name;
}

const CharSlot* FirstHumanCharacter() {
    FightVars& f = F();
    const int32_t side = f.arcadeSide;
    const CharTable* table = Game->charTable;
    if (side < 1 || side > 2 || !table) return nullptr;
    const Lineup& lineup = f.teams[side - 1].lineups[0];
    const int32_t c = lineup.memberCount > 0 ? lineup.members[0].charIndex : -1;
    if (c < 0 || c >= table->count) return nullptr;
    return &table->slots[size_t(c)];
}

// The storyboards a match queues, played in this order once it is cleaned up.
struct MatchScenes {
    std::string ending;
    std::string credits;
    std::string gameOver;
};

// The end of a won arcade run: the character's own ending, or the win screen
// and the motif's default ending; then the credits.
void ArcadeRunWon(const Motif* m, MatchScenes* scenes) {
    FightVars& f = F();
    BgmStop(&f.stage.music);
    const CharSlot* human = FirstHumanCharacter();
    if (human && !human->endingStoryboard.empty()) {
        scenes->ending = CharStoryboard(*human, human->endingStoryboard);
    } else if (m) {
        if (m->win.enabled) GameWinScreen();
        if (m->defaultEnding.enabled) scenes->ending = MotifStoryboard(m->defaultEnding.storyboard);
    }
    if (m && m->endCredits.enabled) scenes->credits = MotifStoryboard(m->endCredits.storyboard);
    f.demo.introPlayed = 0;
}

// A lost arcade match: the continue screen when the motif has one; a Yes
// sends the main loop back to the select screen, a No ends the run.
void ArcadeMatchLost(const Motif* m, MatchScenes* scenes) {
    FightVars& f = F();
    BgmPauseGame(&f.stage.music);
    f.leaveMatch = 1;
    if (m && m->continueScreen.enabled) {
        RandSeedMatch(f.matchSeed);
        if (ContinueScreenRun()) {
            f.leaveMatch = 0;
            return;
        }
    }
    if (m && m->gameOver.enabled) {
        scenes->gameOver = MotifStoryboard(m->gameOver.storyboard);
        f.demo.introPlayed = 0;
    }
}

// The outcome of a decided match: the arcade run's ending or its lost match,
// and the end of a survival run.
void AfterDecidedMatch(MatchScenes* scenes) {
    FightVars& f = F();
    const Motif* m = MotifGet();
    const int32_t arcade = f.arcadeSide;
    const SelectVars* select = Select();
    if (arcade != 0 && f.round.matchWinner == arcade) {
        const ArcadeOrder* order = select ? &select->arcade : nullptr;
        const int32_t opponents = f.teams[2 - arcade].teamSize;
        if (order && order->length - order->progress <= opponents) ArcadeRunWon(m, scenes);
    } else if (arcade != 0) {
        ArcadeMatchLost(m, scenes);
    }
    if (!f.leaveMatch && f.survivalSide != 0) {
        BgmStop(&f.stage.music);
        if (m && m->survival.enabled) GameSurvivalResults();
    }
}

// The players of a posing scene: the shown ones in their pose, facing each
// other around the camera.
void PosePlayers(int32_t side, int32_t stateNo) {
    GameVars& g = *Game;
    FightVars& f = F();
    for (int32_t s = 1; s <= g.slotCount; ++s) {
        if (Player* p = Slot(s); p && p->active) PlayerSetActive(s, 0);
    }
    Player* a = Slot(side == 2 ? 2 : 1);
    Player* b = Slot(side == 2 ? 4 : 3);
    const double gap = double(FloatToIntSat(double(g.settings.gameCoord.width))) * 40.0 / 320.0;
    const float camera = f.camera.x;
    if (a && a->charData) {
        PlayerSetActive(a->slot, 1);
        PlayerReset(a);
        PlayerChangeState(stateNo, a);
        const CoordMap& m = a->charData->coordMap;
        a->posX = float(double(m.xScale) * camera + m.xOffset);
        if (b) a->posX = float(a->posX - a->facing * gap);
        a->inputIgnored = 1;
    }
    if (b && b->charData) {
        PlayerSetActive(b->slot, 1);
        PlayerReset(b);
        PlayerChangeState(stateNo, b);
        const CoordMap& m = b->charData->coordMap;
        const int32_t facing = a ? a->facing : 1;
        b->posX = float(double(m.xScale) * (camera + gap * facing) + m.xOffset);
        b->facing = -facing;
        b->inputIgnored = 1;
    }
}

void RunPosingScene(int32_t side, int32_t stateNo, int32_t screenMode) {
    FightVars& f = F();
    RandSeedMatch(f.matchSeed);
    f.fightScreenDisplay = 0;
    TimerSetTickRate(kMenuTickRate);
    TimerResetTicks();
    RoundReset();
    CameraToStart();
    PosePlayers(side, stateNo);
    f.round.scenePhase = 0;
    f.round.sceneTick = 0;
    f.hitPass = 0;
    f.playerInput = 1;
    GameLoop(screenMode);
    PalFxResetAll();
    if (SndSys.initialised) SndStopAll();
}

void PlayIntroStoryboard() {
    FightVars& f = F();
    const Motif* m = MotifGet();
    if (!m || m->introStoryboard.empty() || f.demo.introPlayed) return;
    std::string path;
    if (!PathFindFile(m->introStoryboard, &path, nullptr, nullptr)) path = m->introStoryboard;
    SceneStoryboardPlay(path.c_str());
    f.demo.introPlayed = 1;
}

// A random stage of the select file's list, or [Debug] startstage without one.
std::string RandomStage() {
    const SelectVars* select = Select();
    if (select && !select->stages.empty()) {
        return select->stages[size_t(RandNextGlobal() % int32_t(select->stages.size()))].path;
    }
    return Game->settings.startStage;
}

// The arcade order's next opponents take their places; the stage and music
// of the last of them become the match's (with keepStage, only a stage that
// is not empty).
void PlaceArcadeOpponents(bool keepStage) {
    FightVars& f = F();
    const int32_t c = ArcadeNextOpponents();
    const CharTable* table = Game->charTable;
    if (c < 0 || !table || c >= table->count) return;
    const CharSlot& slot = table->slots[size_t(c)];
    if (keepStage && slot.stage.empty()) return;
    f.stagePath = slot.stage;
    f.stageMusicOverride = slot.music;
}

// The run's first arcade match opens with the player character's intro.
void ArcadeRunIntro() {
    TimerSetTickRate(kMenuTickRate);
    const CharSlot* human = FirstHumanCharacter();
    if (!human) return;
    const std::string path = CharStoryboard(*human, human->introStoryboard);
    if (!path.empty()) SceneStoryboardPlay(path.c_str());
}

// The arcade order moves past this match's opponents: 1 while opponents are left.
int32_t ArcadeAdvance() {
    SelectVars* select = Select();
    if (!select) return 0;
    ArcadeOrder& order = select->arcade;
    ++order.matches;
    order.progress += ArcadeMatchOpponentCount();
    return order.progress == order.length ? 0 : 1;
}

bool TeamHasFighter(const Team& team) {
    const CharTable* table = Game->charTable;
    for (int32_t l = 0; l < team.lineupCount && l < kTeamLineups; ++l) {
        const Lineup& lineup = team.lineups[l];
        for (int32_t i = 0; i < lineup.memberCount && i < kLineupMembers; ++i) {
            const int32_t c = lineup.members[i].charIndex;
            if (table && c >= 0 && c < table->count) return true;
        }
    }
    return false;
}

// A match of the menus is fought by both sides: an arcade order without
// entries left (a select file without arcade.maxmatches, or only zeros) has
// no opponents to give, and the fight would go on against nobody. The run
// ends instead, with the reason in the log. A quick match may name one side
// only.
bool BothSidesFight(int32_t menuMode) {
    FightVars& f = F();
    if (!menuMode) return true;
    if (f.arcadeSide != 0 && ArcadeMatchOpponentCount() < 1) {
        LogPrintf("No opponents left in the arcade order: the run ends\n");
        return false;
    }
    for (int32_t t = 0; t < 2; ++t) {
        // The arcade opponents are placed from the order as the match starts.
        if (f.arcadeSide != 0 && t == 2 - f.arcadeSide) continue;
        if (!TeamHasFighter(f.teams[t])) {
            LogPrintf("Team %i has no fighter: the run ends\n", int(t + 1));
            return false;
        }
    }
    return true;
}

// The matches of one run, each with its stage, VS screen and victory
// screen, until the run is over. 0 when the select screen a continue
// returned to was left (straight back to the title), else 1.
int32_t RunMatches(int32_t menuMode, int32_t item, int32_t player, int32_t* result) {
    FightVars& f = F();
    const Motif* motif = MotifGet();
    const bool demo = f.demo.running != 0;
    const bool vsScreen = menuMode && !(demo && motif && !motif->demo.vsScreenEnabled);
    bool nextMatch = true;
    while (nextMatch) {
        if (!BothSidesFight(menuMode)) return 1;
        ++f.round.matchNo;
        ++f.round.totalMatches;
        f.stageMusicOverride.clear();
        if (f.arcadeSide != 0) {
            PlaceArcadeOpponents(false);
            if (f.round.matchNo == 1) ArcadeRunIntro();
        }
        for (;;) {
            if (f.stagePath.empty() || StrEqualI(f.stagePath, "random")) f.stagePath = RandomStage();
            if (vsScreen && !VsScreenRun()) return 1;
            *result = GameRunMatch();
            if (!*result) FatalExit();
            if (!f.match.backToSelect) break;
            // A continue: the player may choose anew, and the same match is
            // fought again.
            TeamStoreClear(0);
            TeamStoreClear(1);
            const int32_t chosen = SelectRun(item, player);
            f.match.backToSelect = 0;
            if (!chosen) return 0;
            if (f.arcadeSide != 0) PlaceArcadeOpponents(true);
            ++f.round.totalMatches;
        }
        nextMatch = f.arcadeSide != 0 && ArcadeAdvance();
        if (f.arcadeSide != 0 && !nextMatch) return 1;
        if (!f.leaveMatch && !VictoryScreenRun()) return 1;
        nextMatch = nextMatch && !f.leaveMatch;
    }
    return 1;
}

}  // namespace

int32_t GameRunMatch() {
    FightVars& f = F();
    GameVars& g = *Game;
    MatchScenes scenes;
    f.fightScreenDisplay = 1;
    if (g.settings.unloadSystem) MotifUnload();
    MatchLogStart();
    LogPrintf("Initializing stage...\n");
    if (!StageLoad() || !FightLoadTeammateFaces()) return 0;
    LogPrintf("Stage initialized OK");
    LogPrintf("\n");
    BgmPlay(&f.stage.music);

    FlushInput();
    for (int32_t t = 0; t < 2; ++t) {
        f.teams[t].currentLineup = 0;
        f.currentLineups[t] = f.teams[t].lineups[0];
    }
    // The players come from the cache, which a pre-caching worker may still fill.
    PrecacheWait();
    GameSetupMatch();
    const int64_t rate = int64_t(g.settings.gameSpeed) + 5 * int64_t(g.settings.options.gameSpeed);
    TimerSetTickRate(Int64ToIntSat(std::max<int64_t>(rate, kMinTickRate)));
    CameraToStart();
    f.hitPass = 1;
    f.playerInput = 1;
    if (!GameLoop(kScreenFight)) return 0;

    PalFxResetAll();
    if (SndSys.initialised) SndStopAll();
    MatchLogRound();
    GameChooseVictoryQuote();
    if (f.round.matchDecided && !f.leaveMatch) AfterDecidedMatch(&scenes);

    PalFxResetAll();
    PalListClear();
    FightFreeTeammateFaces();
    GameUnloadMatch();
    TimerSetTickRate(kMenuTickRate);
    for (const std::string* path : {&scenes.ending, &scenes.credits, &scenes.gameOver}) {
        if (!path->empty()) SceneStoryboardPlay(path->c_str());
    }
    MotifReload();
    return 1;
}

void GameUnloadMatch() {
    FightVars& f = F();
    GameVars& g = *Game;
    BgmStop(&f.stage.music);
    for (int32_t s = 1; s <= g.slotCount; ++s) {
        Player* p = Slot(s);
        if (!p) continue;
        PlayerSetActive(s, 0);
        const int32_t t = p->teamIndex;
        if (t >= 0 && t < 2 && p->lineupIndex >= 0 && p->lineupIndex < kTeamLineups && p->memberIndex >= 0 &&
            p->memberIndex < kLineupMembers) {
            MemberStore& store = f.teams[t].stores[p->lineupIndex][p->memberIndex];
            store = MemberStore{};
            for (int32_t i = std::max(p->constants.dataIntPersistIndex, 0); i < kMemberStoreVars; ++i) {
                store.vars[i] = p->var[i];
            }
            for (int32_t i = std::max(p->constants.dataFloatPersistIndex, 0); i < kMemberStoreFvars; ++i) {
                store.fvars[i] = p->fvar[i];
            }
        }
        if (!p->isHelper && p->charData) {
            const int32_t bonus = p->teamSide == f.arcadeSide ? f.teams[0].teamSize + f.teams[1].teamSize : 0;
            CharCacheRelease(p->charData->charIndex, bonus);
        }
        PlayerFree(p);
        g.players[size_t(s)] = nullptr;
    }
    BgFree(f.stageBg);
    f.stageBg = nullptr;
}

int32_t GameReloadMatch() {
    FightVars& f = F();
    GameVars& g = *Game;
    GameChooseVictoryQuote();
    GfxClear(0);
    if (g.debugFont) {
        FontPrint("Loading", g.debugFont, float(Target.width - 4), float(Target.height - 2), 1.0f, 1.0f,
                  kFontAlignRight, 0, 192, 192, 192);
    }
    ClearFramePacing();
    if (!g.skipDraw && g.frameBuffer) GfxPresentStretched(g.frameBuffer);
    ExplodPoolClear(f.charExplods);
    ExplodPoolClear(f.screenExplods);
    PalListClear();
    FightFreeTeammateFaces();
    GameUnloadMatch();
    TeamStoreClear(0);
    TeamStoreClear(1);
    CharCacheClear();
    if (!StageLoad() || !FightLoadTeammateFaces()) return 0;
    BgmPlay(&f.stage.music);
    GameSetupMatch();
    ClearFramePacing();
    return 1;
}

void GameWinScreen() {
    RunPosingScene(F().arcadeSide, kStateWinPose, kScreenWin);
}

void GameSurvivalResults() {
    FightVars& f = F();
    const int32_t side = f.survivalSide;
    const int32_t wins = side >= 1 && side <= 2 ? f.round.wins[side - 1] : 0;
    const Motif* m = MotifGet();
    const bool won = wins >= (m ? m->survival.roundsToWin : 0);
    RunPosingScene(side, won ? kStateWinPose : kStateLosePose, kScreenSurvivalResults);
}

int32_t GameMainLoop(int32_t menuMode) {
    FightVars& f = F();
    GameVars& g = *Game;
    int32_t result = 1;
    for (;;) {
        // The motif's intro storyboard, once until an ending or a game over
        // clears the flag; then the title menu.
        if (menuMode) PlayIntroStoryboard();
        TeamStoreClear(0);
        TeamStoreClear(1);
        if (menuMode) {
            MenuTitleRun();
            if (f.menuItem == kTitleExit) {
                BgmStop(&g.bgm);
                return result;
            }
        }
        result = GameMenuItemRun(menuMode, menuMode ? f.menuItem : 1, f.menuPlayer);
        if (!menuMode) return result;
    }
}

int32_t GameMenuItemRun(int32_t menuMode, int32_t item, int32_t player) {
    FightVars& f = F();
    GameVars& g = *Game;
    int32_t result = 1;
    for (;;) {
        TeamStoreClear(0);
        TeamStoreClear(1);
        f.round.matchNo = 0;
        const Motif* motif = MotifGet();
        const bool demo = f.demo.running != 0;
        if (menuMode && !(demo && motif && !motif->demo.selectEnabled)) {
            if (demo) f.demo.fightTick = 0;
            if (!SelectRun(item, player)) return result;
            if (f.arcadeSide != 0) {
                ArcadeBuildOrder();
                if (PrecacheRequestTeam(0)) PrecacheStart();
            } else if (f.survivalSide == 1 || f.survivalSide == 2) {
                TeamFillRandom(&f.teams[2 - f.survivalSide], 2 - f.survivalSide, 1);
            }
        } else if (demo) {
            GameDemoSetup();
            BgmStop(&g.bgm);
        }
        if (f.stagePath.empty()) {
            const CharTable* table = g.charTable;
            // A random character's stage; none to choose from leaves the
            // choice to the stage list below.
            if (menuMode && table && table->count > 0) {
                f.stagePath = table->slots[size_t(RandNextGlobal() % table->count)].stage;
            } else if (!menuMode) {
                f.stagePath = g.settings.startStage;
            }
        }
        MenuTrainingReset();
        if (!RunMatches(menuMode, item, player, &result)) return result;
        // End of the run: the pre-caching of a left run stops here.
        PrecacheCancel();
        if (!menuMode) return result;
        SelectResetChars();
        if (f.arcadeSide || f.survivalSide || f.demo.running) return result;
    }
}
