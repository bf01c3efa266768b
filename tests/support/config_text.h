// Configuration files for tests: the smallest one the engine accepts and a full
// one as a user keeps it, with comments, unknown keys and every group.
#pragma once

#include <string>
#include <string_view>

// Only the required groups with the one required key (gametype).
std::string MinimalConfigText();
// Every group and key, comments in columns and after values, unknown keys,
// blank lines and a comment block at the top; option values differ from the
// defaults so that a load shows they were read.
std::string FullConfigText();
// Writes text as data/zemra.cfg under the working folder.
void WriteConfig(std::string_view text);
// data/zemra.cfg as it is now.
std::string ReadConfig();
