// The engine's own test fighter, made entirely here: a definition file,
// constants, its own states, the common states (every state the engine itself
// enters), a command file, an animation file with collision boxes, and a
// sprite file, a sound file and palettes built with the fixture writers. Tests
// write it as a folder or as a zip archive, whole or with files changed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct CharFile {
    std::string name;  // relative to the character's folder
    std::string bytes;
};

constexpr char kTestCharDef[] = "testchar.def";
constexpr char kTestCharName[] = "TestChar";
constexpr char kTestCharCommon[] = "common1.cns";
// Extra palettes the definition names: pal1 .. pal4.
constexpr int kTestCharPalettes = 4;

// Every file of the character, the definition first.
std::vector<CharFile> TestCharacterFiles();
// The text files, one by one.
std::string TestCharacterDef();
std::string TestCharacterConstants();
std::string TestCharacterStates();
std::string TestCharacterCommonStates();
std::string TestCharacterCommands();
std::string TestCharacterAnims();
// The binary files.
std::string TestCharacterSprites();
std::string TestCharacterSounds();
std::string TestCharacterPalette(int n);  // the ACT file of pal n

// The file of that name in the list, or null.
CharFile* FindCharFile(std::vector<CharFile>* files, std::string_view name);
// Replaces a file's bytes, adding the file when absent.
void SetCharFile(std::vector<CharFile>* files, std::string_view name, std::string bytes);
void RemoveCharFile(std::vector<CharFile>* files, std::string_view name);
// Replaces the first occurrence of `from` in the named file; fails the test
// when the file or the text is missing.
void EditCharFile(std::vector<CharFile>* files, std::string_view name, std::string_view from,
                  std::string_view to);

// Writes the files into a folder (created with its parents).
void WriteCharFolder(std::string_view folder, const std::vector<CharFile>& files);
// Writes the files as a zip archive, each under inner + "/" + name (or just
// name when inner is empty); entries deflated.
void WriteCharZip(std::string_view zipPath, const std::vector<CharFile>& files, std::string_view inner = "");
// The whole character, unchanged.
void WriteTestCharacter(std::string_view folder);
void WriteTestCharacterZip(std::string_view zipPath, std::string_view inner = "");
