/*
 * Reads bytes, lines, items and little-endian numbers from a file, from a block of memory, or from
 * an archive entry. An entry is inflated whole into memory when it is opened, so after that
 * reading and seeking follow just two paths: the C library's FILE, or the buffer between
 * bufferStart and bufferEnd with the cursor moving through it. The ownsBuffer flag decides whether
 * closing frees that buffer. An archive stream can change entries while its archive stays open,
 * and MFclose ends a stream of any kind.
 */
#include "services/text/stream.h"

#include <SDL_rwops.h>
#include <sys/stat.h>
#include <unzip.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/path.h"
#include "services/core/error_state.h"
#include "services/core/util.h"

// Each thread has its own code. Successful calls here do not reset it, so it is worth reading only
// after a call has reported a failure or a short read.
thread_local int32_t MFerror;

namespace {

// Deflate cannot expand its input more than about this many times (plus a
// little for the smallest streams), so an entry claiming more than its own
// compressed bytes could ever hold is refused before its buffer is allocated;
// so is one past a size far above any real content.
constexpr uint64_t kInflateMaxRatio = 1032;
// With the ratio above, an entry of 10 compressed bytes may claim at most 10 * 1032 + 4096 = 14416
// bytes.
constexpr uint64_t kInflateSlack = 4096;
constexpr uint64_t kZipEntryMaxBytes = uint64_t(256) << 20;
// One read asks for at most this much; unzReadCurrentFile takes an unsigned length.
constexpr int64_t kZipReadChunk = int64_t(1) << 30;

// The other functions count on the fields starting out as zero: MFzipOpenEntry, for one, tests
// bufferStart before anything was stored there.
MFstream* NewStream(int32_t kind) {
    auto* s = static_cast<MFstream*>(CallocChecked(1, sizeof(MFstream)));
    if (!s) {
        MFerror = kMFerrNoMemory;
        return nullptr;
    }
    s->kind = kind;
    return s;
}

int64_t Remaining(const MFstream* s) {
    return s->bufferEnd - s->cursor;
}

}  // namespace

MFstream* MFopen(const char* path, const char* mode) {
    if (!path || !mode) {
        MFerror = kMFerrOpen;
        return nullptr;
    }
    FILE* f = PathOpenContent(path, mode);
    if (!f) {
        MFerror = kMFerrOpen;
        return nullptr;
    }
    MFstream* s = NewStream(kMFfile);
    if (!s) {
        // No stream has taken the file over, so it must be closed here; NewStream has already set
        // MFerror.
        fclose(f);
        return nullptr;
    }
    s->file = f;
    return s;
}

// The block is borrowed, not copied: it must outlive the stream, and since ownsBuffer stays 0,
// MFclose leaves it alone.
MFstream* MFopenMem(const void* data, size_t length) {
    MFstream* s = NewStream(kMFmemory);
    if (!s) return nullptr;
    auto* p = static_cast<unsigned char*>(const_cast<void*>(data));
    s->bufferStart = p;
    // Null data gives an empty range whatever length was passed.
    s->bufferEnd = p ? p + length : p;
    s->cursor = p;
    return s;
}

// Takes the block over in every case: it is freed even when null is returned, so the caller must
// not free it again. It has to come from malloc or its relatives.
MFstream* MFopenMemOwned(void* data, size_t length) {
    MFstream* s = MFopenMem(data, length);
    if (!s) {
        free(data);
        return nullptr;
    }
    s->ownsBuffer = 1;
    return s;
}

MFstream* MFopenZip(const char* archivePath, const char* entryName) {
    MFstream* s = NewStream(kMFzip);
    if (!s) return nullptr;
    std::string found;
    struct stat st;
    if (!archivePath || !PathResolveContent(archivePath, &found) || stat(found.c_str(), &st) != 0 ||
        !(s->archive = unzOpen64(found.c_str()))) {
        free(s);
        MFerror = kMFerrOpen;
        return nullptr;
    }
    // Must be set before the entry is opened, because MFzipOpenEntry measures the entry's
    // compressed size against it.
    s->archiveBytes = int64_t(st.st_size);
    if (!MFzipOpenEntry(s, entryName)) {
        unzClose(s->archive);
        free(s);
        return nullptr;
    }
    return s;
}

