/*
 * Drives loading and saving of the game configuration with whole config texts in a temporary
 * folder, then checks the settings, the error text and the exact bytes saved. The fixture points
 * the global Game at its own GameVars and resets the other globals that loading touches. A typical
 * test edits the full or minimal text with Replace, writes it and calls CfgLoad for the settings.
 * CfgSetOptionDefaults and then CfgLoadOptions bring in the options, in that order, because an
 * option absent from the file keeps the value it had. Saved files are compared whole, so a stray
 * change anywhere shows.
 */
#include "services/config/config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl_compat.h"
#include "services/config/key_config.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/imports.h"
#include "services/input/input.h"
#include "services/text/parser.h"
#include "tests/support/config_text.h"
#include "tests/support/temp_dir.h"

namespace {

using ::testing::HasSubstr;

// Replaces the first occurrence of from, which must be there.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // EXPECT_NE records a failure and carries on, and std::string::replace throws out_of_range
    // when given npos, so the position is tested again.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Built on Replace, so the text must be present and only its first occurrence goes.
std::string Remove(std::string text, const std::string& what) {
    return Replace(std::move(text), what, "");
}

// Removes a group's header and lines up to the blank line after it.
std::string RemoveGroup(std::string text, const std::string& header) {
    size_t at = text.find(header + "\n");
    // If the header is not found, at is npos, and a search from there gives npos too, so nothing
    // is erased.
    size_t end = text.find("\n\n", at);
    EXPECT_NE(at, std::string::npos) << header;
    // end is the first of the two line feeds, and one more character than end - at goes with it.
    // In "[A]\nx=1\n\n[B]" at is 0 and end is 7, so 8 characters go and "\n[B]" is left.
    if (at != std::string::npos && end != std::string::npos) text.erase(at, end + 1 - at);
    return text;
}

// Fills from slot 1 in the order jump, right, crouch, left, A, B, C, X, Y, Z, start, and a last
// slot that no key group sets. Slot 0 keeps its default.
KeyMap MapOf(std::initializer_list<int32_t> slots1To12) {
    KeyMap m;
    int32_t slot = 1;
    for (int32_t v : slots1To12) m[slot++] = v;
    return m;
}

void ExpectMap(const KeyMap& got, const KeyMap& want, const char* what) {
    // Slot 0 is compared as well, and EXPECT lets the loop go on, so one run shows all the slots
    // that differ.
    for (int32_t slot = 0; slot < kKeyMapSlots; ++slot)
        EXPECT_EQ(got[slot], want[slot]) << what << " slot " << slot;
}

class ConfigTest : public TempDirTest {
protected:
    void SetUp() override {
        Game = &game_;
        saved_ = ServicesImport;
        // Without the two input hooks CfgLoadOptions only changes settings; a test that wants
        // input calls installs its own.
        ServicesImport.inputApplyConfig = nullptr;
        ServicesImport.inputRemapKeys = nullptr;
        ErrorMessage.Clear();
        // Must be reset by hand: a config without a reversestereo line leaves the sign as the last
        // test set it.
        SndStereoSign = 1;
        CfgBufferedRead = 0;
        TPSetLanguage(nullptr);
    }
    void TearDown() override {
        TPSetLanguage(nullptr);
        ServicesImport = saved_;
        // game_ dies with the fixture, so the global must not go on pointing at it.
        Game = nullptr;
        ErrorMessage.Clear();
    }
    Settings& S() { return game_.settings; }
    GameVars game_;
    // The hooks as they were before SetUp cleared two of them. TearDown puts them back, and one
    // test does so early to run with the input engine's own functions.
    ServicesImports saved_;
};

// Covers the defaults of keys the minimal file leaves out, so a changed default has to be changed
// here too.
TEST_F(ConfigTest, MinimalFileGivesEveryDefault) {
    WriteConfig(MinimalConfigText());
    ASSERT_EQ(CfgLoad(), 1) << ErrorMessage.c_str();
    // language is read as a required string: its absence is noted but not fatal.
    EXPECT_STREQ(ErrorMessage.c_str(), "Cannot find parameter: language");
    const Settings& s = S();
    EXPECT_EQ(s.gameType, kGameTypeVersus);
    EXPECT_FLOAT_EQ(s.attackLifeToPowerMul, 3.0f);
    EXPECT_FLOAT_EQ(s.getHitLifeToPowerMul, 2.0f);
    EXPECT_FLOAT_EQ(s.superTargetDefenceMul, 1.0f);
    EXPECT_EQ(s.language, "");
    EXPECT_EQ(s.languageCode, "");
    EXPECT_EQ(s.gameWidth, 640);
    EXPECT_EQ(s.gameHeight, 480);
    EXPECT_EQ(s.gameCoord.width, 640.0f);
    // The centre column of a 640 wide game is 319, one less than half the width.
    EXPECT_EQ(s.gameCoord.centreX, 319.0f);
    EXPECT_EQ(s.gameSpeed, 60);
    EXPECT_EQ(s.drawShadows, 1);
    // Absent pool sizes give the effective minimum, never a zero capacity.
    EXPECT_EQ(s.afterImageMax, 1);
    EXPECT_EQ(s.layeredSpriteMax, 32);
    EXPECT_EQ(s.spriteDecompressionBufferSize, 128);
    EXPECT_EQ(s.explodMax, 8);
    EXPECT_EQ(s.sysExplodMax, 8);
    EXPECT_EQ(s.helperMax, 4);
    EXPECT_EQ(s.playerProjectileMax, 5);
    EXPECT_EQ(s.playerPalMax, 12);
    EXPECT_EQ(s.firstRun, 0);
    // The flags are summed to check them together: 0 means that all four are off.
    EXPECT_EQ(s.debug + s.allowDebugMode + s.allowDebugKeys + s.speedup, 0);
    EXPECT_EQ(s.startStage, "");
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.height, 480);
    EXPECT_EQ(s.depth, 0);
    EXPECT_EQ(s.videoFlags, 0);
    EXPECT_EQ(s.renderMode, kRenderModeSystem);
    EXPECT_EQ(s.sound, 1);
    EXPECT_EQ(s.stereoEffects, 1);
    EXPECT_EQ(s.panningWidth, 160);
    EXPECT_EQ(s.masterWavVolume, 200);
    EXPECT_EQ(s.wavVolume, 175);
    EXPECT_EQ(s.midiVolume, 0);
    EXPECT_EQ(s.mp3Volume, 175);
    EXPECT_EQ(s.modVolume, 175);
    // Four switches that are on by default add up to 4.
    EXPECT_EQ(s.playCda + s.playMp3 + s.playMidi + s.playMod, 4);
    EXPECT_EQ(s.wavChannels, 8);
    EXPECT_EQ(SndStereoSign, 1);
    EXPECT_EQ(CfgBufferedRead, 0);
    EXPECT_EQ(s.useKeyboard[0] + s.useKeyboard[1], 0);
    EXPECT_EQ(s.usesJoystick[0] + s.usesJoystick[1], 0);
    // An unbound key slot holds 512 and an unbound pad slot 128, so 0 is not the mark for "none"
    // in memory.
    const KeyMap none = MapOf({512, 512, 512, 512, 512, 512, 512, 512, 512, 512, 512, 512});
    ExpectMap(s.keyMap[0], none, "p1 keys");
    ExpectMap(s.keyMap[1], none, "p2 keys");
    // Pads: the first pad's directions for both players, the rest unbound.
    const KeyMap pad = MapOf({1, 4, 2, 3, 128, 128, 128, 128, 128, 128, 128, 128});
    ExpectMap(s.padMap[0], pad, "p1 pad");
    ExpectMap(s.padMap[1], pad, "p2 pad");
    const KeyMap padNone = MapOf({128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128});
    // No joystick is in use, so the active maps stay unbound although padMap holds the first pad's
    // directions.
    ExpectMap(s.activePadMap[0], padNone, "p1 active pad");
    ExpectMap(s.activePadMap[1], padNone, "p2 active pad");
}

