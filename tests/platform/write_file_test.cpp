/*
 * Checks two ways of creating a file at a path that may be taken. FileCreateNew must refuse with
 * EEXIST whatever is there, even a dangling link. FileCreateReplacing removes a file or link and
 * makes a fresh file, but gives null for a folder and leaves it in place.
 */
#include "platform/write_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "tests/support/temp_dir.h"

namespace {

class WriteFileTest : public TempDirTest {};

TEST_F(WriteFileTest, CreatedFilesAreNewAndNeverReachedThroughALink) {
    WriteFile("victim.txt", "precious");
    ASSERT_EQ(symlink("victim.txt", "link.tmp"), 0);
    ASSERT_EQ(symlink("nowhere/x", "dangling.tmp"), 0);
    WriteFile("stale.tmp", "stale bytes");
    // A hard link shares its data with victim.txt, so truncating it in place would wipe both
    // names; removing the link first keeps "precious" intact.
    ASSERT_EQ(link("victim.txt", "hard.tmp"), 0);
    std::filesystem::create_directory("folder.tmp");

    // Anything already there refuses a new file.
    for (const char* at : {"link.tmp", "dangling.tmp", "stale.tmp", "victim.txt", "folder.tmp"}) {
        SCOPED_TRACE(at);
        errno = 0;
        EXPECT_EQ(FileCreateNew(at), nullptr);
        EXPECT_EQ(errno, EEXIST);
    }
    // Replacing removes a file or link there and makes a fresh file.
    for (const char* at : {"link.tmp", "dangling.tmp", "stale.tmp", "hard.tmp", "fresh.tmp"}) {
        SCOPED_TRACE(at);
        FILE* f = FileCreateReplacing(at);
        ASSERT_NE(f, nullptr);
        EXPECT_GE(std::fputs("new", f), 0);
        std::fclose(f);
        EXPECT_FALSE(std::filesystem::is_symlink(at));
        EXPECT_EQ(ReadFile(at), "new");
    }
    EXPECT_EQ(ReadFile("victim.txt"), "precious");
    EXPECT_EQ(FileCreateReplacing("folder.tmp"), nullptr);
    EXPECT_TRUE(std::filesystem::is_directory("folder.tmp"));
    EXPECT_EQ(FileCreateNew("no/such/folder/x"), nullptr);
}

}  // namespace
