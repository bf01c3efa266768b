/*
 * Moves settings between the configuration file and Game->settings by way of the parser's selected
 * group. Defaults are stored first and keys that are present overwrite them, so most keys may be
 * absent. CfgLoad runs the group loaders in a fixed order, because some start from values that
 * earlier ones stored, and stops at the first failure with the reason in ErrorMessage.
 * CfgLoadOptions and CfgSaveOptions share their key tables, so what one writes the other finds
 * again. Unbound control slots hold a "none" code in memory and 0 in the file.
 */
#include "services/config/config.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "services/config/key_config.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/core/util.h"
#include "services/imports.h"
#include "services/text/parser.h"

namespace {

// The key names of a key group in file order, matching kKeyMapControlSlots.
constexpr const char* kKeyGroupKeys[kKeyMapControlCount] = {"Jump", "Crouch", "Left", "Right", "A",    "B",
                                                            "C",    "X",      "Y",    "Z",     "Start"};
constexpr const char* kKeyboardGroups[2] = {"p1 keys", "p2 keys"};
constexpr const char* kJoystickGroups[2] = {"P1 joystick", "P2 joystick"};
// [Input] joystick types by player, read at start-up and read and written by the options screen.
constexpr const char* kJoystickTypeKeys[2] = {"p1.joystick.type", "p2.joystick.type"};

// The [Options] keys, read back and written back in this order.
struct OptionKey {
    const char* key;
    // A member pointer lets loading and saving walk the same table, each on the GameOptions it
    // holds.
    int32_t GameOptions::*field;
};
constexpr OptionKey kOptionKeys[] = {
    {"Difficulty", &GameOptions::difficulty},
    {"Life", &GameOptions::life},
    {"Time", &GameOptions::time},
    {"GameSpeed", &GameOptions::gameSpeed},
    {"WavVolume", &GameOptions::wavVolume},
    {"MidiVolume", &GameOptions::midiVolume},
    {"Team.1VS2Life", &GameOptions::team1VS2Life},
    {"Team.LoseOnKO", &GameOptions::teamLoseOnKO},
};

// The selection stays in the parser, and the reads and writes that follow work on it until another
// group is selected.
bool SelectGroup(TextParser* p, const char* name) {
    return TPSelectGroup(p, name) >= 0;
}

// An absent key leaves out as it was, which is why the loaders store a default before they read.
void ReadInt(TextParser* p, const char* key, int32_t* out) {
    TPGetInt(p, key, out);
}

// The limit also applies to the value out held before, so it covers an absent key. With a minimum
// of 16, a stored 0 and a file value of 5 both end as 16, while 40 stays.
void ReadAtLeast(TextParser* p, const char* key, int32_t* out, int32_t minimum) {
    TPGetInt(p, key, out);
    if (*out < minimum) *out = minimum;
}

void ReadPair(TextParser* p, const char* key, int32_t* pair) {
    TPScan(p, key, "%i,%i", &pair[0], &pair[1]);
}

// A value as written, cut at maxLength characters; false when the key is absent.
bool ReadText(TextParser* p, const char* key, size_t maxLength, std::string* out) {
    const char* v = TPGetValue(p, key);
    if (!v) return false;
    out->assign(v);
    if (out->size() > maxLength) out->resize(maxLength);
    return true;
}

// Slots 1 to 12 that name nothing get the map's "none" code.
void FillNone(KeyMap* map, int32_t none) {
    // Zero is how an unbound slot comes back from the file. It is replaced after each read, and
    // filling a map twice changes nothing.
    for (int32_t slot = 1; slot < kKeyMapSlots; ++slot)
        if ((*map)[slot] == 0) (*map)[slot] = none;
}

// Undoes FillNone for saving, on a copy so that the live map keeps its codes. A control the player
// has unbound is written as 0, which replaces its old code in the file, and the next load turns
// that 0 into the none code again.
KeyMap WithNoneAsZero(const KeyMap& map, int32_t none) {
    KeyMap copy = map;
    for (int32_t slot = 0; slot < kKeyMapSlots; ++slot)
        if (copy[slot] == none) copy[slot] = 0;
    return copy;
}

// Any type other than 0 counts as using a joystick. InputApplyConfig may clear usesJoystick when
// the pads fail to start, but joystickType keeps the configured value, and that is the one saved.
void FollowJoystickTypes(Settings* s) {
    for (int i = 0; i < 2; ++i) {
        s->activeJoystickType[i] = s->joystickType[i];
        s->usesJoystick[i] = s->joystickType[i] != 0;
    }
}

// The 0 serves the bool loaders as false and CfgLoad as its failure result.
int Fail(const char* text) {
    ErrorMessage.Set(text);
    return 0;
}

bool LoadRules(TextParser* p, Settings* s) {
    if (!SelectGroup(p, "Rules")) return Fail("Can't load rules.");
    const char* type = TPGetValue(p, "gametype");
    // Only the first letter counts, in either case, so "Versus" and "v" mean the same. An absent
    // or empty value matches neither letter and fails the load. The cast keeps bytes above 127
    // from turning negative.
    int c = type ? ToLowerAscii((unsigned char)type[0]) : 0;
    if (c == 'm') {
        s->gameType = kGameTypeM;
    } else if (c == 'v') {
        s->gameType = kGameTypeVersus;
    } else {
        return Fail("Can't get game type.");
    }
    s->attackLifeToPowerMul = kDefaultAttackLifeToPowerMul;
    s->getHitLifeToPowerMul = kDefaultGetHitLifeToPowerMul;
    s->superTargetDefenceMul = kDefaultSuperTargetDefenceMul;
    TPGetFloat(p, "default.attack.lifetopowermul", &s->attackLifeToPowerMul);
    TPGetFloat(p, "default.gethit.lifetopowermul", &s->getHitLifeToPowerMul);
    TPGetFloat(p, "super.targetdefencemul", &s->superTargetDefenceMul);
    return true;
}

bool LoadConfigGroup(TextParser* p, Settings* s) {
    if (!SelectGroup(p, "Config")) return Fail("Can't access config.");
    std::string language;
    // A missing language is not an error. The empty string passed on below clears the language
    // code as well.
    if (!TPRequireString(p, "language", kLanguageMaxLength, &language)) language.clear();
    s->language = language;
    CfgSetLanguage(language.c_str());

    s->gameWidth = kDefaultGameWidth;
    s->gameHeight = kDefaultGameHeight;
    ReadAtLeast(p, "gamewidth", &s->gameWidth, kMinGameSize);
    ReadAtLeast(p, "gameheight", &s->gameHeight, kMinGameSize);
    // Built from the sizes after their lower limit was applied, so it has to follow both reads.
    CoordSpaceMake(&s->gameCoord, s->gameWidth, s->gameHeight);

    s->gameSpeed = kDefaultGameSpeed;
    s->drawShadows = kDefaultDrawShadows;
    // This is a field of Settings itself. The GameSpeed of the [Options] group goes into the
    // separate options record, and the wave and MIDI volumes are split in the same way.
    ReadInt(p, "gamespeed", &s->gameSpeed);
    ReadInt(p, "drawshadows", &s->drawShadows);
    // An absent key gets the minimum too: a pool of zero capacity is never made.
    s->afterImageMax = 0;
    s->layeredSpriteMax = 0;
    s->spriteDecompressionBufferSize = 0;
    s->explodMax = 0;
    s->sysExplodMax = 0;
    s->helperMax = 0;
    s->playerProjectileMax = 0;
    s->playerPalMax = 0;
    ReadAtLeast(p, "afterimagemax", &s->afterImageMax, kMinAfterImageMax);
    ReadAtLeast(p, "layeredspritemax", &s->layeredSpriteMax, kMinLayeredSpriteMax);
    ReadAtLeast(p, "spritedecompressionbuffersize", &s->spriteDecompressionBufferSize,
                kMinSpriteDecompressionBufferSize);
    ReadAtLeast(p, "explodmax", &s->explodMax, kMinExplodMax);
    ReadAtLeast(p, "sysexplodmax", &s->sysExplodMax, kMinSysExplodMax);
    ReadAtLeast(p, "helpermax", &s->helperMax, kMinHelperMax);
    // The helper count is the one pool size here with an upper limit too.
    if (s->helperMax > kMaxHelperMax) s->helperMax = kMaxHelperMax;
    ReadAtLeast(p, "playerprojectilemax", &s->playerProjectileMax, kMinPlayerProjectileMax);
    ReadAtLeast(p, "playerpalmax", &s->playerPalMax, kMinPlayerPalMax);
    s->firstRun = 0;
    ReadInt(p, "firstrun", &s->firstRun);
    return true;
}

// The group is optional. Its defaults are stored before the select, so they also hold when the
// group is missing.
void LoadDebug(TextParser* p, Settings* s) {
    s->debug = 0;
    s->allowDebugMode = 0;
    s->allowDebugKeys = 0;
    s->speedup = 0;
    s->startStage.clear();
    if (!SelectGroup(p, "Debug")) return;
    ReadInt(p, "debug", &s->debug);
    ReadInt(p, "allowdebugmode", &s->allowDebugMode);
    // Debug turns debug mode on even if the file says allowdebugmode is 0. Speedup is read only
    // here, so with debug off it stays 0 and CfgLoad leaves the game throttled.
    if (s->debug) {
        s->allowDebugMode = 1;
        ReadInt(p, "speedup", &s->speedup);
    }
    ReadInt(p, "allowdebugkeys", &s->allowDebugKeys);
    ReadText(p, "startstage", kStartStageMaxLength, &s->startStage);
}

bool LoadVideo(TextParser* p, Settings* s) {
    if (!SelectGroup(p, "Video")) {
        ErrorMessage.Printf("Can't load video config: [%s]", "video");
        return false;
    }
    // The window defaults to the game's own size, so [Config] must have been loaded before this
    // group.
    s->width = s->gameWidth;
    s->height = s->gameHeight;
    s->depth = 0;
    s->vretrace = 0;
    s->videoFlags = 0;
    s->renderMode = kRenderModeSystem;
    ReadInt(p, "width", &s->width);
    ReadInt(p, "height", &s->height);
    ReadInt(p, "depth", &s->depth);
    ReadInt(p, "vretrace", &s->vretrace);
    if (const char* v = TPGetValue(p, "fullscreen")) {
        // Only the first character is looked at. Anything but 0 or 1 is logged and leaves the flag
        // clear, and the load goes on.
        if (v[0] == '0') {
            s->videoFlags &= ~kVideoFlagFullscreen;
        } else if (v[0] == '1') {
            s->videoFlags |= kVideoFlagFullscreen;
        } else {
            // Not fatal: the status log tells it.
            ErrorMessage.Printf("Unrecognised fullscreen option: %.60s (%s [Video]).", v, kConfigPath);
            LogPrintf("%s ", ErrorMessage.c_str());
        }
    }
    if (const char* v = TPGetValue(p, "rendermode")) {
        // The whole word has to match, in any case. Unlike a bad fullscreen value, an unknown mode
        // here fails the load.
        if (StrEqualI(v, "system")) {
            s->renderMode = kRenderModeSystem;
        } else if (StrEqualI(v, "openglscreen")) {
            s->renderMode = kRenderModeOpenGl;
        } else if (StrEqualI(v, "directx")) {
            // This choice shares the system render mode and differs from it only by the flag.
            s->renderMode = kRenderModeSystem;
            s->videoFlags |= kVideoFlagDirectX;
        } else {
            ErrorMessage.Printf("Unrecognised RenderMode: %s", v);
            return false;
        }
    }
    if (const char* v = TPGetValue(p, "blitmode")) {
        // The first letter decides: p sets page flipping, n sets nothing, and any other, or an
        // empty value, fails the load.
        int c = ToLowerAscii((unsigned char)v[0]);
        if (c == 'p') {
            s->videoFlags |= kVideoFlagPageFlip;
        } else if (c != 'n') {
            ErrorMessage.Printf("Unrecognised BlitMode: %s", v);
            return false;
        }
    }
    return true;
}

bool LoadSound(TextParser* p, Settings* s) {
    if (!SelectGroup(p, "Sound")) {
        ErrorMessage.Printf("Can't load sound config: [%s]", "sound");
        return false;
    }
    s->sound = kDefaultSound;
    s->stereoEffects = kDefaultStereoEffects;
    s->panningWidth = kDefaultPanningWidth;
    s->pauseBgmOnDefocus = 0;
    s->masterWavVolume = kDefaultMasterWavVolume;
    s->wavVolume = kDefaultWavVolume;
    s->midiVolume = kDefaultMidiVolume;
    s->mp3Volume = kDefaultMp3Volume;
    s->modVolume = kDefaultModVolume;
    s->playCda = s->playMp3 = s->playMidi = s->playMod = kDefaultPlayMusicKind;
    s->wavChannels = kDefaultWavChannels;
    ReadInt(p, "sound", &s->sound);
    ReadInt(p, "stereoeffects", &s->stereoEffects);
    ReadInt(p, "panningwidth", &s->panningWidth);
    int32_t reverse = 0;
    // The sign is a global outside Settings and has no default stored here. Without the key it
    // keeps its present value; 0 gives 1 and any other number gives -1.
    if (TPGetInt(p, "reversestereo", &reverse)) SndStereoSign = reverse ? -1 : 1;
    ReadInt(p, "pausebgmondefocus", &s->pauseBgmOnDefocus);
    ReadInt(p, "masterwavvolume", &s->masterWavVolume);
    ReadInt(p, "wavvolume", &s->wavVolume);
    ReadInt(p, "midivolume", &s->midiVolume);
    ReadInt(p, "mp3volume", &s->mp3Volume);
    ReadInt(p, "modvolume", &s->modVolume);
    ReadInt(p, "playcda", &s->playCda);
    ReadInt(p, "playmp3", &s->playMp3);
    ReadInt(p, "playmidi", &s->playMidi);
    ReadInt(p, "playmod", &s->playMod);
    ReadInt(p, "wavchannels", &s->wavChannels);
    return true;
}

bool LoadMisc(TextParser* p, Settings* s) {
    if (!SelectGroup(p, "Misc")) return Fail("Can't load misc config.");
    s->playerCache = 0;
    s->precache = 0;
    s->unloadSystem = 0;
    s->pauseOnDefocus = 0;
    ReadInt(p, "playercache", &s->playerCache);
    ReadInt(p, "precache", &s->precache);
    int32_t buffered = 0;
    // Another global that changes only when its key is present.
    if (TPGetInt(p, "bufferedread", &buffered)) CfgBufferedRead = buffered;
    ReadInt(p, "unloadsystem", &s->unloadSystem);
    ReadInt(p, "pauseondefocus", &s->pauseOnDefocus);
    // Pausing the game also pauses the music. With pausebgmondefocus at 0 and pauseondefocus at 1,
    // both end up on. This must run after LoadSound, which stores the music setting afresh and
    // would undo it.
    if (s->pauseOnDefocus) s->pauseBgmOnDefocus = 1;
    return true;
}

bool LoadArcade(TextParser* p, Settings* s) {
    if (!SelectGroup(p, "Arcade")) return Fail("Can't load arcade config.");
    s->aiRandomColor = 0;
    s->aiCheat = 0;
    // Each entry points at the first of two integers. The table exists only to clear all six pairs
    // before the reads, so an absent ramp is 0,0.
    int32_t* pairs[6] = {s->arcadeAiRampStart, s->arcadeAiRampEnd,     s->teamAiRampStart,
                         s->teamAiRampEnd,     s->survivalAiRampStart, s->survivalAiRampEnd};
    for (int32_t* pair : pairs) pair[0] = pair[1] = 0;
    ReadInt(p, "ai.randomcolor", &s->aiRandomColor);
    ReadInt(p, "ai.cheat", &s->aiCheat);
    ReadPair(p, "arcade.AIramp.start", s->arcadeAiRampStart);
    ReadPair(p, "arcade.AIramp.end", s->arcadeAiRampEnd);
    ReadPair(p, "team.AIramp.start", s->teamAiRampStart);
    ReadPair(p, "team.AIramp.end", s->teamAiRampEnd);
    ReadPair(p, "survival.AIramp.start", s->survivalAiRampStart);
    ReadPair(p, "survival.AIramp.end", s->survivalAiRampEnd);
    return true;
}

bool LoadInput(TextParser* p, Settings* s) {
    if (!SelectGroup(p, "Input")) return Fail("Can't load input config.");
    s->useKeyboard[0] = s->useKeyboard[1] = 0;
    s->joystickType[0] = s->joystickType[1] = 0;
    ReadInt(p, "p1.usekeyboard", &s->useKeyboard[0]);
    ReadInt(p, "p2.usekeyboard", &s->useKeyboard[1]);
    for (int i = 0; i < 2; ++i) ReadInt(p, kJoystickTypeKeys[i], &s->joystickType[i]);
    // Has to follow the reads of the types, and to precede LoadJoystickMaps, which picks the
    // active pad maps by usesJoystick.
    FollowJoystickTypes(s);
    return true;
}

bool LoadKeyboardMaps(TextParser* p, Settings* s) {
    static const char* const kMissing[2] = {"Can't read p1 key config.", "Can't read p2 key config."};
    for (int i = 0; i < 2; ++i) {
        // The group is required only of a player who uses the keyboard. For the other player it is
        // not even read, and the slots still at zero get the none code.
        if (s->useKeyboard[i] && !CfgReadKeyGroup(kKeyboardGroups[i], p, &s->keyMap[i]))
            return Fail(kMissing[i]);
        FillNone(&s->keyMap[i], kKeyCodeNone);
    }
    return true;
}

void LoadJoystickMaps(TextParser* p, Settings* s) {
    // The first pad's four directions: up, down, left, right.
    KeyMap defaults;
    defaults[KeySlotJump] = 1;
    defaults[KeySlotRight] = 4;
    defaults[KeySlotCrouch] = 2;
    defaults[KeySlotLeft] = 3;
    // Both players start from the same four directions, and a joystick group replaces just the
    // slots it names. A "P2 joystick" group holding only Jump = 33 gives 33 for Jump and leaves
    // Crouch at 2, Left at 3 and Right at 4.
    s->padMap[0] = defaults;
    s->padMap[1] = defaults;
    for (int i = 0; i < 2; ++i) {
        if (CfgReadKeyGroup(kJoystickGroups[i], p, &s->padMap[i]))
            printf("Loading button config for %s.\n", kJoystickGroups[i]);
    }
    for (int i = 0; i < 2; ++i) FillNone(&s->padMap[i], kPadCodeNone);
    // Copies padMap into the active maps, so it must come after both the reads and the none codes.
    InputSetActivePadMaps(s);
}

// Resets [Config] FirstRun in the file, so that the next run is not a first
// one. The file may be read-only: nothing is reported.
void ClearFirstRun() {
    TextParserPtr p(TPLoadConfig());
    if (!p || !SelectGroup(p.get(), "Config")) return;
    // The file is rewritten only when the value was really set, and the result of the save is
    // ignored.
    if (TPSetValue(p.get(), "FirstRun", "%s", "0") == 1) TPSaveConfig(p.get());
}

}  // namespace

