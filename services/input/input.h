// The input engine between the raw devices and the game: every physical key
// and pad button drives an internal code through the remap table, keyboard and
// pads merge into one held state per internal code, and the changes of those
// states queue in the capture ring. Players read their buttons through
// per-player button buffers.
#pragma once

#include <cstdint>
#include <vector>

#include "services/core/containers.h"
#include "services/input/keymap.h"

// Merged codes: 1 to 511 keyboard, 512 + pad code for pads, 640 unbound.
constexpr int32_t kMergedPadBase = 512;
constexpr int32_t kMergedUnbound = 640;
constexpr int32_t kMergedCodeCount = 641;
constexpr int32_t kMergedReleaseBit = 0x1000;
constexpr int32_t kCaptureRingSize = 256;
// Merged state bits: a keyboard key, a pad button drives the code.
constexpr uint8_t kMergedKeyBit = 1;
constexpr uint8_t kMergedPadBit = 2;

// By normalised physical code, the internal code it drives (0 unbound);
// empty until the first remap.
extern std::vector<int32_t> InputRemapTable;
extern uint8_t InputMergedStates[kMergedCodeCount];
extern EventRing InputCaptureRing;

int InputInit();
void InputDeinit();
void InputOnKeyboardKey(int32_t key, int32_t pressed);
void InputOnPadButton(int32_t padCode, int32_t pressed);
void InputResyncKeyStates();
int InputCaptureHasEvent();
int32_t InputCapturePop();
void InputCaptureClear();
int32_t InputNormalizeKeyCode(int32_t code);
int32_t InputNormalizePadCode(int32_t code);
// The slot 1 to 12 of the map holding the code, + 16 for a release; 0 none.
int32_t InputKeyToButton(int32_t code, const KeyMap& keyMap);
// 1 << (slot - 1) of the first slot holding the code, player 1's map
// (maps[0]) searched first; *player gets 0 or 1. 0 when neither holds it.
int32_t InputKeyToButtonMask(const KeyMap maps[2], int32_t code, int32_t* player);
int InputKeyIsAttack(const KeyMap& keyMap, int32_t code);
int InputKeyIsAttackOrStart(const KeyMap& keyMap, int32_t code);

// A player's button buffer. Events are the button number 1 to 12 in the low
// four bits, 0x10 for a release; polling and turning add 0x20.
constexpr int32_t kInputBufRingSize = 30;
constexpr int32_t kInputBufButtons = 13;  // by button number; 0 is never set
constexpr int32_t kInputBufButtonMask = 0x0F;
constexpr int32_t kInputBufReleaseBit = 0x10;
constexpr int32_t kInputBufPolledBit = 0x20;

struct InputBuf {
    int32_t events[kInputBufRingSize] = {};
    int32_t buttons[kInputBufButtons] = {};
    int32_t read = 0;
    int32_t write = 0;
    int32_t locked = 0;  // while set no event is accepted
    int32_t facing = 0;  // 1 facing left: buttons 2 and 4 swap on the way in
};

void InputBufPush(InputBuf* buf, int32_t event);
int32_t InputBufPop(InputBuf* buf);
void InputBufClearButtons(InputBuf* buf);
void InputBufPollKeys(InputBuf* buf, const KeyMap& keyMap);
void InputBufSetFacing(InputBuf* buf, int32_t facing);
