#include "services/input/input_devices.h"

#include "services/config/timer.h"
#include "services/core/gamevars.h"
#include "services/imports.h"

uint8_t KbdKeyTable[kKbdKeyCount];
EventRing KbdRing;
int32_t KbdIgnoreReleases = 1;
KbdCallbackFn KbdCallback = nullptr;
int32_t KbdStarted = 0;
uint8_t KbdPauseByte = 0;

int32_t PadCount = 0;
PadRecord PadRecords[kPadMax];
uint8_t PadState[kPadStateSize];
EventRing PadRing;
int32_t PadEnabled = 0;
PadCallbackFn PadCallback = nullptr;

int32_t QuitRequested = 0;

namespace {

void ClearTable(uint8_t* table, int32_t n) {
    for (int32_t i = 0; i < n; ++i) table[i] = 0;
}

// Reports a virtual button change when it differs from the held state.
void PadSetVirtual(int32_t pad, int32_t index, int32_t pressed) {
    if (index < 0 || index >= kPadVirtualLimit) return;
    int32_t code = pad * kPadCodesPerPad + index + 1;
    if ((PadState[code] != 0) != (pressed != 0)) PadOnButtonChange(code, pressed);
}

void PadOnAxis(int32_t pad, const PadRecord& rec, int32_t axis, int32_t value) {
    // The first two axes are swapped so that the vertical one comes first.
    // A pad with a single axis keeps it where it is: swapped, it would land
    // on the virtual buttons of the first hat.
    if (rec.axes >= 2 && (axis == 0 || axis == 1)) axis ^= 1;
    int32_t direction = value < -kPadAxisDeadZone ? -1 : value > kPadAxisDeadZone ? 1 : 0;
    int32_t negative = axis * 2;
    int32_t positive = negative + 1;
    // Releases first, so that a stick swept across the centre lets go of one
    // side before it presses the other.
    auto held = [&](int32_t index) {
        return index < kPadVirtualLimit && PadState[pad * kPadCodesPerPad + index + 1] != 0;
    };
    if (direction != -1 && held(negative)) PadSetVirtual(pad, negative, 0);
    if (direction != 1 && held(positive)) PadSetVirtual(pad, positive, 0);
    if (direction == -1) PadSetVirtual(pad, negative, 1);
    if (direction == 1) PadSetVirtual(pad, positive, 1);
}

void PadOnHat(int32_t pad, const PadRecord& rec, int32_t hat, int32_t bits) {
    // Virtual order up, down, left, right; SDL's bits are up 1, right 2, down 4, left 8.
    static const int32_t kBits[4] = {SDL_HAT_UP, SDL_HAT_DOWN, SDL_HAT_LEFT, SDL_HAT_RIGHT};
    int64_t first = int64_t(rec.hatBase) + int64_t(hat) * 4;
    for (int32_t d = 0; d < 4; ++d) {
        int64_t index = first + d;
        if (index >= kPadVirtualLimit) return;
        PadSetVirtual(pad, int32_t(index), (bits & kBits[d]) != 0);
    }
}

void SysDispatchEvent(const SdlCompatEvent& event) {
    switch (event.kind) {
        case SdlCompatKeyDown:
            KbdOnEvent(event.key, 1);
            break;
        case SdlCompatKeyUp:
            KbdOnEvent(event.key, 0);
            break;
        case SdlCompatPadAxis:
        case SdlCompatPadHat:
        case SdlCompatPadButtonDown:
        case SdlCompatPadButtonUp:
            PadOnEvent(event);
            break;
        case SdlCompatQuit:
            QuitRequested = 1;
            break;
        case SdlCompatResize:
            if (ServicesImport.gfxResizeVideo) ServicesImport.gfxResizeVideo(event.width, event.height);
            break;
        case SdlCompatFocusGained:
        case SdlCompatFocusLost:
            if (Game) Game->windowHasFocus = event.kind == SdlCompatFocusGained;
            break;
        case SdlCompatNone:
            break;
    }
}

}  // namespace

void SysPollEvents() {
    SdlCompatEvent event;
    while (SdlCompatPollEvent(&event)) SysDispatchEvent(event);
}

void SysAltEnterToggle(int32_t* key) {
    if (*key != LegacyKeyReturn) return;
    if (!KbdKeyTable[LegacyKeyLAlt] && !KbdKeyTable[LegacyKeyRAlt]) return;
    if (!ServicesImport.gfxToggleFullscreen || !ServicesImport.gfxToggleFullscreen()) return;
    *key = 0;
    FramePacingReset();
}

int KbdInit() {
    if (KbdStarted) return 0;
    ClearTable(KbdKeyTable, kKbdKeyCount);
    if (!IntArrayInit(&KbdRing, kKbdRingSize)) return 0;
    KbdCallback = nullptr;
    SdlCompatKeyboardSetup();
    KbdStarted = 1;
    return 1;
}