// Null and "" both clear the code, and a longer text is cut, so "English" is kept as "Eng". The
// result depends on the text alone: without Game nothing is stored, yet a non-empty code still
// gives 1.
int CfgSetLanguage(const char* code) {
    std::string stored;
    if (code) stored.assign(code, strnlen(code, kLanguageCodeLength));
    if (Game) Game->settings.languageCode = stored;
    return stored.empty() ? 0 : 1;
}

int CfgReadKeyGroup(const char* groupName, TextParser* parser, KeyMap* keyMap) {
    if (!parser || !keyMap || !SelectGroup(parser, groupName)) return 0;
    // Name i belongs to slot i of kKeyMapControlSlots, so the two tables must be reordered
    // together. An absent key leaves its slot alone.
    for (int32_t i = 0; i < kKeyMapControlCount; ++i)
        TPGetInt(parser, kKeyGroupKeys[i], &(*keyMap)[kKeyMapControlSlots[i]]);
    return 1;
}

void CfgWriteKeyGroup(const KeyMap& keyMap, TextParser* parser) {
    if (!parser) return;
    for (int32_t i = 0; i < kKeyMapControlCount; ++i)
        TPSetValue(parser, kKeyGroupKeys[i], "%i", int(keyMap[kKeyMapControlSlots[i]]));
}

