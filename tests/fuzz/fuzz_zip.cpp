// Zip archives from fuzz input: either the bytes as they are, or entries built
// from them (stored or deflated, sizes and CRCs that may lie, one byte that may
// be damaged). Every entry is opened by name and read through the stream
// functions; an intact entry must read back exactly as it was written.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "services/core/util.h"
#include "services/text/stream.h"
#include "tests/support/zip_writer.h"

namespace {

struct Reader {
    const uint8_t* p;
    size_t n;
    uint32_t U8() {
        if (!n) return 0;
        --n;
        return *p++;
    }
    uint32_t U16() { return U8() | (U8() << 8); }
    std::string Take(size_t k) {
        if (k > n) k = n;
        std::string s(reinterpret_cast<const char*>(p), k);
        p += k;
        n -= k;
        return s;
    }
};

std::string Flipped(const std::string& s) {
    std::string out = s;
    for (char& c : out) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
        else if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    }
    return out;
}

// Reads the whole stream three ways; all must agree with MFsize.
std::string ReadAll(MFstream* s) {
    int64_t size = MFsize(s);
    char line[64];
    int64_t seen = 0;
    while (MFgets(line, sizeof line, s)) seen += int64_t(strlen(line));
    if (seen > size) __builtin_trap();
    MFseek(s, 0, 0);
    std::string all(size_t(size > 0 ? size : 0), '\0');
    int64_t got = MFread(all.data(), 1, all.size(), s);
    if (got != size) __builtin_trap();
    MFseek(s, size / 2, 0);
    MFreadU16(s);
    MFreadU32(s);
    if (MFtoRWops(s)) __builtin_trap();  // zip entries have no SDL stream
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Reader r{data + 1, size - 1};
    uint32_t mode = data[0];
    std::vector<ZipEntry> entries;
    std::vector<bool> honest;
    std::string archive;
    if (mode & 1) {
        archive = r.Take(r.n);
    } else {
        while (entries.size() < 4 && r.n >= 4) {
            uint32_t flags = r.U8();
            size_t nameLength = r.U8() % 24;
            size_t dataLength = r.U16();
            std::string name = r.Take(nameLength);
            std::string body = r.Take(dataLength);
            ZipEntry e(name, body, flags & 1);
            if (flags & 2) e.declaredSize = r.U16();
            if (flags & 4) e.declaredCrc = r.U16();
            honest.push_back((flags & 6) == 0);
            entries.push_back(e);
        }
        archive = ZipBytes(entries);
        if ((mode & 2) && !archive.empty()) archive[r.U16() % archive.size()] ^= char(r.U8() | 1);
    }
    FILE* f = fopen("fuzz.zip", "wb");
    if (!f) return 0;
    fwrite(archive.data(), 1, archive.size(), f);
    fclose(f);

    std::vector<std::string> names = {"a.txt", "A.TXT"};
    for (const ZipEntry& e : entries) {
        names.push_back(e.name);
        names.push_back(Flipped(e.name));
    }
    bool intact = (mode & 3) == 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        MFstream* s = MFopenZip("fuzz.zip", name.c_str());
        if (!s) continue;
        std::string bytes = ReadAll(s);
        // The first entry whose name matches ignoring ASCII case is the one found;
        // names are compared as C strings, up to a zero byte.
        if (intact) {
            for (size_t k = 0; k < entries.size(); ++k) {
                if (!StrEqualI(entries[k].name.c_str(), name.c_str())) continue;
                if (honest[k] && bytes != entries[k].data) __builtin_trap();
                break;
            }
        }
        MFzipCloseEntry(s);
        if (MFzipOpenEntry(s, names[(i + 1) % names.size()].c_str())) ReadAll(s);
        MFclose(s);
    }
    return 0;
}
