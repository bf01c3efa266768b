// The command buffer of a player and the backwards match of commands against
// it, with the label timers the "command" trigger reads.
#include "character/char/command.h"
#include "services/input/input.h"

namespace {

// By button number of an InputBuf event: U, F, D, B, a, b, c, x, y, z, s.
constexpr int32_t kEventKeyBits[12] = {
    0, kCmdBitUp, kCmdBitFwd, kCmdBitDown, kCmdBitBack, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400,
};

// The buffer is a ring: the index before 0 is 127, and Next leads from 127 back to 0.
int32_t Prev(int32_t i) {
    return i == 0 ? kCmdBufferSize - 1 : i - 1;
}
int32_t Next(int32_t i) {
    return i == kCmdBufferSize - 1 ? 0 : i + 1;
}

// Gives the index into pressTicks: 4 for button a, 12 to 15 for the directions. -1 means that no
// key is in the bits.
int32_t LowestKeyBit(int32_t bits) {
    for (int32_t k = 0; k < 16; ++k) {
        if (bits & (1 << k)) return k;
    }
    return -1;
}

// Compares whole values, so diagonals and "no key" both fail.
bool IsOneDirection(int32_t keys) {
    return keys == kCmdBitUp || keys == kCmdBitFwd || keys == kCmdBitDown || keys == kCmdBitBack;
}

bool IsHold(const CommandElement& element) {
    return (element.bits & kCmdBitHold) != 0;
}

// Whether index i lies in the stored range oldest .. next (next included).
bool InRange(const CommandBuffer* buffer, int32_t i) {
    // Adding the size before the remainder keeps the distances positive across the wrap. With
    // oldest 120 and next 5 the span is 13: index 2 lies at offset 10 and is inside, index 50 at
    // offset 58 is not.
    int32_t span = (buffer->next - buffer->oldest + kCmdBufferSize) % kCmdBufferSize;
    int32_t offset = (i - buffer->oldest + kCmdBufferSize) % kCmdBufferSize;
    return offset <= span;
}

}  // namespace

int32_t CmdEventBits(int32_t event) {
    int32_t button = event & kInputBufButtonMask;
    // The table has 12 places; button 0 and numbers beyond it yield no bits, which CmdBufInput
    // takes as an event to ignore.
    if (button <= 0 || button >= 12) return 0;
    int32_t bits = kEventKeyBits[button];
    if (event & kInputBufReleaseBit) bits |= kCmdBitRelease;
    if (event & kInputBufPolledBit) bits |= kCmdBitSynthetic;
    return bits;
}

int32_t CmdKeyStateBits(const InputBuf* inputBuf) {
    int32_t bits = 0;
    for (int32_t button = 1; button < 12; ++button) {
        if (inputBuf->buttons[button]) bits |= kEventKeyBits[button];
    }
    return bits;
}

void CmdBufPush(CommandBuffer* buffer, int32_t bits, int32_t tick, int32_t holdTime) {
    int32_t at = buffer->next;
    buffer->entryBits[at] = bits;
    buffer->entryTicks[at] = tick;
    buffer->entryHoldTimes[at] = holdTime;
    buffer->next = Next(at);
    // When next catches up with oldest, the oldest entry is given up. The ring therefore holds at
    // most 127 entries, and oldest == next can only mean empty.
    if (buffer->next == buffer->oldest) buffer->oldest = Next(buffer->oldest);
}

// Button presses gather in pendingButtons until a call with event 0 writes them as one entry,
// which is what lets "a+b" match two separate key events. Button releases are written at once. The
// result tells only of the last entry; a direction release pushed on the way does not count.
int CmdBufInput(int32_t event, CommandBuffer* buffer, const InputBuf* inputBuf, int32_t gameTime) {
    int32_t bits = 0;
    if (event != 0) {
        bits = CmdEventBits(event);
        if (bits == 0) return 0;
    }
    int32_t holdTime = 0;
    int32_t k = LowestKeyBit(bits & kCmdKeyMask);
    if (k >= 0) {
        if (bits & kCmdBitRelease) {
            // A release is timed from the last press of the same key, kept in pressTicks.
            holdTime = gameTime - buffer->pressTicks[k];
        } else {
            buffer->pressTicks[k] = gameTime;
        }
    }
    if (IsOneDirection(bits & kCmdKeyMask)) {
        int32_t now = CmdKeyStateBits(inputBuf) & kCmdDirMask;
        int32_t was = buffer->currentDirection;
        if (now != was) {
            // A change of direction is stored as the release of the whole old direction followed
            // by the new one. With down held, pressing forward writes a release of D and then DF;
            // letting go of down after that writes a release of DF and then F.
            if (was != 0) CmdBufPush(buffer, was | kCmdBitRelease, gameTime, holdTime);
            bits = (bits & kCmdBitRelease) ? now | (bits & kCmdBitSynthetic) : now;
            buffer->currentDirection = now;
        }
    }
    if (!(bits & (kCmdDirMask | kCmdBitRelease | kCmdBitNeutral))) {
        if (bits != 0) {
            // Only keys wait: the synthetic mark of a direction change that
            // left nothing held would spoil the next real press.
            if (bits & kCmdKeyMask) buffer->pendingButtons |= bits;
            return 0;
        }
        bits = buffer->pendingButtons;
        buffer->pendingButtons = 0;
    }
    if ((bits & kCmdKeyMask) == 0) return 0;
    CmdBufPush(buffer, bits, gameTime, holdTime);
    return 1;
}

