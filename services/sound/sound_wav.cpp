/*
 * Repairs WAV images held in memory, either by rebuilding them from a few chunk kinds or by
 * correcting only the data length. Both ways pass a visitor to WavForEachChunk, which stops when
 * the visitor returns false. The output string is changed only when the result is true.
 */
#include "services/sound/sound_wav.h"

namespace {

// Writes low byte first, as RIFF sizes are stored; four bytes must already exist at that position.
void PutU32(std::string* s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*s)[at + size_t(i)] = char(v >> (8 * i));
}

}  // namespace

bool WavIsRiffWave(std::string_view image) {
    return image.size() >= 12 && image.substr(0, 4) == "RIFF" && image.substr(8, 4) == "WAVE";
}

bool WavSanitize(std::string_view image, std::string* out) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(image.data());
    // The header check comes first so that the size is read only from an image of at least 12
    // bytes. A 44-byte image must state 36.
    if (!WavIsRiffWave(image) || int64_t(LeU32(bytes + 4)) != int64_t(image.size()) - 8) return false;
    std::string copy(image.substr(0, 12));
    bool haveFmt = false, haveData = false;
    WavForEachChunk(image, [&](const WavChunkRef& c) {
        bool isData = c.id == "data";
        if (!(isData || c.id == "fmt " || c.id == "fact" || c.id == "list")) return true;
        if (c.complete) {
            // An odd body takes its pad byte along: size 5 copies 8 + 5 + 1 = 14 bytes.
            copy.append(image.substr(size_t(c.offset), size_t(8 + c.size + (c.size & 1))));
        } else if (isData) {
            // A truncated file: keep the samples that are there.
            size_t at = copy.size();
            copy.append(image.substr(size_t(c.offset), size_t(8 + c.bodyPresent)));
            PutU32(&copy, at + 4, uint32_t(c.bodyPresent));
        } else {
            // Returns before haveFmt is set, so a cut "fmt " chunk does not count as present.
            return false;
        }
        haveFmt |= c.id == "fmt ";
        haveData |= isData;
        return true;
    });
    if (!haveFmt || !haveData) return false;
    out->swap(copy);
    return true;
}

bool WavClampData(std::string_view image, std::string* out) {
    if (!WavIsRiffWave(image)) return false;
    bool clamped = false;
    WavForEachChunk(image, [&](const WavChunkRef& c) {
        if (c.id != "data") return true;
        if (int64_t(c.size) > c.bodyPresent) {
            out->assign(image);
            PutU32(out, size_t(c.offset + 4), uint32_t(c.bodyPresent));
            clamped = true;
        }
        return false;
    });
    return clamped;
}
