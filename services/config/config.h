// The configuration file "data/zemra.cfg": read at start-up into the settings,
// its option and key groups read back and written back in place by the options
// screen.
#pragma once

#include <cstdint>

#include "services/input/keymap.h"

struct TextParser;

constexpr const char* kConfigPath = "data/zemra.cfg";

// Reads every fixed group into Game->settings. 1, or 0 with the reason in ErrorMessage.
int CfgLoad();
// Difficulty 4, Life 100, Time 99, GameSpeed 0, WavVolume 50, MidiVolume 50.
// The team options are left as they are (a fresh record holds Team.1VS2Life
// 200 and Team.LoseOnKO 0).
void CfgSetOptionDefaults();
// Reads the options, the joystick types and the four key groups back from the
// file and applies the key configuration. Does not return on failure.
void CfgLoadOptions();
// Writes the options, the joystick types and the key groups back into the file
// in place, comments kept; keys missing from the file are not added. Does not
// return on failure.
void CfgSaveOptions();
// Stores the keys of the group (a language-specific copy wins) that are present
// into their slots, the others untouched. 1 when the group exists, else 0.
int CfgReadKeyGroup(const char* groupName, TextParser* parser, KeyMap* keyMap);
// Writes the eleven keys of the current group from the map, in file order.
void CfgWriteKeyGroup(const KeyMap& keyMap, TextParser* parser);
// Stores the first three characters of code as the language code. 1 when the
// code is not empty; 0 (and an empty code) otherwise.
int CfgSetLanguage(const char* code);
