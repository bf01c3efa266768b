// Loading a character: its definition file and, in a fixed order, the
// commands, constants, state files, common states, sprites, animations,
// sounds, extra palettes and learned-AI hints, from a folder or a zip archive.
#include "character/char/charload.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "character/ai/ai_hint.h"
#include "character/char/chardata.h"
#include "character/char/command.h"
#include "character/char/constants.h"
#include "character/imports.h"
#include "character/sctrl/statedef.h"
#include "graphics/anim/anim.h"
#include "graphics/sprite/palette.h"
#include "graphics/sprite/sprite_file.h"
#include "graphics/sprite/sprite_set.h"
#include "platform/path.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/core/text_ring.h"
#include "services/core/util.h"
#include "services/sound/sound.h"
#include "services/text/parser.h"
#include "services/text/stream.h"

namespace {

constexpr int32_t kEngineVersion1 = 0x1000000;
constexpr int32_t kDefaultLocalWidth = 320;
constexpr int32_t kDefaultLocalHeight = 240;
constexpr int32_t kExtraPalettes = 12;

// Lets each early return in LoadDef free whatever the steps so far had loaded, by way of CharFree.
struct CharDataFree {
    void operator()(CharData* cd) const { CharFree(cd); }
};
using CharDataPtr = std::unique_ptr<CharData, CharDataFree>;

struct StreamClose {
    void operator()(MFstream* s) const { MFclose(s); }
};
using StreamPtr = std::unique_ptr<MFstream, StreamClose>;

// Where a character's files are: a folder, or an archive with the folder of
// its definition file inside it.
struct CharPlace {
    std::string location;
    bool zipped = false;
    std::string defFolder;  // inside the archive, ending in "/" (or empty)
};

// An archive is told by the location's extension alone. Location chars/a.zip with definition
// b/b.def gives defFolder b/; a folder character keeps defFolder empty, because its names resolve
// against the location.
CharPlace PlaceOf(std::string_view location, std::string_view defName) {
    CharPlace place;
    place.location.assign(location);
    place.zipped = FileKindFromExt(location) == kFileZip;
    if (place.zipped) PathSplit(PathNormalizeSeparators(defName), nullptr, &place.defFolder);
    return place;
}

// The path a folder character's file is read from, for messages and logs.
std::string PathIn(const CharPlace& place, std::string_view name) {
    std::string path;
    PathResolve(name, &path, place.location);
    return path;
}

// A file of the character. In an archive a name is looked for beside the
// definition file first, then as it stands.
MFstream* OpenCharFile(const CharPlace& place, std::string_view name) {
    if (!place.zipped) return MFopen(PathIn(place, name).c_str(), "rb");
    std::string entry = PathNormalizeSeparators(name);
    // With defFolder b/, the name x.cmd is tried as b/x.cmd and then as x.cmd. When the definition
    // lies at the archive's root both would be the same entry, so the first try is skipped.
    if (!place.defFolder.empty()) {
        std::string beside = place.defFolder + entry;
        if (MFstream* s = MFopenZip(place.location.c_str(), beside.c_str())) return s;
    }
    return MFopenZip(place.location.c_str(), entry.c_str());
}

// Separates two failures for the caller: opened false means the file could not be opened, opened
// true with a null result means its text could not be parsed. The stream closes on return while
// the parser lives on.
TextParserPtr ParseCharFile(const CharPlace& place, std::string_view name, bool* opened) {
    StreamPtr stream(OpenCharFile(place, name));
    *opened = stream != nullptr;
    if (!stream) return nullptr;
    return TextParserPtr(TPParseStream(stream.get(), 0));
}

// A [Files] key; an empty value counts as absent.
std::string FileKey(TextParser* parser, std::string_view key) {
    std::string value;
    if (!TPGetString(parser, key, &value)) return {};
    TPUnquote(&value);
    return value;
}

std::string TextKey(TextParser* parser, std::string_view key) {
    std::string value;
    if (TPGetString(parser, key, &value)) TPUnquote(&value);
    return value;
}

void ConsolePrintf(const char* format, const char* text) {
    if (Game && Game->console) TextRingPrintf(Game->console, format, text);
}

// Called after a state file failed to compile, to point at a version mismatch as a possible cause;
// an equal version adds nothing.
void AppendVersionNote(const CharData* cd) {
    if (cd->engineVersion < kEngineVersion1) {
        ErrorMessage.Append("\nCharacter zemraversion is older than this version of Zemra.");
    } else if (cd->engineVersion > kEngineVersion1) {
        ErrorMessage.Append("\nCharacter zemraversion is newer than this version of Zemra.");
    }
}

// Starts the message afresh, while AppendFail keeps what a deeper call wrote and adds the file's
// name. Both return false so a step can report and leave in one statement. The copy into a string
// gives %s the terminator a string_view may lack.
bool Fail(const char* format, std::string_view name) {
    ErrorMessage.Printf(format, std::string(name).c_str());
    return false;
}

bool AppendFail(const char* prefix, std::string_view name) {
    ErrorMessage.Append(prefix);
    ErrorMessage.Append(name);
    return false;
}

bool LoadInfo(TextParser* def, CharData* cd) {
    LogPrintf("  Loading info...");
    if (TPSelectGroup(def, "Info") < 0) return Fail("%s", "Can't access Info");
    std::string name;
    if (!TPRequireString(def, "name", kCharNameSize, &name)) return false;
    CharNameCopy(cd->name, name);
    std::string displayName = TextKey(def, "displayname");
    CharNameCopy(cd->displayName, displayName.empty() ? name : displayName);
    CharNameCopy(cd->author, TextKey(def, "author"));
    cd->versionDate = CharVersionFromDateKey(TPGetValue(def, "versiondate"));
    cd->engineVersion = CharVersionFromEngineKey(TPGetValue(def, "zemraversion"));
    if (cd->engineVersion < kEngineVersion1) {
        ConsolePrintf("Info: %s loading in pre-1.0 compatible mode\n", cd->displayName);
    }
    int32_t width = kDefaultLocalWidth;
    int32_t height = kDefaultLocalHeight;
    // The variables hold 320 by 240 beforehand for a definition without localcoord. The clamps
    // that follow keep both sizes at 1 or more: 0,-5 becomes 1,1 before the coordinate maps are
    // built from them.
    TPScan(def, "localcoord", "%i,%i", &width, &height);
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    CoordSpaceMake(&cd->coordSpace, width, height);
    CoordMapMake(&cd->coordMap, cd->coordSpace, Game ? Game->settings.gameCoord : Settings{}.gameCoord);
    LogPrintf("OK\n");
    return true;
}

// The [Files] names the steps below read.
struct FileNames {
    std::string cmd, cns, st, stcommon, sprite, anim, sound, ai;
    std::string st09[10];
    std::string pal[kExtraPalettes];
};

// A file the character cannot do without: absent or empty, the load fails.
bool Named(const std::string& name, const char* key) {
    if (!name.empty()) return true;
    return Fail("No %s file named in [Files]", key);
}

FileNames ReadFileNames(TextParser* def) {
    FileNames f;
    f.cmd = FileKey(def, "cmd");
    f.cns = FileKey(def, "cns");
    f.st = FileKey(def, "st");
    for (int i = 0; i < 10; ++i) f.st09[i] = FileKey(def, "st" + std::to_string(i));
    f.stcommon = FileKey(def, "stcommon");
    f.sprite = FileKey(def, "sprite");
    f.anim = FileKey(def, "anim");
    f.sound = FileKey(def, "sound");
    for (int n = 1; n <= kExtraPalettes; ++n) f.pal[n - 1] = FileKey(def, "pal" + std::to_string(n));
    f.ai = FileKey(def, "ai");
    return f;
}

// First of two passes over the command file. This one fills the command list, whose names the
// trigger lines compiled later refer to; LoadCommandStates parses the file again once a state
// table exists.
bool LoadCommands(const CharPlace& place, const std::string& cmd, CharData* cd) {
    LogPrintf("  Loading cmd command set %s...", cmd.c_str());
    bool opened = false;
    TextParserPtr parser = ParseCharFile(place, cmd, &opened);
    if (!parser) return Fail("Can't read file %s", cmd);
    if (!CmdLoad(parser.get(), &cd->commands)) return AppendFail("\nError in ", cmd);
    LogPrintf("OK\n");
    return true;
}

// The constants, then the first state file: st when it names another file,
// else the constants file itself.
bool LoadConstantsAndStates(const CharPlace& place, const FileNames& f, CharData* cd) {
    LogPrintf("  Loading cns %s...", f.cns.c_str());
    bool opened = false;
    TextParserPtr cns = ParseCharFile(place, f.cns, &opened);
    if (!cns) return Fail("Can't read file: %s", f.cns);
    if (!CharLoadConstants(cns.get(), cd)) return AppendFail("\nError in ", f.cns);
    LogPrintf("OK\n");

    TextParserPtr own;
    const std::string* stateFile = &f.cns;
    // The comparison ignores case, so cns = A.cns with st = a.cns counts as one file, and the
    // constants' parser serves for the states too without a second parse.
    if (!f.st.empty() && !StrEqualI(f.st, f.cns)) {
        own = ParseCharFile(place, f.st, &opened);
        if (!opened) return Fail("\nCould not open file: %s", f.st);
        if (!own) return Fail("Can't read file %s", f.st);
        stateFile = &f.st;
    }
    // Creates the state table; st0 to st9, the command file and the common states only add to it
    // through StateAddDefs, so this call must come first.
    cd->states = StateLoadDefs(own ? own.get() : cns.get(), cd);
    if (!cd->states) {
        ErrorMessage.AppendPrintf("\nError in %s", stateFile->c_str());
        AppendVersionNote(cd);
        return false;
    }
    // The extra files load in the order st0 to st9, and gaps are allowed: st1 and st4 alone load
    // as those two. A named file that is missing or bad fails the whole character.
    for (const std::string& name : f.st09) {
        if (name.empty()) continue;
        LogPrintf("  Loading cns %s...", name.c_str());
        TextParserPtr more = ParseCharFile(place, name, &opened);
        if (!opened) return Fail("\nCould not open file: %s", name);
        if (!more) return Fail("\nError reading in file: %s", name);
        if (!StateAddDefs(more.get(), cd->states, cd)) {
            ErrorMessage.AppendPrintf("\nError in %s", name.c_str());
            AppendVersionNote(cd);
            return false;
        }
        LogPrintf("OK\n");
    }
    return true;
}

// The command file holds state -1 (and any other statedefs) as well.
bool LoadCommandStates(const CharPlace& place, const std::string& cmd, CharData* cd) {
    LogPrintf("  Loading cmd state entry %s...", cmd.c_str());
    bool opened = false;
    TextParserPtr parser = ParseCharFile(place, cmd, &opened);
    if (!opened) return Fail("\nCould not open file: %s", cmd);
    if (!parser) return Fail("\nError reading in file: %s", cmd);
    if (!StateAddDefs(parser.get(), cd->states, cd)) return AppendFail("\nError in ", cmd);
    LogPrintf("OK\n");
    return true;
}

// The common states: in the character when it brings them, else found among
// the game's folders.
bool LoadCommon(const CharPlace& place, const std::string& name, CharData* cd) {
    LogPrintf("  Loading common states %s...", name.c_str());
    bool opened = false;
    TextParserPtr parser = ParseCharFile(place, name, &opened);
    std::string shown = place.zipped ? name : PathIn(place, name);
    // Opening decides the source: a copy of the character's own that opens but fails to parse or
    // compile ends the load, and the game's folders are searched only when nothing opened.
    if (opened) {
        if (!parser) return Fail("\nError reading in file: %s", shown);
        if (!StateAddDefs(parser.get(), cd->states, cd)) return AppendFail("\nError in ", shown);
    } else {
        std::string found;
        if (!PathFindFile(name, &found, nullptr, nullptr)) return false;
        if (!CharLoadCommonStates(found.c_str(), cd)) return AppendFail("\nError in ", found);
    }
    LogPrintf("OK\n");
    return true;
}

// A file its loader refused: the loader's reason, when it gave one, then the file.
bool LoadFailed(std::string_view name) {
    // Relies on the caller clearing ErrorMessage just before the loader ran; text left from an
    // earlier step would pass for the loader's reason.
    if (ErrorMessage.view().empty()) return Fail("Can't load %s", name);
    return AppendFail("\nCan't load ", name);
}

bool LoadSprites(const CharPlace& place, const std::string& sprite, CharData* cd) {
    LogPrintf("  Loading sff %s...", sprite.c_str());
    StreamPtr stream(OpenCharFile(place, sprite));
    SffSourceScope source(sprite.c_str());
    ErrorMessage.Clear();
    if (stream) cd->sprites = SffLoad(stream.get());
    if (!cd->sprites) return LoadFailed(sprite);
    LogPrintf("OK\n");
    return true;
}

bool LoadAnims(const CharPlace& place, const std::string& anim, CharData* cd) {
    LogPrintf("  Loading anim %s...", anim.c_str());
    bool opened = false;
    TextParserPtr parser = ParseCharFile(place, anim, &opened);
    if (!opened) return Fail("\nCould not open file: %s", anim);
    if (!parser) return Fail("\nError reading in file: %s", anim);
    // Box coordinates of the character's own animations come in its sizes.
    float scale = cd->coordMap.xScale;
    // Both axes use the horizontal coordinate scale, the character's one scale. A size of 0.5 in a
    // character with coordinate scale 2 gives a box scale of 1.
    ClsnScalePair boxes = {cd->constants.sizeXScale * scale, cd->constants.sizeYScale * scale};
    cd->anims = AnimLoad(parser.get(), boxes);
    if (!cd->anims) return Fail("Can't load %s", anim);
    LogPrintf("OK\n");
    return true;
}

bool LoadSounds(const CharPlace& place, const std::string& sound, CharData* cd) {
    // No sound file, or sound switched off, is a success with sounds left null; a file that is
    // named and wanted but cannot be read is a failure.
    if (sound.empty() || !Game || !Game->settings.sound) return true;
    LogPrintf("  Loading snd %s...", sound.c_str());
    StreamPtr stream(OpenCharFile(place, sound));
    if (!stream) return Fail("\nCould not open file: %s", sound);
    ErrorMessage.Clear();
    cd->sounds = SndLoadSnd(stream.get());
    if (!cd->sounds) return LoadFailed(sound);
    LogPrintf("OK\n");
    return true;
}

// pal1 .. pal12 fill the palettes (1, n) the sprite file does not hold.
bool LoadPalettes(const CharPlace& place, const FileNames& f, CharData* cd) {
    LogPrintf("  Loading pals...");
    for (int32_t n = 1; n <= kExtraPalettes; ++n) {
        const std::string& name = f.pal[n - 1];
        // A palette already in the sprite set wins and its pal file is not even opened, so that
        // file may be missing.
        if (name.empty() || SprSetFindPalette(cd->sprites, 1, n)) continue;
        StreamPtr stream(OpenCharFile(place, name));
        // An entry missing from an archive reads as a file that cannot be loaded.
        if (!stream) return Fail(place.zipped ? "Can't load %s" : "Can't open %s", name);
        uint8_t colours[256 * 4] = {};
        if (!PalReadAct(colours, stream.get())) return Fail("Can't load %s", name);
        Palette palette;
        if (!PalInit(&palette, 256, colours, 1)) return false;
        // The colour buffer stays this function's to free until the set takes the palette, hence
        // the free on refusal alone.
        if (!SprSetAddPalette(cd->sprites, palette, 1, n)) {
            std::free(palette.colours);
            return false;
        }
        LogPrintf("(1,%i)", n);
    }
    LogPrintf("OK\n");
    return true;
}

int32_t PaletteSlotOf(SpriteSet* set, int32_t group, int32_t number) {
    Sprite* s = SprSetFindSprite(set, group, number);
    return s ? s->paletteSlot : -1;
}

// Version 1.01 sprite files draw the character with the palette of sprite
// (0, 0); they are moved over to palette (1, 1), the first of the selectable ones.
void ApplySffV1Palettes(SpriteSet* set) {
    // Only version 1 sets are changed. This runs after LoadPalettes, since palette (1, 1) may have
    // come from the pal1 file; with no such palette, or no sprite (0, 0), the sprites keep what
    // they have.
    if (!set || set->version != 1 || !set->palettes) return;
    int32_t target = PoolFind(set->palettes, 1, 1);
    if (target < 0 || !SprSetFindSprite(set, 0, 0)) return;
    int32_t portrait = PaletteSlotOf(set, 0, 9000);
    // Read before the loop, which rewrites sprite (0, 0) itself. With (0, 0) on slot 4 and palette
    // (1, 1) in slot 0, each sprite on slot 4 ends on slot 0.
    int32_t body = PaletteSlotOf(set, 0, 0);
    LogPrintf("  SFF v1.01 palette hack engaged.\n");
    for (int32_t slot = 0; slot < set->sprites->capacity; ++slot) {
        Sprite* s = SprSetSpriteAt(set, slot);
        if (!s) continue;
        if ((portrait != -1 && s->paletteSlot == portrait) || (body != -1 && s->paletteSlot == body))
            s->paletteSlot = target;
    }
}

// Learned hints are optional: whatever goes wrong here is reported at most, and the character
// loads without them.
void LoadHints(const CharPlace& place, std::string_view defName, const std::string& ai, CharData* cd) {
    LogPrintf("  Loading learned AI %s...", ai.c_str());
    std::string path, why;
    if (!CharAiHintPath(place.location.c_str(), std::string(defName).c_str(), ai.c_str(), &path, &why)) {
        ConsolePrintf("Ignoring AI file %s\n", (ai + ": " + why).c_str());
        LogPrintf("OK\n");
        return;
    }
    // Set even when no file exists yet, as SaveHints needs the name to write one. A refused path
    // has returned above with aiFile empty, which keeps the save from running.
    cd->aiFile = ai.substr(0, kCharAiFileMax);
    if (!AiHintsLoad(path.c_str(), &cd->aiHints)) {
        // Only a file that opens is reported as invalid; a missing one is normal before anything
        // was learned and stays quiet.
        if (MFstream* probe = MFopen(path.c_str(), "rb")) {
            MFclose(probe);
            ConsolePrintf("Ignoring invalid AI file: %s\n", ai.c_str());
        }
    }
    LogPrintf("OK\n");
}

// Runs the steps in the order their data needs: commands before the states that name them, the
// state table before its additions, constants before animations, sprites before palettes. Any
// failed step returns null, and the partly filled character is freed by its CharDataPtr. A step
// that compiles states has to stay above CmdNamesFree.
CharData* LoadDef(const CharPlace& place, std::string_view defName, MFstream* stream) {
    TextParserPtr def(TPParseStream(stream, 0));
    if (!def) {
        Fail("Can't read file %s", defName);
        return nullptr;
    }
    CharDataPtr cd(new (std::nothrow) CharData());
    if (!cd) {
        OutOfMemoryFlag = 1;
        return nullptr;
    }
    if (!LoadInfo(def.get(), cd.get())) return nullptr;
    if (TPSelectGroup(def.get(), "Files") < 0) {
        Fail("%s", "Can't access Files");
        return nullptr;
    }
    FileNames f = ReadFileNames(def.get());
    if (!Named(f.cmd, "cmd") || !LoadCommands(place, f.cmd, cd.get())) return nullptr;
    if (!Named(f.cns, "cns") || !LoadConstantsAndStates(place, f, cd.get())) return nullptr;
    if (!LoadCommandStates(place, f.cmd, cd.get())) return nullptr;
    if (!f.stcommon.empty() && !LoadCommon(place, f.stcommon, cd.get())) return nullptr;
    // The names were needed only while the trigger lines compiled.
    LogPrintf("  Unloading command names...");
    CmdNamesFree(&cd->commands);
    LogPrintf("OK\n");
    if (!Named(f.sprite, "sprite") || !LoadSprites(place, f.sprite, cd.get())) return nullptr;
    if (!Named(f.anim, "anim") || !LoadAnims(place, f.anim, cd.get())) return nullptr;
    if (!LoadSounds(place, f.sound, cd.get())) return nullptr;
    if (!LoadPalettes(place, f, cd.get())) return nullptr;
    ApplySffV1Palettes(cd->sprites);
    if (!f.ai.empty()) LoadHints(place, defName, f.ai, cd.get());
    return cd.release();
}

}  // namespace

