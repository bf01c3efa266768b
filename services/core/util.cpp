/*
 * Supplies the helpers that loaders build on: zeroed allocation, file kinds by extension, text
 * comparison, path search and number conversion. PathFindFile splits a path with PathSplit and
 * tries it under several directories in turn. RoundToInt and VersionDateParse both finish in
 * FloatToIntSat, so an out-of-range result ends at an int32 limit. Failures leave their trace in
 * shared state: OutOfMemoryFlag for allocation, ErrorMessage for a file not found.
 */
#include "services/core/util.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/path.h"
#include "services/core/error_state.h"
#include "services/core/gamevars.h"

void* CallocChecked(size_t count, size_t size) {
    // Dividing avoids forming the product, which could wrap round. A size of zero is tested first
    // because it cannot be a divisor.
    if (size != 0 && count > SIZE_MAX / size) {
        OutOfMemoryFlag = 1;
        return nullptr;
    }
    // calloc may return null for a request of zero bytes, which would pass for a failure, so zeros
    // are raised to 1.
    void* p = calloc(count ? count : 1, size ? size : 1);
    if (!p) OutOfMemoryFlag = 1;
    return p;
}

static bool ExtIs(std::string_view name, std::string_view ext) {
    size_t n = ext.size();
    // At least one character must precede the dot: "a.wav" passes with 5 > 4, while ".wav" alone
    // is refused.
    if (name.size() <= n + 1 || name[name.size() - n - 1] != '.') return false;
    std::string_view tail = name.substr(name.size() - n);
    for (size_t i = 0; i < n; ++i) {
        // Only the name is lowered, so ext must be given in lower case.
        if (ToLowerAscii((unsigned char)tail[i]) != ext[i]) return false;
    }
    return true;
}

int FileKindFromExt(std::string_view name) {
    static const struct {
        const char* ext;
        int kind;
    } kTable[] = {{"pcx", kFilePcx}, {"sff", kFileSff},    {"wav", kFileWav}, {"snd", kFileSnd},
                  {"mp3", kFileMp3}, {"mid", kFileMid},    {"mod", kFileMod}, {"s3m", kFileMod},
                  {"xm", kFileMod},  {"da", kFileCdTrack}, {"zip", kFileZip}, {"ogg", kFileOgg},
                  {"png", kFilePng}};
    for (const auto& e : kTable) {
        if (ExtIs(name, e.ext)) return e.kind;
    }
    return kFileOther;
}

int StrPrefixI(std::string_view a, std::string_view b) {
    // An empty view agrees with everything, since no character is compared.
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        if (ToLowerAscii((unsigned char)a[i]) != ToLowerAscii((unsigned char)b[i])) return 0;
    }
    return 1;
}

int StrEqualI(std::string_view a, std::string_view b) {
    return a.size() == b.size() ? StrPrefixI(a, b) : 0;
}

template <bool kIgnoreCase>
static int StrNEqualImpl(std::string_view a, std::string_view b, int n) {
    if (n <= 0) return 1;
    for (size_t i = 0; i < size_t(n); ++i) {
        // A zero byte ends the text just as the end of the view does, so two equal texts shorter
        // than n still give 0.
        if (i >= a.size() || i >= b.size() || a[i] == 0 || b[i] == 0) return 0;
        int x = (unsigned char)a[i], y = (unsigned char)b[i];
        if (kIgnoreCase) {
            x = ToLowerAscii(x);
            y = ToLowerAscii(y);
        }
        if (x != y) return 0;
    }
    return 1;
}

int StrNEqualI(std::string_view a, std::string_view b, int n) {
    return StrNEqualImpl<true>(a, b, n);
}
int StrNEqual(std::string_view a, std::string_view b, int n) {
    return StrNEqualImpl<false>(a, b, n);
}

void PathSplit(std::string_view path, std::string* nameOut, std::string* dirOut) {
    size_t sep = path.find_last_of("/\\");
    size_t cut = sep == std::string_view::npos ? 0 : sep + 1;
    if (nameOut) nameOut->assign(path.substr(cut));
    if (dirOut) dirOut->assign(path.substr(0, cut));
}

static bool IsAbsoluteName(std::string_view name) {
    return (!name.empty() && (name[0] == '/' || name[0] == '\\')) || (name.size() >= 2 && name[1] == ':');
}

