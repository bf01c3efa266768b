// A character's compiled commands (named input sequences and their labels)
// and a player's history of inputs that the commands are matched against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