// Opens the definition, leaves the work to CharLoadDef and logs the outcome. For an archive
// defName is an entry path from its root, otherwise a name resolved against the location folder.
// The caller owns the result and ends it with CharFree.
CharData* CharLoad(const char* defName, const char* location) {
    if (!defName || !location) return nullptr;
    CharPlace place = PlaceOf(location, defName);
    StreamPtr stream;
    if (place.zipped) {
        std::string entry = PathNormalizeSeparators(defName);
        stream.reset(MFopenZip(location, entry.c_str()));
        LogPrintf("Loading zipped character %s:%s...\n", location, defName);
        if (!stream) return nullptr;
    } else {
        std::string path = PathIn(place, defName);
        stream.reset(MFopen(path.c_str(), "rb"));
        if (!stream) {
            ErrorMessage.Printf("Can't open %s", defName);
            return nullptr;
        }
        LogPrintf("Loading character %s...\n", path.c_str());
    }
    CharData* cd = CharLoadDef(location, stream.get(), defName);
    stream.reset();
    if (cd)
        LogPrintf("  %i expressions (%i on trigger lines)\n", cd->expressionCount,
                  cd->triggerExpressionCount);
    LogPrintf("Character %s %s", defName, cd ? "loaded OK" : "failed to load");
    LogPrintf("\n");
    return cd;
}

