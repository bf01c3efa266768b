// The game variables around the run: what GameVarsInit makes in its order,
// the system fonts, the afterimage pool and the window icon.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>

#include "character/char/char_slot.h"
#include "game/fight/fight_vars.h"
#include "game/fight/rand.h"
#include "game/fight/stage.h"
#include "game/main/startup.h"
#include "game/screens/select_file.h"
#include "graphics/effect/afterimage.h"
#include "graphics/effect/pal_list.h"
#include "graphics/render/frame_buffer.h"
#include "graphics/render/prim.h"
#include "graphics/render/render_target.h"
#include "graphics/sprite/sprite_cache.h"
#include "graphics/sprite/sprite_set.h"
#include "graphics/text/font.h"
#include "platform/sdl_video.h"
#include "platform/write_file.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/core/text_ring.h"

namespace {

// Builds and tears down the state that lives as long as the run. GameVarsInit fills the Game block
// that GameInit allocated, and any failure goes through Fail, which undoes the partial work with
// GameVarsFree. The same GameVarsFree serves the normal shutdown, so it has to cope with members
// that were never made. The system fonts load separately, after the fight record exists, because
// that record keeps a copy of the small font's pointer.
constexpr const char* kWriteTestFile = "_zemra__.tmp";
constexpr int32_t kConsoleLines = 8;

// Frees first and sets the text afterwards, so the freeing cannot disturb the reason. A null text
// keeps the one the failed call left. Game is null on return.
int Fail(const char* text) {
    GameVarsFree();
    if (text) ErrorMessage.Set(text);
    return 0;
}

void FreeSystemFonts();

}  // namespace

int GameVarsInit() {
    if (!Game) return 0;
    GameVars& g = *Game;
    const Settings& s = g.settings;
    g.engineVersion[0] = kEngineVersion;
    g.engineVersion[1] = kEngineVersion;

    // Learned-AI hints are saved at shutdown only where the run may write.
    if (FILE* f = FileCreateReplacing(kWriteTestFile)) {
        // Write access is found by really creating a file; it is closed before removal because
        // Windows does not delete an open file.
        g.canWrite = 1;
        fclose(f);
        remove(kWriteTestFile);
    }

    g.frameBuffer = GfxCreateScreenBuffer(s.width, s.height);
    if (!g.frameBuffer) return Fail("Can't create screen buffer.");
    // GfxClear works on the current target, so the new buffer has to be selected before it is
    // cleared.
    GfxSetRenderTarget(g.frameBuffer);
    GfxClear(0);

    // The setting is in units of 1024 bytes. Widening to 64 bits before multiplying matters:
    // 2097152 * 1024 is 2147483648, one more than an int32_t holds.
    SprDecodePool = DecodePoolCreate(int64_t(s.spriteDecompressionBufferSize) * 1024);
    if (!SprDecodePool) return Fail("Can't allocate sprite decompression buffer.");

    // The game's own record makes the sprite layer, the persistent
    // animations and the event ring, each with its own text.
    if (!FightVarsCreate()) return Fail(nullptr);
    FightVars& f = *Fight();
    f.gameType = kGameNormal;

    f.afterImages = AfterImagePoolCreate(s.afterImageMax);
    if (!f.afterImages) return Fail("Can't init afterimages.");

    g.palList = new (std::nothrow) PalList();
    if (!g.palList) return Fail("Can't create palgroup array.");

    if (!SelectVarsCreate()) return Fail(nullptr);

    f.fightScreenDisplay = 1;
    g.motifFile = "system.def";
    g.motifDir = "data/";
    f.camera.x = 0.0f;
    f.camera.y = 0.0f;
    g.frameSkip = -1;
    // First 0 and last -1 describe an empty range: a loop from first to last runs no times.
    g.firstActive = 0;
    g.lastActive = -1;
    // Four slots for the players plus the helpers: a helperMax of 56 gives 60.
    g.slotCount = s.helperMax + 4;
    g.gameTime = 0;
    f.leaveMatch = 0;

    g.startCalendarTime = int64_t(time(nullptr));
    srand(unsigned(g.startCalendarTime));
    RandSeedGlobal(g.globalSeed);

    g.console = TextRingCreate(kConsoleLines);
    if (!g.console) return Fail("Can't create clipboard.");
    return 1;
}

