/*
 * Builds a small test character as a list of in-memory files, writes it out as a folder or an
 * archive, loads it with CharLoad and checks the result. Most tests edit files_ first, so the
 * order is edit, write, load, compare. The loader reports through shared globals: ErrorMessage for
 * failures, the console ring in vars_ for notices, and zemra.log for progress. Tests that compare
 * these texts exactly clear them between loads. The AI hint tests also go through the character
 * cache, to follow a learned move from saving to the next load.
 */
#include "character/char/charload.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "character/ai/ai_hint.h"
#include "character/char/char_cache.h"
#include "character/char/char_slot.h"
#include "character/char/chardata.h"
#include "character/imports.h"
#include "character/sctrl/statedef.h"
#include "graphics/anim/anim.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/core/text_ring.h"
#include "services/sound/sound.h"
#include "tests/support/ai_hint_file.h"
#include "tests/support/snd_file.h"
#include "tests/support/sprite_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_character.h"
#include "tests/support/wav_file.h"

namespace {

// Packed versions compare as plain numbers: 0x00090000 (0.9) < 0x01000000 (1.0) < 0x01010A00
// (1.1). The older and newer notes tested further down need this order.
constexpr int32_t kV1 = 0x1000000;

// The game's packing of the version keys, for the few texts these tests use.
int32_t FakeEngineVersion(const char* text) {
    static const std::map<std::string, int32_t> kKnown = {
        {"1.0", kV1}, {"0.9", 0x00090000}, {"1.1", 0x01010A00}};
    if (!text) return 0;
    auto it = kKnown.find(text);
    // Unknown text gives 0, the same as a null key.
    return it == kKnown.end() ? 0 : it->second;
}
// The result depends only on whether there is a text: each non-null key gives 20100320 - 16777216
// = 3323104, whatever it says.
int32_t FakeDate(const char* text) {
    return text ? 20100320 - kV1 : 0;
}

class CharLoadTest : public TempDirTest {
protected:
    void SetUp() override {
        // The message is a global that outlives a test, and several tests compare its whole text,
        // so leftovers would make them fail.
        ErrorMessage.Clear();
        vars_.console = TextRingCreate(20);
        Game = &vars_;
        // Start from empty imports and set just the two version functions, so nothing set
        // elsewhere carries over into these tests.
        CharacterImport = CharacterImports{};
        CharacterImport.versionFromEngineKey = FakeEngineVersion;
        CharacterImport.versionFromDateKey = FakeDate;
        ASSERT_EQ(SndInit(8), 1);
        files_ = TestCharacterFiles();
    }
    // The order matters: characters go first, while the sound system, Game and the console they
    // were loaded with still exist. The console is freed only after Game no longer points to
    // vars_.
    void TearDown() override {
        for (CharData* cd : loaded_) CharFree(cd);
        SndDeinit();
        CharacterImport = CharacterImports{};
        Game = nullptr;
        TextRingFree(vars_.console);
        LogReset();
    }

