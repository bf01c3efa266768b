#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "character/ai/ai_hint.h"
#include "character/char/chardata.h"
#include "character/char/charload.h"
#include "character/imports.h"
#include "character/sctrl/statedef.h"
#include "graphics/anim/anim.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/core/text_ring.h"
#include "services/sound/sound.h"
#include "tests/support/ai_hint_file.h"
#include "tests/support/sprite_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_character.h"

namespace {

constexpr int32_t kV1 = 0x1000000;

// The game's packing of the version keys, for the few texts these tests use.
int32_t FakeEngineVersion(const char* text) {
    static const std::map<std::string, int32_t> kKnown = {
        {"1.0", kV1}, {"0.9", 0x00090000}, {"1.1", 0x01010A00}};
    if (!text) return 0;
    auto it = kKnown.find(text);
    return it == kKnown.end() ? 0 : it->second;
}
int32_t FakeDate(const char* text) {
    return text ? 20100320 - kV1 : 0;
}

class CharLoadTest : public TempDirTest {
protected:
    void SetUp() override {
        ErrorMessage.Clear();
        vars_.console = TextRingCreate(20);
        Game = &vars_;
        CharacterImport = CharacterImports{};
        CharacterImport.versionFromEngineKey = FakeEngineVersion;
        CharacterImport.versionFromDateKey = FakeDate;
        ASSERT_EQ(SndInit(8), 1);
        files_ = TestCharacterFiles();
    }
    void TearDown() override {
        for (CharData* cd : loaded_) CharFree(cd);
        SndDeinit();
        CharacterImport = CharacterImports{};
        Game = nullptr;
        TextRingFree(vars_.console);
        LogReset();
    }

    CharData* Keep(CharData* cd) {
        if (cd) loaded_.push_back(cd);
        return cd;
    }
    // The files as a folder character in chars/testchar, loaded.
    CharData* LoadFolder() {
        WriteCharFolder("chars/testchar", files_);
        return Keep(CharLoad(kTestCharDef, "chars/testchar"));
    }
    CharData* LoadZip(const std::string& inner = "") {
        WriteCharZip("chars/testchar.zip", files_, inner);
        std::string def = inner.empty() ? kTestCharDef : inner + "/" + kTestCharDef;
        return Keep(CharLoad(def.c_str(), "chars/testchar.zip"));
    }
    std::string Console() {
        std::string out;
        TextRingForEachShown(vars_.console, [&](const char* line) { out += std::string(line) + "|"; });
        return out;
    }

    GameVars vars_;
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
    bool operator==(const Summary&) const = default;
};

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

    Summary want = Summarise(folder);
    EXPECT_EQ(Summarise(zip), want);
    EXPECT_EQ(Summarise(pack), want);
    EXPECT_EQ(std::memcmp(&folder->constants, &zip->constants, sizeof(CharConstants)), 0);
    EXPECT_EQ(want.name, "TestChar");
    EXPECT_EQ(want.displayName, "Test Fighter");
    EXPECT_EQ(want.author, "Zemra tests");
    EXPECT_EQ(want.engineVersion, kV1);
    EXPECT_EQ(want.scale, 2.0f);  // 320 wide in a 640-wide game
    EXPECT_TRUE(want.sounds);
    EXPECT_EQ(want.quotes, 2);
    // The four extra palettes join the one of the sprite file's figures.
    for (int n = 1; n <= kTestCharPalettes; ++n) EXPECT_NE(SprSetFindPalette(folder->sprites, 1, n), nullptr) << n;
    // Own states, common states and the command file's state -1 are all there.
    for (int32_t n : {200, 1000, 0, 52, 5150, 5900, -1}) EXPECT_NE(StateFindDef(folder->states, n), nullptr) << n;
    // The names went once the trigger lines were compiled.
    EXPECT_TRUE(folder->commands.names.empty());
    EXPECT_EQ(Console(), "");
    std::string log = ReadFile("zemra.log");
    EXPECT_NE(log.find("Loading character chars/testchar/testchar.def...\n"), std::string::npos);
    EXPECT_NE(log.find("Loading zipped character chars/testchar.zip:fighters/testchar/testchar.def...\n"),
              std::string::npos);
    EXPECT_NE(log.find("  Loading cmd state entry testchar.cmd...OK\n"), std::string::npos);
    EXPECT_NE(log.find("  Loading pals...(1,1)(1,2)(1,3)(1,4)OK\n"), std::string::npos);
    EXPECT_NE(log.find("Character testchar.def loaded OK\n"), std::string::npos);
}

}  // namespace
