#include "platform/path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

std::string PathNormalizeSeparators(std::string_view name) {
    std::string s(name);
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

static bool IsRegular(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

static bool IsDirectory(const std::string& p) {
    struct stat st;
    return stat(p.empty() ? "." : p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathNameEqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
        if (x >= 'A' && x <= 'Z') x = (unsigned char)(x + 32);
        if (y >= 'A' && y <= 'Z') y = (unsigned char)(y + 32);
        if (x != y) return false;
    }
    return true;
}

static std::string Join(const std::string& base, std::string_view part) {
    if (base.empty()) return std::string(part);
    if (base.back() == '/') return base + std::string(part);
    return base + "/" + std::string(part);
}

// Entries of a directory that equal want ignoring case, in name order so that
// the choice does not depend on the file system's listing order.
static std::vector<std::string> CaseMatches(const std::string& dir, std::string_view want) {
    std::vector<std::string> out;
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        std::string_view n(e->d_name);
        if (n == "." || n == "..") continue;
        if (PathNameEqualNoCase(n, want)) out.emplace_back(n);
    }
    closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

static bool Walk(const std::string& base, const std::vector<std::string_view>& parts, size_t i,
                 std::string* found) {
    bool last = i + 1 == parts.size();
    std::string_view part = parts[i];
    auto accept = [&](const std::string& p) {
        if (last) {
            if (!IsRegular(p)) return false;
            *found = p;
            return true;
        }
        return IsDirectory(p) && Walk(p, parts, i + 1, found);
    };
    std::string exact = Join(base, part);
    if (accept(exact)) return true;
    if (part == "." || part == "..") return false;
    for (const std::string& m : CaseMatches(base, part)) {
        if (m == part) continue;
        if (accept(Join(base, m))) return true;
    }
    return false;
}

bool PathResolveContent(std::string_view name, std::string* found) {
    std::string path = PathNormalizeSeparators(name);
    if (path.empty()) return false;
    if (IsRegular(path)) {
        if (found) *found = path;
        return true;
    }
    std::vector<std::string_view> parts;
    std::string_view rest(path);
    std::string base;
    if (rest.front() == '/') base = "/";
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        if (!part.empty()) parts.push_back(part);
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    if (parts.empty() || path.back() == '/') return false;
    std::string result;
    if (!Walk(base, parts, 0, &result)) return false;
    if (found) *found = result;
    return true;
}

FILE* PathOpenContent(std::string_view name, const char* mode, std::string* found) {
    std::string path;
    if (!PathResolveContent(name, &path)) return nullptr;
    FILE* f = fopen(path.c_str(), mode);
    if (f && found) *found = path;
    return f;
}

bool PathIsSafeWriteName(std::string_view name) {
    if (name.empty()) return false;
    if (name.front() == '/' || name.front() == '\\') return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}
