// The program's entry, its start-up in a fixed order (every step logged by
// name, so a failed start can be read off the log), the game variables
// around the run, and the shutdown in a fixed order.
#pragma once

#include <cstdint>
#include <string>

#include "game/main/cmdline.h"
#include "services/core/containers.h"

struct AfterImage;

// The entry: command line, start-up, the storyboard or the menus or a quick
// match, shutdown. 0 at a normal end; a failed start ends through FatalExit.
// seed, when not 0, seeds the global random generator in place of the
// command line's -seed (which is 0, from the clock, when not given).
int GameMain(int argc, char** argv, int32_t seed = 0);
// Starts every service and makes the game variables; every failure ends the
// run through FatalExit. *menuMode becomes 1 when player 2 was not named.
void GameInit(StartupArgs args, int32_t* menuMode);
void GameDeinit(int32_t menuMode);

// Makes the rest of the game variables (Game itself exists): 1, or 0 with the
// reason in ErrorMessage and everything made so far freed.
int GameVarsInit();
// Frees what GameVarsInit made and the block itself; Game becomes null.
void GameVarsFree();
// The debug, small and options fonts: 1, or 0 with the font's file name in
// ErrorMessage and BuiltinErrorCode 1. A missing options font is the small one.
int GameLoadSystemFonts();
// The TrueType height the options font is asked for at a game height.
int32_t GameOptionsFontHeight(int32_t gameHeight);
// The window's icon, a built-in image; nothing without a window.
void GameSetWindowIcon();

// The working directory as recorded: a trailing "\" becomes "/", and "/" is
// appended when missing.
std::string GameWorkDir(std::string cwd);
// The motif named on the command line: "data/" + its folder, and its file
// (system.def when the argument names a folder only).
void GameMotifPath(const std::string& argument, std::string* directory, std::string* file);

// count afterimage trails keyed (0, 0) to (0, count - 1), or null.
Pool<AfterImage>* AfterImagePoolCreate(int32_t count);
void AfterImagePoolDestroy(Pool<AfterImage>* pool);  // null accepted
