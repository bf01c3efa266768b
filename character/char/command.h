// A character's compiled commands (named input sequences and their labels),
// the per-player command buffer they are matched against, and the input step
// that feeds the buffer and runs the built-in control transitions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct InputBuf;
struct TextParser;

// Key bits of command elements and buffer entries.
constexpr int32_t kCmdUp = 0x1000;
constexpr int32_t kCmdForward = 0x2000;
constexpr int32_t kCmdDown = 0x4000;
constexpr int32_t kCmdBack = 0x8000;
constexpr int32_t kCmdDirMask = 0xF000;
constexpr int32_t kCmdButtonA = 0x10;
constexpr int32_t kCmdButtonS = 0x400;
constexpr int32_t kCmdButtonMask = 0x7F0;
constexpr int32_t kCmdKeyMask = 0xFFFF;
constexpr int32_t kCmdRelease = 0x10000;
// Element modifiers.
constexpr int32_t kCmdHold = 0x20000;
constexpr int32_t kCmdContained = 0x40000;
constexpr int32_t kCmdNeutral = 0x80000;
constexpr int32_t kCmdReleaseTimeShift = 22;  // n / 4 of "~n"
constexpr int32_t kCmdReleaseTimeMax = 4095;
// Entries made from a synthetic (polled or turned) event.
constexpr int32_t kCmdSynthetic = 0x100000;
constexpr int32_t kCmdElemStrict = 1;  // CommandElement.flags

constexpr int32_t kCmdMaxElements = 256;
constexpr int32_t kCmdMaxLabels = 128;
constexpr int32_t kCmdBufferTimeMax = 30;
constexpr int32_t kCmdBufSize = 128;
// The remap symbols a, b, c, x, y, z, s in this order.
constexpr int32_t kCmdRemapSymbols = 7;
extern const char kCmdRemapNames[kCmdRemapSymbols + 1];

// Command kinds, also the kind masks of CmdListUpdate.
constexpr int32_t kCmdKindNormal = 1;
constexpr int32_t kCmdKindRecovery = 2;

struct CommandElement {
    int32_t bits = 0;
    int32_t flags = 0;
};

struct Command {
    int32_t label = 0;  // shared by every command of one name; 0 is "recovery"
    int32_t kind = 0;   // kCmdKindNormal or kCmdKindRecovery
    std::vector<CommandElement> elements;
    int32_t elementCount = 0;
    int32_t time = 0;
    int32_t bufferTime = 0;
};

struct CommandList {
    std::vector<Command> commands;
    // One name per command, without quotes; freed once the states are compiled.
    std::vector<std::string> names;
    int32_t commandCount = 0;
    int32_t labelCount = 0;  // the next label number; labels run from 1
};

struct CommandBuffer {
    int32_t entryBits[kCmdBufSize] = {};
    int32_t entryTicks[kCmdBufSize] = {};
    int32_t entryHoldTimes[kCmdBufSize] = {};  // a release: ticks the key was held
    int32_t oldest = 0;
    int32_t next = 0;             // oldest == next: empty
    int32_t readCursor = 0;       // entries from here to next are not matched yet
    int32_t pressTicks[16] = {};  // per key bit, the game time of its last press
    int32_t hitpause = 0;         // 1 while hit pause stops the label timers
    int32_t held = 0;
    int32_t currentDirection = 0;
    int32_t pendingButtons = 0;
};

// The button bits each remap symbol stands for (0: no button).
struct CmdRemap {
    int32_t bits[kCmdRemapSymbols];
};
CmdRemap CmdRemapIdentity();

// Loading.
int CmdLoad(TextParser* parser, CommandList* list);
int CmdCompile(const char* text, Command* command, const CmdRemap& remap);
int CmdParseSymbol(int32_t* bits, const CmdRemap& remap, const char* text);
void CmdNamesFree(CommandList* list);
void CmdListFree(CommandList* list);

// The buffer.
int32_t CmdEventBits(int32_t event);
int32_t CmdKeyStateBits(const InputBuf* inputBuf);
void CmdBufPush(CommandBuffer* buffer, int32_t bits, int32_t tick, int32_t holdTime);
int CmdBufInput(int32_t event, CommandBuffer* buffer, const InputBuf* inputBuf, int32_t gameTime);

// Matching.
int CmdElemMatch(int32_t elementBits, int32_t entry, const CommandBuffer* buffer);
int CmdMatch(const Command* command, const CommandBuffer* buffer, int32_t* startTick);
void CmdListUpdate(const CommandList* list, uint8_t* labelTimers, int32_t* labelStamps, CommandBuffer* buffer,
                   int32_t gameTime, int32_t kindMask);
