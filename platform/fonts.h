// The system's fonts, standing in for the Windows fonts folder: a TrueType
// file that content names but does not ship is looked up among the fonts
// installed on the machine.
#pragma once

#include <string>
#include <string_view>

// Finds an installed font file by its file name (only the part after the
// last "/" or "\" counts; letter case is ignored): fontconfig's list of
// fonts first, then a search of the standard font folders. path receives the
// file's full name.
bool PlatformFindFontFile(std::string_view name, std::string* path);
