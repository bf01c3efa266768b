#include "game/fight/frame_check.h"

#include <SDL.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>

#include "graphics/render/render_target.h"
#include "services/core/gamevars.h"

namespace {

// Opened on the first frame and kept for the run; every line is flushed, so
// the file is whole however the program ends.
FILE* Out() {
    static FILE* out = [] {
        const char* name = std::getenv("ZEMRA_FRAME_CRC");
        return name && *name ? std::fopen(name, "w") : nullptr;
    }();
    return out;
}

}  // namespace

void FrameChecksumRecord(int32_t gameTime) {
    FILE* out = Out();
    if (!out || !Game || !Game->frameBuffer) return;
    SDL_Surface* frame = GfxGetSurface(Game->frameBuffer, 0);
    if (!frame || !frame->pixels) return;
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto* row = static_cast<const Bytef*>(frame->pixels);
    const uInt rowBytes = uInt(frame->w) * uInt(frame->format->BytesPerPixel);
    for (int32_t y = 0; y < frame->h; ++y, row += frame->pitch) crc = crc32(crc, row, rowBytes);
    std::fprintf(out, "%d %08lx\n", int(gameTime), crc);
    std::fflush(out);
}
