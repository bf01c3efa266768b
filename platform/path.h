// Content paths. Content is often authored on Windows: names inside files use
// "\" and the wrong letter case, so every open of a content file resolves its
// name here first.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// "\" becomes "/".
std::string PathNormalizeSeparators(std::string_view name);

// File names compared ignoring ASCII letter case.
bool PathNameEqualNoCase(std::string_view a, std::string_view b);

// Finds a regular file: the exact path first, then each path component matched
// ignoring ASCII case. found receives the path as it exists on disk.
bool PathResolveContent(std::string_view name, std::string* found);

// Opens a content file for reading through the resolver; null when not found.
FILE* PathOpenContent(std::string_view name, const char* mode, std::string* found = nullptr);

// Names of files the engine writes must stay where they are put: no "..",
// no leading "/" or "\", no drive letter.
bool PathIsSafeWriteName(std::string_view name);
