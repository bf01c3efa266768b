/*
 * Builds the archive in memory, then hands its bytes to WriteFile in one call.
 */
#include "tests/support/zip_writer.h"

#include "tests/support/temp_dir.h"

void WriteZip(std::string_view path, const std::vector<ZipEntry>& entries) {
    WriteFile(path, ZipBytes(entries));
}