TEST_F(ConfigTest, FullFileIsReadKeyByKey) {
    WriteConfig(FullConfigText());
    // CfgLoad prints a line for each player's pad buttons, so stdout is captured to check the text
    // and to keep it out of the test log.
    testing::internal::CaptureStdout();
    ASSERT_EQ(CfgLoad(), 1) << ErrorMessage.c_str();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Loading button config for P1 joystick.\nLoading button config for P2 joystick.\n");
    const Settings& s = S();
    EXPECT_FLOAT_EQ(s.attackLifeToPowerMul, 0.7f);
    EXPECT_FLOAT_EQ(s.getHitLifeToPowerMul, 0.6f);
    EXPECT_FLOAT_EQ(s.superTargetDefenceMul, 1.5f);
    EXPECT_EQ(s.language, "en");
    EXPECT_EQ(s.languageCode, "en");
    EXPECT_EQ(s.gameWidth, 320);
    EXPECT_EQ(s.gameCoord.height, 240.0f);
    EXPECT_EQ(s.afterImageMax, 8);
    EXPECT_EQ(s.layeredSpriteMax, 256);
    EXPECT_EQ(s.spriteDecompressionBufferSize, 256);
    EXPECT_EQ(s.explodMax, 256);
    EXPECT_EQ(s.sysExplodMax, 128);
    EXPECT_EQ(s.helperMax, 56);
    EXPECT_EQ(s.playerProjectileMax, 50);
    EXPECT_EQ(s.debug, 1);
    EXPECT_EQ(s.allowDebugMode, 1);
    EXPECT_EQ(s.allowDebugKeys, 1);
    EXPECT_EQ(s.startStage, "stages/stage0.def");
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.height, 480);
    EXPECT_EQ(s.depth, 16);
    EXPECT_EQ(s.vretrace, 1);
    EXPECT_EQ(s.panningWidth, 240);
    EXPECT_EQ(s.masterWavVolume, 255);
    EXPECT_EQ(s.wavVolume, 128);
    EXPECT_EQ(s.midiVolume, 100);
    EXPECT_EQ(s.mp3Volume, 120);
    EXPECT_EQ(s.modVolume, 110);
    EXPECT_EQ(s.playMidi, 0);
    EXPECT_EQ(s.wavChannels, 16);
    EXPECT_EQ(s.playerCache, 4);
    EXPECT_EQ(s.precache, 1);
    EXPECT_EQ(CfgBufferedRead, 1);
    EXPECT_EQ(s.aiRandomColor, 1);
    EXPECT_EQ(s.aiCheat, 1);
    EXPECT_EQ(s.arcadeAiRampEnd[0], 4);
    EXPECT_EQ(s.arcadeAiRampEnd[1], 2);
    EXPECT_EQ(s.survivalAiRampStart[1], -3);
    EXPECT_EQ(s.joystickType[0], 1);
    EXPECT_EQ(s.usesJoystick[0], 1);
    EXPECT_EQ(s.usesJoystick[1], 0);
    // The values are legacy key codes in slot order: 273 is Up for jump, 122 is 'z' for A and 13
    // is Return for start. No line sets slot 12, so it stays 512.
    ExpectMap(s.keyMap[0], MapOf({273, 275, 274, 276, 122, 120, 99, 97, 115, 100, 13, 512}), "p1 keys");
    // A key configured as 0 is read as "none".
    ExpectMap(s.keyMap[1], MapOf({119, 100, 115, 97, 102, 103, 512, 114, 116, 121, 117, 512}), "p2 keys");
    ExpectMap(s.padMap[0], MapOf({1, 4, 2, 3, 9, 10, 11, 12, 13, 14, 128, 128}), "p1 pad");
    ExpectMap(s.activePadMap[0], s.padMap[0], "p1 active pad");
    // Player 2's joystick type is 0, yet its buttons are still read into padMap; only the active
    // map stays unbound.
    ExpectMap(s.padMap[1], MapOf({33, 36, 34, 35, 41, 42, 43, 44, 45, 46, 47, 128}), "p2 pad");
    ExpectMap(s.activePadMap[1], MapOf({128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128}),
              "p2 active pad");
    // CfgLoad reads the configuration but not the options.
    EXPECT_EQ(s.options.difficulty, 4);
    // The file sets Difficulty to 5, so the 4 above can only be the value from before the load.
    EXPECT_EQ(s.optionsLoaded, 0);
}