    // Notes a character for freeing in TearDown. Null passes through unrecorded, so a failed load
    // reaches the test as null.
    CharData* Keep(CharData* cd) {
        if (cd) loaded_.push_back(cd);
        return cd;
    }
    // The files as a folder character in chars/testchar, loaded.
    CharData* LoadFolder() {
        WriteCharFolder("chars/testchar", files_);
        return Keep(CharLoad(kTestCharDef, "chars/testchar"));
    }
    // Packs the files under the folder inner, or at the top of the archive when it is empty. The
    // def name handed to CharLoad is the path inside the archive, for example
    // "fighters/testchar/testchar.def". Each call writes the same archive path, so an earlier
    // archive is gone after the next call.
    CharData* LoadZip(const std::string& inner = "") {
        WriteCharZip("chars/testchar.zip", files_, inner);
        std::string def = inner.empty() ? kTestCharDef : inner + "/" + kTestCharDef;
        return Keep(CharLoad(def.c_str(), "chars/testchar.zip"));
    }
    // The character in chars/testchar as a run uses it through the cache:
    // loaded, one move learned (state 200), given back and saved as it
    // leaves. Then it is loaded afresh and handed to check; false when
    // a load fails.
    bool LearnSaveAndReload(const std::function<void(CharData*)>& check) {
        WriteCharFolder("chars/testchar", files_);
        CharTable table;
        table.slots.resize(1);
        table.count = 1;
        table.slots[0].defName = kTestCharDef;
        table.slots[0].location = "chars/testchar/";
        // This points at a local table, so it must be set back to null before the function
        // returns.
        vars_.charTable = &table;
        vars_.canWrite = 1;
        bool ok = false;
        if (CharData* cd = CharCacheGet(0)) {
            // A character whose hint name was refused has no ground pool. Then nothing is learned,
            // and the round of saving and loading goes on without it.
            if (cd->aiHints.ground) PoolAdd(cd->aiHints.ground, AiHintSample(200, 3), 0, 200);
            // Release comes before clear, and clear before the second get. Without the clear the
            // second get could hand back the character still in memory, and the test would prove
            // nothing about the saved file.
            CharCacheRelease(0);
            CharCacheClear();
            if (CharData* again = CharCacheGet(0)) {
                // The character is held only during this call. It belongs to the cache and is not
                // put in loaded_, so check must not keep the pointer.
                check(again);
                CharCacheRelease(0);
                ok = true;
            }
        }
        // Runs on the failure paths too, and while the table is still in place, since the cache's
        // slots refer to it by index.
        CharCacheClear();
        vars_.charTable = nullptr;
        return ok;
    }
    // Puts the ai key right behind pal4, so it lands in the same group of the def file. It changes
    // files_ only and has to run before the files are written.
    void NameHints(const std::string& ai) {
        EditCharFile(&files_, kTestCharDef, "pal4 = pal4.act", "pal4 = pal4.act\nai = " + ai);
    }
    // Each shown line is followed by "|". An empty result therefore means that no line was shown,
    // and "text|" means exactly one.
    std::string Console() {
        std::string out;
        TextRingForEachShown(vars_.console, [&](const char* line) { out += std::string(line) + "|"; });
        return out;
    }

