// A ring of short text lines: the debug console (8 lines) and each player's
// clipboard (3 lines). Text is appended character by character; a full ring
// drops its oldest line, so it shows at most count - 1 complete lines and the
// current, partial one.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

constexpr int32_t kTextRingLineWidth = 77;  // 76 characters and the zero byte

struct TextRing {
    std::vector<char> block;  // lineCount lines of lineWidth bytes, each zero-terminated
    int32_t lineWidth = kTextRingLineWidth;
    int32_t lineCount = 0;
    int32_t oldest = 0;   // the oldest line still shown
    int32_t current = 0;  // the line being written; shown last when not empty
};

// Null when count is below 1 or memory runs out.
TextRing* TextRingCreate(int32_t count);
void TextRingFree(TextRing* ring);
// Line i (0 .. lineCount - 1) as stored.
const char* TextRingLine(const TextRing* ring, int32_t i);

// Appends text as it is: "\n" ends a line, a line full at 76 characters
// continues on the next. The clipboard controllers hand their own formatted
// text over this way, so "%" in it is never interpreted again.
void TextRingAppend(TextRing* ring, std::string_view text);
// printf-formatted text (at most 1023 characters), appended.
void TextRingPrintf(TextRing* ring, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Empties the ring, then appends the formatted text.
void TextRingClearPrintf(TextRing* ring, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Runs f(line) for the complete lines oldest first and then for the current
// line when it is not empty, while no other thread writes the ring.
template <class F>
void TextRingForEachShown(const TextRing* ring, F&& f);

// The lock that serialises every ring write: the pre-caching thread prints
// warnings into the console while the main thread prints and draws it.
void TextRingLock();
void TextRingUnlock();

template <class F>
void TextRingForEachShown(const TextRing* ring, F&& f) {
    if (!ring || ring->lineCount < 1) return;
    TextRingLock();
    for (int32_t i = ring->oldest; i != ring->current; i = (i + 1) % ring->lineCount)
        f(TextRingLine(ring, i));
    const char* cur = TextRingLine(ring, ring->current);
    if (cur[0]) f(cur);
    TextRingUnlock();
}
