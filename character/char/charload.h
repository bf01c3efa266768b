// Loading a character from its folder or zip archive into one CharData, and
// the check of the sprites and actions every character needs.
#pragma once

#include <cstdint>
#include <string>

struct CharData;
struct MFstream;
struct Player;

// Loads the definition file defName from the character's location: a folder,
// or a zip archive (defName is then the entry, "x.def" or "dir/x.def"). Null
// with the reason in ErrorMessage; the status log tells how it went.
CharData* CharLoad(const char* defName, const char* location);
// Reads an opened definition file and everything it names. defName, when
// given, places the files of a zipped character beside its definition. The
// stream is back at its position afterwards.
CharData* CharLoadDef(const char* location, MFstream* stream, const char* defName = nullptr);
// Adds a common-states file found on disk to the character's state table.
int CharLoadCommonStates(const char* path, CharData* charData);
void CharFree(CharData* charData);  // null accepted

// Where the learned-AI hints named aiName live, for reading and writing
// alike: beside the character's other files in its folder, or for a zipped
// character in the folder named after the archive with "_ai" (the
// definition's folder inside it kept); "\" and letter case are matched as
// for every content file. 0, with the reason in why, for a name that could
// leave those folders ("..", a leading "/" or a drive letter), that passes
// through a symbolic link, or that names something other than a file.
int CharAiHintPath(const char* location, const char* defName, const char* aiName, std::string* path,
                   std::string* why = nullptr);

// Prints into the debug console which required sprites and actions the
// player's character lacks; the character plays on either way.
void CharCheckRequired(Player* player);