// Each case breaks one header or value in an otherwise good file, so the message must come from
// that step. CfgLoad gives up there and returns 0. A wrong value, a missing key and an empty value
// of GameType all end in the same message.
TEST_F(ConfigTest, LoadFailuresLeaveTheirReason) {
    const std::string full = FullConfigText();
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        {Replace(full, "[Rules]", "[Rulez]"), "Can't load rules."},
        {Replace(full, "GameType = VS", "GameType = arcade"), "Can't get game type."},
        {Replace(full, "GameType = VS", "GameTypes = VS"), "Can't get game type."},
        {Replace(full, "GameType = VS", "GameType ="), "Can't get game type."},
        {Replace(full, "[Config]", "[Configuration]"), "Can't access config."},
        {Replace(full, "[Video]", "[Vid]"), "Can't load video config: [video]"},
        {Replace(full, "RenderMode = System", "RenderMode = Software"), "Unrecognised RenderMode: Software"},
        {Replace(full, "BlitMode = Normal", "BlitMode = Fast"), "Unrecognised BlitMode: Fast"},
        {Replace(full, "[Sound]", "[Sounds]"), "Can't load sound config: [sound]"},
        {Replace(full, "[Misc]", "[Other]"), "Can't load misc config."},
        {Replace(full, "[Arcade]", "[Arcades]"), "Can't load arcade config."},
        {Replace(full, "[Input]", "[Inputs]"), "Can't load input config."},
        {Replace(full, "[P1 Keys]", "[P1 Key]"), "Can't read p1 key config."},
        {Replace(full, "[P2 Keys]", "[P2 Key]"), "Can't read p2 key config."},
    };
    for (const Case& c : cases) {
        WriteConfig(c.text);
        // Cases two to four expect the same text, so a message left over from one could otherwise
        // pass for the next.
        ErrorMessage.Clear();
        testing::internal::CaptureStdout();
        EXPECT_EQ(CfgLoad(), 0) << c.message;
        testing::internal::GetCapturedStdout();
        EXPECT_STREQ(ErrorMessage.c_str(), c.message);
    }
    std::remove("data/zemra.cfg");
    EXPECT_EQ(CfgLoad(), 0);
    EXPECT_STREQ(ErrorMessage.c_str(), "Can't open config file data/zemra.cfg.");
}

