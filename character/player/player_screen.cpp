/*
 * Turns a player's stage position into screen coordinates, comparing the inputs with a per-player
 * cache to skip unchanged work; the screen clamp runs on both paths, and before the arithmetic on
 * a recompute, so that the new coordinates and the cache follow the clamped position.
 */
#include "character/player/player_screen.h"

#include "character/imports.h"
#include "character/player/player.h"
#include "character/player/player_tick.h"
#include "services/core/gamevars.h"
#include "services/core/util.h"

void PlayerScreenPosUpdate(Player* p) {
    float originX = CharCameraOriginX();
    float originY = CharCameraOriginY();
    int32_t ground = CharStageGroundLine();
    ScreenCache& c = p->screenCache;
    // The cache holds the offsets truncated, so a fractional offset always
    // counts as a change.
    bool same = c.posX == p->posX && c.posY == p->posY && c.cameraX == originX && c.cameraY == originY &&
                c.groundLine == ground && float(c.drawOffsetX) == p->drawOffsetX &&
                float(c.drawOffsetY) == p->drawOffsetY;
    if (same) {
        if (p->screenBound) PlayerScreenBound(p);
        return;
    }
    p->drawZoom = 1.0f;
    if (p->screenBound) PlayerScreenBound(p);
    float width = float(Game ? Game->settings.gameWidth : 320);
    // The camera origin maps to the middle of the screen: with a 320-wide screen, no draw offset,
    // posX 50 and originX 10, screenX is 40 + 160 = 200.
    p->screenX = (p->drawOffsetX + p->posX - originX) * p->drawZoom + width * 0.5f;
    p->screenY = (p->drawOffsetY + p->posY) * p->drawZoom - originY + float(ground);
    c.posX = p->posX;
    c.posY = p->posY;
    c.cameraX = originX;
    c.cameraY = originY;
    c.groundLine = ground;
    c.drawOffsetX = FloatToIntSat(p->drawOffsetX);
    c.drawOffsetY = FloatToIntSat(p->drawOffsetY);
}