// Loads the entry whole and stores the new buffer in the stream only after every check has passed.
// On failure a previously open entry is already closed, but the archive stays open for another
// try.
int MFzipOpenEntry(MFstream* s, const char* entryName) {
    if (!s || s->kind != kMFzip) {
        MFerror = kMFerrWrongKind;
        return 0;
    }
    // Opening over an entry that is still open closes it first instead of leaking it.
    if (s->bufferStart) MFzipCloseEntry(s);
    if (!entryName || !s->archive) {
        MFerror = kMFerrZipEntry;
        return 0;
    }
    unzFile zf = s->archive;
    // 2: ASCII letters compared without case, nothing else folded; names of 256+ never match.
    if (unzLocateFile(zf, entryName, 2) != UNZ_OK || unzOpenCurrentFile(zf) != UNZ_OK) {
        MFerror = kMFerrZipEntry;
        return 0;
    }
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zf, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        unzCloseCurrentFile(zf);
        MFerror = kMFerrZipEntry;
        return 0;
    }
    const uint64_t packed = info.compressed_size;
    // The order matters: once packed is known to be no larger than the archive, the product in the
    // next test fits in 64 bits for archives of up to 2^53 bytes.
    if (packed > uint64_t(s->archiveBytes) ||
        info.uncompressed_size > packed * kInflateMaxRatio + kInflateSlack ||
        info.uncompressed_size > kZipEntryMaxBytes) {
        LibraryErrorMessage.Printf("Zip entry %s claims %llu bytes from %llu compressed bytes.", entryName,
                                   (unsigned long long)info.uncompressed_size, (unsigned long long)packed);
        unzCloseCurrentFile(zf);
        MFerror = kMFerrZipEntry;
        return 0;
    }
    int64_t size = int64_t(info.uncompressed_size);
    auto* buf = static_cast<unsigned char*>(CallocChecked(size_t(size), 1));
    if (!buf) {
        unzCloseCurrentFile(zf);
        MFerror = kMFerrZipEntry;
        return 0;
    }
    // Each read continues where the last one stopped; a read that brings less
    // than asked means the entry holds less than it claims.
    int64_t done = 0;
    // The 256 MiB cap lies below the 1 GiB chunk, so with these constants one pass reads the whole
    // entry.
    while (done < size) {
        int64_t want = size - done < kZipReadChunk ? size - done : kZipReadChunk;
        int got = unzReadCurrentFile(zf, buf + done, unsigned(want));
        if (got <= 0 || got < want) {
            unzCloseCurrentFile(zf);
            free(buf);
            MFerror = kMFerrZipEntry;
            return 0;
        }
        done += got;
    }
    // The entry has been read to its end: closing it checks its CRC, so a
    // corrupt entry never opens.
    int closed = unzCloseCurrentFile(zf);
    if (closed != UNZ_OK) {
        free(buf);
        if (closed == UNZ_CRCERROR) LibraryErrorMessage.Printf("corrupt archive entry: %s", entryName);
        MFerror = closed == UNZ_CRCERROR ? kMFerrZipCorrupt : kMFerrZipEntry;
        return 0;
    }
    s->bufferStart = buf;
    s->bufferEnd = buf + size;
    s->cursor = buf;
    s->ownsBuffer = 1;
    s->endOfData = 0;
    return 1;
}

// Drops only the entry; the archive stays open for the next MFzipOpenEntry. Returns 0 when no
// entry is open.
int MFzipCloseEntry(MFstream* s) {
    if (!s || s->kind != kMFzip) {
        MFerror = kMFerrWrongKind;
        return 0;
    }
    // The entry was closed, and its CRC checked, when it was read whole.
    int ok = s->archive && s->bufferStart ? 1 : 0;
    MFfreeBuffer(s);
    s->cursor = nullptr;
    return ok;
}

