// Raw input: the keyboard's held-key table and press ring, up to four pads
// whose axes, hats and buttons all become numbered virtual buttons, and the
// event pump that feeds them from SDL's queue.
#pragma once

#include <cstdint>

#include "platform/sdl_compat.h"
#include "services/core/containers.h"

// Key codes are the classic SDL codes, below this.
constexpr int32_t kKbdKeyCount = 512;
constexpr int32_t kKbdRingSize = 256;
// The key ring marks a release with this bit; the pad ring with kPadReleaseBit.
constexpr int32_t kKbdReleaseBit = 0x200;

constexpr int32_t kPadMax = 4;
// Pad code = pad number * 32 + virtual index + 1; 0 means none.
constexpr int32_t kPadCodesPerPad = 32;
constexpr int32_t kPadStateSize = 129;
constexpr int32_t kPadRingSize = 256;
constexpr int32_t kPadReleaseBit = 0x100;
// Virtual indexes from this one on have no pad code.
constexpr int32_t kPadVirtualLimit = 31;
// Stick positions within this distance of the centre (inclusive) count as centred.
constexpr int32_t kPadAxisDeadZone = 16000;

using KbdCallbackFn = void (*)(int32_t code, int32_t pressed);
using PadCallbackFn = void (*)(int32_t padCode, int32_t pressed);

// Keyboard.
extern uint8_t KbdKeyTable[kKbdKeyCount];  // 1 while the key is held
extern EventRing KbdRing;
// While set, key releases are not queued. Set at program start; start-up and
// the menu screens switch it.
extern int32_t KbdIgnoreReleases;
extern KbdCallbackFn KbdCallback;
extern int32_t KbdStarted;
// Toggled by each press of the Pause key; the game loop reads and clears it.
extern uint8_t KbdPauseByte;

// Pads.
struct PadRecord {
    SDL_Joystick* joystick = nullptr;
    int32_t axes = 0;
    int32_t buttonCount = 0;  // virtual buttons: axes * 2 + hats * 4 + buttons, at most 32
    int32_t hatBase = 0;      // first hat button: axes * 2
    int32_t buttonBase = 0;   // first button button: axes * 2 + hats * 4
};

extern int32_t PadCount;
extern PadRecord PadRecords[kPadMax];
extern uint8_t PadState[kPadStateSize];  // by pad code, non-zero while held
extern EventRing PadRing;
extern int32_t PadEnabled;
extern PadCallbackFn PadCallback;

// Set by the event pump when the window is closed.
extern int32_t QuitRequested;

void SysPollEvents();
// Alt+Return switches between window and full screen; on success the key is
// consumed (set to 0).
void SysAltEnterToggle(int32_t* key);

int KbdInit();
void KbdOnEvent(int32_t code, int32_t pressed);
void KbdQueuePush(int32_t code);
int32_t KbdQueuePop();
void KbdQueueClear();
// The key table and the ring cleared (shutdown).
void KbdClear();

int32_t PadInit();
void PadDeinit();
void PadOnEvent(const SdlCompatEvent& event);
void PadOnButtonChange(int32_t padCode, int32_t pressed);
void PadQueuePush(int32_t code);
int32_t PadQueuePop();
int PadQueueHasEvent();
void PadQueueClear();