CharData* CharLoadDef(const char* location, MFstream* stream, const char* defName) {
    if (!location || !stream) return nullptr;
    // The stream stays the caller's: it is not closed, and its position is put back after success
    // and failure alike, so it can be parsed again from the same point.
    int64_t start = MFtell(stream);
    CharData* cd = LoadDef(PlaceOf(location, defName ? defName : ""), defName ? defName : "", stream);
    MFseek(stream, start, 0);
    return cd;
}

int CharLoadCommonStates(const char* path, CharData* charData) {
    // Opens path as it stands, with no search; LoadCommon finds the file first. The character's
    // state table must already exist, since the definitions are added to it.
    TextParserPtr parser(TPLoadFile(path));
    if (!parser) return 0;
    return StateAddDefs(parser.get(), charData->states, charData) ? 1 : 0;
}

// LoadHints and SaveHints both ask here, so hints are read from the same place they are written
// to. On 1 path is set and why untouched; on 0 path is untouched and why, if given, holds the
// reason.
int CharAiHintPath(const char* location, const char* defName, const char* aiName, std::string* path,
                   std::string* why) {
    std::string_view name = aiName ? aiName : "";
    std::string_view where = location ? location : "";
    std::string folder(where), inside(name);
    bool safe = !name.empty() && PathIsSafeWriteName(name);
    if (safe && FileKindFromExt(where) == kFileZip) {
        // An archive is never written to: its hints live in a folder beside
        // it, named after it, with the folder of the definition inside the
        // archive.
        std::string archive, defFolder;
        PathSplit(where, &archive, &folder);
        PathSplit(PathNormalizeSeparators(defName ? defName : ""), nullptr, &defFolder);
        // The definition's folder becomes part of a path to write, so it has to pass the same name
        // test as the AI file; an empty one adds nothing and needs no test.
        safe = defFolder.empty() || PathIsSafeWriteName(defFolder);
        // Dropping four characters removes the .zip: chars/a.zip with definition b/b.def and AI
        // file b.ai gives a_ai/b/b.ai inside chars/.
        inside = archive.substr(0, archive.size() - 4) + "_ai/" + defFolder + inside;
    }
    std::string at;
    const int result = safe ? PathResolveWrite(folder, inside, &at) : kPathWriteOutside;
    if (result == kPathWriteOk) {
        *path = std::move(at);
        return 1;
    }
    if (why) {
        if (result == kPathWriteLink)
            *why = at + " is a link";
        else if (result == kPathWriteNotFile)
            *why = at + " is not a file";
        else
            *why = "it must be a name inside the character";
    }
    return 0;
}

// Also takes a character whose load stopped midway, so the calls below can get null for parts not
// reached. The quotes and strings go with the delete, through their own destructors.
void CharFree(CharData* charData) {
    if (!charData) return;
    AiHintTablesFree(&charData->aiHints);
    CmdListFree(&charData->commands);
    StateFreeDefs(charData->states);
    SprSetFree(charData->sprites);
    AnimFree(charData->anims);
    SndTableFree(charData->sounds);
    delete charData;
}