// Values are stored as they are read. After a failure the settings hold the groups loaded so far,
// including part of the one that failed.
int CfgLoad() {
    if (!Game) return Fail("Can't access config.");
    Settings* s = &Game->settings;
    TextParserPtr p(TPLoadFile(kConfigPath));
    if (!p) {
        ErrorMessage.Printf("Can't open config file %s.", kConfigPath);
        return 0;
    }
    if (!LoadRules(p.get(), s) || !LoadConfigGroup(p.get(), s)) return 0;
    LoadDebug(p.get(), s);
    Game->unthrottled = s->speedup ? 1 : 0;
    if (!LoadVideo(p.get(), s) || !LoadSound(p.get(), s) || !LoadMisc(p.get(), s) ||
        !LoadArcade(p.get(), s) || !LoadInput(p.get(), s) || !LoadKeyboardMaps(p.get(), s))
        return 0;
    LoadJoystickMaps(p.get(), s);
    // The parser is let go before ClearFirstRun loads the same file again to change it. The
    // firstRun value in memory stays set for this run.
    p.reset();
    if (s->firstRun) ClearFirstRun();
    // The language is handed to the parser last, so it had no influence on how the groups above
    // were selected.
    TPSetLanguage(s->languageCode.empty() ? nullptr : s->languageCode.c_str());
    return 1;
}

