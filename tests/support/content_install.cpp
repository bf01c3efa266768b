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
