/*
 * Checks how learned hints are read from disk, written back and merged. The loading tests build a
 * file's bytes with chosen faults, write them as x.ai and load them into the fixture's block,
 * which is reused from one load to the next. A refused load returns 0 but still leaves usable
 * tables with the records read before the fault. The saving tests check the round trip and which
 * files at the target or temporary name may be replaced. The last test works on two hints in
 * memory and needs no file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cfloat>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "character/ai/ai_hint.h"
#include "services/core/error.h"
#include "services/core/error_state.h"
#include "tests/support/ai_hint_file.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_character.h"

namespace {

class AiFileTest : public TempDirTest {
protected:
    void SetUp() override {
        ErrorMessage.Clear();
        for (int i = 0; i < kAiStanceCount; ++i) {
            // Each stance gets its own seed, so stances stored in the wrong order would fail the
            // comparison.
            AiHint sample = AiHintSample(i, 70 + i);
            stances_[i] = sample.bodyExtents;
        }
    }
    void TearDown() override { AiHintTablesFree(&block_); }

    int Load(const std::string& bytes) {
        WriteFile("x.ai", bytes);
        return AiHintsLoad("x.ai", &block_);
    }

    AiExtents stances_[kAiStanceCount];
    // Zeroed so that the first load finds null table pointers rather than garbage.
    AiHintBlock block_{};
};

TEST_F(AiFileTest, ReadsBothTablesAndTheStancesFieldByField) {
    std::vector<AiHint> ground = {AiHintSample(200, 1), AiHintSample(1000, 2)};
    std::vector<AiHint> air = {AiHintSample(600, 3)};
    ASSERT_EQ(Load(AiHintFileBytes(ground, air, stances_)), 1) << ErrorMessage.c_str();
    ASSERT_EQ(block_.ground->usedCount, 2);
    ASSERT_EQ(block_.air->usedCount, 1);
    for (const AiHint& h : ground) {
        // The lookup goes by state number, so this also proves that the loader files each record
        // under its own stateNo.
        AiHint* got = PoolFindPtr(block_.ground, 0, h.stateNo);
        ASSERT_NE(got, nullptr);
        // Comparing whole records catches a field that is skipped or read out of place without
        // naming the fields one by one.
        EXPECT_EQ(std::memcmp(got, &h, sizeof(h)), 0) << h.stateNo;
    }
    EXPECT_EQ(std::memcmp(PoolFindPtr(block_.air, 0, 600), &air[0], sizeof(AiHint)), 0);
    EXPECT_EQ(std::memcmp(block_.stances, stances_, sizeof(stances_)), 0);
}

TEST_F(AiFileTest, RefusesForeignAndBrokenFiles) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // Builds a file with one ground record and no air records, sound except for the one option the
    // case changes.
    auto with = [&](auto change) {
        AiHintFileOptions o;
        change(o);
        return AiHintFileBytes({AiHintSample(200, 1)}, {}, stances_, o);
    };
    std::vector<AiHint> many;
    // One record more than the ground table can take.
    for (int i = 0; i < kAiGroundTableSize + 1; ++i) many.push_back(AiHintSample(i, i));
    // The first case gives its length explicitly because the signature's twelfth byte is a zero,
    // which a plain string literal would lose.
    const Case cases[] = {
        {"short header", std::string("VorclastAIB\0", 12), "Error reading file header"},
        {"signature", with([](AiHintFileOptions& o) { o.signature = "VorclastAIBX"; }), "Not an AI file"},
        {"version", with([](AiHintFileOptions& o) { o.version = 257; }), "Incorrect AI version"},
        {"build day", with([](AiHintFileOptions& o) { o.day = 21; }),
         "Different ZEMRA version for AI hints: 2010.03.21"},
        {"full table", AiHintFileBytes(many, {}, stances_), "Out of AI learning space"},
        // A count larger than the file holds: a short read, without a message.
        {"short", with([](AiHintFileOptions& o) { o.groundCount = 2000000000; }), ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A success or a silent failure leaves the old text in place, and the short case expects
        // no message at all.
        ErrorMessage.Clear();
        EXPECT_EQ(Load(k.bytes), 0);
        EXPECT_STREQ(ErrorMessage.c_str(), k.message);
        ASSERT_NE(block_.ground, nullptr);  // the tables exist, with what was read
        ASSERT_NE(block_.air, nullptr);
    }
    // This looks at the block as the last case left it, so the short file has to stay last in the
    // table. Its count promises two billion records, and the one that is really there is stored
    // before the data runs out.
    EXPECT_EQ(block_.ground->usedCount, 1);  // the short file's first entry stays
    ErrorMessage.Clear();
    EXPECT_EQ(AiHintsLoad("missing.ai", &block_), 0);
    EXPECT_STREQ(ErrorMessage.c_str(), "");
    // A missing file fails without a message, but the entry from the load before it is gone: the
    // tables are made anew.
    EXPECT_EQ(block_.ground->usedCount, 0);
}

TEST_F(AiFileTest, RecordsOutOfShapeAreCutAndBadNumbersRefused) {
    AiHint none = AiHintSample(200, 1), many = AiHintSample(201, 2), open = AiHintSample(202, 3);
    // After a load the code may count on at least one situation, no more than kAiSituationMax, and
    // a label list that ends. The three records break one of these rules each and are repaired,
    // not refused.
    none.situationCount = 0;
    many.situationCount = 4000;
    for (int32_t& label : open.commands) label = 7;  // no -1 anywhere
    ASSERT_EQ(Load(AiHintFileBytes({none, many, open}, {}, stances_)), 1) << ErrorMessage.c_str();
    EXPECT_EQ(PoolFindPtr(block_.ground, 0, 200)->situationCount, 1);
    EXPECT_EQ(PoolFindPtr(block_.ground, 0, 201)->situationCount, kAiSituationMax);
    const AiHint* cut = PoolFindPtr(block_.ground, 0, 202);
    EXPECT_EQ(cut->commands[kAiCmdListSize - 2], 7);
    // The last slot is overwritten with -1, at the cost of the label that stood there.
    EXPECT_EQ(cut->commands[kAiCmdListSize - 1], -1);

    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        AiHint h = AiHintSample(300, 4);
        // A single bad number refuses the file, unlike a bad count. The record comes second to
        // show that the one before it is kept and this one is not added.
        h.activeX.mean = bad;
        ErrorMessage.Clear();
        EXPECT_EQ(Load(AiHintFileBytes({AiHintSample(200, 1), h}, {}, stances_)), 0);
        EXPECT_STREQ(ErrorMessage.c_str(), "Invalid number in AI file");
        EXPECT_EQ(block_.ground->usedCount, 1);  // the good record before it stays
    }
}

TEST_F(AiFileTest, SavedTablesLoadBackAsTheyWere) {
    // A separate block, since loading into block_ replaces its tables and would destroy the
    // originals needed for the comparison.
    AiHintBlock saved{};
    ASSERT_EQ(AiHintTablesCreate(&saved), 1);
    for (int32_t i = 0; i < 3; ++i) PoolAdd(saved.ground, AiHintSample(200 + i, i + 1), 0, 200 + i);
    PoolAdd(saved.air, AiHintSample(600, 9), 0, 600);
    std::memcpy(saved.stances, stances_, sizeof(stances_));
    ASSERT_EQ(AiHintsSave("saved.ai", &saved), 1);
    ASSERT_EQ(AiHintsLoad("saved.ai", &block_), 1) << ErrorMessage.c_str();
    EXPECT_EQ(block_.ground->usedCount, 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(std::memcmp(PoolFindPtr(block_.ground, 0, 200 + i), PoolFindPtr(saved.ground, 0, 200 + i),
                              sizeof(AiHint)),
                  0);
    EXPECT_EQ(std::memcmp(block_.stances, stances_, sizeof(stances_)), 0);

    // Without an air table nothing is written, and the old file stays.
    PoolFree(saved.air);
    // PoolFree leaves the pointer as it was. Null tells the save that the table is missing and
    // keeps AiHintTablesFree below from freeing it twice.
    saved.air = nullptr;
    EXPECT_EQ(AiHintsSave("saved.ai", &saved), 0);
    EXPECT_EQ(AiHintsLoad("saved.ai", &block_), 1);
    AiHintTablesFree(&saved);
}

// A hint name in a character's definition can name any of its files: only a
// hint file, or nothing, is ever replaced.
TEST_F(AiFileTest, SavingReplacesNothingButAHintFile) {
    AiHintBlock saved{};
    ASSERT_EQ(AiHintTablesCreate(&saved), 1);
    PoolAdd(saved.ground, AiHintSample(200, 1), 0, 200);
    AiHintFileOptions older;
    // The loader refuses a foreign version, but the saver goes by the signature alone, so an
    // outdated hint file may be overwritten.
    older.version = 255;
    // This file has no records, so finding state 200 afterwards proves that the new contents were
    // written.
    const std::string hints = AiHintFileBytes({}, {}, stances_);
    struct {
        const char* what;
        std::string bytes;  // of the file there; "-" for none
        bool replaced;
    } cases[] = {
        {"no file", "-", true},
        {"a hint file", hints, true},
        {"a hint file of another version", AiHintFileBytes({}, {}, stances_, older), true},
        {"a definition", TestCharacterDef(), false},
        {"a sprite file", TestCharacterSprites(), false},
        {"an empty file", "", false},
        {"the signature cut short", hints.substr(0, 11), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a line logged by an earlier refused case could satisfy the search below.
        LogReset();
        std::filesystem::remove("x.ai");
        // The marker cannot be an empty string, because an empty file is a case of its own: it is
        // refused, while no file at all is fine.
        if (c.bytes != "-") WriteFile("x.ai", c.bytes);
        EXPECT_EQ(AiHintsSave("x.ai", &saved), c.replaced ? 1 : 0);
        if (c.replaced) {
            ASSERT_EQ(AiHintsLoad("x.ai", &block_), 1) << ErrorMessage.c_str();
            EXPECT_NE(PoolFindPtr(block_.ground, 0, 200), nullptr);
        } else {
            EXPECT_EQ(ReadFile("x.ai"), c.bytes);
            EXPECT_NE(ReadFile("zemra.log").find("AI file x.ai not saved: it is not an AI file\n"),
                      std::string::npos);
        }
        // Holds for both outcomes: neither a finished save nor a refused one leaves its temporary
        // behind.
        EXPECT_FALSE(FileExists("x.ai.tmp"));
    }
    LogReset();
    AiHintTablesFree(&saved);
}

// Whatever a content folder holds at the temporary name is removed and the
// temporary made afresh: nothing it leads to is touched.
TEST_F(AiFileTest, SavingNeverWritesThroughWhatIsLeftAtTheTemporaryName) {
    AiHintBlock saved{};
    ASSERT_EQ(AiHintTablesCreate(&saved), 1);
    PoolAdd(saved.ground, AiHintSample(200, 1), 0, 200);
    struct {
        const char* what;
        int (*plant)(const char* at);
    } cases[] = {
        {"link", [](const char* at) { return symlink("victim.txt", at); }},
        {"hard link", [](const char* at) { return link("victim.txt", at); }},
        {"dangling link", [](const char* at) { return symlink("nowhere/x", at); }},
        {"stale file", [](const char* at) { return std::filesystem::copy_file("victim.txt", at) ? 0 : -1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("victim.txt", "precious\n");
        // Planting needs the name to be free, so every round also relies on the save before it
        // having removed its temporary.
        ASSERT_EQ(c.plant("x.ai.tmp"), 0);
        // The save has to succeed, not just back off. Opening the planted name for writing would
        // follow the link, or share the hard link's data, and overwrite victim.txt.
        ASSERT_EQ(AiHintsSave("x.ai", &saved), 1);
        EXPECT_EQ(ReadFile("victim.txt"), "precious\n");
        // symlink_status looks at the link itself; a plain exists() would follow a dangling link
        // and report nothing there.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("x.ai.tmp")));
        ASSERT_EQ(AiHintsLoad("x.ai", &block_), 1) << ErrorMessage.c_str();
        EXPECT_NE(PoolFindPtr(block_.ground, 0, 200), nullptr);
        // Removed so that the next round can load only what it saved itself.
        std::filesystem::remove("x.ai");
    }
    AiHintTablesFree(&saved);
}

TEST(AiHintMergeTest, FoldsASecondSightingIntoTheFirst) {
    auto seen = [](int32_t time, int32_t from, int32_t label) {
        AiHint h{};
        h.stateNo = 200;
        h.activeTime = AiStat{float(time), time, time, 0.0f};
        h.situationCount = 1;
        h.situations[0].stateNo = from;
        h.commands[0] = label;
        h.commands[1] = label + 1;
        h.commands[2] = -1;
        h.attr = 9;
        h.hitFlag = 2;
        h.attackExtents.left.mean = -FLT_MAX;
        h.bodyExtents.left.mean = -FLT_MAX;
        h.control[1].time.mean = float(time + 10);
        return h;
    };
    AiHint d = seen(10, 0, 3), s = seen(20, 20, 5);
    // The flags differ, 2 against 6, and merge to -1 for a disagreement.
    s.hitFlag = 6;
    s.attr = 0;
    AiHintMerge(&d, &s, 2);
    // The old value weighs 0.95 and the new one 0.05: 10 * 0.95 + 20 * 0.05 = 10.5. The spread
    // moves the same way towards the distance from the old mean: 0 * 0.95 + 10 * 0.05 = 0.5.
    EXPECT_FLOAT_EQ(d.activeTime.mean, 10.5f);
    EXPECT_EQ(d.activeTime.min, 10);
    EXPECT_EQ(d.activeTime.max, 20);
    EXPECT_FLOAT_EQ(d.activeTime.spread, 0.5f);
    // The second sighting started from state 20 instead of 0, so its situation is added beside the
    // first.
    EXPECT_EQ(d.situationCount, 2);
    EXPECT_EQ(d.situations[1].stateNo, 20);
    EXPECT_EQ(d.commands[0], 5);  // only the source's first label
    EXPECT_EQ(d.commands[1], -1);
    EXPECT_EQ(d.hitFlag, -1);
    EXPECT_EQ(d.attr, 9);                            // a 0 from either side is no disagreement
    EXPECT_FLOAT_EQ(d.control[1].time.mean, 20.0f);  // phase 1 is not merged in phase 2
    // With -1 in place of a phase number, phase 1 is merged too: 20 and 30 give 19 + 1.5 = 20.5.
    AiHintMerge(&d, &s, -1);
    EXPECT_FLOAT_EQ(d.control[1].time.mean, 20.0f * 0.95f + 30.0f * 0.05f);
}

}  // namespace
