// The default content as an install for a test: a fresh working folder whose
// data, chars, font, sound and stages folders lead to the repository's
// content/, so a test reads the shipped files while the log and anything the
// engine writes stay in the temporary folder.
#pragma once

#include <string>

#include "tests/support/temp_dir.h"

// The repository's content folder.
std::string ContentDir();

class ContentInstall {
public:
    ContentInstall();
    const std::string& path() const { return dir_.path(); }
    // Makes the fighter's folder a copy of its own that the test may edit (the
    // other fighters stay linked); the copy's folder, relative to path().
    std::string CopyCharacter(const std::string& name);

private:
    TempDir dir_;
};
