/*
 * Serialises a song into the bytes of a MOD file in one pass: title, sample headers, play order,
 * signature, pattern cells and then the sample data. The format stores no offsets, so a reader
 * finds each part from the sizes before it, and the order of the appends must stay as it is.
 */
#include "tools/authoring/module_write.h"

#include <algorithm>

namespace {

// The periods of C-1 to B-3.
constexpr int kPeriods[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                              428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                              214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

// MOD words are big-endian: 856 is 0x0358 and is written as 03 58.
void PutBe16(std::string* s, uint32_t v) {
    s->push_back(char((v >> 8) & 0xFF));
    s->push_back(char(v & 0xFF));
}

// Cuts or zero-pads to the exact field size; a text that fills the field has no terminator.
void PutText(std::string* s, const std::string& text, size_t size) {
    std::string t = text.substr(0, size);
    t.resize(size, '\0');
    s->append(t);
}

}  // namespace

std::string ModWrite(const ModSong& song) {
    std::string out;
    PutText(&out, song.title, 20);
    // The header has 31 sample slots whatever the song holds, so unused ones are written from an
    // empty sample.
    for (size_t i = 0; i < 31; ++i) {
        ModSample none;
        const ModSample& s = i < song.samples.size() ? song.samples[i] : none;
        PutText(&out, s.name, 22);
        // Lengths and loop points count two-byte words: 1600 bytes are stored as 800.
        PutBe16(&out, uint32_t(s.data.size() / 2));
        out.push_back(0);  // finetune
        out.push_back(char(std::clamp(s.volume, 0, 64)));
        if (s.loopLength > 0) {
            PutBe16(&out, uint32_t(s.loopStart / 2));
            PutBe16(&out, uint32_t(s.loopLength / 2));
        } else {
            PutBe16(&out, 0);
            // A loop length of one word is how the format marks a sample that plays once.
            PutBe16(&out, 1);
        }
    }
    out.push_back(char(song.order.size()));
    out.push_back(char(127));
    std::string order(128, '\0');
    for (size_t i = 0; i < song.order.size() && i < 128; ++i) order[i] = char(song.order[i]);
    out += order;
    out += "M.K.";
    for (const ModPattern& p : song.patterns) {
        for (const auto& row : p.rows) {
            for (const ModCell& c : row) {
                int period = c.note >= 0 && c.note < 36 ? kPeriods[c.note] : 0;
                // The sample number is split around the period. Note 12 (period 428, 0x1AC) with
                // sample 17, effect 0xC and parameter 32 becomes 11 AC 1C 20.
                out.push_back(char((c.sample & 0xF0) | ((period >> 8) & 0x0F)));
                out.push_back(char(period & 0xFF));
                out.push_back(char(((c.sample & 0x0F) << 4) | (c.effect & 0x0F)));
                out.push_back(char(c.param & 0xFF));
            }
        }
    }
    for (const ModSample& s : song.samples)
        out.append(reinterpret_cast<const char*>(s.data.data()), s.data.size());
    return out;
}
