/*
 * Opens the same bytes as a plain file, a memory block or a zip entry, the two zip kinds differing
 * only in the deflate flag. The file kinds use fixed names in the working folder, so tests need a
 * folder of their own.
 */
#include "tests/support/stream_source.h"

#include <cstdlib>
#include <cstring>

#include "tests/support/temp_dir.h"
#include "tests/support/zip_writer.h"

const char* StreamSourceName(StreamSource source) {
    switch (source) {
        case StreamSource::kFile:
            return "file";
        case StreamSource::kMemory:
            return "memory";
        case StreamSource::kZipStored:
            return "zip stored";
        case StreamSource::kZipDeflated:
            return "zip deflated";
    }
    return "?";
}

StreamPtr OpenStreamOver(StreamSource source, const std::string& bytes) {
    switch (source) {
        case StreamSource::kFile:
            WriteFile("stream.bin", bytes);
            return StreamPtr(MFopen("stream.bin", "rb"));
        case StreamSource::kMemory: {
            // The spare byte keeps the request above zero for empty input, where malloc may return
            // null; the stream is still given the true size.
            void* copy = malloc(bytes.size() + 1);
            memcpy(copy, bytes.data(), bytes.size());
            return StreamPtr(MFopenMemOwned(copy, bytes.size()));
        }
        case StreamSource::kZipStored:
        case StreamSource::kZipDeflated:
            WriteZip("stream.zip", {{"stream.bin", bytes, source == StreamSource::kZipDeflated}});
            return StreamPtr(MFopenZip("stream.zip", "stream.bin"));
    }
    return nullptr;
}
