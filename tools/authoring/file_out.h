// Writing the files a content program makes, folders created as needed, and
// the command line every content program shares.
#pragma once

#include <string>
#include <vector>

// Writes the bytes to the path, creating its folders; false (with a line on
// standard error) when that fails.
bool WriteOut(const std::string& path, const std::string& bytes);

struct ToolArgs {
    std::string out;      // --out FOLDER
    std::string preview;  // --preview FILE.png
    std::string which;    // --fighter NAME and the like
    bool help = false;
    bool ok = true;
};
// Reads --out, --preview, the named choice option and --help; an unknown
// argument clears ok.
ToolArgs ToolArgsParse(int argc, char** argv, const char* choiceOption = nullptr);
