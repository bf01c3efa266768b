// A character's compiled commands (named input sequences and their labels)
// and a player's history of inputs that the commands are matched against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct InputBuf;
struct TextParser;

// Entry and element bits.
enum : int32_t {
    kCmdBitA = 0x10,
    kCmdBitB = 0x20,
    kCmdBitC = 0x40,
    kCmdBitX = 0x80,
    kCmdBitY = 0x100,
    kCmdBitZ = 0x200,
    kCmdBitS = 0x400,
    kCmdBitUp = 0x1000,
    kCmdBitFwd = 0x2000,
    kCmdBitDown = 0x4000,
    kCmdBitBack = 0x8000,
    kCmdBitRelease = 0x10000,
    kCmdBitHold = 0x20000,
    kCmdBitContains = 0x40000,
    kCmdBitNeutral = 0x80000,
    kCmdBitSynthetic = 0x100000,  // buffer entries only: made from a synthetic event
    kCmdReleaseTimeShift = 22,    // element bits 22 and up: n / 4 of a "~n" release
};

constexpr int32_t kCmdDirMask = kCmdBitUp | kCmdBitFwd | kCmdBitDown | kCmdBitBack;
constexpr int32_t kCmdButtonMask = 0x7F0;
constexpr int32_t kCmdKeyMask = 0xFFFF;
constexpr int32_t kCmdReleaseTimeMax = 4095;  // the longest "~n" the bits hold
constexpr int32_t kCmdMaxElements = 256;
constexpr int32_t kCmdBufferTimeMax = 30;

// Command kinds, also the kind masks of CmdListUpdate.
constexpr int32_t kCmdKindNormal = 1;
constexpr int32_t kCmdKindRecovery = 2;

constexpr int32_t kCmdElemStrict = 1;  // CommandElement flags bit 0

struct CommandElement {
    int32_t bits;
    int32_t flags;
};

struct Command {
    Command() = default;
    Command(int32_t labelNumber, int32_t commandKind) : label(labelNumber), kind(commandKind) {}

    int32_t label = 0;  // shared by every command of one name; 0 is "recovery"
    int32_t kind = 1;   // 1 normal, 2 "recovery"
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

constexpr int32_t kCmdBufferSize = 128;
constexpr int32_t kCmdPressTickCount = 16;
// Labels a player keeps a timer for.
constexpr int32_t kCmdLabelMax = 128;

struct CommandBuffer {
    int32_t entryBits[kCmdBufferSize];
    int32_t entryTicks[kCmdBufferSize];      // game time of each entry
    int32_t entryHoldTimes[kCmdBufferSize];  // a release: ticks the key was held; else 0
    int32_t oldest;                          // oldest == next: empty
    int32_t next;
    int32_t readCursor;                      // entries from here to next are not matched yet
    int32_t pressTicks[kCmdPressTickCount];  // per entry bit 0..15: game time of its last press
    int32_t hitPause;                        // 1 while hit pause stops the label timers
    int32_t held;                            // bits of the keys held now
    int32_t currentDirection;
    int32_t pendingButtons;  // presses waiting to be written as one entry
};

// The remap symbols a, b, c, x, y, z, s in this order, and the button bits
// each stands for in one character's commands (0: no button).
constexpr int32_t kCmdRemapSymbols = 7;
extern const char kCmdRemapNames[kCmdRemapSymbols + 1];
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
