// Loading the motif: the system file, its files, fonts, animations, music,
// every screen group, the menu backgrounds and then the fight screen.
#include <new>
#include <string>

#include "game/fight/fightscreen.h"
#include "game/screens/motif.h"
#include "game/screens/motif_read.h"
#include "graphics/anim/anim.h"
#include "graphics/scene/bg.h"
#include "graphics/sprite/sprite_file.h"
#include "graphics/text/font.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/sound/sound.h"
#include "services/text/parser.h"

namespace {

// Fills Game->motif from the system file and then loads the fight screen that file names.
// MotifLoad runs the steps in order: coordinates, files and fonts, animations, music, screen
// groups, backgrounds, fight data. The order matters because the backgrounds are built from the
// sprites and animations already stored in the motif. All steps but the last share one parser,
// which has one group selected at a time, so a step selects its group before reading keys. When a
// required step fails, MotifLoad returns 0 at once and what was loaded stays in the motif.
constexpr char kActionPrefix[] = "begin action";

// Returns 0 so that a caller can set the message and leave in one statement.
int32_t Fail(const char* text) {
    ErrorMessage.Set(text);
    return 0;
}

void ReadInfo(TextParser* parser, Motif* m) {
    // These sizes stand when the group or the key is absent.
    int32_t width = 320, height = 240;
    if (TPSelectGroup(parser, "Info") >= 0) TPScan(parser, "localcoord", "%i,%i", &width, &height);
    // Keeps a zero or negative size out of the mapping made below.
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    CoordSpaceMake(&m->coord, width, height);
    CoordMapMake(&m->map, m->coord, Game->settings.gameCoord);
    // The horizontal scale serves for both directions: a localcoord 320 wide in a game space 640
    // wide gives 2.
    m->scale = m->map.xScale;
}

// A file name of [Files], unquoted; empty when absent.
std::string FileKey(TextParser* parser, const char* key) {
    std::string name;
    if (TPGetString(parser, key, &name)) TPUnquote(&name);
    return name;
}

int32_t ReadFiles(TextParser* parser, Motif* m) {
    if (TPSelectGroup(parser, "Files") < 0) return Fail("Can't access [Files] group");
    LogPrintf("  Load system spr...");
    const std::string spr = FileKey(parser, "spr");
    // FileKey gives an empty name for an absent key. That is fatal for the sprites, while the
    // sounds below may be left out.
    if (spr.empty()) return Fail("Missing spr specification in [Files]");
    if (!PathFindFile(spr, &m->sprPath, nullptr, nullptr)) return 0;
    m->sprites = SffOpen(m->sprPath.c_str());
    if (!m->sprites) {
        ErrorMessage.Printf("Can't load %s", m->sprPath.c_str());
        return 0;
    }
    LogPrintf("OK\n");
    // Without a mixer there is nothing to play the sounds through.
    if (SndSys.initialised) {
        LogPrintf("  Load system snd...");
        const std::string snd = FileKey(parser, "snd");
        // Without a "snd" entry the load goes on and m->sounds stays null. A file that is named
        // but cannot be found or read stops the load.
        if (!snd.empty()) {
            if (!PathFindFile(snd, &m->sndPath, nullptr, nullptr)) return 0;
            m->sounds = SndLoadFile(m->sndPath.c_str());
            if (!m->sounds) {
                ErrorMessage.Printf("Can't load %s", m->sndPath.c_str());
                return 0;
            }
        }
        LogPrintf("OK\n");
    }
    // Only the name is kept here; LoadFightData looks for the file after everything else has
    // loaded.
    if (!TPRequireString(parser, "fight", int(kMotifNameMax), &m->fightFile)) return 0;
    if (!TPRequireString(parser, "select", int(kMotifNameMax), &m->selectFile)) return 0;
    // Catches a "select" key that is present but has no value.
    if (m->selectFile.empty()) return Fail("Cannot find parameter: select");
    MotifReadName(parser, "logo.storyboard", kMotifNameMax, &m->logoStoryboard);
    MotifReadName(parser, "intro.storyboard", kMotifNameMax, &m->introStoryboard);
    LogPrintf("  Load system fonts...");
    // The list carries no count, so the closing nullptr marks its end. The first entry points into
    // Game->motifDir, which must not change while the fonts load.
    const char* const dirs[] = {Game->motifDir.c_str(), "./", "data/", "font/", nullptr};
    FontLoadSet(parser, m->fonts, dirs);
    LogPrintf("OK\n");
    return 1;
}

void ReadMusic(TextParser* parser, Motif* m) {
    // Music is optional: without the group the four tracks keep their presets and the load goes
    // on.
    if (TPSelectGroup(parser, "Music") < 0) return;
    BgmReadParam(parser, &m->titleBgm, "title.bgm");
    BgmReadParam(parser, &m->selectBgm, "select.bgm");
    BgmReadParam(parser, &m->vsBgm, "vs.bgm");
    BgmReadParam(parser, &m->victoryBgm, "victory.bgm");
}

// A required group: "  Load [<name>]..." and OK, or the error text.
int32_t RequiredGroup(TextParser* parser, const char* name, const char* error) {
    // Logged before the group is selected, so when it is missing the log ends with its name. The
    // caller adds the OK once the group has been read.
    LogPrintf("  Load [%s]...", name);
    if (TPSelectGroup(parser, name) < 0) return Fail(error);
    return 1;
}

// An optional group, logged only when present.
bool OptionalGroup(TextParser* parser, const char* name) {
    // Selected before anything is logged, so an absent group leaves no trace in the log.
    if (TPSelectGroup(parser, name) < 0) return false;
    LogPrintf("  Load [%s]...", name);
    return true;
}

int32_t ReadScreens(TextParser* parser, Motif* m) {
    if (!RequiredGroup(parser, "Title Info", "Can't access [Title Info] group")) return 0;
    MotifReadTitleInfo(parser, &m->title);
    LogPrintf("OK\n");
    if (!RequiredGroup(parser, "Option Info", "Can't access [Option Info] group")) return 0;
    MotifReadOptionInfo(parser, &m->option);
    LogPrintf("OK\n");
    if (!RequiredGroup(parser, "Select Info", "Can't access [Select Info] group")) return 0;
    // The one reader here that can fail, since it also allocates the select file's cells. The
    // others return nothing.
    if (!SelectInfoLoad(parser)) return 0;
    LogPrintf("OK\n");
    if (!RequiredGroup(parser, "VS Screen", "Can't access [VS Screen] group\n")) return 0;
    MotifReadVsScreen(parser, &m->vs);
    LogPrintf("OK\n");
    // This group is optional too, but its absence is logged. The victory settings then keep their
    // presets, with enabled at 0.
    LogPrintf("  Load [Victory Screen]...");
    if (TPSelectGroup(parser, "Victory Screen") >= 0) {
        MotifReadVictoryScreen(parser, &m->victory);
        LogPrintf("OK\n");
    } else {
        LogPrintf("Couldn't load\n");
    }
    if (OptionalGroup(parser, "Demo Mode")) {
        MotifReadDemoMode(parser, &m->demo);
        LogPrintf("OK\n");
    }
    if (OptionalGroup(parser, "Continue Screen")) {
        MotifReadContinueScreen(parser, &m->continueScreen);
        LogPrintf("OK\n");
    }
    if (OptionalGroup(parser, "Game Over Screen")) {
        MotifReadStoryboardScreen(parser, &m->gameOver);
        LogPrintf("OK\n");
    }
    if (OptionalGroup(parser, "Win Screen")) {
        MotifReadWinScreen(parser, &m->win);
        LogPrintf("OK\n");
    }
    if (OptionalGroup(parser, "Survival Results Screen")) {
        MotifReadSurvivalResults(parser, &m->survival);
        LogPrintf("OK\n");
    }
    if (OptionalGroup(parser, "Default Ending")) {
        MotifReadStoryboardScreen(parser, &m->defaultEnding);
        LogPrintf("OK\n");
    }
    if (OptionalGroup(parser, "End Credits")) {
        MotifReadStoryboardScreen(parser, &m->endCredits);
        LogPrintf("OK\n");
    }
    return 1;
}

int32_t LoadBackgrounds(TextParser* parser, Motif* m) {
    for (int32_t i = 0; i < kMotifBgCount; ++i) {
        // The first name opens the log line and the others extend it: "  Load
        // TitleBG...VersusBG...VictoryBG..." and so on.
        LogPrintf(i == 0 ? "  Load %s..." : "%s...", MotifBgName(i));
        m->backgrounds[i] = MotifLoadBg(parser, i);
        if (m->backgrounds[i]) continue;
        // Any other background is required, and the loop stops at the first that fails, leaving
        // the later slots unfilled. A failed victory background leaves its slot null.
        if (i != kMotifVictoryBg) {
            ErrorMessage.Printf("Error loading %s", MotifBgName(i));
            return 0;
        }
        // A motif may do without a victory screen.
        LogPrintf("Error loading %s\n", MotifBgName(i));
        // The failure has been accepted, so its reason must not linger and be taken for that of a
        // later error.
        LibraryErrorMessage.Clear();
    }
    LogPrintf("OK\n");
    return 1;
}

int32_t LoadFightData(Motif* m) {
    LogPrintf("  Loading fight data\n");
    std::string path;
    // FightLoad runs only when the search succeeded, so it is never given a path that was not
    // found.
    if (!PathFindFile(m->fightFile, &path, nullptr, nullptr) || !FightLoad(path.c_str())) {
        // Appended, not set, so that a reason already in the message stays in front.
        ErrorMessage.Append("\nError loading fight data: ");
        // Names the path when the search filled one in, otherwise the name as the motif wrote it.
        ErrorMessage.Append(path.empty() ? m->fightFile : path);
        return 0;
    }
    LogPrintf("  Fight data loaded OK\n");
    return 1;
}

}  // namespace

