/*
 * Stores each ring's lines in one flat block and moves two indices, oldest and current, around it.
 * The writing functions format first, then take one mutex shared by all rings and end in
 * AppendLocked, which expects that lock to be held.
 */
#include "services/core/text_ring.h"

#include <cstdarg>
#include <cstring>
#include <mutex>
#include <new>

#include "services/core/error_state.h"

namespace {

// Built on first use, so it is ready however early a ring is written.
std::mutex& RingMutex() {
    static std::mutex m;
    return m;
}

char* LineAt(TextRing* ring, int32_t i) {
    return ring->block.data() + size_t(i) * size_t(ring->lineWidth);
}

// Formatted texts are cut at 1023 characters before they are appended.
constexpr size_t kRingFormatSize = 1024;

void AppendLocked(TextRing* ring, std::string_view text) {
    if (text.empty()) return;
    char* line = LineAt(ring, ring->current);
    int32_t length = int32_t(strlen(line));
    const int32_t maxChars = ring->lineWidth - 1;
    for (char c : text) {
        // Wrapping waits for the next character: 76 characters stay on the current line, and a
        // "\n" after them advances one line, not two.
        if (length >= maxChars || c == '\n') {
            line[length] = 0;
            ring->current = (ring->current + 1) % ring->lineCount;
            if (ring->current == ring->oldest) ring->oldest = (ring->oldest + 1) % ring->lineCount;
            line = LineAt(ring, ring->current);
            length = 0;
            if (c == '\n') {
                line[0] = 0;
                continue;
            }
        }
        line[length++] = c;
    }
    line[length] = 0;
}

}  // namespace

TextRing* TextRingCreate(int32_t count) {
    if (count < 1) return nullptr;
    auto* ring = new (std::nothrow) TextRing();
    if (!ring) return nullptr;
    try {
        // The zero fill makes each line a valid empty string for the strlen in AppendLocked.
        ring->block.assign(size_t(count) * kTextRingLineWidth, 0);
    } catch (const std::bad_alloc&) {
        delete ring;
        return nullptr;
    }
    ring->lineCount = count;
    return ring;
}

void TextRingFree(TextRing* ring) {
    delete ring;
}

const char* TextRingLine(const TextRing* ring, int32_t i) {
    return ring->block.data() + size_t(i) * size_t(ring->lineWidth);
}

// The mutex is not recursive: a thread holding it must not call the append or print functions.
void TextRingLock() {
    RingMutex().lock();
}
void TextRingUnlock() {
    RingMutex().unlock();
}

void TextRingAppend(TextRing* ring, std::string_view text) {
    if (!ring || ring->lineCount < 1) return;
    std::lock_guard<std::mutex> lock(RingMutex());
    AppendLocked(ring, text);
}

namespace {

void FormatAndAppend(TextRing* ring, bool clearFirst, const char* format, va_list ap) {
    if (!ring || ring->lineCount < 1) return;
    char text[kRingFormatSize];
    BoundedFormatInto(text, sizeof text, format, ap);
    std::lock_guard<std::mutex> lock(RingMutex());
    if (clearFirst) {
        ring->oldest = 0;
        ring->current = 0;
        // The other lines keep their old text, which is overwritten from its start once current
        // reaches them.
        LineAt(ring, 0)[0] = 0;
    }
    AppendLocked(ring, text);
}

}  // namespace

void TextRingPrintf(TextRing* ring, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    FormatAndAppend(ring, false, format, ap);
    va_end(ap);
}

void TextRingClearPrintf(TextRing* ring, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    FormatAndAppend(ring, true, format, ap);
    va_end(ap);
}