void CfgSetOptionDefaults() {
    if (!Game) return;
    // The team options have their own reset on the options screen: they stay.
    GameOptions& o = Game->settings.options;
    // The values come from a freshly made GameOptions, so the defaults are kept in one place.
    const GameOptions defaults;
    o.difficulty = defaults.difficulty;
    o.life = defaults.life;
    o.time = defaults.time;
    o.gameSpeed = defaults.gameSpeed;
    o.wavVolume = defaults.wavVolume;
    o.midiVolume = defaults.midiVolume;
}

void CfgLoadOptions() {
    if (!Game) FatalExitf("Error loading options");
    Settings* s = &Game->settings;
    TextParserPtr p(TPLoadFile(kConfigPath));
    if (!p) FatalExitf("Error loading options");
    GameOptions* o = &s->options;
    // A missing group is not fatal here: the options keep the values they had.
    if (SelectGroup(p.get(), "Options")) {
        for (const OptionKey& k : kOptionKeys) ReadInt(p.get(), k.key, &(o->*k.field));
        std::string motif;
        if (TPRequireString(p.get(), "motif", kMotifPathMaxLength, &motif)) s->motifPath = motif;
    }
    // A motif in the file replaces the path, and without one the earlier path stays. The default
    // is used only if the path is still empty, and this must be settled before the split below.
    if (s->motifPath.empty()) s->motifPath = kDefaultMotifPath;
    PathSplit(s->motifPath, &Game->motifFile, &Game->motifDir);

    s->optionsLoaded = 1;
    for (int i = 0; i < 2; ++i) {
        // The result is ignored: without the group the player's map stays as it was, where CfgLoad
        // would have failed for a keyboard user.
        CfgReadKeyGroup(kKeyboardGroups[i], p.get(), &s->keyMap[i]);
        FillNone(&s->keyMap[i], kKeyCodeNone);
    }
    // Reading the key groups moved the parser's selection, so [Input] has to be selected here.
    if (SelectGroup(p.get(), "Input")) {
        for (int i = 0; i < 2; ++i) ReadInt(p.get(), kJoystickTypeKeys[i], &s->joystickType[i]);
    }
    FollowJoystickTypes(s);
    for (int i = 0; i < 2; ++i) {
        CfgReadKeyGroup(kJoystickGroups[i], p.get(), &s->padMap[i]);
        FillNone(&s->padMap[i], kPadCodeNone);
    }
    p.reset();
    // The order matters: InputApplyConfig renews the active pad maps, and InputRemapKeys builds
    // its table from them. A hook that is null is skipped.
    if (ServicesImport.inputApplyConfig) ServicesImport.inputApplyConfig();
    if (ServicesImport.inputRemapKeys && !ServicesImport.inputRemapKeys()) FatalExitf("Cannot init input");
}