// Loads the minimal file with the given lines added to one group.
int LoadWith(const std::string& group, const std::string& lines) {
    // The lines go directly under the header, ahead of the group's own. The header must be spelled
    // as in the minimal text, or Replace reports it and the file is loaded without the lines.
    WriteConfig(Replace(MinimalConfigText(), "[" + group + "]\n", "[" + group + "]\n" + lines));
    return CfgLoad();
}

// Shows which values are bounded. helpermax is held between 4 and 56: 100 gives 56, 1 gives 4 and
// 20 passes through. Game sizes are raised to at least 1, so -240 becomes 1, while a playerpalmax
// of 99 is taken as it stands.
TEST_F(ConfigTest, ValuesAreClampedAndInterpreted) {
    struct Case {
        const char* group;
        const char* lines;
        // A pointer to member lets one table check different int32_t fields; S().*c.field reads
        // the one the case names.
        int32_t Settings::*field;
        int32_t want;
    } cases[] = {
        {"Config", "helpermax = 100\n", &Settings::helperMax, 56},
        {"Config", "helpermax = 1\n", &Settings::helperMax, 4},
        {"Config", "helpermax = 20\n", &Settings::helperMax, 20},
        {"Config", "gamewidth = 0\n", &Settings::gameWidth, 1},
        {"Config", "gameheight = -240\n", &Settings::gameHeight, 1},
        {"Config", "afterimagemax = 0\n", &Settings::afterImageMax, 1},
        {"Config", "layeredspritemax = 10\n", &Settings::layeredSpriteMax, 32},
        {"Config", "explodmax = 7\n", &Settings::explodMax, 8},
        {"Config", "playerpalmax = 99\n", &Settings::playerPalMax, 99},
        {"Config", "gamewidth = 400\n", &Settings::width, 400},  // the window follows the game size
        {"Rules", "GameType = Versus\n", &Settings::gameType, kGameTypeVersus},
        {"Rules", "gametype = m\n", &Settings::gameType, kGameTypeM},
        {"Video", "fullscreen = 1\n", &Settings::videoFlags, kVideoFlagFullscreen},
        {"Video", "rendermode = OpenGLScreen\n", &Settings::renderMode, kRenderModeOpenGl},
        {"Video", "rendermode = DirectX\n", &Settings::videoFlags, kVideoFlagDirectX},
        {"Video", "blitmode = PageFlip\n", &Settings::videoFlags, kVideoFlagPageFlip},
        {"Video", "fullscreen = 1\nblitmode = p\n", &Settings::videoFlags,
         kVideoFlagFullscreen | kVideoFlagPageFlip},
        {"Debug", "debug = 0\nspeedup = 1\n", &Settings::speedup, 0},  // speedup is read only in debug mode
        {"Debug", "debug = 1\nspeedup = 1\n", &Settings::speedup, 1},
        {"Debug", "debug = 2\nallowdebugmode = 0\n", &Settings::allowDebugMode, 1},
        {"Misc", "pauseondefocus = 1\n", &Settings::pauseBgmOnDefocus, 1},
    };
    for (const Case& c : cases) {
        std::string lines = c.lines;
        // Debug lines are appended as a group of their own, since LoadWith can only add to a
        // header that the minimal text has.
        if (std::string(c.group) == "Debug") {
            WriteConfig(MinimalConfigText() + "[Debug]\n" + lines);
            ASSERT_EQ(CfgLoad(), 1) << c.lines;
        } else {
            ASSERT_EQ(LoadWith(c.group, lines), 1) << c.lines << ErrorMessage.c_str();
        }
        EXPECT_EQ(S().*c.field, c.want) << c.group << ": " << c.lines;
    }
}

// Loading goes on and returns 1, whereas an unknown RenderMode or BlitMode stops it. The message
// is left for the caller and the fullscreen flag stays off.
TEST_F(ConfigTest, UnknownFullscreenValueIsReportedButNotFatal) {
    ASSERT_EQ(LoadWith("Video", "fullscreen = yes\n"), 1);
    EXPECT_STREQ(ErrorMessage.c_str(), "Unrecognised fullscreen option: yes (data/zemra.cfg [Video]).");
    EXPECT_EQ(S().videoFlags & kVideoFlagFullscreen, 0);
}

// Values from the file land in the fixed error text: it is cut, never overrun.
TEST_F(ConfigTest, LongValuesInMessagesAreCut) {
    const std::string mode(5000, 'q');
    ASSERT_EQ(LoadWith("Video", "rendermode = " + mode + "\n"), 0);
    // The text keeps 1023 characters. "Unrecognised RenderMode: " takes 25 of them, so 998 of the
    // 5000 letters remain.
    EXPECT_EQ(ErrorMessage.view(), ("Unrecognised RenderMode: " + mode).substr(0, 1023));
}

