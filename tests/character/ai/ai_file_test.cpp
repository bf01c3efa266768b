#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "character/ai/ai_hint.h"
#include "services/core/error_state.h"
#include "tests/support/ai_hint_file.h"
#include "tests/support/temp_dir.h"

namespace {

class AiFileTest : public TempDirTest {
protected:
    void SetUp() override {
        ErrorMessage.Clear();
        for (int i = 0; i < kAiStanceCount; ++i) {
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
    AiHintBlock block_{};
};

TEST_F(AiFileTest, ReadsBothTablesAndTheStancesFieldByField) {
    std::vector<AiHint> ground = {AiHintSample(200, 1), AiHintSample(1000, 2)};
    std::vector<AiHint> air = {AiHintSample(600, 3)};
    ASSERT_EQ(Load(AiHintFileBytes(ground, air, stances_)), 1) << ErrorMessage.c_str();
    ASSERT_EQ(block_.ground->usedCount, 2);
    ASSERT_EQ(block_.air->usedCount, 1);
    for (const AiHint& h : ground) {
        AiHint* got = PoolFindPtr(block_.ground, 0, h.stateNo);
        ASSERT_NE(got, nullptr);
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
    auto with = [&](auto change) {
        AiHintFileOptions o;
        change(o);
        return AiHintFileBytes({AiHintSample(200, 1)}, {}, stances_, o);
    };
    std::vector<AiHint> many;
    for (int i = 0; i < kAiGroundTableSize + 1; ++i) many.push_back(AiHintSample(i, i));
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
        ErrorMessage.Clear();
        EXPECT_EQ(Load(k.bytes), 0);
        EXPECT_STREQ(ErrorMessage.c_str(), k.message);
        ASSERT_NE(block_.ground, nullptr);  // the tables exist, with what was read
        ASSERT_NE(block_.air, nullptr);
    }
    EXPECT_EQ(block_.ground->usedCount, 1);  // the short file's first entry stays
    ErrorMessage.Clear();
    EXPECT_EQ(AiHintsLoad("missing.ai", &block_), 0);
    EXPECT_STREQ(ErrorMessage.c_str(), "");
    EXPECT_EQ(block_.ground->usedCount, 0);
}

}  // namespace
