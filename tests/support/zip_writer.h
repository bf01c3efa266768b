// The zip writer of the authoring library, and archives written to files.
#pragma once

#include <string_view>
#include <vector>

#include "tools/authoring/zip_write.h"

// Writes the archive to a file, creating its folders; fails the test on error.
void WriteZip(std::string_view path, const std::vector<ZipEntry>& entries);