TEST_F(ConfigTest, SpeedupRunsUnthrottled) {
    WriteConfig(MinimalConfigText() + "[Debug]\ndebug = 1\nspeedup = 1\n");
    ASSERT_EQ(CfgLoad(), 1);
    EXPECT_EQ(game_.unthrottled, 1);
    // A second load without the [Debug] lines must bring the flag back to 0, so loading has to
    // write it in both cases and not just switch it on.
    WriteConfig(MinimalConfigText());
    ASSERT_EQ(CfgLoad(), 1);
    EXPECT_EQ(game_.unthrottled, 0);
}

TEST_F(ConfigTest, ReverseStereoSetsTheSignOnlyWhenPresent) {
    ASSERT_EQ(LoadWith("Sound", "reversestereo = 1\n"), 1);
    EXPECT_EQ(SndStereoSign, -1);
    ASSERT_EQ(LoadWith("Sound", "reversestereo = 0\n"), 1);
    EXPECT_EQ(SndStereoSign, 1);
    // A value that differs from the start value of 1: if -1 survives the load, a missing line
    // really leaves the sign alone.
    SndStereoSign = -1;
    ASSERT_EQ(LoadWith("Sound", ""), 1);
    EXPECT_EQ(SndStereoSign, -1);
}

TEST_F(ConfigTest, FirstRunIsResetInTheFileAndStillCounts) {
    const std::string before = Replace(FullConfigText(), "FirstRun = 0 ", "FirstRun = 1 ");
    WriteConfig(before);
    testing::internal::CaptureStdout();
    ASSERT_EQ(CfgLoad(), 1);
    testing::internal::GetCapturedStdout();
    // The setting keeps the 1 that was read while the file already says 0, so this run counts as
    // the first and the next one does not.
    EXPECT_EQ(S().firstRun, 1);
    EXPECT_EQ(ReadConfig(), FullConfigText());  // only the value changed, the comment kept its column

    // No FirstRun line: nothing is added.
    const std::string without =
        Remove(FullConfigText(), "FirstRun = 0          ;set to 1 on a new install\n");
    // Here the line has a lower-case name and no spaces round the equals sign, and still only its
    // digit may change.
    WriteConfig(Replace(without, "[Config]\n", "[Config]\nfirstrun=1\n"));
    testing::internal::CaptureStdout();
    ASSERT_EQ(CfgLoad(), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ReadConfig(), Replace(without, "[Config]\n", "[Config]\nfirstrun=0\n"));
}

// The result is 1 when a code was set and 0 when it was not. An empty or null language also clears
// the old code, so "ja" does not linger.
TEST_F(ConfigTest, LanguageCodeIsTheFirstThreeCharacters) {
    EXPECT_EQ(CfgSetLanguage("english"), 1);
    EXPECT_EQ(S().languageCode, "eng");
    EXPECT_EQ(CfgSetLanguage("ja"), 1);
    EXPECT_EQ(S().languageCode, "ja");
    EXPECT_EQ(CfgSetLanguage(""), 0);
    EXPECT_EQ(S().languageCode, "");
    // Sets a code again, so that the null call has something to clear.
    CfgSetLanguage("ja");
    EXPECT_EQ(CfgSetLanguage(nullptr), 0);
    EXPECT_EQ(S().languageCode, "");
}

TEST_F(ConfigTest, OptionDefaults) {
    // Starts from values other than the defaults, so a reset that did nothing would be noticed.
    S().options.difficulty = 8;
    S().options.team1VS2Life = 0;
    S().options.teamLoseOnKO = 1;
    CfgSetOptionDefaults();
    const GameOptions& o = S().options;
    EXPECT_EQ(o.difficulty, 4);
    EXPECT_EQ(o.life, 100);
    EXPECT_EQ(o.time, 99);
    EXPECT_EQ(o.gameSpeed, 0);
    EXPECT_EQ(o.wavVolume, 50);
    EXPECT_EQ(o.midiVolume, 50);
    // The team options have a reset of their own on the options screen.
    EXPECT_EQ(o.team1VS2Life, 0);
    EXPECT_EQ(o.teamLoseOnKO, 1);
}

// The hooks are lambdas without captures, so they record their calls through a global. A test must
// clear it before use.
std::vector<std::string> HookOrder;