void CfgSaveOptions() {
    if (!Game) FatalExitf("Error saving options");
    const Settings* s = &Game->settings;
    TextParserPtr p(TPLoadConfig());
    if (!p) FatalExitf("Error saving options");
    const GameOptions& o = s->options;
    if (SelectGroup(p.get(), "Options")) {
        for (const OptionKey& k : kOptionKeys) TPSetValue(p.get(), k.key, "%i", int(o.*k.field));
    }
    if (SelectGroup(p.get(), "Input")) {
        for (int i = 0; i < 2; ++i) TPSetValue(p.get(), kJoystickTypeKeys[i], "%i", int(s->joystickType[i]));
    }
    for (int i = 0; i < 2; ++i) {
        // Every key group uses the same key names, so keys are written only after the right group
        // was selected. A group the file lacks is passed over.
        if (SelectGroup(p.get(), kKeyboardGroups[i]))
            CfgWriteKeyGroup(WithNoneAsZero(s->keyMap[i], kKeyCodeNone), p.get());
    }
    for (int i = 0; i < 2; ++i) {
        if (SelectGroup(p.get(), kJoystickGroups[i]))
            CfgWriteKeyGroup(WithNoneAsZero(s->padMap[i], kPadCodeNone), p.get());
    }
    // The changes above are made in the parser, and this one call puts them all into the file.
    if (!TPSaveConfig(p.get())) FatalExitf("Error saving options");
}
