/*
 * Picks out the log lines that hold a word of trouble. ComplainingLines splits the text and asks
 * LogLineComplains about each line; that works on a copy, so lines come back with their paths and
 * case intact.
 */
#include "tests/support/log_lines.h"

#include <algorithm>
#include <cctype>
#include <utility>

bool LogLineComplains(std::string line) {
    // Absolute paths (the program's own, the checkout's) say nothing of a
    // fault, and a folder named "errors" must not read as one.
    for (size_t at = line.find('/'); at != std::string::npos; at = line.find('/', at)) {
        // A slash inside a word, as in "and/or", starts no path.
        if (at > 0 && line[at - 1] != ' ' && line[at - 1] != '"') {
            ++at;
            continue;
        }
        // The line: load "/errors/a.def" ok, becomes: load "" ok, and does not complain.
        size_t end = line.find_first_of(" \"", at);
        line.erase(at, (end == std::string::npos ? line.size() : end) - at);
        ++at;
    }
    std::transform(line.begin(), line.end(), line.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // Words must be lower case here, as the line has been lowered.
    for (const char* word : {"warn", "error", "can't", "cannot", "fail", "invalid", "missing", "illegal",
                             "not found", "couldn't", "ignoring", "unknown", "unrecognised"}) {
        if (line.find(word) != std::string::npos) return true;
    }
    return false;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // "a\n\nb" gives "a", "" and "b"; a final line end adds no empty line.
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

std::vector<std::string> ComplainingLines(const std::string& text) {
    std::vector<std::string> out;
    for (std::string& line : SplitLines(text)) {
        if (LogLineComplains(line)) out.push_back(std::move(line));
    }
    return out;
}