void PathResolve(std::string_view name, std::string* out, std::string_view dir) {
    if (IsAbsoluteName(name)) {
        out->assign(name);
        return;
    }
    // Building the result apart from *out keeps dir and name readable even when they view the text
    // *out holds.
    std::string r(dir);
    if (!r.empty() && r.back() != '/' && r.back() != '\\') r += '/';
    r.append(name);
    *out = std::move(r);
}

int PathFindFile(std::string_view path, std::string* foundPath, std::string* foundDir,
                 const char* callerDir) {
    // A drive letter means nothing here: search with the rest of the path.
    std::string_view rest = path;
    if (rest.size() >= 2 && rest[1] == ':') rest.remove_prefix(2);
    std::string name, dir;
    PathSplit(rest, &name, &dir);
    bool rooted = !dir.empty() && (dir[0] == '/' || dir[0] == '\\');

    const char* prefixes[4];
    int count = 0;
    // A rooted path is tried as it stands in place of callerDir, then under the later prefixes
    // too. callerDir is joined without adding a separator, so it must already end in one.
    if (rooted) {
        prefixes[count++] = "";
    } else if (callerDir) {
        prefixes[count++] = callerDir;
    }
    if (Game) prefixes[count++] = Game->motifDir.c_str();
    prefixes[count++] = "./";
    prefixes[count++] = "data/";

    for (int i = 0; i < count; ++i) {
        std::string candidate = std::string(prefixes[i]) + dir + name;
        std::string onDisk;
        if (PathResolveContent(candidate, &onDisk)) {
            if (foundPath) *foundPath = onDisk;
            if (foundDir) PathSplit(onDisk, nullptr, foundDir);
            return 1;
        }
    }
    ErrorMessage.Printf("Can't find file %.*s", int(path.size()), path.data());
    return 0;
}

int32_t FloatToIntSat(double x) {
    if (std::isnan(x)) return 0;
    // The limits are tested before the cast, because casting an out-of-range double to an integer
    // is undefined.
    if (x >= 2147483647.0) return INT32_MAX;
    if (x <= -2147483648.0) return INT32_MIN;
    return int32_t(x);
}

int32_t Int64ToIntSat(int64_t x) {
    return x > INT32_MAX ? INT32_MAX : x < INT32_MIN ? INT32_MIN : int32_t(x);
}

int32_t RoundToInt(double x) {
    // Halves go up: 2.5 gives 3 and -2.5 gives -2.
    return FloatToIntSat(std::floor(x + 0.5));
}

void CoordSpaceMake(CoordSpace* space, int32_t width, int32_t height) {
    space->width = float(width);
    space->height = float(height);
    space->aspect = width != 0 ? float(height) / float(width) : 0.0f;
    // Integer division drops the half: 320 x 240 gives the centre 159, 119.
    space->centreX = float((width - 1) / 2);
    space->centreY = float((height - 1) / 2);
}

void CoordMapMake(CoordMap* map, const CoordSpace& source, const CoordSpace& target) {
    // A source without width (broken localcoord) maps one to one rather than dividing by zero.
    float scale = source.width > 0 ? float(double(target.width) / double(source.width)) : 1.0f;
    map->xScale = scale;
    map->yScale = scale;
    // The offsets put the source centre on the target centre. From 320 x 240 to 1280 x 720 the
    // scale is 4, xOffset is 639 - 4 * 159 = 3 and yOffset is 359 - 4 * 119 = -117.
    map->xOffset = target.centreX - scale * source.centreX;
    map->yOffset = target.centreY - scale * source.centreY;
}

// Reads one number as "%i" does: sign, then 0x for hexadecimal or 0 for octal.
static bool ReadNumber(const char*& p, int64_t* value) {
    char* end = nullptr;
    errno = 0;
    long long v = strtoll(p, &end, 0);
    if (end == p) return false;
    *value = v;
    p = end;
    return true;
}

int32_t VersionDateParse(std::string_view text) {
    // strtoll needs a terminating zero, which a view need not have.
    std::string s(text);
    const char* p = s.c_str();
    int64_t month, day, year;
    if (!ReadNumber(p, &month) || *p++ != ',') return 0;
    if (!ReadNumber(p, &day) || *p++ != ',') return 0;
    if (!ReadNumber(p, &year)) return 0;
    // Doubles keep a huge year from overflowing an integer here. "4,14,2001" gives 20010000 + 400
    // + 14 = 20010414.
    double packed = double(year) * 10000.0 + double(month) * 100.0 + double(day);
    return FloatToIntSat(packed);
}
