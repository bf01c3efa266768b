/*
 * Checks how a fatal error is reported and how the process ends. FatalComposeReport is called
 * directly, with the error globals set by hand. The exits run in child processes through
 * EXPECT_EXIT, which compares the exit code and standard error, so the parent lives on and can
 * read the log that the child finished. Error texts, log, imports and Game are set up and put back
 * around each exit test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/imports.h"
#include "tests/support/temp_dir.h"

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

void ClearErrorState() {
    ErrorMessage.Clear();
    LibraryErrorMessage.Clear();
    OutOfMemoryFlag = 0;
    BuiltinErrorCode = 0;
}

TEST(FatalReport, ComposesTheParagraphsInOrder) {
    struct Case {
        int32_t builtin;
        const char* error;
        const char* library;
        int32_t outOfMemory;
        const char* report;
    } cases[] = {
        {0, "", "", 0, "Error detected.\n\n"},
        {2, "", "", 1,
         "Library (built in) message: Can't init sound.\n\nError detected.\n\nOut of memory error.\n\n"},
        {1, "f-4x6.def", "", 0,
         "Library (built in) message: Can't load fonts.\n\nError message: f-4x6.def\n\n"},
        {3, "", "", 0, "Library (built in) message: Can't init graphics.\n\nError detected.\n\n"},
        {4, "", "", 0, "Library (built in) message: Can't change video mode.\n\nError detected.\n\n"},
        {9, "", "", 0, "Library (built in) message: Error not defined.\n\nError detected.\n\n"},
        {0, "Can't load rules.", "bad expr", 0,
         "Error message: Can't load rules.\n\nLibrary error message: bad expr\n\n"},
    };
    // The built in message comes first if its code is not 0, then the error message or, without
    // one, "Error detected.", then the library's message or the out of memory paragraph. Code 9
    // has no text of its own and gets "Error not defined."
    for (const Case& c : cases) {
        ClearErrorState();
        BuiltinErrorCode = c.builtin;
        ErrorMessage.Set(c.error);
        LibraryErrorMessage.Set(c.library);
        OutOfMemoryFlag = c.outOfMemory;
        EXPECT_EQ(FatalComposeReport(), c.report) << c.builtin << " " << c.error;
    }
    ClearErrorState();
}

// Runs inside the dying child: shows what the exit left behind.
void PrintWorkingDirAtExit() {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) fprintf(stderr, "cwd at exit: %s\n", cwd);
}

class FatalExitTest : public TempDirTest {
protected:
    // The log and the error texts outlive a single test, so they are reset here as well as in
    // TearDown.
    void SetUp() override {
        LogReset();
        ClearErrorState();
        saved_ = ServicesImport;
        game_.workDir = dir_.path() + "/";
        Game = &game_;
    }
    void TearDown() override {
        Game = nullptr;
        ServicesImport = saved_;
        LogReset();
        ClearErrorState();
    }
    GameVars game_;
    ServicesImports saved_;
};

using FatalExitDeathTest = FatalExitTest;

TEST_F(FatalExitDeathTest, ReportsOnStandardErrorAndExitsWithOne) {
    // Opens the log before the child changes folder, so the child's last lines still follow this
    // one in the same file.
    LogPrintf("Loading system...\n");
    ServicesImport.soundShutdown = [] { fprintf(stderr, "sound closed\n"); };
    ErrorMessage.Set("inner cause");
    const std::string start = dir_.path();
    EXPECT_EXIT(
        {
            atexit(PrintWorkingDirAtExit);
            if (chdir("/") != 0) abort();  // somewhere else, as a loader might leave it
            FatalExitf("%s\nError loading %s", ErrorMessage.c_str(), "chars/vex/vex.def");
        },
        ::testing::ExitedWithCode(1),
        AllOf(HasSubstr("sound closed\n"),
              HasSubstr("Zemra Error\nError message: inner cause\nError loading chars/vex/vex.def\n\n"),
              HasSubstr("cwd at exit: " + start + "\n")));
    const std::string log = ReadFile("zemra.log");
    // The log begins with its header, so just the end is compared.
    const std::string tail = "Loading system...\nExit with an error.\n\nLog file successfully closed.\n";
    ASSERT_GE(log.size(), tail.size());
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
}

TEST_F(FatalExitDeathTest, SoundIsLeftAloneWhenItIsOff) {
    game_.settings.sound = 0;
    ServicesImport.soundShutdown = [] { fprintf(stderr, "sound closed\n"); };
    EXPECT_EXIT(FatalExit(), ::testing::ExitedWithCode(1),
                AllOf(HasSubstr("Zemra Error\nError detected.\n\n"), Not(HasSubstr("sound closed"))));
}

TEST_F(FatalExitDeathTest, WorksBeforeTheGameVariablesExist) {
    Game = nullptr;
    EXPECT_EXIT(FatalExitf("Can't init %s", "input"), ::testing::ExitedWithCode(1),
                HasSubstr("Zemra Error\nError message: Can't init input\n\n"));
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(FatalExitDeathTest, ReportsOnceWhenAStepOfTheExitFailsAgain) {
    // The shutdown step runs inside the exit and fails itself. This nested call must neither loop
    // nor report again; the first text and code 1 stay.
    ServicesImport.soundShutdown = [] { FatalExitf("second failure"); };
    ErrorMessage.Set("first failure");
    EXPECT_EXIT(FatalExit(), ::testing::ExitedWithCode(1), ::testing::Truly([](const std::string& err) {
                    return Count(err, "Zemra Error") == 1 && Count(err, "first failure") == 1 &&
                           Count(err, "second failure") == 0;
                }));
}

TEST_F(FatalExitDeathTest, ReportsOnceWhenTwoThreadsFail) {
    // FatalExitf must not return here: the destructor of the unjoined thread would call
    // std::terminate, and the exit code would not be 1.
    EXPECT_EXIT(
        {
            std::thread worker([] { FatalExitf("worker failed"); });
            FatalExitf("main failed");
        },
        ::testing::ExitedWithCode(1), ::testing::Truly([](const std::string& err) {
            // Either thread may come first, so the word common to both messages is counted.
            return Count(err, "Zemra Error") == 1 && Count(err, "failed") == 1;
        }));
}

}  // namespace
