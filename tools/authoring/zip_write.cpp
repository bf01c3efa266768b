/*
 * Lays out an archive in one pass over the entries, growing two strings side by side: the local
 * headers with their data, and the central directory that points back at them. Both headers go
 * through one helper, so a declared size or CRC appears the same in each.
 */
#include "tools/authoring/zip_write.h"

#include <zlib.h>

#include "tools/authoring/le_bytes.h"

namespace {

std::string RawDeflate(std::string_view data) {
    z_stream z{};
    // Negative window bits give a raw deflate stream without the zlib header and checksum, which
    // is the form zip entries hold.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst case size, so a single deflate call with Z_FINISH has room to
    // end the stream; the string is then cut to the bytes produced.
    std::string out(deflateBound(&z, uLong(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The fields local and central headers share, from "version needed" to the name length.
void PutCommon(std::string* out, const ZipEntry& e, uint32_t crc, uint32_t packed) {
    PutLe16(out, 20);                 // version needed
    PutLe16(out, 0);                  // flags
    PutLe16(out, e.deflate ? 8 : 0);  // method
    PutLe16(out, 0);                  // time
    PutLe16(out, 0x21);               // date: 1980-01-01
    PutLe32(out, e.declaredCrc.value_or(crc));
    PutLe32(out, packed);
    PutLe32(out, e.declaredSize.value_or(uint32_t(e.data.size())));
    PutLe16(out, uint32_t(e.name.size()));
    PutLe16(out, 0);  // extra length
}

}  // namespace

std::string ZipBytes(const std::vector<ZipEntry>& entries) {
    std::string body, central;
    for (const ZipEntry& e : entries) {
        std::string packed = e.deflate ? RawDeflate(e.data) : e.data;
        uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), uInt(e.data.size())));
        // Taken before the local header is appended, so it points at that header's first byte.
        uint32_t offset = uint32_t(body.size());
        PutLe32(&body, 0x04034b50);
        PutCommon(&body, e, crc, uint32_t(packed.size()));
        body += e.name;
        body += packed;

        PutLe32(&central, 0x02014b50);
        PutLe16(&central, 20);  // version made by
        PutCommon(&central, e, crc, uint32_t(packed.size()));
        PutLe16(&central, 0);  // comment length
        PutLe16(&central, 0);  // disk
        PutLe16(&central, 0);  // internal attributes
        PutLe32(&central, 0);  // external attributes
        PutLe32(&central, offset);
        central += e.name;
    }
    std::string out = body + central;
    PutLe32(&out, 0x06054b50);
    PutLe16(&out, 0);
    PutLe16(&out, 0);
    PutLe16(&out, uint32_t(entries.size()));
    PutLe16(&out, uint32_t(entries.size()));
    PutLe32(&out, uint32_t(central.size()));
    // The central directory starts right after the body, so the body's size is its offset.
    PutLe32(&out, uint32_t(body.size()));
    PutLe16(&out, 0);
    return out;
}
