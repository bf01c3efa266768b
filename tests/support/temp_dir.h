// Runs a test in a fresh working folder, removed afterwards, so tests that
// write files (logs, configuration, screenshots) never see each other's.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

class TempDir {
public:
    TempDir();   // creates the folder and changes into it
    ~TempDir();  // changes back and removes the folder with everything in it
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string previous_;
};

// A test fixture whose every test runs in its own TempDir.
class TempDirTest : public ::testing::Test {
protected:
    TempDir dir_;
};

// Writes bytes to a file, creating its folders; fails the test on error.
void WriteFile(std::string_view path, std::string_view bytes);
// The file's bytes, or "" when it cannot be read.
std::string ReadFile(std::string_view path);
bool FileExists(std::string_view path);