TEST_F(ConfigTest, LoadOptionsReadsOptionsKeysAndAppliesThem) {
    WriteConfig(FullConfigText());
    testing::internal::CaptureStdout();
    ASSERT_EQ(CfgLoad(), 1);
    testing::internal::GetCapturedStdout();
    HookOrder.clear();
    ServicesImport.inputApplyConfig = [] { HookOrder.push_back("apply"); };
    ServicesImport.inputRemapKeys = [] {
        HookOrder.push_back("remap");
        // A result other than 0 reports that the keys were mapped; CfgLoadOptions treats 0 as a
        // fatal error.
        return int32_t(1);
    };
    // The options screen changed the maps; loading brings the file's back.
    S().keyMap[0][KeySlotA] = 5;
    S().padMap[1][KeySlotB] = 7;
    S().joystickType[1] = 3;
    CfgSetOptionDefaults();
    CfgLoadOptions();
    const GameOptions& o = S().options;
    EXPECT_EQ(o.difficulty, 5);
    EXPECT_EQ(o.life, 120);
    EXPECT_EQ(o.time, 60);
    EXPECT_EQ(o.gameSpeed, 2);
    EXPECT_EQ(o.wavVolume, 40);
    EXPECT_EQ(o.midiVolume, 30);
    EXPECT_EQ(o.team1VS2Life, 150);
    EXPECT_EQ(o.teamLoseOnKO, 1);
    EXPECT_EQ(S().optionsLoaded, 1);
    EXPECT_EQ(S().motifPath, "data/mine/system.def");
    // The motif path is split after its last slash: "data/mine/system.def" gives the folder
    // "data/mine/", slash included, and the file "system.def".
    EXPECT_EQ(game_.motifFile, "system.def");
    EXPECT_EQ(game_.motifDir, "data/mine/");
    EXPECT_EQ(S().keyMap[0][KeySlotA], 122);
    EXPECT_EQ(S().padMap[1][KeySlotB], 42);
    EXPECT_EQ(S().joystickType[1], 0);
    EXPECT_EQ(S().activeJoystickType[1], 0);
    EXPECT_EQ(S().usesJoystick[1], 0);
    // Holds each name once, so both hooks ran a single time, with the configuration applied before
    // the keys were remapped.
    EXPECT_EQ(HookOrder, (std::vector<std::string>{"apply", "remap"}));
}

TEST_F(ConfigTest, LoadOptionsWithoutTheGroupKeepsTheDefaults) {
    std::string text = FullConfigText();
    text = Replace(text, "[Options]", "[Old Options]");
    text = Replace(text, "[Input]", "[Old Input]");
    WriteConfig(text);
    // Emptied so that the path checked below has to come from CfgLoadOptions itself, which falls
    // back to data/system.def.
    S().motifPath.clear();
    S().joystickType[0] = 2;
    CfgSetOptionDefaults();
    CfgLoadOptions();
    EXPECT_EQ(S().options.difficulty, 4);
    // This 200 is not the work of CfgSetOptionDefaults, which leaves the team options alone.
    EXPECT_EQ(S().options.team1VS2Life, 200);
    EXPECT_EQ(S().motifPath, "data/system.def");
    EXPECT_EQ(game_.motifFile, "system.def");
    EXPECT_EQ(game_.motifDir, "data/");
    // With no [Input] group the type set above stays, and CfgLoadOptions still carries it over to
    // the active type and the in-use flag.
    EXPECT_EQ(S().activeJoystickType[0], 2);
    EXPECT_EQ(S().usesJoystick[0], 1);
}

// Loads the full file with CfgLoad and the options, as the start-up does.
void LoadAll() {
    testing::internal::CaptureStdout();
    // A failed ASSERT returns from this function only; the calling test goes on.
    ASSERT_EQ(CfgLoad(), 1) << ErrorMessage.c_str();
    testing::internal::GetCapturedStdout();
    // Must come before CfgLoadOptions, or it would overwrite the options just read.
    CfgSetOptionDefaults();
    CfgLoadOptions();
}

