#include "tests/support/log_lines.h"

#include <algorithm>
#include <cctype>
#include <utility>

bool LogLineComplains(std::string line) {
    std::transform(line.begin(), line.end(), line.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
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
