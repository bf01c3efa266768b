/*
 * Moves the process into a fresh folder for the life of a TempDir, so the file helpers can take
 * plain relative names. The working folder belongs to the whole process, so nested objects must
 * end in reverse order.
 */
#include "tests/support/temp_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

TempDir::TempDir() {
    previous_ = fs::current_path().string();
    std::string pattern = (fs::temp_directory_path() / "zemra-test-XXXXXX").string();
    // mkdtemp writes the final name over the Xs in place. On failure path_ stays empty, which
    // tells the destructor to remove nothing.
    char* made = mkdtemp(pattern.data());
    if (!made) {
        ADD_FAILURE() << "cannot create a temporary folder";
        return;
    }
    path_ = made;
    fs::current_path(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // Leaves the folder before removing it; the error codes keep the destructor from throwing.
    fs::current_path(previous_, ec);
    if (!path_.empty()) fs::remove_all(path_, ec);
}

void WriteFile(std::string_view path, std::string_view bytes) {
    fs::path p{std::string(path)};
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    ASSERT_TRUE(out.good()) << "cannot write " << path;
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string ReadFile(std::string_view path) {
    std::ifstream in(std::string(path), std::ios::binary);
    if (!in) return std::string();
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool FileExists(std::string_view path) {
    std::error_code ec;
    return fs::exists(fs::path{std::string(path)}, ec);
}
