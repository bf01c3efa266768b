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

// The components of a path with "\" already made "/", empty ones dropped;
// root is "/" for an absolute path.
static std::vector<std::string> Components(std::string_view path, std::string* root) {
    std::vector<std::string> parts;
    if (root) {
        root->clear();
        if (!path.empty() && path.front() == '/') root->push_back('/');
    }
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (!part.empty()) parts.emplace_back(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

static std::string JoinAll(const std::string& root, const std::vector<std::string>& parts, size_t count) {
    std::string path = root;
    for (size_t i = 0; i < count; ++i) path = Join(path, parts[i]);
    return path;
}

// The names a component may stand for in base, in the order they are tried:
// the name as written, then the other casings on disk.
static std::vector<std::string> Candidates(const std::string& base, const std::string& part) {
    std::vector<std::string> out{part};
    if (part == "." || part == "..") return out;
    for (std::string& m : CaseMatches(base, part)) {
        if (m != part) out.push_back(std::move(m));
    }
    return out;
}

// Depth first over the candidates; chosen receives the components of the
// first regular file reached.
static bool Walk(const std::string& base, const std::vector<std::string>& parts, size_t i,
                 std::vector<std::string>* chosen) {
    const bool last = i + 1 == parts.size();
    for (const std::string& c : Candidates(base, parts[i])) {
        const std::string p = Join(base, c);
        if (last ? !IsRegular(p) : !(IsDirectory(p) && Walk(p, parts, i + 1, chosen))) continue;
        (*chosen)[i] = c;
        return true;
    }
    return false;
}

// The components of the file reading would open for path, or false.
static bool ResolveParts(const std::string& path, std::string* root, std::vector<std::string>* parts) {
    *parts = Components(path, root);
    if (parts->empty() || path.back() == '/') return false;
    if (IsRegular(path)) return true;
    std::vector<std::string> chosen(parts->size());
    if (!Walk(*root, *parts, 0, &chosen)) return false;
    *parts = std::move(chosen);
    return true;
}

bool PathResolveContent(std::string_view name, std::string* found) {
    std::string path = PathNormalizeSeparators(name);
    if (path.empty()) return false;
    if (IsRegular(path)) {
        if (found) *found = path;
        return true;
    }
    std::string root;
    std::vector<std::string> parts;
    if (!ResolveParts(path, &root, &parts)) return false;
    if (found) *found = JoinAll(root, parts, parts.size());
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

static bool IsLink(const std::string& p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

static bool Exists(const std::string& p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0;
}

// Where a new file goes: each folder as reading would match it, the rest of
// the name as written.
static void NewFileParts(const std::string& root, std::vector<std::string>* parts) {
    std::string base = root;
    for (size_t i = 0; i + 1 < parts->size(); ++i) {
        std::string match;
        for (const std::string& c : Candidates(base, (*parts)[i])) {
            if (IsDirectory(Join(base, c))) {
                match = c;
                break;
            }
        }
        if (match.empty()) return;
        (*parts)[i] = match;
        base = Join(base, match);
    }
}

int PathResolveWrite(std::string_view folder, std::string_view name, std::string* path) {
    if (!PathIsSafeWriteName(name)) return kPathWriteOutside;
    const std::string file = PathNormalizeSeparators(name);
    const size_t own = Components(file, nullptr).size();
    if (own == 0 || file.back() == '/') return kPathWriteNotFile;
    const std::string full = Join(PathNormalizeSeparators(folder), file);
    std::string root;
    std::vector<std::string> parts;
    const bool found = ResolveParts(full, &root, &parts);
    if (!found) {
        parts = Components(full, &root);
        NewFileParts(root, &parts);
    }
    // The folder is where the rest of the owner's files are read from; the
    // components the name adds must be real folders and a real file.
    for (size_t i = parts.size() - own; i < parts.size(); ++i) {
        const std::string at = JoinAll(root, parts, i + 1);
        if (IsLink(at)) {
            *path = at;
            return kPathWriteLink;
        }
        if (!Exists(at)) break;
        if (!found && i + 1 == parts.size()) {
            *path = at;
            return kPathWriteNotFile;
        }
    }
    *path = JoinAll(root, parts, parts.size());
    return kPathWriteOk;
}