// Leaves a borrowed block alone. Clearing the pointers and the flag makes a second call do
// nothing.
void MFfreeBuffer(MFstream* s) {
    if (!s || !s->ownsBuffer || !s->bufferStart) return;
    free(s->bufferStart);
    s->bufferStart = nullptr;
    s->bufferEnd = nullptr;
    s->cursor = nullptr;
    s->ownsBuffer = 0;
}

// The stream is freed even when -1 is returned, so the pointer must not be used afterwards.
int MFclose(MFstream* s) {
    if (!s) return -1;
    int result = 0;
    switch (s->kind) {
        case kMFfile:
            if (s->file && fclose(s->file) != 0) result = -1;
            break;
        case kMFmemory:
            MFfreeBuffer(s);
            break;
        case kMFzip:
            // Without the test of bufferStart, a stream with no open entry would be reported as a
            // failed close.
            if (s->bufferStart && !MFzipCloseEntry(s)) result = -1;
            if (s->archive && unzClose(s->archive) != UNZ_OK) result = -1;
            break;
        default:
            break;
    }
    free(s);
    return result;
}

// Bytes come back as 0 to 255, so 0xFF is not mistaken for the end. For a buffer, endOfData is set
// by the attempt to read past the last byte, not by reading that byte.
int MFgetc(MFstream* s) {
    if (!s) return -1;
    if (s->kind == kMFfile) {
        int c = getc(s->file);
        return c == EOF ? -1 : c;
    }
    if (!MFinMemory(s)) return -1;
    if (s->cursor >= s->bufferEnd) {
        s->endOfData = 1;
        return -1;
    }
    return *s->cursor++;
}

static void SetFileReadError(FILE* f) {
    MFerror = ferror(f) ? kMFerrRead : kMFerrEnd;
}

char* MFgets(char* buffer, int size, MFstream* s) {
    if (!s || (s->kind != kMFfile && !MFinMemory(s))) {
        MFerror = kMFerrWrongKind;
        return nullptr;
    }
    if (s->kind == kMFfile) {
        // The C library's line read knows only "\n"; a lone "\r" must end a line
        // here just as it does for the memory kinds.
        FILE* f = s->file;
        int c = getc(f);
        if (c == EOF) {
            SetFileReadError(f);
            return nullptr;
        }
        // The byte was read only to detect the end of the file, so it goes back; with size 1 the
        // result is an empty text.
        if (size <= 1) {
            ungetc(c, f);
            if (size == 1) buffer[0] = 0;
            return size == 1 ? buffer : nullptr;
        }
        int n = 0;
        for (;;) {
            buffer[n++] = char(c);
            // Either character ends a line, so "ab\r\ncd" comes back as "ab\r", then "\n", then
            // "cd".
            if (c == '\n' || c == '\r' || n == size - 1) break;
            c = getc(f);
            // What was read before the end is still returned; the next call reports the end.
            if (c == EOF) break;
        }
        buffer[n] = 0;
        return buffer;
    }
    if (s->cursor >= s->bufferEnd) {
        s->endOfData = 1;
        MFerror = kMFerrEnd;
        return nullptr;
    }
    if (size <= 0) return nullptr;
    int64_t room = size - 1;
    int64_t avail = Remaining(s);
    int64_t limit = avail < room ? avail : room;
    int64_t n = 0;
    bool lineEnd = false;
    while (n < limit && !lineEnd) {
        unsigned char c = s->cursor[n++];
        lineEnd = c == '\n' || c == '\r';
    }
    memcpy(buffer, s->cursor, size_t(n));
    buffer[n] = 0;
    s->cursor += n;
    // Set only when the data ran out before a line end: "abc" in a large enough buffer sets it,
    // "abc\n" does not until the next call.
    if (!lineEnd && avail <= room) s->endOfData = 1;
    return buffer;
}

