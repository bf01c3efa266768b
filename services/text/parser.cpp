#include "services/text/parser.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "services/core/error_state.h"
#include "services/core/util.h"
#include "services/text/parser_private.h"
#include "services/text/stream.h"

namespace {

// Written once at start-up, read by every thread afterwards.
char gLanguagePrefix[4];

constexpr char kEndMarker[] = "[TPEnd]";
// The most bytes a text may hold, whatever stream it comes from. With it the
// text block, every offset into it and every line index fit the parser's int32
// fields.
constexpr int64_t kMaxTextBytes = int64_t(1) << 30;
constexpr int64_t kMaxBlockBytes = kMaxTextBytes + kMaxTextBytes / kTPLineSplit + 16;
static_assert(kMaxBlockBytes < INT32_MAX, "text offsets must fit in int32");

// One owner per kind of resource the parser takes, so that every way out of a
// load frees what it holds by scope.
struct FreeBlock {
    void operator()(void* block) const { free(block); }
};
using TextBlockPtr = std::unique_ptr<char, FreeBlock>;            // the cleaned text (calloc)
using ReadBufferPtr = std::unique_ptr<unsigned char, FreeBlock>;  // a file's bytes (malloc)
using RawLinesPtr = std::unique_ptr<TPRawLines>;
using SharedCountPtr = std::unique_ptr<int32_t>;
using RecordPtr = std::unique_ptr<TextParser>;

// The bytes of the stream from its position to its end. Memory kinds are read in
// place; a file is read into `owned`.
struct StreamBytes {
    const unsigned char* data = nullptr;
    int64_t size = 0;
    ReadBufferPtr owned;
};

// A text too large to hold counts as memory running out.
bool NoRoom() {
    OutOfMemoryFlag = 1;
    return false;
}

TextParser* OutOfMemory() {
    OutOfMemoryFlag = 1;
    return nullptr;
}

bool ReadRest(MFstream* s, int64_t streamSize, StreamBytes* out) {
    if (MFinMemory(s)) {
        out->data = s->cursor;
        out->size = s->bufferEnd - s->cursor;
        if (out->size > kMaxTextBytes) return NoRoom();
        s->cursor = s->bufferEnd;
        s->endOfData = 1;
        return true;
    }
    if (s->kind != kMFfile) {
        MFerror = kMFerrWrongKind;
        return false;
    }
    // A file of known size is refused before anything is read, and its buffer
    // taken at once; one that can only be read to its end (a pipe) grows, and
    // the limit is checked before each growth.
    int64_t pos = MFtell(s);
    int64_t known = streamSize >= 0 && pos >= 0 && streamSize >= pos ? streamSize - pos : -1;
    if (known > kMaxTextBytes) return NoRoom();
    size_t cap = known >= 0 ? size_t(known) + 1 : size_t(1) << 16;
    size_t len = 0;
    ReadBufferPtr buf(static_cast<unsigned char*>(malloc(cap)));
    if (!buf) return NoRoom();
    for (;;) {
        if (len == cap) {
            if (int64_t(len) > kMaxTextBytes) return NoRoom();
            size_t grown = size_t(std::min(int64_t(cap) * 2, kMaxTextBytes + 1));
            auto* bigger = static_cast<unsigned char*>(realloc(buf.get(), grown));
            if (!bigger) return NoRoom();
            (void)buf.release();
            buf.reset(bigger);
            cap = grown;
        }
        size_t got = fread(buf.get() + len, 1, cap - len, s->file);
        len += got;
        if (got == 0) break;
    }
    // A read error would hand back a cut text, which a later save could write over
    // the whole file: fail instead.
    if (ferror(s->file)) {
        MFerror = kMFerrRead;
        return false;
    }
    out->data = buf.get();
    out->size = int64_t(len);
    out->owned = std::move(buf);
    return true;
}

// Builds the cleaned block line by line. A line ends at "\n", "\r\n" or a lone
// "\r", whatever kind of stream it came from.
class Cleaner {
public:
    // lead: bytes before data that belong to the first raw line (a byte-order mark).
    Cleaner(TextParser* p, TPRawLines* raw, std::string_view lead) : p_(p), raw_(raw), lead_(lead) {}

