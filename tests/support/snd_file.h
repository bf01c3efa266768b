// Writes SND sound archives: a 512-byte header with the signature, the count
// and the first subfile's offset, then subfiles of a 16-byte header (next
// offset, length, group, number) and the WAV bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SndEntry {
    int32_t group = 0;
    int32_t number = 0;
    std::string wav;
    int64_t declaredLength = -1;  // < 0: the WAV's own length
};

struct SndArchiveOptions {
    std::string signature = "VorclastSnd";
    int64_t declaredCount = -1;  // < 0: the number of entries
};

std::string SndArchive(const std::vector<SndEntry>& entries, const SndArchiveOptions& options = {});