// A second call returns at once, since the first leaves Game null.
void GameVarsFree() {
    if (!Game) return;
    GameVars& g = *Game;
    TextRingFree(g.console);
    FreeSystemFonts();
    SelectFreeCharTable();
    SelectVarsFree();
    delete g.palList;
    // The pool's pointer lives in the fight record, so the trails must go before FightVarsFree.
    if (FightVars* f = Fight()) AfterImagePoolDestroy(f->afterImages);
    FightVarsFree();
    DecodePoolFree(SprDecodePool);
    // Unhooks the frame buffer if it is still the render target, which would otherwise point at
    // freed memory.
    if (Target.target == g.frameBuffer) GfxSetRenderTarget(nullptr);
    if (g.frameBuffer) SprSetFree(g.frameBuffer);
    delete Game;
    Game = nullptr;
}

// Each limit belongs to the larger size: 479 gives 10, 480 gives 20 and 720 gives 30.
int32_t GameOptionsFontHeight(int32_t gameHeight) {
    if (gameHeight < 480) return 10;
    if (gameHeight < 720) return 20;
    return 30;
}

namespace {

void FreeSystemFonts() {
    GameVars& g = *Game;
    // The options font may be the small font under a second name; freeing both would free one font
    // twice.
    if (g.optionsFont && g.optionsFont != g.smallFont) FontFree(g.optionsFont);
    FontFree(g.smallFont);
    FontFree(g.debugFont);
    g.optionsFont = g.smallFont = g.debugFont = nullptr;
}

}  // namespace

int GameLoadSystemFonts() {
    if (!Game) return 0;
    GameVars& g = *Game;
    // Makes a repeated load possible without leaking the earlier fonts.
    FreeSystemFonts();
    g.debugFont = FontLoadFile("font/f-4x6.def", 0);
    if (!g.debugFont) {
        ErrorMessage.Set("f-4x6.def");
        BuiltinErrorCode = 1;
        return 0;
    }
    g.smallFont = FontLoadFile("font/f-6x9.def", 0);
    if (!g.smallFont) {
        ErrorMessage.Set("f-6x9.def");
        BuiltinErrorCode = 1;
        return 0;
    }
    g.optionsFont = FontLoadFile("font/options.def", GameOptionsFontHeight(g.settings.gameHeight));
    if (!g.optionsFont) g.optionsFont = g.smallFont;
    // The fight record holds its own pointer, which has to be renewed after each load.
    if (FightVars* f = Fight()) f->smallFont = g.smallFont;
    return 1;
}

Pool<AfterImage>* AfterImagePoolCreate(int32_t count) {
    // A negative count is refused, while 0 gives an empty pool.
    if (count < 0) return nullptr;
    Pool<AfterImage>* pool = PoolCreate<AfterImage>(count);
    if (!pool) return nullptr;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t slot = PoolAdd(pool, AfterImage{}, 0, i);
        // On failure the whole pool is destroyed, including the entry whose AfterImageInit just
        // failed, so AfterImageFree must accept such an entry.
        if (slot < 0 || !AfterImageInit(pool->At(slot))) {
            AfterImagePoolDestroy(pool);
            return nullptr;
        }
    }
    return pool;
}

void AfterImagePoolDestroy(Pool<AfterImage>* pool) {
    if (!pool) return;
    // Each trail's own memory is released before the pool that stores the trails.
    for (AfterImage* trail = PoolFirst(pool); trail; trail = PoolNext(pool)) AfterImageFree(trail);
    PoolFree(pool);
}

void GameSetWindowIcon() {
    SDL_Window* window = SdlVideoWindow();
    if (!window) return;
    // A 32 x 32 "Z", white on dark red, with a black rim.
    constexpr int kSize = 32;
    // SDL_CreateRGBSurfaceFrom uses this array in place instead of copying it, so it must outlive
    // the surface.
    static uint32_t pixels[kSize * kSize];
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const bool rim = x < 2 || y < 2 || x >= kSize - 2 || y >= kSize - 2;
            const bool bar = (y >= 6 && y < 10) || (y >= 22 && y < 26);
            // The slanted stroke is five pixels wide and moves left by one each row: x runs 18 to
            // 22 at y 10 and 7 to 11 at y 21.
            const int diagonal = kSize - 1 - y;
            const bool stroke = y >= 10 && y < 22 && x >= diagonal - 3 && x <= diagonal + 1;
            const bool letter = x >= 6 && x < 26 && (bar || stroke);
            pixels[y * kSize + x] = rim ? 0xFF000000u : (letter ? 0xFFFFFFFFu : 0xFF901010u);
        }
    }
    // The masks match the 0xAARRGGBB values written above, and a row is 32 * 4 = 128 bytes.
    SDL_Surface* icon = SDL_CreateRGBSurfaceFrom(pixels, kSize, kSize, 32, kSize * 4, 0x00FF0000u,
                                                 0x0000FF00u, 0x000000FFu, 0xFF000000u);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    // SDL keeps its own copy of the icon, so the surface can go now.
    SDL_FreeSurface(icon);
}
