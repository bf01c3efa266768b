// The character cache: one load shared by every request, references and
// release stamps, the limit and which character is evicted, failed loads,
// and the learned hints saved when a character leaves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "character/ai/ai_hint.h"
#include "services/core/error.h"
#include "services/core/error_state.h"
#include "tests/character/char/cache_world.h"
#include "tests/support/ai_hint_file.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(CharCacheTest, TwoRequestsShareOneLoadUntilTheLastReleaseLetsItGo) {
    CacheWorld w;
    CharData* a = CharCacheGet(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(CharCacheGet(1), a);
    EXPECT_EQ(w.Loads(1), 1);
    EXPECT_EQ(a->charIndex, 1);
    EXPECT_EQ(w.Slot(1).refCount, 2);
    EXPECT_EQ(w.Table().loaded, 1);

    w.Table().releaseCounter = 7;
    CharCacheRelease(1);
    EXPECT_EQ(w.Slot(1).refCount, 1);
    EXPECT_EQ(w.Table().releaseCounter, 7) << "no stamp while still held";
    CharCacheRelease(1);
    EXPECT_EQ(w.Slot(1).releaseStamp, 7);
    EXPECT_EQ(w.Table().releaseCounter, 8);
    CharCacheRelease(1);
    EXPECT_EQ(w.Slot(1).refCount, 0) << "never below 0";

    // Released, it stays cached: asked for again, it is not loaded again.
    EXPECT_EQ(CharCacheGet(1), a);
    EXPECT_EQ(w.Loads(1), 1);
    CharCacheRelease(1);
    // Two more characters fill the limit of 2: the unreferenced one goes.
    ASSERT_NE(CharCacheGet(2), nullptr);
    ASSERT_NE(CharCacheGet(3), nullptr);
    EXPECT_EQ(w.Slot(1).charData, nullptr);
    EXPECT_EQ(w.Table().loaded, 2);
    ASSERT_NE(CharCacheGet(1), nullptr);
    EXPECT_EQ(w.Loads(1), 2) << "evicted, so loaded afresh";

    CharCacheClear();
    for (int32_t i = 0; i < w.Table().count; ++i) {
        EXPECT_EQ(w.Slot(i).charData, nullptr);
        EXPECT_EQ(w.Slot(i).refCount, 0);
    }
    EXPECT_EQ(w.Table().loaded, 0);
}

TEST(CharCacheTest, AFullCacheEvictsTheOldestReleaseOrGrows) {
    CacheWorld w(6, 2);
    // Three characters held at once: the third raises the limit to 3
    // instead of evicting a referenced one.
    for (int32_t i : {0, 1, 2}) ASSERT_NE(CharCacheGet(i), nullptr);
    EXPECT_EQ(w.Table().cacheLimit, 3);
    EXPECT_EQ(CharCacheHasRoom(), 0);
    // Released in the order 2, 0, 1: 2 goes first, then 0.
    for (int32_t i : {2, 0, 1}) CharCacheRelease(i);
    EXPECT_EQ(CharCacheHasRoom(), 1);
    ASSERT_NE(CharCacheGet(3), nullptr);
    EXPECT_EQ(w.Slot(2).charData, nullptr);
    EXPECT_NE(w.Slot(0).charData, nullptr);
    ASSERT_NE(CharCacheGet(4), nullptr);
    EXPECT_EQ(w.Slot(0).charData, nullptr);
    EXPECT_NE(w.Slot(1).charData, nullptr);
    EXPECT_EQ(w.Table().cacheLimit, 3);

    // Equal stamps: the first in table order goes.
    CharCacheRelease(3);
    CharCacheRelease(4);
    w.Slot(1).releaseStamp = w.Slot(3).releaseStamp = w.Slot(4).releaseStamp = 50;
    ASSERT_NE(CharCacheGet(5), nullptr);
    EXPECT_EQ(w.Slot(1).charData, nullptr);
    EXPECT_NE(w.Slot(3).charData, nullptr);
}

TEST(CharCacheTest, AFailedLoadNamesTheCharacterAndIsTriedAgain) {
    CacheWorld w;
    w.Fail(2);
    ErrorMessage.Clear();
    EXPECT_EQ(CharCacheGet(2), nullptr);
    EXPECT_STREQ(ErrorMessage.c_str(), "Can't open it\nError loading chars/c2.def");
    EXPECT_EQ(w.Slot(2).refCount, 0);
    EXPECT_EQ(w.Table().loaded, 0);
    EXPECT_EQ(CharCacheGet(2), nullptr);
    EXPECT_EQ(w.Loads(2), 2);
    ErrorMessage.Clear();
    EXPECT_EQ(CharCacheGet(6), nullptr) << "no such entry";
    EXPECT_EQ(CharCacheGet(-1), nullptr);
}

class CharCacheHintsTest : public TempDirTest {
protected:
    // Entry 0 as a loaded character with one learned move and the hint file
    // name ai.
    CharData* Learned(CacheWorld& w, const std::string& location, const std::string& ai) {
        w.Slot(0).location = location;
        CharData* cd = CharCacheGet(0);
        cd->aiFile = ai;
        EXPECT_EQ(AiHintTablesCreate(&cd->aiHints), 1);
        PoolAdd(cd->aiHints.ground, AiHintSample(200, 3), 0, 200);
        CharCacheRelease(0);
        return cd;
    }
    static int32_t GroundCount(const std::string& path) {
        AiHintBlock block{};
        AiHintsLoad(path.c_str(), &block);
        const int32_t n = block.ground ? block.ground->usedCount : -1;
        AiHintTablesFree(&block);
        return n;
    }
};

