// The learned-AI hint file: a 64-byte header, the ground and the air table's
// records and the stance extents, every value little-endian and field by
// field. The file comes from outside, so each record is checked as it is
// read; a new file is written beside the old one and renamed over it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "character/ai/ai_hint.h"
#include "platform/write_file.h"
#include "services/core/error.h"
#include "services/core/error_state.h"
#include "services/text/stream.h"

namespace {

constexpr char kSignature[] = "VorclastAIB";
constexpr int32_t kHeaderSize = 64;
constexpr int32_t kVersion = 256;
constexpr int32_t kBuildYear = 2010;
constexpr int32_t kBuildMonth = 3;
constexpr int32_t kBuildDay = 20;

// Every field of the records in file order, for the reader and the writer.
template <class V, class S>
void VisitStat(V& v, S& s) {
    v.Float(s.mean);
    v.Int(s.min);
    v.Int(s.max);
    v.Float(s.spread);
}
template <class V, class M>
void VisitMoment(V& v, M& m) {
    VisitStat(v, m.time);
    VisitStat(v, m.x);
    VisitStat(v, m.y);
}
template <class V, class E>
void VisitExtents(V& v, E& e) {
    VisitStat(v, e.left);
    VisitStat(v, e.top);
    VisitStat(v, e.right);
    VisitStat(v, e.bottom);
}
template <class V, class H>
void VisitHint(V& v, H& h) {
    for (auto& s : h.situations) {
        v.Int(s.stateNo);
        v.Int(s.stateType);
        v.Int(s.moveType);
        v.Int(s.ctrl);
    }
    v.Int(h.situationCount);
    v.Int(h.stateNo);
    v.Int(h.stateType);
    for (auto& c : h.commands) v.Int(c);
    VisitStat(v, h.activeTime);
    VisitStat(v, h.activeX);
    VisitStat(v, h.activeY);
    for (auto& m : h.active) VisitMoment(v, m);
    VisitExtents(v, h.attackExtents);
    VisitExtents(v, h.bodyExtents);
    v.Int(h.hitFlag);
    v.Int(h.guardFlag);
    v.Int(h.attr);
    v.Int(h.reversalAttr);
    VisitStat(v, h.damage);
    for (auto& m : h.control) VisitMoment(v, m);
    for (auto& m : h.end) VisitMoment(v, m);
}

// Reads values in file order; once a read comes up short every later one
// fails. A float that is not finite marks the data as bad.
class HintReader {
public:
    explicit HintReader(MFstream* stream) : stream_(stream) {}
    bool ok() const { return ok_; }
    bool finite() const { return finite_; }

    void Int(int32_t& out) {
        uint32_t v = 0;
        if (ok_ && MFreadU32To(stream_, &v) == 0) {
            out = int32_t(v);
        } else {
            ok_ = false;
        }
    }
    void Float(float& out) {
        uint32_t v = 0;
        if (ok_ && MFreadU32To(stream_, &v) == 0) {
            std::memcpy(&out, &v, sizeof(v));
            if (!std::isfinite(out)) finite_ = false;
        } else {
            ok_ = false;
        }
    }

private:
    MFstream* stream_;
    bool ok_ = true;
    bool finite_ = true;
};

class HintWriter {
public:
    explicit HintWriter(std::FILE* file) : file_(file) {}
    bool ok() const { return ok_; }

    void Int(int32_t v) { U32(uint32_t(v)); }
    void Float(float f) {
        uint32_t v = 0;
        std::memcpy(&v, &f, sizeof(v));
        U32(v);
    }
    void Bytes(const uint8_t* bytes, size_t n) {
        if (ok_ && std::fwrite(bytes, 1, n, file_) != n) ok_ = false;
    }

private:
    void U32(uint32_t v) {
        const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        Bytes(b, sizeof(b));
    }

