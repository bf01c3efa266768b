/*
 * Builds a throwaway install out of links to the content folder and, on request, gives one fighter
 * a real copy in place of its link. Link and copy errors are reported as test failures, not
 * thrown.
 */
#include "tests/support/content_install.h"

#include <filesystem>

std::string ContentDir() {
    return ZEMRA_CONTENT_DIR;
}

ContentInstall::ContentInstall() {
    namespace fs = std::filesystem;
    for (const char* folder : {"data", "chars", "font", "sound", "stages"}) {
        std::error_code ec;
        fs::create_directory_symlink(fs::path(ContentDir()) / folder, fs::path(dir_.path()) / folder, ec);
        EXPECT_FALSE(ec) << "cannot link " << folder << ": " << ec.message();
    }
}

std::string ContentInstall::CopyCharacter(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(ContentDir()) / "chars";
    const fs::path chars = fs::path(dir_.path()) / "chars";
    std::error_code ec;
    // The single chars link leads into the repository, so it first becomes a real folder with one
    // link per entry; later calls find that folder and skip this.
    if (fs::is_symlink(chars)) {
        fs::remove(chars, ec);
        fs::create_directory(chars, ec);
        for (const fs::directory_entry& entry : fs::directory_iterator(source, ec)) {
            if (!ec) fs::create_symlink(entry.path(), chars / entry.path().filename(), ec);
        }
    }
    const fs::path copy = chars / name;
    // Removes the link alone, not the shipped folder it points to.
    if (!ec) fs::remove(copy, ec);
    if (!ec) fs::copy(source / name, copy, fs::copy_options::recursive, ec);
    EXPECT_FALSE(ec) << "cannot copy the fighter " << name << ": " << ec.message();
    return "chars/" + name;
}
