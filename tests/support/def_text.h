// Builds definition texts (groups, keys, comments) with a chosen line ending,
// so tests state the smallest file that shows a behaviour.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class DefText {
public:
    enum class Ending { kLf, kCrLf, kCr };

    DefText& WithEnding(Ending e) {
        ending_ = e;
        return *this;
    }
    DefText& Bom() {
        bom_ = true;
        return *this;
    }
    DefText& Group(std::string_view name) { return Line("[" + std::string(name) + "]"); }
    DefText& Key(std::string_view key, std::string_view value) {
        return Line(std::string(key) + " = " + std::string(value));
    }
    DefText& Comment(std::string_view text) { return Line("; " + std::string(text)); }
    DefText& Line(std::string_view text) {
        lines_.emplace_back(text);
        return *this;
    }
    DefText& Blank() { return Line(""); }

    std::string str() const;

private:
    Ending ending_ = Ending::kLf;
    bool bom_ = false;
    std::vector<std::string> lines_;
};
