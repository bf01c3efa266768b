/*
 * Saves byte strings to disk and turns a command line into a ToolArgs. Both functions print a line
 * on standard error when something goes wrong and leave it to the caller to stop.
 */
#include "tools/authoring/file_out.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

bool WriteOut(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    std::filesystem::path p(path);
    // A failure here is kept in ec, not thrown; a folder that is still missing makes the open
    // below fail, and that is reported.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (f) f.write(bytes.data(), std::streamsize(bytes.size()));
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

ToolArgs ToolArgsParse(int argc, char** argv, const char* choiceOption) {
    ToolArgs a;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // An option given last has no value, so it ends in the unknown argument branch.
        bool hasValue = i + 1 < argc;
        if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
            a.help = true;
        } else if (!std::strcmp(arg, "--out") && hasValue) {
            a.out = argv[++i];
        } else if (!std::strcmp(arg, "--preview") && hasValue) {
            a.preview = argv[++i];
        } else if (choiceOption && !std::strcmp(arg, choiceOption) && hasValue) {
            a.which = argv[++i];
        } else {
            std::fprintf(stderr, "unknown argument: %s\n", arg);
            a.ok = false;
        }
    }
    return a;
}
