// Write-back of values into the raw lines, and saving them over the configuration file.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include "platform/path.h"
#include "platform/write_file.h"
#include "services/core/error_state.h"
#include "services/text/parser.h"
#include "services/text/parser_private.h"

namespace {

constexpr size_t kValueMax = 1023;

const char* LineEndText(uint8_t end) {
    switch (end) {
        case kTPEndLf:
            return "\n";
        case kTPEndCrLf:
            return "\r\n";
        case kTPEndCr:
            return "\r";
        default:
            return "";
    }
}

bool WriteAll(FILE* f, const std::string& s) {
    return s.empty() || fwrite(s.data(), 1, s.size(), f) == s.size();
}

bool WriteRawLines(const TPRawLines& raw, const std::string& path, const struct stat* like) {
    FILE* f = FileCreateReplacing(path.c_str());
    if (!f) return false;
    bool ok = !like || fchmod(fileno(f), like->st_mode & 07777) == 0;
    for (size_t i = 0; ok && i < raw.lines.size(); ++i) {
        ok = WriteAll(f, raw.lines[i]) && fputs(LineEndText(raw.lineEnds[i]), f) >= 0;
    }
    ok = ok && fflush(f) == 0 && fsync(fileno(f)) == 0;
    return fclose(f) == 0 && ok;
}

// The file a path finally names, following symbolic links at its last
// component (relative ones from the folder of the link), so that a save
// replaces the real file and keeps the link. False for a loop of links.
bool FinalTarget(std::string path, std::string* target) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *target = std::move(path);
            return true;
        }
        std::string link(size_t(st.st_size > 0 ? st.st_size : 0) + 256, '\0');
        ssize_t n = readlink(path.c_str(), link.data(), link.size());
        if (n < 0 || size_t(n) >= link.size()) return false;
        link.resize(size_t(n));
        if (link.empty()) return false;
        if (link[0] != '/') {
            size_t slash = path.rfind('/');
            link = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + link;
        }
        path = std::move(link);
    }
    return false;
}

}  // namespace

int TPSetValue(TextParser* p, std::string_view key, const char* format, ...) {
    if (!p || !p->rawLines) return -1;
    char value[kValueMax + 1];
    va_list ap;
    va_start(ap, format);
    BoundedFormatInto(value, sizeof value, format, ap);
    va_end(ap);

    int32_t line = TPFindKeyLine(p, key);
    if (line < 0) return 0;
    TPRawLines& raw = *p->rawLines;
    std::string& old = raw.lines[size_t(raw.lineMap[size_t(line)])];
    // A piece of a split line is rewritten from where that piece begins. Only an
    // "=" of the cleaned text counts: none in a comment, after a zero byte or in
    // a later piece.
    size_t from = size_t(raw.lineOffset[size_t(line)]);
    size_t pieceEnd = std::min(old.size(), from + size_t(kTPLineSplit));
    size_t textEnd =
        std::string_view(old).substr(0, pieceEnd).find_first_of(std::string_view(";\0", 2), from);
    size_t eq = old.find('=', from);
    if (eq >= std::min(textEnd, pieceEnd)) return -1;
    size_t keep = eq + 1;
    while (keep < old.size() && TPIsBlank(old[keep])) ++keep;
    try {
        std::string rewritten = old.substr(0, keep);
        rewritten += value;
        size_t comment = old.find(';', keep);
        if (comment != std::string::npos) {
            if (rewritten.size() < comment) rewritten.append(comment - rewritten.size(), ' ');
            rewritten.append(old, comment, std::string::npos);
        }
        old = std::move(rewritten);
    } catch (const std::bad_alloc&) {
        OutOfMemoryFlag = 1;
        return 0;
    }
    return 1;
}

int TPSaveConfig(TextParser* p) {
    if (!p || !p->rawLines) return 0;
    std::string found;
    if (!PathResolveContent(kTPConfigPath, &found)) found = kTPConfigPath;
    std::string path;
    if (!FinalTarget(found, &path)) return 0;
    // Written beside the original and renamed over it: a failed write leaves the old file whole.
    std::string temp = path + ".tmp";
    struct stat original;
    bool exists = stat(path.c_str(), &original) == 0;
    // Renaming over a file needs only the folder's permission: a file its owner
    // made read-only must still refuse the save, as writing it in place would.
    if (exists && access(path.c_str(), W_OK) != 0) return 0;
    if (!WriteRawLines(*p->rawLines, temp, exists ? &original : nullptr) ||
        rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return 0;
    }
    return 1;
}