    void Run(const unsigned char* data, int64_t size) {
        const unsigned char* end = data + size;
        const unsigned char* nextLf = nullptr;
        const unsigned char* nextCr = nullptr;
        const unsigned char* pos = data;
        while (pos < end) {
            // Each search runs once over its stretch of the text, so a CR-only or
            // LF-only text stays linear.
            if (nextLf < pos) nextLf = Find(pos, end, '\n');
            if (nextCr < pos) nextCr = Find(pos, end, '\r');
            const unsigned char* lineEnd = nextLf < nextCr ? nextLf : nextCr;
            uint8_t ending = kTPEndNone;
            const unsigned char* next = lineEnd;
            if (lineEnd < end) {
                if (*lineEnd == '\n') {
                    ending = kTPEndLf;
                    next = lineEnd + 1;
                } else if (lineEnd + 1 < end && lineEnd[1] == '\n') {
                    ending = kTPEndCrLf;
                    next = lineEnd + 2;
                } else {
                    ending = kTPEndCr;
                    next = lineEnd + 1;
                }
            }
            Line(pos, lineEnd, ending);
            pos = next;
        }
    }

private:
    static const unsigned char* Find(const unsigned char* from, const unsigned char* end, int c) {
        auto* hit = static_cast<const unsigned char*>(memchr(from, c, size_t(end - from)));
        return hit ? hit : end;
    }

    void Line(const unsigned char* start, const unsigned char* stop, uint8_t ending) {
        int32_t rawIndex = 0;
        int32_t lead = 0;
        if (raw_) {
            rawIndex = int32_t(raw_->lines.size());
            std::string& line = raw_->lines.emplace_back(rawIndex == 0 ? lead_ : std::string_view());
            lead = int32_t(line.size());
            line.append(reinterpret_cast<const char*>(start), size_t(stop - start));
            raw_->lineEnds.push_back(ending);
        }
        // A long line is cleaned piece by piece, as if each piece were a line.
        const unsigned char* piece = start;
        do {
            const unsigned char* pieceEnd = stop - piece > kTPLineSplit ? piece + kTPLineSplit : stop;
            Piece(piece, pieceEnd, rawIndex, lead + int32_t(piece - start));
            piece = pieceEnd;
        } while (piece < stop);
    }

