// Reading a learned-AI hint file into a character's hint block. The file
// holds the records field by field, little-endian.
#include <cstdint>
#include <cstring>

#include "character/ai/ai_hint.h"
#include "services/core/error_state.h"
#include "services/text/stream.h"

namespace {

constexpr char kSignature[] = "VorclastAIB";
constexpr int32_t kHeaderSize = 64;
constexpr int32_t kVersion = 256;
constexpr int32_t kBuildYear = 2010;
constexpr int32_t kBuildMonth = 3;
constexpr int32_t kBuildDay = 20;

// Reads values in file order; once a read comes up short every later one fails.
class HintReader {
public:
    explicit HintReader(MFstream* stream) : stream_(stream) {}
    bool ok() const { return ok_; }

    void Int(int32_t* out) {
        uint32_t v = 0;
        if (ok_ && MFreadU32To(stream_, &v) == 0) {
            *out = int32_t(v);
        } else {
            ok_ = false;
        }
    }
    void Float(float* out) {
        uint32_t v = 0;
        if (ok_ && MFreadU32To(stream_, &v) == 0) {
            std::memcpy(out, &v, sizeof(v));
        } else {
            ok_ = false;
        }
    }
    void Stat(AiStat* s) {
        Float(&s->mean);
        Int(&s->min);
        Int(&s->max);
        Float(&s->spread);
    }
    void Moment(AiMoment* m) {
        Stat(&m->time);
        Stat(&m->x);
        Stat(&m->y);
    }
    void Extents(AiExtents* e) {
        Stat(&e->left);
        Stat(&e->top);
        Stat(&e->right);
        Stat(&e->bottom);
    }
    void Hint(AiHint* h) {
        for (AiSituation& s : h->situations) {
            Int(&s.stateNo);
            Int(&s.stateType);
            Int(&s.moveType);
            Int(&s.ctrl);
        }
        Int(&h->situationCount);
        Int(&h->stateNo);
        Int(&h->stateType);
        for (int32_t& c : h->commands) Int(&c);
        Stat(&h->activeTime);
        Stat(&h->activeX);
        Stat(&h->activeY);
        for (AiMoment& m : h->active) Moment(&m);
        Extents(&h->attackExtents);
        Extents(&h->bodyExtents);
        Int(&h->hitFlag);
        Int(&h->guardFlag);
        Int(&h->attr);
        Int(&h->reversalAttr);
        Stat(&h->damage);
        for (AiMoment& m : h->control) Moment(&m);
        for (AiMoment& m : h->end) Moment(&m);
    }

private:
    MFstream* stream_;
    bool ok_ = true;
};

bool ReadHeader(MFstream* stream) {
    uint8_t h[kHeaderSize];
    if (MFread(h, 1, sizeof(h), stream) != int64_t(sizeof(h))) {
        ErrorMessage.Set("Error reading file header");
        return false;
    }
    if (std::strncmp(reinterpret_cast<const char*>(h), kSignature, sizeof(kSignature)) != 0) {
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

// 1 read, 0 short (no message), -1 the table is full.
int ReadTable(HintReader* r, Pool<AiHint>* table) {
    int32_t count = 0;
    r->Int(&count);
    for (int32_t i = 0; r->ok() && i < count; ++i) {
        AiHint hint{};
        r->Hint(&hint);
        if (!r->ok()) return 0;
        if (PoolAdd(table, hint, 0, hint.stateNo) < 0) {
            ErrorMessage.Set("Out of AI learning space");
            return -1;
        }
    }
    return r->ok() ? 1 : 0;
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
            for (AiExtents& e : block->stances) r.Extents(&e);
            result = r.ok() ? 1 : 0;
        }
    }
    MFclose(stream);
    return result;
}
