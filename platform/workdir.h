// Working-directory helpers.
#pragma once

#include <string>

// The current directory, or "" when it cannot be read.
std::string PlatformGetCwd();
// 0 on success, -1 on failure.
int PlatformChdir(const char* dir);