    std::FILE* file_;
    bool ok_ = true;
};

bool ReadHeader(MFstream* stream) {
    uint8_t h[kHeaderSize];
    if (MFread(h, 1, sizeof(h), stream) != int64_t(sizeof(h))) {
        ErrorMessage.Set("Error reading file header");
        return false;
    }
    // The signature's 12 bytes, its zero included: nothing is read past them.
    if (std::memcmp(h, kSignature, sizeof(kSignature)) != 0) {
        ErrorMessage.Set("Not an AI file");
        return false;
    }
    int32_t version =
        int32_t(uint32_t(h[12]) | uint32_t(h[13]) << 8 | uint32_t(h[14]) << 16 | uint32_t(h[15]) << 24);
    if (version != kVersion) {
        ErrorMessage.Set("Incorrect AI version");
        return false;
    }
    int32_t year = int32_t(h[16]) | int32_t(h[17]) << 8;
    int32_t month = h[18];
    int32_t day = h[19];
    if (year != kBuildYear || month != kBuildMonth || day != kBuildDay) {
        ErrorMessage.Printf("Different ZEMRA version for AI hints: %i.%02i.%02i", year, month, day);
        return false;
    }
    return true;
}

// A record is used only in the shape the engine itself writes: 1 to 32
// situations and a label list ended by -1 within its 10 slots; what lies
// beyond either is cut.
void MakeSound(AiHint* hint) {
    if (hint->situationCount < 1) hint->situationCount = 1;
    if (hint->situationCount > kAiSituationMax) hint->situationCount = kAiSituationMax;
    bool ended = false;
    for (int32_t& label : hint->commands) {
        if (ended) label = -1;
        ended = ended || label == -1;
    }
    if (!ended) hint->commands[kAiCmdListSize - 1] = -1;
}

// 1 read, 0 short or bad (the reason in ErrorMessage when bad), -1 the table
// is full.
int ReadTable(HintReader* r, Pool<AiHint>* table) {
    int32_t count = 0;
    r->Int(count);
    for (int32_t i = 0; r->ok() && i < count; ++i) {
        AiHint hint{};
        VisitHint(*r, hint);
        if (!r->ok()) return 0;
        if (!r->finite()) {
            ErrorMessage.Set("Invalid number in AI file");
            return 0;
        }
        MakeSound(&hint);
        if (PoolAdd(table, hint, 0, hint.stateNo) < 0) {
            ErrorMessage.Set("Out of AI learning space");
            return -1;
        }
    }
    return r->ok() ? 1 : 0;
}

// Nothing at path, or a hint file (its signature read without following a
// link or waiting on a pipe).
bool MayReplace(const char* path) {
    const int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    struct stat st;
    char head[sizeof(kSignature)];
    const bool hint = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                      read(fd, head, sizeof(head)) == ssize_t(sizeof(head)) &&
                      std::memcmp(head, kSignature, sizeof(kSignature)) == 0;
    close(fd);
    return hint;
}

void WriteTable(HintWriter* w, const Pool<AiHint>& table) {
    w->Int(table.usedCount);
    if (table.usedCount == 0) return;
    for (int32_t s = table.firstUsed; s <= table.lastUsed; ++s) {
        if (table.IsUsed(s)) VisitHint(*w, *table.At(s));
    }
}

}  // namespace

int AiHintsLoad(const char* path, AiHintBlock* block) {
    AiHintTablesFree(block);
    if (!AiHintTablesCreate(block)) return 0;
    MFstream* stream = MFopen(path, "rb");
    if (!stream) return 0;
    int result = 0;
    if (ReadHeader(stream)) {
        HintReader r(stream);
        if (ReadTable(&r, block->ground) == 1 && ReadTable(&r, block->air) == 1) {
            AiExtents stances[kAiStanceCount];
            for (AiExtents& e : stances) VisitExtents(r, e);
            if (r.ok() && !r.finite()) ErrorMessage.Set("Invalid number in AI file");
            if (r.ok() && r.finite()) {
                std::memcpy(block->stances, stances, sizeof(stances));
                result = 1;
            }
        }
    }
    MFclose(stream);
    return result;
}

int AiHintsSave(const char* path, const AiHintBlock* block) {
    if (!path || !block || !block->ground || !block->air) return 0;
    // A hint name can be any file of the character: only a hint file is ever
    // replaced.
    if (!MayReplace(path)) {
        LogPrintf("AI file %s not saved: it is not an AI file\n", path);
        return 0;
    }
    // A crash or a full disk never leaves half a file: the old one stays
    // until the new one is complete.
    const std::string temporary = std::string(path) + ".tmp";
    std::FILE* file = FileCreateReplacing(temporary.c_str());
    if (!file) {
        LogPrintf("AI file %s not saved: %s\n", path, std::strerror(errno));
        return 0;
    }
    HintWriter w(file);
    uint8_t header[kHeaderSize] = {};
    std::memcpy(header, kSignature, sizeof(kSignature));
    header[12] = uint8_t(kVersion);
    header[13] = uint8_t(kVersion >> 8);
    header[16] = uint8_t(kBuildYear);
    header[17] = uint8_t(kBuildYear >> 8);
    header[18] = uint8_t(kBuildMonth);
    header[19] = uint8_t(kBuildDay);
    w.Bytes(header, sizeof(header));
    WriteTable(&w, *block->ground);
    WriteTable(&w, *block->air);
    for (const AiExtents& e : block->stances) VisitExtents(w, e);
    const bool written = w.ok() && std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path) != 0) {
        LogPrintf("AI file %s not saved: %s\n", path, std::strerror(errno));
        std::remove(temporary.c_str());
        return 0;
    }
    return 1;
}