int CmdElemMatch(int32_t elementBits, int32_t entry, const CommandBuffer* buffer) {
    int32_t directions = elementBits & kCmdDirMask;
    bool neutral = (elementBits & kCmdBitNeutral) != 0;
    bool contained = (elementBits & kCmdBitContains) != 0;
    if (elementBits & kCmdBitHold) {
        // Holds look at the keys held now and ignore the entry. "/F" wants exactly forward; "/$F"
        // masks the other directions away first, so a held DF passes as well.
        if (!directions && !neutral) return (buffer->held & elementBits & kCmdButtonMask) != 0;
        int32_t heldDirections = buffer->held & kCmdDirMask;
        if (neutral && heldDirections == 0) return 1;
        if (contained) heldDirections &= directions;
        return heldDirections == directions;
    }
    int32_t bits = buffer->entryBits[entry];
    if (elementBits & kCmdBitRelease) {
        // Shifted as unsigned, since a long hold time reaches the sign bit and would otherwise
        // come out negative.
        int64_t needed = int64_t(uint32_t(elementBits) >> kCmdReleaseTimeShift) * 4;
        if (buffer->entryHoldTimes[entry] < needed) return 0;
    }
    if (!(bits & kCmdBitRelease) && (bits & kCmdBitSynthetic)) return 0;
    bool releaseAgrees = (bits & kCmdBitRelease) == (elementBits & kCmdBitRelease);
    // Keeps the key bits and the release bit and drops the mode bits and the hold time above them,
    // which no plain entry carries.
    int32_t wanted = elementBits & (kCmdBitHold - 1);
    if (directions || neutral) {
        // "$D" accepts an entry DF because down is in it, while "D" needs the entry to be exactly
        // D.
        if (contained) return releaseAgrees && (bits & wanted) == wanted;
        return bits == wanted;
    }
    int32_t buttons = elementBits & kCmdButtonMask;
    // A symbol remapped to no button matches nothing, not every entry.
    if (buttons == 0) return 0;
    // Extra buttons in the entry do no harm: "a" matches an entry written for a and b together.
    return releaseAgrees && (bits & buttons) == buttons;
}

int CmdMatch(const Command* command, const CommandBuffer* buffer, int32_t* startTick) {
    // An empty command text leaves nothing to match.
    if (command->elementCount <= 0 || int32_t(command->elements.size()) < command->elementCount) return 0;
    if (buffer->oldest == buffer->next || buffer->readCursor == buffer->oldest) return 0;
    const CommandElement* elements = command->elements.data();
    int32_t i = command->elementCount - 1;
    // readCursor is one past the newest entry to look at. The last element has to match that very
    // entry, so a command fires on the input that completes it and not again on later ones.
    int32_t j = Prev(buffer->readCursor);
    if (!CmdElemMatch(elements[i].bits, j, buffer)) return 0;
    int32_t t0 = buffer->entryTicks[j];
    bool strict = false;
    for (;;) {
        int32_t tick = buffer->entryTicks[j];
        int64_t age = int64_t(t0) - tick;
        // Age counts back from the final entry, and an entry exactly command->time ticks old still
        // passes. Holds do not depend on the entry, so they get their test first and are dropped
        // for age only afterwards.
        if (age > command->time && !IsHold(elements[i])) return 0;
        if (CmdElemMatch(elements[i].bits, j, buffer)) {
            strict = (elements[i].flags & kCmdElemStrict) != 0;
            if (--i < 0) {
                *startTick = tick;
                return 1;
            }
        } else if (strict) {
            // A strict element allows no foreign entry between itself and the element before it;
            // without the flag such entries are skipped.
            return 0;
        }
        if (age > command->time && IsHold(elements[i])) return 0;
        if (j == buffer->oldest) return 0;
        j = Prev(j);
    }
}

void CmdListUpdate(const CommandList* list, uint8_t* labelTimers, int32_t* labelStamps, CommandBuffer* buffer,
                   int32_t gameTime, int32_t kindMask) {
    // New entries may have overwritten the place the cursor stood at; matching then resumes at the
    // oldest entry left.
    if (!InRange(buffer, buffer->readCursor)) buffer->readCursor = buffer->oldest;
    while (buffer->readCursor != buffer->next) {
        // The cursor moves first because CmdMatch examines the entry just before it.
        buffer->readCursor = Next(buffer->readCursor);
        for (const Command& command : list->commands) {
            if (!(command.kind & kindMask)) continue;
            int32_t start = 0;
            if (!CmdMatch(&command, buffer, &start)) continue;
            int32_t label = command.label;
            if (label < 0 || label >= kCmdLabelMax) continue;
            // A match counts only if its first input is later than the label's last firing, so
            // inputs are not used twice. For "F, F" pressed at ticks 100, 108 and 116 and fired at
            // 108, the match starting at 108 is ignored.
            if (labelStamps[label] < start) {
                labelTimers[label] = uint8_t(command.bufferTime);
                labelStamps[label] = gameTime;
            }
        }
    }
    // Holds test the keys held now: they are tested again on every tick.
    for (const Command& command : list->commands) {
        if (!(command.kind & kindMask) || command.elementCount != 1 || !IsHold(command.elements[0])) continue;
        int32_t start = 0;
        if (!CmdMatch(&command, buffer, &start)) continue;
        int32_t label = command.label;
        if (label < 0 || label >= kCmdLabelMax) continue;
        // Set to 1 again by each call while the key stays held, whatever the command's buffer
        // time.
        labelTimers[label] = 1;
        labelStamps[label] = gameTime;
    }
}
