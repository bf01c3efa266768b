#include "graphics/effect/screenshot.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "graphics/render/gl_texture.h"
#include "graphics/render/render_target.h"
#include "platform/write_file.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"

int32_t GfxScreenshotCounter = 0;

namespace {

constexpr size_t kNameSize = 512;

// Sample bytes of a pixel for each colour type, as libpng reads the rows.
constexpr int kPaletteBytes = 1;
constexpr int kRgbBytes = 3;
constexpr int kRgbaBytes = 4;

struct SurfaceLock {
    explicit SurfaceLock(SDL_Surface* s) : surface(SDL_MUSTLOCK(s) ? s : nullptr) {
        if (surface && SDL_LockSurface(surface) != 0) {
            surface = nullptr;
            failed = true;
        }
    }
    ~SurfaceLock() {
        if (surface) SDL_UnlockSurface(surface);
    }
    SDL_Surface* surface;
    bool failed = false;
};

// The next name not yet on disk; false when the numbers run out.
bool NextName(char* name) {
    while (GfxScreenshotCounter < INT32_MAX) {
        std::snprintf(name, kNameSize, "zemra%03i.png", int(GfxScreenshotCounter));
        ++GfxScreenshotCounter;
        FILE* probe = std::fopen(name, "rb");
        if (!probe) return true;
        std::fclose(probe);
    }
    return false;
}

}  // namespace

void PngErrorCallback(png_structp, png_const_charp message) {
    std::fprintf(stderr, "libpng: error: %s\n", message ? message : "");
}

void PngWarningCallback(png_structp, png_const_charp message) {
    std::fprintf(stderr, "libpng: warning: %s\n", message ? message : "");
}

int PngWriteSurface(SDL_Surface* surface, FILE* file) {
    if (!file) return -1;
    if (!surface || !surface->format || surface->w <= 0 || surface->h <= 0) {
        std::fclose(file);
        return -1;
    }
    const SDL_PixelFormat* f = surface->format;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(surface->w);
    image.height = png_uint_32(surface->h);
    std::vector<png_byte> colourMap;
    int sampleBytes;
    if (f->palette) {
        image.format = PNG_FORMAT_RGB_COLORMAP;
        const int count = std::min(f->palette->ncolors, 256);
        for (int i = 0; i < count; ++i) {
            const SDL_Color& c = f->palette->colors[i];
            colourMap.insert(colourMap.end(), {c.r, c.g, c.b});
        }
        image.colormap_entries = png_uint_32(count);
        sampleBytes = kPaletteBytes;
    } else if (f->Amask) {
        image.format = PNG_FORMAT_RGBA;
        sampleBytes = kRgbaBytes;
    } else {
        image.format = PNG_FORMAT_RGB;
        sampleBytes = kRgbBytes;
    }
    // libpng reads width x samples bytes from every row: a surface of another
    // layout would be read past its rows' ends.
    if (f->BytesPerPixel != sampleBytes || int64_t(surface->pitch) < int64_t(surface->w) * sampleBytes ||
        (f->palette && colourMap.empty())) {
        std::fclose(file);
        return -1;
    }
    int ok;
    {
        SurfaceLock lock(surface);
        ok = !lock.failed && png_image_write_to_stdio(&image, file, 0, surface->pixels, surface->pitch,
                                                      colourMap.empty() ? nullptr : colourMap.data());
    }
    if (!ok) {
        PngErrorCallback(nullptr, image.message);
    } else if (image.warning_or_error & PNG_IMAGE_WARNING) {
        PngWarningCallback(nullptr, image.message);
    }
    png_image_free(&image);
    // Buffered bytes meet a full disk only here.
    if (std::fclose(file) != 0 && ok) {
        PngErrorCallback(nullptr, std::strerror(errno));
        ok = 0;
    }
    return ok ? 0 : -1;
}

void GfxScreenshot() {
    SDL_Surface* frame = Game ? GfxGetSurface(Game->frameBuffer, 0) : nullptr;
    if (!frame) return;
    char name[kNameSize];
    if (!NextName(name)) return;
    SDL_Surface* rgba =
        SDL_CreateRGBSurface(0, frame->w, frame->h, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
    if (!rgba) return;
    // The colours the screen shows, in both render modes: each channel's bits
    // at the top and its low bits zero (an SDL blit would fill them), every
    // pixel opaque.
    if (frame->format->format == SDL_PIXELFORMAT_RGB565) {
        GfxConvert565RowsToRgba(static_cast<const uint8_t*>(frame->pixels), frame->pitch, frame->w, frame->h,
                                static_cast<uint8_t*>(rgba->pixels), rgba->pitch);
    } else {
        SDL_BlitSurface(frame, nullptr, rgba, nullptr);
    }
    FILE* file = nullptr;
    for (;;) {
        // A name that exists but cannot be read (or a link to anywhere) is
        // passed by for the next one.
        file = FileCreateNew(name);
        if (file || errno != EEXIST || !NextName(name)) break;
    }
    if (!file) {
        std::perror("fopen error");
        SDL_FreeSurface(rgba);
        return;
    }
    if (PngWriteSurface(rgba, file) != 0) {
        LogPrintf("Screenshot %s could not be written\n", name);
        std::remove(name);
    }
    SDL_FreeSurface(rgba);
}
