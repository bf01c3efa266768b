// The one text printer with inline tags, used by the title's information box.
#include <cstdio>
#include <cstring>

#include "game/menus/title_menu.h"
#include "graphics/text/font.h"
#include "services/core/gamevars.h"

namespace {

// Characters of a line printed at a time.
constexpr size_t kPieceMax = 510;

bool StartsWith(const char* text, const char* word) {
    return std::strncmp(text, word, std::strlen(word)) == 0;
}

// Reads the tags at the start of a line; the first character after them.
const char* ReadTags(const char* p, const char* end, MarkupPiece* style) {
    while (p < end && *p == '[') {
        const char* word = p + 1;
        if (StartsWith(word, "big]")) {
            style->font = Game ? Game->smallFont : nullptr;
        } else if (StartsWith(word, "small]")) {
            style->font = Game ? Game->debugFont : nullptr;
        } else if (StartsWith(word, "col=")) {
            int r = 0, g = 0, b = 0;
            // The numbers stop at the line's end: a copy bounds the scan.
            const std::string tag(word + 4, size_t(end - word - 4));
            if (std::sscanf(tag.c_str(), "%i,%i,%i", &r, &g, &b) == 3) {
                style->r = r;
                style->g = g;
                style->b = b;
            }
        } else {
            return word;  // not a tag: the "[" is dropped
        }
        const void* close = std::memchr(word, ']', size_t(end - word));
        if (!close) return end;
        p = static_cast<const char*>(close) + 1;
    }
    return p;
}

int32_t FontHeight(const Font* font) {
    return font ? font->sizeH : 0;
}

}  // namespace

std::vector<MarkupPiece> MenuMarkupLayout(const char* text, int32_t y) {
    std::vector<MarkupPiece> pieces;
    if (!text) return pieces;
    MarkupPiece style;
    style.font = Game ? Game->smallFont : nullptr;
    const char* p = text;
    for (;;) {
        const char* newline = std::strchr(p, '\n');
        const char* end = newline ? newline : p + std::strlen(p);
        const char* start = ReadTags(p, end, &style);
        if (newline) y += FontHeight(style.font);
        for (const char* q = start; q < end || q == start; q += kPieceMax) {
            MarkupPiece piece = style;
            piece.y = y;
            piece.text.assign(q, std::min(size_t(end - q), kPieceMax));
            if (!piece.text.empty()) pieces.push_back(piece);
            if (q + kPieceMax >= end) break;
        }
        if (!newline) break;
        y += 1;
        p = newline + 1;
    }
    return pieces;
}

void MenuDrawMarkup(const char* text, int32_t x, int32_t y) {
    for (const MarkupPiece& piece : MenuMarkupLayout(text, y)) {
        if (!piece.font) continue;
        FontPrint(piece.text.c_str(), piece.font, float(x), float(piece.y), 1.0f, 1.0f, kFontAlignLeft, 0,
                  piece.r, piece.g, piece.b);
    }
}
