/*
 * Cuts the wanted name to its last component, goes through fontconfig's list, and walks the font
 * folders on disk only when that yields nothing. Both searches compare names with
 * PathNameEqualNoCase and settle several hits in one place by byte order, so the same files give
 * the same answer. path is written only on success.
 */
#include "platform/fonts.h"

#include <dirent.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/path.h"

namespace {

std::string_view BaseName(std::string_view path) {
    // Both separators count on every system: "C:\Fonts\a.ttf" gives "a.ttf", and a name ending in
    // a separator gives an empty view.
    size_t cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// Every font file fontconfig knows whose name matches, in name order so that
// the answer does not depend on the order of its cache.
bool FindWithFontconfig(std::string_view want, std::string* path) {
    // Started once; its configuration is released when the program ends.
    static const bool started = FcInit() && std::atexit(FcFini) == 0;
    // The outcome is kept for the whole run: after a failed start each later lookup goes straight
    // to the folder search.
    if (!started) return false;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    // An empty pattern matches every font, and the object set asks for the file property alone.
    FcFontSet* fonts = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
    std::vector<std::string> hits;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
        std::string_view f(reinterpret_cast<const char*>(file));
        // The view points into memory the font set owns, so the hit is stored as a string that
        // outlives FcFontSetDestroy.
        if (PathNameEqualNoCase(BaseName(f), want)) hits.emplace_back(f);
    }
    if (fonts) FcFontSetDestroy(fonts);
    if (objects) FcObjectSetDestroy(objects);
    if (pattern) FcPatternDestroy(pattern);
    if (hits.empty()) return false;
    std::sort(hits.begin(), hits.end());
    *path = hits.front();
    return true;
}

// Font folders nest a few levels (truetype/dejavu/...); the limit keeps a
// looping link from running on.
constexpr int kMaxFolderDepth = 8;

bool SearchFolder(const std::string& dir, std::string_view want, int depth, std::string* path) {
    // A root is depth 0, so folders up to eight levels below it are read and the ninth is refused.
    if (depth > kMaxFolderDepth) return false;
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    std::vector<std::string> files, folders;
    while (dirent* e = readdir(d)) {
        std::string_view n(e->d_name);
        if (n == "." || n == "..") continue;
        std::string full = dir + "/" + std::string(n);
        struct stat st;
        // stat follows links, so linked fonts and folders count too; a dangling link fails here
        // and is skipped.
        if (stat(full.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            folders.push_back(full);
        } else if (S_ISREG(st.st_mode) && PathNameEqualNoCase(n, want)) {
            files.push_back(full);
        }
    }
    // Closed before going deeper, so the recursion holds one directory handle at a time.
    closedir(d);
    if (!files.empty()) {
        *path = *std::min_element(files.begin(), files.end());
        return true;
    }
    std::sort(folders.begin(), folders.end());
    for (const std::string& f : folders) {
        if (SearchFolder(f, want, depth + 1, path)) return true;
    }
    return false;
}

bool FindInStandardFolders(std::string_view want, std::string* path) {
    std::vector<std::string> roots;
    // The user's own folders go in ahead of the system ones, and the first root with a hit wins.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        roots.push_back(std::string(data) + "/fonts");
    if (const char* home = std::getenv("HOME"); home && *home) {
        roots.push_back(std::string(home) + "/.local/share/fonts");
        roots.push_back(std::string(home) + "/.fonts");
    }
    roots.push_back("/usr/local/share/fonts");
    roots.push_back("/usr/share/fonts");
    for (const std::string& r : roots) {
        if (SearchFolder(r, want, 0, path)) return true;
    }
    return false;
}

}  // namespace

bool PlatformFindFontFile(std::string_view name, std::string* path) {
    std::string_view want = BaseName(name);
    if (want.empty() || want == "." || want == "..") return false;
    return FindWithFontconfig(want, path) || FindInStandardFolders(want, path);
}
