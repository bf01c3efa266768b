/*
 * Turns AiHint tables into the bytes of a hint file. AiHintFileBytes writes the header, then each
 * table behind its count, then the stance extents; Hint, Moment, Extents and Stat break a record
 * down to 32-bit words, which are appended low byte first. Fields are written one by one, so the
 * order of the calls is the file format and must not be changed.
 */
#include "tests/support/ai_hint_file.h"

#include <cstring>

#include "tools/authoring/le_bytes.h"

namespace {

// Copies the bits of the float, so the exact pattern reaches the file without any conversion.
void Float(std::string* s, float f) {
    uint32_t v;
    std::memcpy(&v, &f, sizeof(v));
    PutLe32(s, v);
}
void Stat(std::string* s, const AiStat& a) {
    Float(s, a.mean);
    PutLe32(s, uint32_t(a.min));
    PutLe32(s, uint32_t(a.max));
    Float(s, a.spread);
}
void Moment(std::string* s, const AiMoment& m) {
    Stat(s, m.time);
    Stat(s, m.x);
    Stat(s, m.y);
}
void Extents(std::string* s, const AiExtents& e) {
    Stat(s, e.left);
    Stat(s, e.top);
    Stat(s, e.right);
    Stat(s, e.bottom);
}
void Hint(std::string* s, const AiHint& h) {
    // Writes every slot of the array, whatever situationCount says, which keeps the records the
    // same length.
    for (const AiSituation& t : h.situations) {
        for (int32_t v : {t.stateNo, t.stateType, t.moveType, t.ctrl}) PutLe32(s, uint32_t(v));
    }
    for (int32_t v : {h.situationCount, h.stateNo, h.stateType}) PutLe32(s, uint32_t(v));
    for (int32_t c : h.commands) PutLe32(s, uint32_t(c));
    Stat(s, h.activeTime);
    Stat(s, h.activeX);
    Stat(s, h.activeY);
    for (const AiMoment& m : h.active) Moment(s, m);
    Extents(s, h.attackExtents);
    Extents(s, h.bodyExtents);
    for (int32_t v : {h.hitFlag, h.guardFlag, h.attr, h.reversalAttr}) PutLe32(s, uint32_t(v));
    Stat(s, h.damage);
    for (const AiMoment& m : h.control) Moment(s, m);
    for (const AiMoment& m : h.end) Moment(s, m);
}

}  // namespace

std::string AiHintFileBytes(const std::vector<AiHint>& ground, const std::vector<AiHint>& air,
                            const AiExtents* stances, const AiHintFileOptions& options) {
    std::string out = options.signature;
    // Cuts or pads the signature to 12 bytes, so the version starts at offset 12 even when a test
    // gives a signature of another length.
    out.resize(12, '\0');
    PutLe32(&out, uint32_t(options.version));
    PutLe16(&out, uint32_t(options.year));
    out.push_back(char(options.month));
    out.push_back(char(options.day));
    // The fields so far take 12 + 4 + 2 + 1 + 1 = 20 bytes; zeros fill the other 44.
    out.resize(64, '\0');
    // An override changes the count alone. The records of ground are still all written, so the two
    // can disagree.
    PutLe32(&out, uint32_t(options.groundCount < 0 ? int32_t(ground.size()) : options.groundCount));
    for (const AiHint& h : ground) Hint(&out, h);
    PutLe32(&out, uint32_t(air.size()));
    for (const AiHint& h : air) Hint(&out, h);
    // stances must point to at least kAiStanceCount elements.
    for (int i = 0; i < kAiStanceCount; ++i) Extents(&out, stances[i]);
    return out;
}

AiHint AiHintSample(int32_t stateNo, int32_t seed) {
    // Every 4-byte word gets its own value, ints and floats alike.
    uint32_t words[sizeof(AiHint) / 4];
    for (size_t i = 0; i < sizeof(AiHint) / 4; ++i) {
        float f = float(seed) + float(i) * 0.25f;
        // Odd words hold integers and even ones float bits: seed 2 gives 2 + 4 * 0.25 = 3.0 in
        // word 4 and 2005 in word 5.
        if (i % 2) {
            words[i] = uint32_t(seed * 1000 + int32_t(i));
        } else {
            std::memcpy(&words[i], &f, 4);
        }
    }
    AiHint h;
    static_assert(sizeof(words) == sizeof(h));
    std::memcpy(&h, words, sizeof(h));
    h.stateNo = stateNo;
    // The shape every hint file holds: 1 to 32 situations, labels ended by -1.
    h.situationCount = 1 + (seed < 0 ? -seed : seed) % kAiSituationMax;
    h.commands[kAiCmdListSize - 1] = -1;
    return h;
}