    // Game points here for the length of a test, so settings changed in it take effect on the next
    // load.
    GameVars vars_;
    // The character as the next write will store it. Tests with several rounds assign it afresh,
    // because edits would otherwise add up.
    std::vector<CharFile> files_;
    std::vector<CharData*> loaded_;
};

// What a loaded character holds, in a form two loads can be compared by.
struct Summary {
    std::string name, displayName, author;
    int32_t engineVersion, width, height;
    float scale;
    int32_t commands, labels, states, sprites, palettes, actions, quotes;
    bool sounds;
    // Compares field by field, with scale compared exactly. That suits two loads that do the same
    // arithmetic on the same input.
    bool operator==(const Summary&) const = default;
};

// The values are listed by position and must stay in the order of Summary's fields. A missing set
// counts as -1, which keeps it apart from a set that is there but empty (0). Sounds are reduced to
// a flag because the pointers of two loads differ.
Summary Summarise(const CharData* cd) {
    return {cd->name,
            cd->displayName,
            cd->author,
            cd->engineVersion,
            int32_t(cd->coordSpace.width),
            int32_t(cd->coordSpace.height),
            cd->coordMap.xScale,
            cd->commands.commandCount,
            cd->commands.labelCount,
            cd->states ? cd->states->defs->usedCount : -1,
            cd->sprites ? cd->sprites->sprites->usedCount : -1,
            cd->sprites ? cd->sprites->palettes->usedCount : -1,
            cd->anims ? cd->anims->actions->usedCount : -1,
            cd->quoteCount,
            cd->sounds != nullptr};
}

TEST_F(CharLoadTest, TheTestCharacterLoadsAlikeFromAFolderAndFromArchives) {
    CharData* folder = LoadFolder();
    ASSERT_NE(folder, nullptr) << ErrorMessage.c_str();
    CharData* zip = LoadZip();
    ASSERT_NE(zip, nullptr) << ErrorMessage.c_str();
    CharData* pack = LoadZip("fighters/testchar");
    ASSERT_NE(pack, nullptr) << ErrorMessage.c_str();

    // The folder load is the yardstick. Once both archives equal it, the checks on want below hold
    // for all three loads.
    Summary want = Summarise(folder);
    EXPECT_EQ(Summarise(zip), want);
    EXPECT_EQ(Summarise(pack), want);
    // A byte comparison covers every constant without naming them, so a constant added later is
    // compared too.
    EXPECT_EQ(std::memcmp(&folder->constants, &zip->constants, sizeof(CharConstants)), 0);
    EXPECT_EQ(want.name, "TestChar");
    EXPECT_EQ(want.displayName, "Test Fighter");
    EXPECT_EQ(want.author, "Zemra tests");
    EXPECT_EQ(want.engineVersion, kV1);
    EXPECT_EQ(want.scale, 2.0f);  // 320 wide in a 640-wide game
    EXPECT_TRUE(want.sounds);
    EXPECT_EQ(want.quotes, 2);
    // The four extra palettes join the one of the sprite file's figures.
    for (int n = 1; n <= kTestCharPalettes; ++n)
        EXPECT_NE(SprSetFindPalette(folder->sprites, 1, n), nullptr) << n;
    // Own states, common states and the command file's state -1 are all there.
    for (int32_t n : {200, 1000, 0, 52, 5150, 5900, -1})
        EXPECT_NE(StateFindDef(folder->states, n), nullptr) << n;
    // The names went once the trigger lines were compiled.
    EXPECT_TRUE(folder->commands.names.empty());
    // A 1.0 character with nothing wrong loads without a word to the player; progress goes to the
    // log alone.
    EXPECT_EQ(Console(), "");
    // The log holds the lines of all three loads, so one reading serves both the folder and the
    // archive checks.
    std::string log = ReadFile("zemra.log");
    EXPECT_NE(log.find("Loading character chars/testchar/testchar.def...\n"), std::string::npos);
    EXPECT_NE(log.find("Loading zipped character chars/testchar.zip:fighters/testchar/testchar.def...\n"),
              std::string::npos);
    EXPECT_NE(log.find("  Loading cmd state entry testchar.cmd...OK\n"), std::string::npos);
    EXPECT_NE(log.find("  Loading pals...(1,1)(1,2)(1,3)(1,4)OK\n"), std::string::npos);
    EXPECT_NE(log.find("Character testchar.def loaded OK\n"), std::string::npos);
}

// Each case spoils one thing in an otherwise good character and expects the complete message.
// Comparing the whole text also shows that no later step ran on and added its own error.
TEST_F(CharLoadTest, EachStepFailsWithItsMessage) {
    struct Case {
        const char* what;
        std::function<void(std::vector<CharFile>*)> change;
        std::string message;
    };
    // The returned function copies the three pointers. They come from string literals, so they
    // stay valid until the case runs.
    auto edit = [](const char* file, const char* from, const char* to) {
        return [=](std::vector<CharFile>* f) { EditCharFile(f, file, from, to); };
    };
    auto remove = [](const char* file) { return [=](std::vector<CharFile>* f) { RemoveCharFile(f, file); }; };
    const std::string cmdStates = "[Statedef -1]";
    // Messages grow from the inside out: the cause comes first, then a line for each enclosing
    // part. A bad state type gives the type, then [Statedef 200], then testchar.st. Some steps add
    // their line with a leading line break even when no cause was set, hence the expected texts
    // that start with "\n".
    const Case cases[] = {
        {"no Info", edit(kTestCharDef, "[Info]", "[About]"), "Can't access Info"},
        {"no name", edit(kTestCharDef, "name = \"TestChar\"", ""), "Cannot find parameter: name"},
        {"no Files", edit(kTestCharDef, "[Files]", "[Names]"), "Can't access Files"},
        // Required keys missing or empty.
        {"no cmd key", edit(kTestCharDef, "cmd = testchar.cmd", ""), "No cmd file named in [Files]"},
        {"empty cmd key", edit(kTestCharDef, "cmd = testchar.cmd", "cmd ="), "No cmd file named in [Files]"},
        {"no cns key", edit(kTestCharDef, "cns = testchar.cns", ""), "No cns file named in [Files]"},
        {"empty cns key", edit(kTestCharDef, "cns = testchar.cns", "cns = \"\""),
         "No cns file named in [Files]"},
        {"no sprite key", edit(kTestCharDef, "sprite = testchar.sff", ""), "No sprite file named in [Files]"},
        {"empty sprite key", edit(kTestCharDef, "sprite = testchar.sff", "sprite = "),
         "No sprite file named in [Files]"},
        {"empty anim key", edit(kTestCharDef, "anim = testchar.air", "anim ="),
         "No anim file named in [Files]"},
        {"cmd missing", remove("testchar.cmd"), "Can't read file testchar.cmd"},
        {"cmd without commands",
         [](std::vector<CharFile>* f) {
             // The state part is kept, so the missing [Command] group is the only thing to
             // complain about.
             SetCharFile(f, "testchar.cmd",
                         "[Defaults]\n[Statedef -1]\n[State -1, a]\ntype = Null\ntrigger1 = 1\n");
         },
         "Need at least 1 command\nError in testchar.cmd"},
        {"cns missing", remove("testchar.cns"), "Can't read file: testchar.cns"},
        {"cns without Data", edit("testchar.cns", "[Data]", "[Info]"),
         "Can't access Data\nError in testchar.cns"},
        {"st missing", remove("testchar.st"), "\nCould not open file: testchar.st"},
        {"bad state", edit("testchar.st", "type = S\nmovetype = A", "type = Q\nmovetype = A"),
         "State type \"Q\" not valid\nError in [Statedef 200]\nError in testchar.st"},
        {"cmd without statedefs", edit("testchar.cmd", "[Statedef -1]", "[Stated -1]"),
         "\nError in testchar.cmd"},
        {"sff missing", remove("testchar.sff"), "Can't load testchar.sff"},
        {"air missing", remove("testchar.air"), "\nCould not open file: testchar.air"},
        {"snd missing", remove("testchar.snd"), "\nCould not open file: testchar.snd"},
        {"snd broken", [](std::vector<CharFile>* f) { SetCharFile(f, "testchar.snd", "not a sound file"); },
         "Sound file is too short.\nCan't load testchar.snd"},
        {"snd chain that loops",
         [](std::vector<CharFile>* f) {
             std::string snd = SndArchive({{1, 0, WavOfMs(5)}, {1, 1, WavOfMs(5)}});
             // Offset 512 holds the first sound's link to the next one. The bytes 0, 2, 0, 0 read
             // as a little-endian 512, so the sound leads back to itself. The explicit length 4 is
             // needed because the string starts with a zero byte.
             snd.replace(512, 4, std::string("\0\2\0\0", 4));
             SetCharFile(f, "testchar.snd", snd);
         },
         "Sound file: sound 1 leads back to offset 512.\nCan't load testchar.snd"},
        {"sff broken",
         [](std::vector<CharFile>* f) { SetCharFile(f, "testchar.sff", std::string(600, 'x')); },
         "Not a sprite file.\nCan't load testchar.sff"},
        {"pal missing", remove("pal3.act"), "Can't open pal3.act"},
        {"pal short", [](std::vector<CharFile>* f) { SetCharFile(f, "pal2.act", std::string(300, 'x')); },
         "Can't load pal2.act"},
        {"common states nowhere", remove(kTestCharCommon), "Can't find file common1.cns"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        files_ = TestCharacterFiles();
        k.change(&files_);
        // Writing the character only adds or replaces files. Without this, a file left by the
        // previous case would stand in for the one this case removed.
        std::filesystem::remove_all("chars");
        ErrorMessage.Clear();
        EXPECT_EQ(LoadFolder(), nullptr);
        EXPECT_EQ(std::string(ErrorMessage.c_str()), k.message);
    }
    EXPECT_NE(ReadFile("zemra.log").find("Character testchar.def failed to load\n"), std::string::npos);
    ErrorMessage.Clear();
    // The last case left the folder in place, so this load fails on the missing def file and not
    // on a missing folder. No archive was written in this test, so the second load has nothing to
    // open.
    EXPECT_EQ(CharLoad("other.def", "chars/testchar"), nullptr);
    EXPECT_STREQ(ErrorMessage.c_str(), "Can't open other.def");
    EXPECT_EQ(CharLoad("other.def", "chars/testchar.zip"), nullptr);
    // Freeing null must do nothing.
    CharFree(nullptr);
}

// Quoted [Info] texts are unquoted before they are cut to the 47 characters
// a name keeps, so a long one keeps no opening quote.
TEST_F(CharLoadTest, LongQuotedInfoTextsLoseOnlyTheirQuotes) {
    // The lengths sit around the limit of 47: exactly at it, one over, and well over.
    const std::string n47(47, 'n'), d60(60, 'd'), a48(48, 'a');
    struct Case {
        std::string name, displayName, author;  // as written
        std::string wantName, wantDisplay, wantAuthor;
    };
    // With its quotes n47 is 49 characters long. Cutting first would leave the opening quote and
    // 46 letters; unquoting first leaves all 47. In the last row the display name is empty and
    // falls back to the name, cut the same way, while an author of just two quotes stays empty.
    const Case cases[] = {
        {"\"" + n47 + "\"", "\"" + d60 + "\"", "\"" + a48 + "\"", n47, d60.substr(0, 47), a48.substr(0, 47)},
        {"\"" + d60 + "\"", "\"Short\"", "x", d60.substr(0, 47), "Short", "x"},
        {d60, "", "\"\"", d60.substr(0, 47), d60.substr(0, 47), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files_ = TestCharacterFiles();
        EditCharFile(&files_, kTestCharDef, "name = \"TestChar\"", "name = " + c.name);
        EditCharFile(&files_, kTestCharDef, "displayname = \"Test Fighter\"",
                     "displayname = " + c.displayName);
        EditCharFile(&files_, kTestCharDef, "author = \"Zemra tests\"", "author = " + c.author);
        std::filesystem::remove_all("chars");
        CharData* cd = LoadFolder();
        ASSERT_NE(cd, nullptr) << ErrorMessage.c_str();
        EXPECT_EQ(std::string(cd->name), c.wantName);
        EXPECT_EQ(std::string(cd->displayName), c.wantDisplay);
        EXPECT_EQ(std::string(cd->author), c.wantAuthor);
    }
}

// The note about the version comes last, after the error of the state file, so the player sees a
// likely reason next to the failure. A matching version adds nothing.
TEST_F(CharLoadTest, VersionNotesFollowAStateFileThatFails) {
    struct Case {
        const char* version;
        std::string note;
    };
    const Case cases[] = {
        {"0.9", "\nCharacter zemraversion is older than this version of Zemra."},
        {"1.1", "\nCharacter zemraversion is newer than this version of Zemra."},
        {"1.0", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.version);
        files_ = TestCharacterFiles();
        EditCharFile(&files_, kTestCharDef, "zemraversion = 1.0", std::string("zemraversion = ") + k.version);
        // A further state file without a statedef.
        EditCharFile(&files_, kTestCharDef, "st = testchar.st", "st = testchar.st\nst3 = extra.st");
        // A [State] group with no [Statedef] before it makes the file fail.
        SetCharFile(&files_, "extra.st", "[State 1, a]\ntype = Null\ntrigger1 = 1\n");
        std::filesystem::remove_all("chars");
        ErrorMessage.Clear();
        EXPECT_EQ(LoadFolder(), nullptr);
        EXPECT_EQ(std::string(ErrorMessage.c_str()), "\nError in extra.st" + k.note);
    }
    // The pre-1.0 load says so once in the console.
    EXPECT_EQ(Console(), "Info: Test Fighter loading in pre-1.0 compatible mode|");
}

TEST_F(CharLoadTest, StatesFromTheConstantsFileAndCommonStatesFromTheGameFolders) {
    // Without st the constants file holds the states too; st naming it reads it once.
    for (const char* st : {"", "st = TESTCHAR.CNS"}) {
        SCOPED_TRACE(st);
        files_ = TestCharacterFiles();
        EditCharFile(&files_, kTestCharDef, "st = testchar.st", st);
        // Constants and states go into one file and testchar.st is dropped, so state 200 can only
        // come from testchar.cns.
        SetCharFile(&files_, "testchar.cns", TestCharacterConstants() + TestCharacterStates());
        RemoveCharFile(&files_, "testchar.st");
        std::filesystem::remove_all("chars");
        CharData* cd = LoadFolder();
        ASSERT_NE(cd, nullptr) << ErrorMessage.c_str();
        EXPECT_NE(StateFindDef(cd->states, 200), nullptr);
    }
    // Common states found in data/ when the character does not bring them.
    files_ = TestCharacterFiles();
    RemoveCharFile(&files_, kTestCharCommon);
    // The data folder lies outside chars, so clearing chars below leaves it alone.
    WriteFile(std::string("data/") + kTestCharCommon, TestCharacterCommonStates());
    std::filesystem::remove_all("chars");
    CharData* cd = LoadFolder();
    ASSERT_NE(cd, nullptr) << ErrorMessage.c_str();
    EXPECT_NE(StateFindDef(cd->states, 5150), nullptr);
    // A broken one there fails with its path.
    WriteFile(std::string("data/") + kTestCharCommon, "[Statedef 0]\ntype = S\n");
    ErrorMessage.Clear();
    // files_ still lacks the common states, so this load falls back to the data folder again.
    EXPECT_EQ(LoadFolder(), nullptr);
    EXPECT_NE(std::string(ErrorMessage.c_str()).find("\nError in data/common1.cns"), std::string::npos)
        << ErrorMessage.c_str();
}

TEST_F(CharLoadTest, SoundsPalettesAndCoordinates) {
    // Sound switched off: the sound file is not even read.
    vars_.settings.sound = 0;
    // With sound on, this missing file fails the load, as the "snd missing" case above shows.
    // Success here means it was not opened.
    RemoveCharFile(&files_, "testchar.snd");
    CharData* cd = LoadFolder();
    ASSERT_NE(cd, nullptr) << ErrorMessage.c_str();
    EXPECT_EQ(cd->sounds, nullptr);
    vars_.settings.sound = 1;
    // Without a sound key: no sounds.
    files_ = TestCharacterFiles();
    // Only the key goes; the sound file itself is written with the others and must be ignored.
    EditCharFile(&files_, kTestCharDef, "sound = testchar.snd", "");
    cd = LoadFolder();
    ASSERT_NE(cd, nullptr) << ErrorMessage.c_str();
    EXPECT_EQ(cd->sounds, nullptr);

    // localcoord 0,0 counts as 1,1.
    files_ = TestCharacterFiles();
    EditCharFile(&files_, kTestCharDef, "localcoord = 320,240", "localcoord = 0,0");
    cd = LoadFolder();
    ASSERT_NE(cd, nullptr) << ErrorMessage.c_str();
    EXPECT_EQ(cd->coordSpace.width, 1.0f);
    EXPECT_EQ(cd->coordSpace.height, 1.0f);

    // Version 1.01 sprite files: the figures move to palette (1, 1), the portrait keeps its own.
    files_ = TestCharacterFiles();
    cd = LoadFolder();
    ASSERT_NE(cd, nullptr) << ErrorMessage.c_str();
    // PoolFind gives the slot number, which is what a sprite stores as its palette, so the two can
    // be compared directly.
    int32_t first = PoolFind(cd->sprites->palettes, 1, 1);
    EXPECT_EQ(SprSetFindSprite(cd->sprites, 0, 0)->paletteSlot, first);
    EXPECT_EQ(SprSetFindSprite(cd->sprites, 5000, 10)->paletteSlot, first);
    EXPECT_NE(SprSetFindSprite(cd->sprites, 9000, 0)->paletteSlot, first);
    EXPECT_NE(ReadFile("zemra.log").find("  SFF v1.01 palette hack engaged.\n"), std::string::npos);

    // A sprite file that holds palette (1, 3) itself: pal3 is not read.
    std::vector<uint8_t> rgba(256 * 4, 7);
    std::vector<SffV2Palette> palettes = {{1, 1, rgba}, {1, 3, rgba}};
    SffV2Sprite one;
    one.width = 2;
    one.height = 2;
    // A sprite of 2 by 2 needs 4 pixels.
    one.pixels = Pixels(4, 1);
    std::vector<SffV2Sprite> sprites = {one};
    SetCharFile(&files_, "testchar.sff", SffV2Write(palettes, sprites));
    // A missing pal3.act fails the load when it is needed, so success shows that the palette in
    // the sprite file was found first.
    RemoveCharFile(&files_, "pal3.act");
    std::filesystem::remove_all("chars");
    cd = LoadFolder();
    ASSERT_NE(cd, nullptr) << ErrorMessage.c_str();
    // Palette (1, 2) is not in the sprite file and still has to come from its own file.
    EXPECT_NE(SprSetFindPalette(cd->sprites, 1, 2), nullptr);
    // In an archive, a palette entry that is missing cannot be loaded.
    files_ = TestCharacterFiles();
    RemoveCharFile(&files_, "pal3.act");
    ErrorMessage.Clear();
    EXPECT_EQ(LoadZip(), nullptr);
    EXPECT_STREQ(ErrorMessage.c_str(), "Can't load pal3.act");
}

TEST_F(CharLoadTest, CollisionBoxesTakeTheCharacterScales) {
    // Different factors for x and y would show the two being swapped.
    EditCharFile(&files_, "testchar.cns", "xscale = 1\nyscale = 1", "xscale = 1.5\nyscale = 0.5");
    CharData* cd = LoadFolder();
    ASSERT_NE(cd, nullptr) << ErrorMessage.c_str();
    // Action 0's body box is -12, -58, 12, 0; coordinate scale 2.
    Action* stand = PoolFindPtr(cd->anims->actions, 0, 0);
    ASSERT_NE(stand, nullptr);
    const ClsnBox& box = AnimElemAt(stand, 0)->clsn2->boxes[0];
    // Each edge is multiplied by the character's scale and the coordinate scale: -12 * 1.5 * 2 =
    // -36 and 12 * 1.5 * 2 = 36, while for y -58 * 0.5 * 2 gives -58 again.
    EXPECT_EQ(box.x1, -36);
    EXPECT_EQ(box.y1, -58);
    EXPECT_EQ(box.x2, 36);
    // Boxes read afterwards, by anyone else, are not scaled.
    ActionSet* plain = AnimLoadFile("chars/testchar/testchar.air");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(AnimElemAt(PoolFindPtr(plain->actions, 0, 0), 0)->clsn2->boxes[0].x1, -12);
    // The fixture looks after characters only, so this set is freed by hand.
    AnimFree(plain);
}

TEST_F(CharLoadTest, LearnedHintsBesideTheCharacterAndOnlyThere) {
    AiExtents stances[kAiStanceCount] = {};
    // One ground hint, for state 200, and an empty second list.
    std::string hints = AiHintFileBytes({AiHintSample(200, 1)}, {}, stances);
    EditCharFile(&files_, kTestCharDef, "pal4 = pal4.act", "pal4 = pal4.act\nai = testchar.ai");
    SetCharFile(&files_, "testchar.ai", hints);
    CharData* cd = LoadFolder();
    ASSERT_NE(cd, nullptr) << ErrorMessage.c_str();
    EXPECT_EQ(cd->aiFile, "testchar.ai");
    ASSERT_NE(cd->aiHints.ground, nullptr);
    EXPECT_NE(PoolFindPtr(cd->aiHints.ground, 0, 200), nullptr);

    // A zipped character keeps them in a folder beside the archive.
    RemoveCharFile(&files_, "testchar.ai");
    // The folder name is the archive's name with "_ai" in place of ".zip". The hint file was taken
    // out of files_ first, so the archive cannot supply it.
    WriteFile("chars/testchar_ai/testchar.ai", hints);
    cd = LoadZip();
    ASSERT_NE(cd, nullptr) << ErrorMessage.c_str();
    EXPECT_NE(PoolFindPtr(cd->aiHints.ground, 0, 200), nullptr);
    std::string path;
    EXPECT_EQ(CharAiHintPath("chars/pack.zip", "dir/x.def", "x.ai", &path), 1);
    // The def file's folder inside the archive is kept, so characters packed together do not share
    // one hint file.
    EXPECT_EQ(path, "chars/pack_ai/dir/x.ai");

    // A broken file is ignored with a console line; the character still loads.
    files_ = TestCharacterFiles();
    EditCharFile(&files_, kTestCharDef, "pal4 = pal4.act", "pal4 = pal4.act\nai = testchar.ai");
    SetCharFile(&files_, "testchar.ai", "not hints");
    cd = LoadFolder();
    ASSERT_NE(cd, nullptr) << ErrorMessage.c_str();
    EXPECT_EQ(Console(), "Ignoring invalid AI file: testchar.ai|");
    // The next checks compare the whole console text, so this line has to go first.
    TextRingClearPrintf(vars_.console, "%s", "");

    // Names that could reach outside the character are refused: nothing is
    // read, and with no name kept nothing is written back either.
    for (const char* name : {"../testchar.ai", "/tmp/x.ai", "C:\\x.ai", "dir/../../x.ai"}) {
        SCOPED_TRACE(name);
        files_ = TestCharacterFiles();
        EditCharFile(&files_, kTestCharDef, "pal4 = pal4.act", std::string("pal4 = pal4.act\nai = ") + name);
        cd = LoadFolder();
        ASSERT_NE(cd, nullptr) << ErrorMessage.c_str();
        EXPECT_EQ(cd->aiFile, "");
        EXPECT_EQ(cd->aiHints.ground, nullptr);
        EXPECT_EQ(Console(),
                  std::string("Ignoring AI file ") + name + ": it must be a name inside the character|");
        TextRingClearPrintf(vars_.console, "%s", "");
        // The path function refuses the name by itself as well, without relying on the loader
        // having dropped it.
        EXPECT_EQ(CharAiHintPath("chars/testchar", kTestCharDef, name, &path), 0);
    }
}

// Reading matches "\\" and letter case in a hint name, and so does saving:
// what a run learns is found by the next.
TEST_F(CharLoadTest, HintNamesWithBackslashesOrAnotherCaseAreSavedWhereTheyAreRead) {
    const AiExtents stances[kAiStanceCount] = {};
    struct {
        const char* ai;
        bool existing;  // chars/testchar/sub/learn.ai already holds a move (state 300)
    } cases[] = {
        {"sub\\learn.ai", false},
        {"SUB/learn.ai", false},
        {"Sub\\LEARN.AI", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ai);
        std::filesystem::remove_all("chars");
        files_ = TestCharacterFiles();
        NameHints(c.ai);
        // The folder is there in lower case before the first load, so "SUB" and "Sub" have to be
        // matched to it and not made anew.
        std::filesystem::create_directories("chars/testchar/sub");
        if (c.existing)
            WriteFile("chars/testchar/sub/learn.ai", AiHintFileBytes({AiHintSample(300, 1)}, {}, stances));
        ASSERT_TRUE(LearnSaveAndReload([&](CharData* cd) {
            // A failed assertion leaves only this function, not the test; the reload still counts
            // as done.
            ASSERT_NE(cd->aiHints.ground, nullptr);
            EXPECT_NE(PoolFindPtr(cd->aiHints.ground, 0, 200), nullptr);
            // State 300 must be there exactly when the file existed before. That shows the save
            // kept the older move beside the new one.
            EXPECT_EQ(PoolFindPtr(cd->aiHints.ground, 0, 300) != nullptr, c.existing);
        })) << ErrorMessage.c_str();
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::recursive_directory_iterator("chars/testchar"))
            names.push_back(e.path().lexically_relative("chars/testchar").generic_string());
        // Directory order is unspecified, and binary_search needs a sorted list.
        std::sort(names.begin(), names.end());
        EXPECT_TRUE(std::binary_search(names.begin(), names.end(), "sub/learn.ai"));
        // Paths are listed with forward slashes, so a backslash here would be part of a file name.
        // A capital S would mean a second folder beside "sub".
        for (const std::string& n : names) EXPECT_EQ(n.find_first_of("\\S"), std::string::npos) << n;
        EXPECT_EQ(Console(), "");
    }
}

// A hint name can name any of the character's files; saving over one would
// leave a character that no longer loads.
TEST_F(CharLoadTest, AHintNameThatIsOneOfTheCharactersFilesLeavesItWhole) {
    for (const char* ai : {"testchar.def", "TESTCHAR.SFF", "testchar.cns"}) {
        SCOPED_TRACE(ai);
        std::filesystem::remove_all("chars");
        // Each round writes the same log line, so each starts from a reset log.
        LogReset();
        files_ = TestCharacterFiles();
        NameHints(ai);
        // Nothing to check on the character itself: that it loads a second time is the point.
        ASSERT_TRUE(LearnSaveAndReload([](CharData*) {})) << ErrorMessage.c_str();
        // Compared with files_ as edited, so the def file is expected with its new ai line.
        for (const CharFile& f : files_) EXPECT_EQ(ReadFile("chars/testchar/" + f.name), f.bytes) << f.name;
        EXPECT_NE(Console().find("Cannot save AI info for testchar.def"), std::string::npos) << Console();
        EXPECT_NE(ReadFile("zemra.log").find("not saved: it is not an AI file\n"), std::string::npos);
        TextRingClearPrintf(vars_.console, "%s", "");
    }
}

// A folder of the hint name that is a link leads out of the character: the
// name is refused for reading as for writing.
TEST_F(CharLoadTest, AHintFolderThatIsALinkIsNeitherReadNorWritten) {
    const AiExtents stances[kAiStanceCount] = {};
    const std::string theirs = AiHintFileBytes({AiHintSample(300, 1)}, {}, stances);
    // A valid hint file, so following the link would give the character a ground pool and fail the
    // checks below.
    WriteFile("outside/x.ai", theirs);
    NameHints("out/x.ai");
    WriteCharFolder("chars/testchar", files_);
    // The folder has to exist before the link can be placed in it, which is why it is written
    // before LoadFolder writes it again. The target is a full path because a relative one would be
    // taken from the link's own folder.
    ASSERT_EQ(symlink((dir_.path() + "/outside").c_str(), "chars/testchar/out"), 0);
    CharData* cd = LoadFolder();
    ASSERT_NE(cd, nullptr) << ErrorMessage.c_str();
    EXPECT_EQ(cd->aiFile, "");
    EXPECT_EQ(cd->aiHints.ground, nullptr);
    EXPECT_EQ(Console(), "Ignoring AI file out/x.ai: chars/testchar/out is a link|");
}

}  // namespace
