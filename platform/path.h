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

enum PathWriteResult {
    kPathWriteOk,
    kPathWriteOutside,  // the name could leave its folder
    kPathWriteLink,     // a symbolic link along the name
    kPathWriteNotFile,  // something other than a regular file has the name
};

// Where a file named by content inside folder is written, matched as reading
// matches it, so the two always agree: the file reading would open when it
// exists, else the folders that exist as found and the rest as written. The
// name's own components are never links. path receives the file, or for a
// link or another kind of file in the way the path of that component.
int PathResolveWrite(std::string_view folder, std::string_view name, std::string* path);
