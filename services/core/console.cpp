// Player warnings and the drawing of the debug console.
#include <cstdarg>

#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/imports.h"

namespace {

struct WarnIdentity {
    const char* name;
    int32_t id;
    int32_t stateNo;
};

// Without the character engine's accessors a warning still reaches the console.
WarnIdentity IdentityOf(const Player* p) {
    // The empty name keeps %s from getting a null pointer, whichever accessors are installed.
    WarnIdentity w{"", 0, 0};
    if (ServicesImport.playerName) {
        const char* name = ServicesImport.playerName(p);
        if (name) w.name = name;
    }
    if (ServicesImport.playerId) w.id = ServicesImport.playerId(p);
    if (ServicesImport.playerStateNo) w.stateNo = ServicesImport.playerStateNo(p);
    return w;
}

// Null without game variables, in which case a warning is dropped.
TextRing* Console() {
    return Game ? Game->console : nullptr;
}

}  // namespace

void WarnPlayer(const Player* player, const char* text) {
    if (!player) return;
    TextRing* console = Console();
    if (!console) return;
    WarnIdentity w = IdentityOf(player);
    // The game time is left-aligned in at least four columns, so tick 12 prints as "12  :
    // Warning:"; a null text prints as nothing.
    TextRingPrintf(console, "%-4i: Warning: Player %s (%i) in state %i: %s\n", int(Game->gameTime), w.name,
                   int(w.id), int(w.stateNo), text ? text : "");
}

void WarnPlayerf(const Player* player, const char* format, ...) {
    // Checked here too, so no formatting is done for a null player.
    if (!player) return;
    char text[2048];
    va_list ap;
    va_start(ap, format);
    BoundedFormatInto(text, sizeof text, format, ap);
    va_end(ap);
    // The finished text goes in as a %s argument, so percent signs in it are not read as format
    // codes again.
    WarnPlayer(player, text);
}

void WarnPlayerRedirected(const Player* player, const Player* fromPlayer, const char* text) {
    if (!player) return;
    TextRing* console = Console();
    if (!console) return;
    WarnIdentity w = IdentityOf(player);
    // A missing source player still gives a warning, with an empty name and zeros.
    WarnIdentity from = fromPlayer ? IdentityOf(fromPlayer) : WarnIdentity{"", 0, 0};
    TextRingPrintf(console,
                   "%-4i: Warning: Player %s (%i) in state %i: in redirected trigger from player %s (%i) in "
                   "state %i: %s\n",
                   int(Game->gameTime), w.name, int(w.id), int(w.stateNo), from.name, int(from.id),
                   int(from.stateNo), text ? text : "");
}

void ConsoleDraw(Font* font, const TextRing* ring, int32_t y) {
    if (!ring || !ServicesImport.fontPrint) return;
    const int32_t pitch = ServicesImport.fontLinePitch ? ServicesImport.fontLinePitch(font) : 0;
    // Kept in 64 bits so that adding the pitch line after line cannot overflow; the callback
    // advances it by reference.
    int64_t lineY = y;
    TextRingForEachShown(ring, [&](const char* line) {
        ServicesImport.fontPrint(line, font, 10.0f, float(lineY), 1.0f, 1.0f, 1, 0, 256, 256, 256);
        lineY += pitch;
    });
}