// Changes options, keys and pads in memory, saves, and expects the old text with nothing but the
// values replaced. A second load then has to give the same settings back.
TEST_F(ConfigTest, SaveWritesInPlaceAndReloads) {
    WriteConfig(FullConfigText());
    LoadAll();
    GameOptions& o = S().options;
    o.difficulty = 8;
    o.life = 80;
    o.time = -1;
    o.gameSpeed = -3;
    o.wavVolume = 100;
    o.midiVolume = 0;
    o.team1VS2Life = 300;
    o.teamLoseOnKO = 0;
    S().joystickType[1] = 2;
    S().keyMap[0][KeySlotStart] = kKeyCodeNone;  // written back as 0
    S().keyMap[1][KeySlotC] = 99;
    S().padMap[0][KeySlotJump] = kPadCodeNone;
    S().padMap[1][KeySlotZ] = 9999;  // out of range: stored and written as it is
    CfgSaveOptions();

    std::string want = FullConfigText();
    want = Replace(want, "Difficulty = 5   ; 1 to 8", "Difficulty = 8   ; 1 to 8");
    // The new value is one character shorter, and a space fills the gap so that the comment keeps
    // its column.
    want = Replace(want, "Life = 120;per cent", "Life = 80 ;per cent");
    want = Replace(want, "Time = 60", "Time = -1");
    want = Replace(want, "GameSpeed = 2", "GameSpeed = -3");
    want = Replace(want, "WavVolume = 40", "WavVolume = 100");
    want = Replace(want, "MidiVolume = 30", "MidiVolume = 0");
    want = Replace(want, "Team.1VS2Life = 150", "Team.1VS2Life = 300");
    want = Replace(want, "Team.LoseOnKO = 1", "Team.LoseOnKO = 0");
    want = Replace(want, "P2.Joystick.type = 0   ; no pad", "P2.Joystick.type = 2   ; no pad");
    want = Replace(want, "Start  = 13\n", "Start  = 0\n");
    want = Replace(want, "C      = 0\n", "C      = 99\n");
    // The header is part of the search text because other groups have a Jump line too, and Replace
    // takes the first match.
    want = Replace(want, "[P1 Joystick]\nJump   = 1\n", "[P1 Joystick]\nJump   = 0\n");
    want = Replace(want, "Z      = 46\n", "Z      = 9999\n");
    EXPECT_EQ(ReadConfig(), want);

    // A fresh GameVars makes sure that the values checked below come from the file and not from
    // settings still in memory.
    GameVars again;
    Game = &again;
    LoadAll();
    EXPECT_EQ(again.settings.options.difficulty, 8);
    EXPECT_EQ(again.settings.options.time, -1);
    EXPECT_EQ(again.settings.options.team1VS2Life, 300);
    EXPECT_EQ(again.settings.joystickType[1], 2);
    EXPECT_EQ(again.settings.keyMap[0][KeySlotStart], kKeyCodeNone);
    EXPECT_EQ(again.settings.keyMap[1][KeySlotC], 99);
    EXPECT_EQ(again.settings.padMap[0][KeySlotJump], kPadCodeNone);
    EXPECT_EQ(again.settings.padMap[1][KeySlotZ], 9999);
    // again is about to go out of scope, so Game returns to the fixture's own.
    Game = &game_;
}

// Each line keeps its own ending when its value is rewritten: a file edited on
// another system may end its lines in CR LF, or mix them.
TEST_F(ConfigTest, SaveKeepsEachLinesOwnEnding) {
    // Gives the whole text CR LF endings first; the two Replace calls after it then make one
    // exception each.
    auto crlf = [](std::string text) {
        std::string out;
        for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
    };
    std::string text = crlf(FullConfigText());
    text = Replace(text, "Time = 60\r\n", "Time = 60\n");          // a lone LF among CR LFs
    text = Replace(text, "GameSpeed = 2\r\n", "GameSpeed = 2\r");  // and a lone CR
    WriteConfig(text);
    LoadAll();
    // The lone CR must not spoil the value read from its line.
    EXPECT_EQ(S().options.gameSpeed, 2);
    S().options.difficulty = 8;
    S().options.time = 30;
    S().options.gameSpeed = 1;
    S().keyMap[0][KeySlotStart] = 14;
    CfgSaveOptions();
    std::string want = Replace(text, "Difficulty = 5   ; 1 to 8\r\n", "Difficulty = 8   ; 1 to 8\r\n");
    want = Replace(want, "Time = 60\n", "Time = 30\n");
    want = Replace(want, "GameSpeed = 2\r", "GameSpeed = 1\r");
    want = Replace(want, "Start  = 13\r\n", "Start  = 14\r\n");
    EXPECT_EQ(ReadConfig(), want);
}

TEST_F(ConfigTest, SaveWithoutAnOptionsGroupStillSavesTheRest) {
    std::string text = RemoveGroup(FullConfigText(), "[Options]");
    // A key missing from a group is not added either.
    text = Remove(text, "Y      = 115\n");
    WriteConfig(text);
    LoadAll();
    S().options.difficulty = 7;
    S().keyMap[0][KeySlotY] = 1;
    S().keyMap[0][KeySlotX] = 2;
    CfgSaveOptions();
    // The new difficulty and player 1's Y have no line to go to, so the saved text differs from
    // the old one in X alone.
    EXPECT_EQ(ReadConfig(), Replace(text, "X      = 97\n", "X      = 2\n"));
}

// With the code "ja" a [ja.Options] group takes the place of the plain one as a whole. Keys
// missing from it are not looked up in [Options]: Time becomes the default 99 and not the 60
// written there. Saving goes to the same groups that loading used.
TEST_F(ConfigTest, LanguageCopiesOfGroupsAreLoadedAndSavedAlike) {
    std::string text = FullConfigText();
    text = Replace(text, "[Input]", "[ja.Options]\nDifficulty = 2\nLife = 90\n\n[Input]");
    text = Replace(text, "[P2 Keys]", "[ja.P1 Keys]\nA = 50\n\n[P2 Keys]");
    text = Replace(text, "Language = \"en\"", "Language = ja");
    WriteConfig(text);
    LoadAll();
    EXPECT_EQ(S().languageCode, "ja");
    EXPECT_EQ(S().options.difficulty, 2);
    EXPECT_EQ(S().options.life, 90);
    EXPECT_EQ(S().options.time, 99);  // not in the copy: the default stays
    EXPECT_EQ(S().keyMap[0][KeySlotA], 50);

    S().options.difficulty = 3;
    S().keyMap[0][KeySlotA] = 51;
    CfgSaveOptions();
    std::string want = Replace(text, "[ja.Options]\nDifficulty = 2\n", "[ja.Options]\nDifficulty = 3\n");
    want = Replace(want, "[ja.P1 Keys]\nA = 50\n", "[ja.P1 Keys]\nA = 51\n");
    EXPECT_EQ(ReadConfig(), want);  // the plain [Options] and [P1 Keys] are untouched
}

