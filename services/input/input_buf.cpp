/*
 * Keeps a player's ring of button events together with the held state of each button. Polling
 * compares the merged key states with the buffer's own and pushes only the differences, with right
 * and left swapped while facing left. Popping returns events oldest first, and a locked buffer
 * takes in nothing.
 */
#include "services/input/input.h"

namespace {

// Button numbers are key-map slots. Physical right and left trade places
// while the player faces left.
int32_t FacingButton(const InputBuf& buf, int32_t button) {
    if (!buf.facing) return button;
    if (button == KeySlotRight) return KeySlotLeft;
    if (button == KeySlotLeft) return KeySlotRight;
    return button;
}

bool MergedHeld(int32_t code) {
    return code > 0 && code < kMergedCodeCount && InputMergedStates[code] != 0;
}

}  // namespace

void InputBufPush(InputBuf* buf, int32_t event) {
    int32_t button = event & kInputBufButtonMask;
    // The low four bits can name 13 to 15, which have no state.
    if (button == 0 || button >= kInputBufButtons || buf->locked) return;
    buf->events[buf->write] = event;
    if (++buf->write == kInputBufRingSize) buf->write = 0;
    // When write catches up with read, the oldest event is dropped. Equal positions thus mean
    // empty, and the ring holds at most 29 events.
    if (buf->write == buf->read && ++buf->read == kInputBufRingSize) buf->read = 0;
    buf->buttons[button] = (event & kInputBufReleaseBit) ? 0 : 1;
}

int32_t InputBufPop(InputBuf* buf) {
    if (buf->read == buf->write) return 0;
    int32_t event = buf->events[buf->read];
    if (++buf->read == kInputBufRingSize) buf->read = 0;
    return event;
}

void InputBufClearButtons(InputBuf* buf) {
    // Queued events stay, and the next poll of an unlocked buffer reports keys still down as new
    // presses.
    for (int32_t b = 1; b < kInputBufButtons; ++b) buf->buttons[b] = 0;
}

void InputBufPollKeys(InputBuf* buf, const KeyMap& keyMap) {
    if (buf->locked) return;
    for (int32_t slot = 1; slot < kKeyMapSlots; ++slot) {
        int32_t button = FacingButton(*buf, slot);
        bool held = MergedHeld(InputNormalizeKeyCode(keyMap[slot]));
        if (held == (buf->buttons[button] != 0)) continue;
        InputBufPush(buf, kInputBufPolledBit | (held ? 0 : kInputBufReleaseBit) | button);
    }
}

void InputBufSetFacing(InputBuf* buf, int32_t facing) {
    if (buf->facing == facing) return;
    if (!buf->locked) {
        bool right = buf->buttons[KeySlotRight] != 0;
        bool left = buf->buttons[KeySlotLeft] != 0;
        // With both or neither held, swapping changes nothing. With right alone held, its release
        // is queued before the press of left.
        if (right != left) {
            int32_t held = right ? KeySlotRight : KeySlotLeft;
            int32_t other = right ? KeySlotLeft : KeySlotRight;
            InputBufPush(buf, kInputBufPolledBit | kInputBufReleaseBit | held);
            InputBufPush(buf, kInputBufPolledBit | other);
        }
    }
    buf->facing = facing;
}
