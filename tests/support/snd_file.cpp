/*
 * Builds a sound archive in memory: a header zero-padded to 512 bytes, then each entry as a
 * 16-byte subheader and its sample bytes.
 */
#include "tests/support/snd_file.h"

#include "tests/support/le_bytes.h"

std::string SndArchive(const std::vector<SndEntry>& entries, const SndArchiveOptions& options) {
    std::string s(options.signature);
    s.resize(12, '\0');
    PutLe16(&s, 0);  // version, never read
    PutLe16(&s, 1);
    PutLe32(&s, uint32_t(options.declaredCount < 0 ? int64_t(entries.size()) : options.declaredCount));
    PutLe32(&s, 512);
    s.resize(512, '\0');
    for (const SndEntry& e : entries) {
        // Offset just past this entry: 10 sample bytes at 512 give 538; the last one's equals the
        // archive size.
        uint32_t next = uint32_t(s.size() + 16 + e.wav.size());
        PutLe32(&s, next);
        PutLe32(&s, uint32_t(e.declaredLength < 0 ? int64_t(e.wav.size()) : e.declaredLength));
        PutLe32(&s, uint32_t(e.group));
        PutLe32(&s, uint32_t(e.number));
        s += e.wav;
    }
    return s;
}
