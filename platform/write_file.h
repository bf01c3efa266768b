// Files the engine writes are always created afresh: an existing file is never
// opened over and a symbolic link is never followed, so a link planted where
// the engine writes cannot send its bytes anywhere else.
#pragma once

#include <cstdio>

// Creates path for binary writing; null (errno EEXIST) when anything is
// already there, a link included.
FILE* FileCreateNew(const char* path);

// As FileCreateNew, after removing a file or link left at path (a stale
// temporary, the log of an earlier run). A folder in the way stays, and the
// create fails.
FILE* FileCreateReplacing(const char* path);
