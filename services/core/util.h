// Small helpers every loader uses: checked allocation, file fields, file kinds, 7-bit
// character tests, comparisons, paths, rounding, coordinate spaces, dates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Zeroed block of count x size bytes (free with free()); null sets OutOfMemoryFlag.
void* CallocChecked(size_t count, size_t size);

// A little-endian 32-bit field of a file image.
inline uint32_t LeU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

enum FileKind {
    kFileOther = 0,
    kFilePcx = 1,
    kFileSff = 2,
    kFileWav = 3,
    kFileSnd = 4,
    kFileMp3 = 5,
    kFileMid = 6,
    kFileMod = 7,  // mod, s3m, xm
    kFileCdTrack = 8,
    kFileZip = 9,
    kFileOgg = 10,
    kFilePng = 11,
};
int FileKindFromExt(std::string_view name);

// Standard tests limited to codes 1 to 127; bytes with the high bit set are neither.
// Inline: the scanners of every text format call these per character.
inline int IsSpaceAscii(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r') ? 1 : 0;
}
inline int IsDigitAscii(int c) {
    return c >= '0' && c <= '9' ? 1 : 0;
}
inline int ToLowerAscii(int c) {
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

// 1 when a and b agree ignoring case up to the end of the shorter one.
int StrPrefixI(std::string_view a, std::string_view b);
// 1 when a and b have the same length and agree ignoring case.
int StrEqualI(std::string_view a, std::string_view b);
// 1 when the first n characters agree (ignoring case) and neither ends within them; 1 for n <= 0.
int StrNEqualI(std::string_view a, std::string_view b, int n);
int StrNEqual(std::string_view a, std::string_view b, int n);

// Name after the last "/" or "\", directory up to and including it. Either output may be null.
void PathSplit(std::string_view path, std::string* nameOut, std::string* dirOut);
// Absolute names ("/", "\" or a drive) unchanged; else dir + "/" (when needed) + name.
void PathResolve(std::string_view name, std::string* out, std::string_view dir);
// Searches the caller's directory, the motif directory, "./" and "data/" in that
// order. 1 found, 0 not found ("Can't find file %s" in ErrorMessage).
int PathFindFile(std::string_view path, std::string* foundPath, std::string* foundDir, const char* callerDir);

// floor(x + 0.5) as an integer, saturated to the int32 range.
int32_t RoundToInt(double x);
// Truncation toward zero that never overflows: NaN gives 0, values beyond the
// int32 range give the nearest limit. Every float from content that becomes an
// int goes through this.
int32_t FloatToIntSat(double x);
// The nearest int32 to a 64-bit value: sums and products of int32 values from
// content are formed in 64 bits and brought back through this.
int32_t Int64ToIntSat(int64_t x);

struct CoordSpace {
    float width;
    float height;
    float aspect;   // height / width
    float centreX;  // (width - 1) / 2 in integer arithmetic
    float centreY;
};

struct CoordMap {
    float xScale;
    float yScale;
    float xOffset;
    float yOffset;
};

void CoordSpaceMake(CoordSpace* space, int32_t width, int32_t height);
void CoordMapMake(CoordMap* map, const CoordSpace& source, const CoordSpace& target);

// month,day,year (numbers read as "%i" reads them) to year*10000 + month*100 + day; 0 otherwise.
int32_t VersionDateParse(std::string_view text);