void KbdOnEvent(int32_t code, int32_t pressed) {
    // Codes outside the table are not keys of this engine.
    if (code <= 0 || code >= kKbdKeyCount) return;
    if (pressed && code == LegacyKeyPause) KbdPauseByte ^= 1;
    KbdKeyTable[code] = pressed ? 1 : 0;
    if (pressed) {
        KbdQueuePush(code);
    } else if (!KbdIgnoreReleases) {
        KbdQueuePush(code | kKbdReleaseBit);
    }
    if (KbdCallback) KbdCallback(code, pressed ? 1 : 0);
}

void KbdQueuePush(int32_t code) {
    EventRingPush(&KbdRing, code);
}

int32_t KbdQueuePop() {
    int32_t code = 0;
    if (!KbdStarted || !EventRingPop(&KbdRing, &code)) return 0;
    return code;
}

void KbdQueueClear() {
    EventRingClear(&KbdRing);
}

void KbdClear() {
    ClearTable(KbdKeyTable, kKbdKeyCount);
    EventRingClear(&KbdRing);
}

int32_t PadInit() {
    // A restart without PadDeinit (the last start found no usable pad) must
    // not leak the joysticks it opened.
    for (int32_t pad = 0; pad < kPadMax; ++pad) {
        if (PadRecords[pad].joystick) SdlCompatPadClose(pad, PadRecords[pad].joystick);
    }
    int32_t result = 0;
    PadCount = SdlCompatPadDeviceCount();
    for (int32_t pad = 0; pad < kPadMax; ++pad) {
        PadRecord& rec = PadRecords[pad];
        rec = PadRecord{};
        if (pad >= PadCount) continue;
        SdlCompatPadCaps caps;
        rec.joystick = SdlCompatPadOpen(pad, &caps);
        if (!rec.joystick) continue;
        // 64-bit sums: SDL's counts are ints of the driver's choosing.
        int64_t count = int64_t(caps.axes) * 2 + int64_t(caps.hats) * 4 + caps.buttons;
        rec.axes = caps.axes;
        rec.buttonCount = int32_t(count < kPadCodesPerPad ? count : kPadCodesPerPad);
        int64_t hatBase = int64_t(caps.axes) * 2;
        int64_t buttonBase = hatBase + int64_t(caps.hats) * 4;
        rec.hatBase = int32_t(hatBase < kPadCodesPerPad ? hatBase : kPadCodesPerPad);
        rec.buttonBase = int32_t(buttonBase < kPadCodesPerPad ? buttonBase : kPadCodesPerPad);
        // A pad without a single control counts as none, so that it cannot
        // switch off the usable pads after it.
        if (result == 0) result = rec.buttonCount;
    }
    ClearTable(PadState, kPadStateSize);
    if (PadRing.capacity == 0 && !IntArrayInit(&PadRing, kPadRingSize)) result = 0;
    EventRingClear(&PadRing);
    if (result != 0) PadEnabled = 1;
    SdlCompatPadEvents(1);
    return result;
}

void PadDeinit() {
    if (!PadEnabled) return;
    PadCallback = nullptr;
    ClearTable(PadState, kPadStateSize);
    EventRingClear(&PadRing);
    SdlCompatPadEvents(0);
    for (int32_t pad = 0; pad < kPadMax; ++pad) {
        if (PadRecords[pad].joystick) SdlCompatPadClose(pad, PadRecords[pad].joystick);
        PadRecords[pad] = PadRecord{};
    }
    PadEnabled = 0;
    PadCount = 0;
}

void PadOnEvent(const SdlCompatEvent& event) {
    if (!PadEnabled) return;
    // No pad code may reach past the pad state: events of pads that were not
    // opened are dropped whatever their kind.
    if (event.pad < 0 || event.pad >= PadCount) return;
    const PadRecord& rec = PadRecords[event.pad];
    if (!rec.joystick || event.index < 0) return;
    switch (event.kind) {
        case SdlCompatPadAxis:
            if (event.index < kPadVirtualLimit) PadOnAxis(event.pad, rec, event.index, event.value);
            break;
        case SdlCompatPadHat:
            if (event.index < kPadVirtualLimit) PadOnHat(event.pad, rec, event.index, event.value);
            break;
        case SdlCompatPadButtonDown:
        case SdlCompatPadButtonUp: {
            int64_t index = int64_t(rec.buttonBase) + event.index;
            if (index < kPadVirtualLimit) {
                PadSetVirtual(event.pad, int32_t(index), event.kind == SdlCompatPadButtonDown);
            }
            break;
        }
        default:
            break;
    }
}

void PadOnButtonChange(int32_t padCode, int32_t pressed) {
    if (padCode <= 0 || padCode >= kPadStateSize) return;
    if (PadCallback) PadCallback(padCode, pressed ? 1 : 0);
    PadQueuePush(pressed ? padCode : padCode | kPadReleaseBit);
    PadState[padCode] = pressed ? 1 : 0;
}

void PadQueuePush(int32_t code) {
    if (PadEnabled) EventRingPush(&PadRing, code);
}

int32_t PadQueuePop() {
    int32_t code = 0;
    if (!PadEnabled || !EventRingPop(&PadRing, &code)) return 0;
    return code;
}

int PadQueueHasEvent() {
    return PadEnabled && PadRing.read != PadRing.write ? 1 : 0;
}

void PadQueueClear() {
    EventRingClear(&PadRing);
}
