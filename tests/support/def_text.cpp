#include "tests/support/def_text.h"

std::string DefText::str() const {
    const char* eol = ending_ == Ending::kLf ? "\n" : ending_ == Ending::kCrLf ? "\r\n" : "\r";
    std::string out = bom_ ? "\xEF\xBB\xBF" : "";
    for (const std::string& l : lines_) {
        out += l;
        out += eol;
    }
    return out;
}