// Returns whole items, not bytes, and -1 for a stream that cannot be read.
int64_t MFread(void* destination, size_t itemSize, size_t count, MFstream* s) {
    if (!s || (s->kind != kMFfile && !MFinMemory(s))) {
        MFerror = kMFerrWrongKind;
        return -1;
    }
    if (s->kind == kMFfile) {
        size_t got = fread(destination, itemSize, count, s->file);
        if (got < count) SetFileReadError(s->file);
        return int64_t(got);
    }
    if (itemSize == 0 || count == 0) return 0;
    size_t avail = size_t(Remaining(s));
    // Dividing avoids overflow in itemSize * count. With 10 bytes left, 3 items of 4 bytes do not
    // fit: all 10 bytes are copied, the cursor goes to the end and the result is 2.
    if (count > avail / itemSize) {
        if (avail) memcpy(destination, s->cursor, avail);
        s->cursor = s->bufferEnd;
        s->endOfData = 1;
        MFerror = kMFerrEnd;
        return int64_t(avail / itemSize);
    }
    size_t bytes = itemSize * count;
    memcpy(destination, s->cursor, bytes);
    s->cursor += bytes;
    return int64_t(count);
}

// The low byte comes first: 0x34, 0x12 gives 0x1234. Values end at 65535, so -1 is unmistakable.
int32_t MFreadU16(MFstream* s) {
    int a = MFgetc(s);
    if (a < 0) return -1;
    int b = MFgetc(s);
    if (b < 0) return -1;
    return int32_t(a | (b << 8));
}

// *out is written only after all four bytes arrived; bytes read before a failure stay consumed.
int MFreadU32To(MFstream* s, uint32_t* out) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        int c = MFgetc(s);
        if (c < 0) return -1;
        v |= uint32_t(c) << (8 * i);
    }
    *out = v;
    return 0;
}

// A stored 0xFFFFFFFF looks the same as a failure here; MFreadU32To tells them apart.
uint32_t MFreadU32(MFstream* s) {
    uint32_t v;
    return MFreadU32To(s, &v) == 0 ? v : 0xFFFFFFFFu;
}

// Returns 0 on success, as fseek does. Origins 0, 1 and 2 count from the start, the current
// position and the end.
int MFseek(MFstream* s, int64_t offset, int origin) {
    if (!s || (s->kind != kMFfile && !MFinMemory(s)) || origin < 0 || origin > 2) {
        MFerror = kMFerrWrongKind;
        return 1;
    }
    if (s->kind == kMFfile) {
        static const int kWhence[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
        int r = fseeko(s->file, off_t(offset), kWhence[origin]);
        if (r != 0) MFerror = kMFerrSeek;
        return r;
    }
    // Cleared before the range check, so a refused seek also resets the flag while the cursor
    // stays.
    s->endOfData = 0;
    int64_t size = s->bufferEnd - s->bufferStart;
    int64_t pos = s->cursor - s->bufferStart;
    int64_t base = origin == 0 ? 0 : origin == 1 ? pos : size;
    // base + offset within 0 .. size, written so that no sum can overflow.
    if (offset < -base || offset > size - base) {
        MFerror = kMFerrSeek;
        return 1;
    }
    s->cursor = s->bufferStart + (base + offset);
    return 0;
}

int64_t MFtell(MFstream* s) {
    if (!s) return -1;
    if (s->kind == kMFfile) return int64_t(ftello(s->file));
    if (MFinMemory(s)) return s->cursor - s->bufferStart;
    return -1;
}

// Measures by seeking to the end and back, so the position is kept, but endOfData of a buffer is
// cleared.
int64_t MFsize(MFstream* s) {
    int64_t pos = MFtell(s);
    if (pos < 0) return -1;
    if (MFseek(s, 0, 2) != 0) return -1;
    int64_t size = MFtell(s);
    MFseek(s, pos, 0);
    return size;
}

// The SDL object borrows from the stream: SDL_FALSE keeps it from closing the file, and the memory
// form copies nothing. The stream's file or block must therefore outlive it.
SDL_RWops* MFtoRWops(MFstream* s) {
    if (!s) return nullptr;
    if (s->kind == kMFfile) return SDL_RWFromFP(s->file, SDL_FALSE);
    if (s->kind != kMFmemory) return nullptr;
    int64_t n = Remaining(s);
    // SDL takes the size as an int. Only the bytes from the cursor on are handed over, so a stream
    // read to its end gives null.
    if (n <= 0 || n > INT_MAX) return nullptr;
    return SDL_RWFromConstMem(s->cursor, int(n));
}
