// The lines of a status log or console text that would mean something did
// not load or run as written: warnings, errors, files not found and the like.
#pragma once

#include <string>
#include <vector>

// The text's lines without their line ends; a last line without one counts.
std::vector<std::string> SplitLines(const std::string& text);
bool LogLineComplains(std::string line);
std::vector<std::string> ComplainingLines(const std::string& text);
