#include "services/input/input.h"

#include "services/input/input_devices.h"

std::vector<int32_t> InputRemapTable;
uint8_t InputMergedStates[kMergedCodeCount];
EventRing InputCaptureRing;

namespace {

// The internal code a physical code drives; the physical code itself while
// no remap table exists. 0 when it drives nothing.
int32_t RemapLookup(int32_t physical) {
    if (physical <= 0 || physical >= kMergedCodeCount) return 0;
    if (InputRemapTable.empty()) return physical;
    return InputRemapTable[size_t(physical)];
}

// Sets or clears one device's bit of an internal code and queues the change
// when the code as a whole went between held and free.
void MergedChange(int32_t internal, uint8_t bit, int32_t pressed) {
    // The unbound code is never held, whatever drives it.
    if (internal <= 0 || internal >= kMergedUnbound) return;
    uint8_t& state = InputMergedStates[internal];
    bool wasHeld = state != 0;
    state = pressed ? uint8_t(state | bit) : uint8_t(state & ~bit);
    bool isHeld = state != 0;
    if (wasHeld == isHeld) return;
    if (KbdStarted || PadEnabled) {
        EventRingPush(&InputCaptureRing, isHeld ? internal : internal | kMergedReleaseBit);
    }
}

void ClearMergedStates() {
    for (uint8_t& s : InputMergedStates) s = 0;
}

// Normalised entry of a key-map slot compared with a merged code.
bool SlotHolds(const KeyMap& keyMap, int32_t slot, int32_t code) {
    return InputNormalizeKeyCode(keyMap[slot]) == code;
}

// The first slot in [first, last] holding the code, 0 when none. Neither
// "none" nor the empty code names a key.
int32_t FindSlot(const KeyMap& keyMap, int32_t code, int32_t first, int32_t last) {
    if (code <= 0 || code == kMergedUnbound) return 0;
    for (int32_t slot = first; slot <= last; ++slot) {
        if (SlotHolds(keyMap, slot, code)) return slot;
    }
    return 0;
}

}  // namespace

int InputInit() {
    if (KbdCallback || PadCallback) return 0;
    if (InputCaptureRing.capacity == 0 && !IntArrayInit(&InputCaptureRing, kCaptureRingSize)) return 0;
    KbdCallback = InputOnKeyboardKey;
    PadCallback = InputOnPadButton;
    ClearMergedStates();
    EventRingClear(&InputCaptureRing);
    InputResyncKeyStates();
    return 1;
}

void InputDeinit() {
    KbdCallback = nullptr;
    PadCallback = nullptr;
    std::vector<int32_t>().swap(InputRemapTable);
    EventRingFree(&InputCaptureRing);
}

void InputOnKeyboardKey(int32_t key, int32_t pressed) {
    if (key <= 0 || key >= kMergedPadBase) return;
    // Alt+Return is the full-screen switch, which takes the Return from the
    // key ring: what it is bound to is never pressed by it, so no menu takes
    // it as a confirm and no fighter as a button. The rings are read at one
    // event a tick each, so the switch could not take the mapped press back
    // in step. Its release finds nothing held.
    if (pressed && key == LegacyKeyReturn && (KbdKeyTable[LegacyKeyLAlt] || KbdKeyTable[LegacyKeyRAlt]))
        return;
    MergedChange(RemapLookup(key), kMergedKeyBit, pressed);
}

void InputOnPadButton(int32_t padCode, int32_t pressed) {
    // Pad codes 1 to 127; 128 would be the unbound code.
    if (padCode <= 0 || padCode >= kMergedUnbound - kMergedPadBase) return;
    MergedChange(RemapLookup(kMergedPadBase + padCode), kMergedPadBit, pressed);
}

void InputResyncKeyStates() {
    ClearMergedStates();
    for (int32_t key = 1; key < kKbdKeyCount; ++key) {
        if (!KbdKeyTable[key]) continue;
        int32_t internal = RemapLookup(key);
        if (internal > 0 && internal < kMergedUnbound) InputMergedStates[internal] |= kMergedKeyBit;
    }
    for (int32_t code = 1; code < kMergedUnbound - kMergedPadBase; ++code) {
        if (!PadState[code]) continue;
        int32_t internal = RemapLookup(kMergedPadBase + code);
        if (internal > 0 && internal < kMergedUnbound) InputMergedStates[internal] |= kMergedPadBit;
    }
}

int InputCaptureHasEvent() {
    if (!KbdStarted && !PadEnabled) return 0;
    return InputCaptureRing.read != InputCaptureRing.write ? 1 : 0;
}

int32_t InputCapturePop() {
    int32_t code = 0;
    if (!KbdStarted && !PadEnabled) return 0;
    if (!EventRingPop(&InputCaptureRing, &code)) return 0;
    return code;
}

void InputCaptureClear() {
    EventRingClear(&InputCaptureRing);
}

int32_t InputNormalizeKeyCode(int32_t code) {
    // Only 0 to 1023 are keyboard configuration codes (a key and the release
    // bit); anything else names no key.
    if (code < 0 || code > (kKbdReleaseBit | (kKbdKeyCount - 1))) return kMergedUnbound;
    int32_t key = code & ~kKbdReleaseBit;
    if (key == 0) return kMergedUnbound;
    return (code & kKbdReleaseBit) ? key | kMergedReleaseBit : key;
}

int32_t InputNormalizePadCode(int32_t code) {
    if (code == 0) return 0;
    if (code < 0 || code > (kPadReleaseBit | (kPadReleaseBit - 1))) return kMergedUnbound;
    int32_t pad = code & ~kPadReleaseBit;
    if (pad == kPadCodeNone || pad == 0) return kMergedUnbound;
    int32_t merged = kMergedPadBase + pad;
    return (code & kPadReleaseBit) ? merged | kMergedReleaseBit : merged;
}

int32_t InputKeyToButton(int32_t code, const KeyMap& keyMap) {
    int32_t slot = FindSlot(keyMap, code & ~kMergedReleaseBit, 1, kKeyMapSlots - 1);
    if (slot == 0) return 0;
    return (code & kMergedReleaseBit) ? slot + 16 : slot;
}

int32_t InputKeyToButtonMask(const KeyMap maps[2], int32_t code, int32_t* player) {
    // Releases give no menu button: a tap must act once.
    for (int32_t p = 0; p < 2; ++p) {
        int32_t slot = FindSlot(maps[p], code, 1, kKeyMapSlots - 1);
        if (slot != 0) {
            if (player) *player = p;
            return 1 << (slot - 1);
        }
    }
    return 0;
}

int InputKeyIsAttack(const KeyMap& keyMap, int32_t code) {
    return FindSlot(keyMap, code, KeySlotA, KeySlotZ) != 0 ? 1 : 0;
}

int InputKeyIsAttackOrStart(const KeyMap& keyMap, int32_t code) {
    return FindSlot(keyMap, code, KeySlotA, KeySlotStart) != 0 ? 1 : 0;
}