const char* MotifBgName(int32_t index) {
    // The names must stay in MotifBgIndex order: index 2, kMotifVictoryBg, gives "VictoryBG". An
    // index outside the table gives an empty string instead of reading past it.
    static const char* const kNames[kMotifBgCount] = {"TitleBG", "VersusBG", "VictoryBG", "SelectBG",
                                                      "OptionBG"};
    return index >= 0 && index < kMotifBgCount ? kNames[index] : "";
}

BgSet* MotifLoadBg(TextParser* parser, int32_t index) {
    Motif* m = MotifGet();
    if (!m) return nullptr;
    // Uses the motif's sprites and actions as they are now, so both must be loaded before this
    // call. The actions are null for a motif without action groups.
    return BgLoad(parser, Game->motifDir, MotifBgName(index), m->sprites, m->actions);
}

int32_t MotifLoad() {
    if (!Game) return 0;
    // A motif that already exists is filled again in place, so settings the file does not mention
    // keep their earlier values.
    if (!Game->motif) {
        Game->motif = new (std::nothrow) Motif();
        if (!Game->motif) {
            OutOfMemoryFlag = 1;
            return Fail("Out of memory");
        }
    }
    Motif* m = Game->motif;
    LogPrintf("  Load system file %s...", Game->motifFile.c_str());
    // The smart pointer owns the parser, so each early return below frees it.
    TextParserPtr parser(MotifParseSystemFile());
    if (!parser) {
        ErrorMessage.Printf("Can't open %s%s", Game->motifDir.c_str(), Game->motifFile.c_str());
        return 0;
    }
    LogPrintf("OK\n");
    ReadInfo(parser.get(), m);
    // Counted first: the count leaves the parser on the last group.
    const bool hasActions = TPCountGroups(parser.get(), kActionPrefix) > 0;
    // ReadFiles selects [Files] itself, so it does not matter where the count above left the
    // parser.
    if (!ReadFiles(parser.get(), m)) return 0;
    if (hasActions) {
        LogPrintf("  Load system anim...");
        m->actions = AnimLoad(parser.get());
        // An error only because the file does have action groups; without any, this block is
        // skipped and m->actions is not touched.
        if (!m->actions) return Fail("Error loading anim");
        LogPrintf("OK\n");
    }
    ReadMusic(parser.get(), m);
    if (!ReadScreens(parser.get(), m)) return 0;
    if (!LoadBackgrounds(parser.get(), m)) return 0;
    // Nothing after this reads the system file: the fight file's name was copied into the motif,
    // so the parser can go before the fight data loads.
    parser.reset();
    return LoadFightData(m);
}

// The caller owns the parser returned; MotifLoad hands it to a TextParserPtr.
TextParser* MotifParseSystemFile() {
    if (!Game) return nullptr;
    std::string path;
    PathResolve(Game->motifFile, &path, Game->motifDir);
    return TPLoadFile(path.c_str());
}
