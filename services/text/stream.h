// One stream type over a plain file, a memory block or a zip entry, so that a
// character packed in an archive loads through the same code as one in a folder.
// Failures are reported by results and by MFerror; ErrorMessage is never written
// (a zip entry refused for its size or CRC leaves its detail in LibraryErrorMessage).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct SDL_RWops;

enum MFkind : int32_t {
    kMFfile = 1,
    kMFmemory = 2,
    kMFzip = 3,
};

// Last stream error; a success never clears it.
enum MFerrorCode : int32_t {
    kMFerrNoMemory = -1,    // also sets OutOfMemoryFlag
    kMFerrOpen = -2,        // file or archive cannot be opened
    kMFerrZipEntry = -3,    // zip entry cannot be found, opened or read
    kMFerrEnd = -4,         // end of data reached during a read
    kMFerrRead = -5,        // the C library reports a read error
    kMFerrSeek = -6,        // seek outside the data, or a failed file seek
    kMFerrZipCorrupt = -7,  // zip entry whose data does not match its CRC: a corrupt archive entry
    kMFerrWrongKind = -10,  // wrong stream kind, or a seek origin other than 0, 1, 2
};
extern thread_local int32_t MFerror;

struct MFstream {
    int32_t kind;
    FILE* file;                  // kind 1
    void* archive;               // kind 3: minizip's unzFile
    unsigned char* bufferStart;  // kinds 2 and 3
    unsigned char* bufferEnd;
    unsigned char* cursor;  // always within bufferStart .. bufferEnd
    int32_t ownsBuffer;     // the buffer is released with free()
    int32_t endOfData;      // a memory read met the end; cleared by every seek
    int64_t archiveBytes;   // kind 3: size of the archive file, bounds an entry's compressed size
};

// 1 for the kinds whose bytes are in memory (memory and zip streams), which
// can be read in place between cursor and bufferEnd.
inline bool MFinMemory(const MFstream* stream) {
    return stream->kind == kMFmemory || stream->kind == kMFzip;
}

// Opening and closing. Paths go through the content-path resolver.
MFstream* MFopen(const char* path, const char* mode);
// The block is neither copied nor owned; set ownsBuffer afterwards to hand over a malloc'd block.
MFstream* MFopenMem(const void* data, size_t length);
// MFopenMem over a malloc'd block that the stream takes over; when no stream
// can be made the block is freed at once.
MFstream* MFopenMemOwned(void* data, size_t length);
MFstream* MFopenZip(const char* archivePath, const char* entryName);
// Inflates the entry whole and checks its CRC; 0 with kMFerrZipCorrupt when the
// data does not match it, with kMFerrZipEntry for any other failure.
int MFzipOpenEntry(MFstream* stream, const char* entryName);
int MFzipCloseEntry(MFstream* stream);
void MFfreeBuffer(MFstream* stream);
// 0, or -1 for a null stream and when closing the file or archive fails.
int MFclose(MFstream* stream);

// Reading. Lines end after the first "\n" or "\r" for every kind.
int MFgetc(MFstream* stream);
char* MFgets(char* buffer, int size, MFstream* stream);
int64_t MFread(void* destination, size_t itemSize, size_t count, MFstream* stream);
int32_t MFreadU16(MFstream* stream);
// 0xFFFFFFFF (-1) when a byte is missing, the same as the all-ones value; see MFreadU32To.
uint32_t MFreadU32(MFstream* stream);
int MFreadU32To(MFstream* stream, uint32_t* out);

// Positioning.
int MFseek(MFstream* stream, int64_t offset, int origin);
int64_t MFtell(MFstream* stream);
int64_t MFsize(MFstream* stream);

// An SDL stream over the same data (a file stream's FILE, not closed with it, or a
// memory stream's bytes from the cursor on); null for zip entries. The caller frees it.
SDL_RWops* MFtoRWops(MFstream* stream);