TEST_F(CharCacheHintsTest, AnEvictedOrClearedCharacterSavesItsHintsWhenTheFolderIsWritable) {
    CacheWorld w(6, 1);
    WriteFile("chars/brisk/brisk.def", "");
    w.Vars().canWrite = 1;
    Learned(w, "chars/brisk/", "brisk.ai");
    ASSERT_NE(CharCacheGet(1), nullptr);  // evicts entry 0
    EXPECT_EQ(GroundCount("chars/brisk/brisk.ai"), 1);
    EXPECT_FALSE(FileExists("chars/brisk/brisk.ai.tmp"));

    // An existing hint file is found whatever the case of its name, and replaced.
    const AiExtents stances[kAiStanceCount] = {};
    WriteFile("chars/brisk/BRISK.AI", AiHintFileBytes({AiHintSample(5, 1), AiHintSample(6, 2)}, {}, stances));
    std::remove("chars/brisk/brisk.ai");
    Learned(w, "chars/brisk/", "brisk.ai");
    CharCacheClear();
    EXPECT_EQ(GroundCount("chars/brisk/BRISK.AI"), 1);
    EXPECT_FALSE(FileExists("chars/brisk/brisk.ai"));

    // Without the write test nothing is written.
    w.Vars().canWrite = 0;
    Learned(w, "chars/brisk/", "other.ai");
    CharCacheClear();
    EXPECT_FALSE(FileExists("chars/brisk/other.ai"));
}

TEST_F(CharCacheHintsTest, AZippedCharactersHintsGoBesideTheArchive) {
    CacheWorld w(6, 1);
    w.Vars().canWrite = 1;
    w.Slot(0).defName = "c0.def";
    Learned(w, "chars/brisk.zip", "brisk.ai");
    CharCacheClear();
    EXPECT_EQ(GroundCount("chars/brisk_ai/brisk.ai"), 1) << "the folder is made for them";
}

// Links planted in a character's folder never carry its hints elsewhere:
// the save is refused, says why, and nothing outside is made or changed.
TEST_F(CharCacheHintsTest, HintsAreNeverWrittenThroughALink) {
    const AiExtents stances[kAiStanceCount] = {};
    const std::string outside = dir_.path() + "/outside";
    const std::string theirs = AiHintFileBytes({AiHintSample(5, 1), AiHintSample(6, 2)}, {}, stances);
    struct {
        const char* what;
        const char* location;
        const char* ai;
        const char* link;  // made to lead to outside
        const char* target;
        const char* logged;
    } cases[] = {
        {"a linked folder", "chars/brisk/", "out/x.ai", "chars/brisk/out", "outside",
         "AI file out/x.ai of c0.def not saved: chars/brisk/out is a link\n"},
        {"a linked folder in another case", "chars/brisk/", "OUT/x.ai", "chars/brisk/out", "outside",
         "AI file OUT/x.ai of c0.def not saved: chars/brisk/out is a link\n"},
        {"a linked file", "chars/brisk/", "brisk.ai", "chars/brisk/brisk.ai", "outside/hints.ai",
         "AI file brisk.ai of c0.def not saved: chars/brisk/brisk.ai is a link\n"},
        {"a zipped character's linked hint folder", "chars/brisk.zip", "x.ai", "chars/brisk_ai", "outside",
         "AI file x.ai of c0.def not saved: chars/brisk_ai is a link\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all("chars");
        std::filesystem::remove_all("outside");
        LogReset();
        WriteFile("chars/brisk/brisk.def", "");
        WriteFile("outside/hints.ai", theirs);
        ASSERT_EQ(symlink((dir_.path() + "/" + c.target).c_str(), c.link), 0);
        CacheWorld w(6, 1);
        w.Vars().canWrite = 1;
        Learned(w, c.location, c.ai);
        CharCacheClear();
        EXPECT_EQ(w.Console(), "Cannot save AI info for c0.def");
        EXPECT_NE(ReadFile("zemra.log").find(c.logged), std::string::npos) << ReadFile("zemra.log");
        EXPECT_TRUE(std::filesystem::is_symlink(c.link));
        std::vector<std::string> made;
        for (const auto& e : std::filesystem::recursive_directory_iterator(outside))
            made.push_back(e.path().filename().string());
        EXPECT_EQ(made, std::vector<std::string>{"hints.ai"});
        EXPECT_EQ(ReadFile("outside/hints.ai"), theirs);
    }
    LogReset();
}

TEST_F(CharCacheHintsTest, AFailedSaveIsReportedAndLeavesTheOldFileWhole) {
    CacheWorld w(6, 1);
    w.Vars().canWrite = 1;
    Learned(w, "chars/missing/", "brisk.ai");
    CharCacheClear();
    EXPECT_EQ(w.Console(), "Cannot save AI info for c0.def");

    // A file in the way of the temporary one: the save fails, the hints
    // already there stay as they were.
    const AiExtents stances[kAiStanceCount] = {};
    WriteFile("chars/brisk/brisk.ai", AiHintFileBytes({AiHintSample(5, 1), AiHintSample(6, 2)}, {}, stances));
    WriteFile("chars/brisk/brisk.ai.tmp/x", "");
    Learned(w, "chars/brisk/", "brisk.ai");
    CharCacheClear();
    EXPECT_EQ(GroundCount("chars/brisk/brisk.ai"), 2);
}

}  // namespace