TEST_F(ConfigTest, KeyGroupsReadAndWriteTheElevenKeys) {
    WriteConfig(
        "[Keys]\nJump = 1\nRight = 2\nCrouch = 3\nLeft=4\nA = 5\nB = 6\nC = 7\nX = 8\nY = 9\nZ = 10\n"
        "Start = 11\n[Partial]\nB = 12abc\n");
    TextParser* p = TPLoadConfig();
    ASSERT_NE(p, nullptr);
    KeyMap m;
    // Marks slot 12, which no key line names, so that reading must leave the 77 in place.
    m[12] = 77;
    // The group is "[Keys]" in the file, so its name is matched without regard to case.
    EXPECT_EQ(CfgReadKeyGroup("keys", p, &m), 1);
    ExpectMap(m, MapOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 77}), "keys");
    // Reads into the map already filled from [Keys]: B changes from 6 to 12 and A keeps its 5.
    EXPECT_EQ(CfgReadKeyGroup("Partial", p, &m), 1);
    EXPECT_EQ(m[KeySlotB], 12);  // read with atoi
    EXPECT_EQ(m[KeySlotA], 5);   // absent: untouched
    EXPECT_EQ(CfgReadKeyGroup("Missing", p, &m), 0);

    // CfgWriteKeyGroup takes no group name and writes to the group selected on the parser, so the
    // selection has to come first.
    ASSERT_GE(TPSelectGroup(p, "Keys"), 0);
    CfgWriteKeyGroup(MapOf({21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 0}), p);
    ASSERT_EQ(TPSaveConfig(p), 1);
    TPFree(p);
    EXPECT_EQ(ReadConfig(),
              "[Keys]\nJump = 21\nRight = 22\nCrouch = 23\nLeft=24\nA = 25\nB = 26\nC = 27\nX = 28\n"
              "Y = 29\nZ = 30\nStart = 31\n[Partial]\nB = 12abc\n");
}

TEST_F(ConfigTest, LoadOptionsPutsTheKeysIntoEffect) {
    // With the input engine's own functions in place, the keys read drive the
    // players' internal codes: z is player 1's A, w player 2's jump.
    ServicesImport = saved_;
    WriteConfig(FullConfigText());
    testing::internal::CaptureStdout();
    ASSERT_EQ(CfgLoad(), 1);
    CfgLoadOptions();
    testing::internal::GetCapturedStdout();
    // An ASSERT, because the lookups below would read outside a table that is too small.
    ASSERT_EQ(InputRemapTable.size(), size_t(kMergedCodeCount));
    // kDefaultKeys counts from 0 where the key maps count from 1, so A, slot 5, is index 4 and
    // jump, slot 1, is index 0.
    EXPECT_EQ(InputRemapTable['z'], kDefaultKeys[0][4]);
    EXPECT_EQ(InputRemapTable['w'], kDefaultKeys[1][0]);
    EXPECT_EQ(InputRemapTable[LegacyKeyUp], kDefaultKeys[0][0]);
    // Undoes what the real hooks set up, which TearDown does not do.
    InputDeinit();
}

using ConfigDeathTest = ConfigTest;

// GoogleTest runs suites whose names end in DeathTest before the others. EXPECT_EXIT runs its
// statement in a child process, so the exit ends only the child, and nothing it changes comes back
// to this test.
TEST_F(ConfigDeathTest, OptionsThatCannotBeReadOrAppliedAreFatal) {
    // No config file has been written yet, so both loading and saving must end the program with
    // code 1.
    EXPECT_EXIT(CfgLoadOptions(), ::testing::ExitedWithCode(1),
                HasSubstr("Error message: Error loading options"));
    EXPECT_EXIT(CfgSaveOptions(), ::testing::ExitedWithCode(1),
                HasSubstr("Error message: Error saving options"));
    WriteConfig(FullConfigText());
    // The file is readable now, and the 0 from this hook is what makes the load fatal.
    ServicesImport.inputRemapKeys = [] { return int32_t(0); };
    EXPECT_EXIT(CfgLoadOptions(), ::testing::ExitedWithCode(1),
                HasSubstr("Error message: Cannot init input"));
}

}  // namespace
