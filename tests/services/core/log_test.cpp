/*
 * Checks the status log: what LogPrintf puts into zemra.log, when the file is opened and when
 * logging ends. The state of the log is kept between calls, so LogReset runs before and after each
 * test. The files live in the temporary folder of the fixture and are read back whole.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "services/core/error.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string kHeader =
    "------------------------------------------\n"
    "Zemra ver 1.00 (2010.03.20) status log\n"
    "------------------------------------------\n";

class LogTest : public TempDirTest {
protected:
    void SetUp() override { LogReset(); }
    void TearDown() override { LogReset(); }
};

TEST_F(LogTest, FirstCallEmptiesTheFileAndWritesTheHeader) {
    WriteFile("zemra.log", "log of an earlier run\n");
    LogPrintf("Initializing sound...");
    EXPECT_EQ(ReadFile("zemra.log"), kHeader + "Initializing sound...");  // flushed at once
    LogPrintf("%s\n", "OK");
    LogPrintf("Loading character %s...\n", "vex");
    EXPECT_EQ(ReadFile("zemra.log"), kHeader + "Initializing sound...OK\nLoading character vex...\n");
}

TEST_F(LogTest, CloseLogClosesForGood) {
    LogPrintf("step\n");
    // This exact text is a command to close the log, not a line to print.
    LogPrintf("close log");
    EXPECT_EQ(ReadFile("zemra.log"), kHeader + "step\n\nLog file successfully closed.\n");
    // With the file gone, a call that opened it again would show.
    std::filesystem::remove("zemra.log");
    LogPrintf("after close\n");
    LogPrintf("close log");
    EXPECT_FALSE(FileExists("zemra.log"));
}

TEST_F(LogTest, CloseLogIsMatchedExactly) {
    LogPrintf("close log\n");
    LogPrintf("Close log");
    EXPECT_EQ(ReadFile("zemra.log"), kHeader + "close log\nClose log");
}

TEST_F(LogTest, LongLinesAreCut) {
    LogPrintf("%s", std::string(9000, 'q').c_str());
    // The 8095 characters are the limit of the one call; the header comes on top.
    EXPECT_EQ(ReadFile("zemra.log"), kHeader + std::string(8095, 'q'));
}

TEST_F(LogTest, ALinkPlantedAsTheLogIsReplacedNotWrittenThrough) {
    WriteFile("precious.txt", "keep me\n");
    ASSERT_EQ(symlink("precious.txt", "zemra.log"), 0);
    // Opening the link for writing would have emptied precious.txt.
    LogPrintf("step\n");
    EXPECT_EQ(ReadFile("precious.txt"), "keep me\n");
    EXPECT_FALSE(std::filesystem::is_symlink("zemra.log"));
    EXPECT_EQ(ReadFile("zemra.log"), kHeader + "step\n");
}

TEST_F(LogTest, LogThatCannotBeCreatedStaysOff) {
    std::filesystem::create_directory("zemra.log");  // fopen for writing fails on a folder
    LogPrintf("lost\n");
    std::filesystem::remove("zemra.log");
    // The first failure is remembered, so there is no second try although the name is free now.
    LogPrintf("also lost\n");
    EXPECT_FALSE(FileExists("zemra.log"));
}

}  // namespace