    void Piece(const unsigned char* a, const unsigned char* b, int32_t rawIndex, int32_t offset) {
        // A zero byte ends the text of the piece; the comment cut ignores quotes.
        if (const void* z = memchr(a, 0, size_t(b - a))) b = static_cast<const unsigned char*>(z);
        if (const void* c = memchr(a, ';', size_t(b - a))) b = static_cast<const unsigned char*>(c);
        while (b > a && TPIsBlank(char(b[-1]))) --b;
        while (a < b && TPIsBlank(char(*a))) ++a;
        if (a == b) return;
        size_t n = size_t(b - a);
        char* out = p_->textBlock + fill_;
        memcpy(out, a, n);
        out[n] = 0;
        fill_ += int64_t(n) + 1;
        int32_t index = int32_t(p_->lines.size());
        p_->lines.push_back(out);
        if (out[0] == '[' && out[n - 1] == ']') p_->groups.push_back(index);
        if (raw_) {
            raw_->lineMap.push_back(rawIndex);
            raw_->lineOffset.push_back(offset);
        }
    }

public:
    int64_t fill_ = 0;

private:
    TextParser* p_;
    TPRawLines* raw_;
    std::string_view lead_;
};

// The counterpart of the hand-over at the end of ParseBytes: each resource goes
// back to its owner type, which frees it.
void FreeShared(TextParser* p) {
    TextBlockPtr(std::exchange(p->textBlock, nullptr));
    RawLinesPtr(std::exchange(p->rawLines, nullptr));
    SharedCountPtr(std::exchange(p->sharedCount, nullptr));
}

// Cleans the text into the parser's block and tables; false when a table
// cannot grow.
bool CleanText(TextParser* p, TPRawLines* raw, std::string_view lead, const unsigned char* data,
               int64_t size) {
    try {
        p->lines.reserve(size_t(size / 24 + 16));
        Cleaner cleaner(p, raw, lead);
        cleaner.Run(data, size);
        if (raw && raw->lines.empty() && !lead.empty()) {
            // A file of nothing but the mark keeps it when saved.
            raw->lines.emplace_back(lead);
            raw->lineEnds.push_back(kTPEndNone);
        }
        memcpy(p->textBlock + cleaner.fill_, kEndMarker, sizeof kEndMarker);
    } catch (const std::bad_alloc&) {
        return false;
    }
    p->lineCount = int32_t(p->lines.size());
    p->groupCount = int32_t(p->groups.size());
    if (raw) raw->count = int32_t(raw->lines.size());
    return true;
}

TextParser* ParseBytes(MFstream* stream, int keepRawLines) {
    int64_t streamSize = MFsize(stream);
    StreamBytes bytes;
    if (!ReadRest(stream, streamSize, &bytes)) return nullptr;
    const unsigned char* data = bytes.data;
    int64_t size = bytes.size;
    std::string_view lead;
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
        lead = std::string_view(reinterpret_cast<const char*>(data), 3);
        data += 3;
        size -= 3;
    }
    // Cleaning only removes characters, but every piece of a split line gains
    // its own zero byte: room for those, the last line's zero and the marker.
    int64_t blockSize = size + size / kTPLineSplit + 16;
    RecordPtr p(new (std::nothrow) TextParser());
    SharedCountPtr count(new (std::nothrow) int32_t(1));
    TextBlockPtr block(static_cast<char*>(CallocChecked(size_t(blockSize), 1)));
    RawLinesPtr raw(keepRawLines ? new (std::nothrow) TPRawLines() : nullptr);
    if (!p || !count || !block || (keepRawLines && !raw)) return OutOfMemory();
    p->textBlock = block.get();
    p->textBlockSize = blockSize;
    p->streamSize = streamSize;
    if (!CleanText(p.get(), raw.get(), lead, data, size)) return OutOfMemory();
    p->sharedCount = count.release();
    p->textBlock = block.release();
    p->rawLines = raw.release();
    memcpy(p->languagePrefix, gLanguagePrefix, sizeof p->languagePrefix);
    p->endOfGroup = TPAtGroupEnd(p.get(), 0) ? 1 : 0;
    return p.release();
}

TextParser* LoadPath(const char* path, int keepRawLines) {
    MFstream* s = MFopen(path, "rt");
    if (!s) return nullptr;
    TextParser* p = TPParseStream(s, keepRawLines);
    MFclose(s);
    return p;
}

}  // namespace

const char kTPConfigPath[] = "data/zemra.cfg";

TextParser* TPParseStream(MFstream* stream, int keepRawLines) {
    if (!stream) return nullptr;
    return ParseBytes(stream, keepRawLines);
}

TextParser* TPLoadFile(const char* path) {
    return LoadPath(path, 0);
}

TextParser* TPLoadConfig() {
    return LoadPath(kTPConfigPath, 1);
}

void TPFree(TextParser* p) {
    if (!p) return;
    if (p->sharedCount && *p->sharedCount > 1) {
        --*p->sharedCount;
    } else {
        FreeShared(p);
    }
    delete p;
}

void TPSetLanguage(const char* code) {
    memset(gLanguagePrefix, 0, sizeof gLanguagePrefix);
    if (!code) return;
    for (int i = 0; i < 3 && code[i]; ++i) gLanguagePrefix[i] = code[i];
}

bool TPAtGroupEnd(const TextParser* p, int32_t line) {
    return line < 0 || line >= p->lineCount || p->lines[size_t(line)][0] == '[';
}

int32_t TPLineOffset(const TextParser* p, int32_t line) {
    const char* at = line < p->lineCount ? p->lines[size_t(line)] : p->textBlock + TPMarkerOffset(p);
    return int32_t(at - p->textBlock);
}

int64_t TPMarkerOffset(const TextParser* p) {
    if (p->lineCount == 0) return 0;
    const char* last = p->lines[size_t(p->lineCount - 1)];
    return int64_t(last - p->textBlock) + int64_t(strlen(last)) + 1;
}
