// Error reporting: player warnings into the debug console, the status log
// "zemra.log" and the fatal exit. The shared error texts themselves are in
// services/core/error_state.h.
#pragma once

#include <cstdint>
#include <string>

#include "services/core/error_state.h"
#include "services/core/text_ring.h"

struct Font;
struct Player;

// "%-4i: Warning: Player %s (%i) in state %i: %s\n" into the debug console with
// the game time and the player's name, id and state. Nothing for a null player.
void WarnPlayer(const Player* player, const char* text);
// Formats the text (at most 2047 characters), then as WarnPlayer.
void WarnPlayerf(const Player* player, const char* format, ...) __attribute__((format(printf, 2, 3)));
// As WarnPlayer, naming also the player whose redirected trigger failed.
void WarnPlayerRedirected(const Player* player, const Player* fromPlayer, const char* text);

// Draws a ring's lines oldest first at x = 10 from y down, one font line
// pitch apart, the current line last when it is not empty.
void ConsoleDraw(Font* font, const TextRing* ring, int32_t y);

// Appends printf-formatted text (at most 8095 characters) to "zemra.log" and
// flushes it. The first call ever empties the file and writes the header; a
// log that cannot be created stays off for the run. The format "close log"
// closes it for good.
void LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Closes the log and forgets that it was ever opened, so that the next call
// starts a fresh one. For tests that need more than one log in one process.
void LogReset();

// Logs the exit, closes the log, reports the error state to the person at the
// machine, silences sound and music, changes back to the start directory,
// quits SDL and ends the process with exit code 1.
[[noreturn]] void FatalExit();
// Formats into ErrorMessage (replacing it; its own text may be an argument), then FatalExit.
[[noreturn]] void FatalExitf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The report FatalExit shows for the current error state.
std::string FatalComposeReport();
