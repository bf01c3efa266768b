// Streams of every kind over the same bytes, so a test can show that a plain
// file, a memory block and a zip entry (stored or deflated) read alike.
#pragma once

#include <memory>
#include <string>

#include "services/text/stream.h"

enum class StreamSource { kFile, kMemory, kZipStored, kZipDeflated };
inline constexpr StreamSource kAllStreamSources[] = {StreamSource::kFile, StreamSource::kMemory,
                                                     StreamSource::kZipStored, StreamSource::kZipDeflated};

const char* StreamSourceName(StreamSource source);

struct StreamCloser {
    void operator()(MFstream* s) const { MFclose(s); }
};
using StreamPtr = std::unique_ptr<MFstream, StreamCloser>;

// Writes "stream.bin" or "stream.zip" in the working folder for the file kinds;
// a memory stream owns a copy of the bytes.
StreamPtr OpenStreamOver(StreamSource source, const std::string& bytes);
