/*
 * Shows debugging aids over a fight: text about one player slot, and collision boxes.
 * DebugInfoLines only composes the lines with their positions and colours, and DebugDrawInfo
 * prints them and adds the two consoles when the slot holds a usable player. DebugDrawClsn stands
 * apart from both and works purely from its arguments. Slots count from 1 here, while the numbers
 * shown to the user count from 0.
 */
#include "game/fight/debug_draw.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "character/player/player.h"
#include "character/player/player_query.h"
#include "graphics/anim/anim.h"
#include "graphics/anim/anim_inst.h"
#include "graphics/anim/clsn.h"
#include "graphics/render/prim.h"
#include "graphics/render/render_target.h"
#include "graphics/text/font.h"
#include "services/config/timer.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/core/util.h"

namespace {

constexpr int32_t kWhite = 256;
constexpr size_t kOwnerNameMax = 64;
constexpr size_t kNameLineMax = 255;
constexpr int32_t kConsoleY = 50;

// An occupied slot is not enough: the player must also have character data and be active,
// otherwise the overlay reports the slot as disabled.
Player* PresentPlayer(int32_t slot) {
    Player* p = PlayerAtSlot(slot);
    return p && p->charData && p->active ? p : nullptr;
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Text beyond 255 characters is cut by vsnprintf, which still terminates the buffer.
std::string Format(const char* format, ...) {
    char text[kNameLineMax + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// "name id", the slot when it differs from the id, and whose states it runs.
std::string NameLine(const Player* p, int32_t slot) {
    std::string text =
        p->id == slot - 1 ? Format("%s %i", p->name, p->id) : Format("%s %i (%i)", p->name, p->id, slot - 1);
    const Player* owner = p->customStates ? PlayerAtSlot(p->customOwnerSlot) : nullptr;
    if (owner && owner != p) {
        std::string in =
            std::string(" (in ") + owner->name + " " + std::to_string(owner->id) + "'s state rc)";
        // The owner part is cut to its own limit first, then the whole line to the general one, so
        // a long owner name cannot crowd out the player's own.
        if (in.size() > kOwnerNameMax) in.resize(kOwnerNameMax);
        text += in;
    }
    if (text.size() > kNameLineMax) text.resize(kNameLineMax);
    return text;
}

// Starts from placeholders and fills in what can be reached: without an action everything stays at
// -1 or 0, and without a current element only the action number and the element count are real.
std::string AnimLine(const Player* p) {
    int32_t action = -1, group = -1, number = -1, elemNo = 0, elemCount = 0, elemTime = 0, elemLength = 0;
    const AnimInst* anim = p->anim;
    if (const Action* a = anim ? AnimInstAction(anim) : nullptr) {
        // The action number is the pool key of the slot; actionSlot itself is only a position in
        // the pool.
        action = anim->actionSet->actions->Slot(anim->actionSlot).key;
        elemCount = a->elementCount;
        if (const AnimElem* e = anim->element) {
            elemNo = anim->elementIndex + 1;
            // Ticks spent in the current element: tick 17 in an element that starts at 12 shows as
            // 5.
            elemTime = anim->tick - e->startTick;
            elemLength = e->time;
            if (anim->spriteSlot >= 0) {
                group = e->spriteGroup;
                number = e->spriteNumber;
            }
        }
    }
    return Format("ActionID: %i; Spr: %i,%i; Elemno: %i/%i; Time: %i/%i%s", action, group, number, elemNo,
                  elemCount, elemTime, elemLength, p->animInvalid ? " (invalid)" : "");
}

}  // namespace

std::vector<DebugInfoLine> DebugInfoLines(int32_t slot) {
    std::vector<DebugInfoLine> lines;
    if (slot == 0 || !Game) return lines;
    const GameVars& g = *Game;
    // The rows are measured up from the bottom edge: a target 240 high puts them at 201, 209, 216
    // and 223.
    const int32_t y = Target.height - 39;
    float fps = TimerGetFPS();
    // Written as a negated comparison so that a rate that is not a number also becomes 0.
    if (!(fps > 0.0f)) fps = 0.0f;
    // A frame skip of -1 shows as the letter a; values from 0 to 9 show as their digit.
    const char skip = g.frameSkip == -1 ? 'a' : char('0' + g.frameSkip);
    lines.push_back(
        {10, y, kWhite, kWhite, kWhite, Format("Frames: %i (%.1f FPS)", g.gameTime, double(fps))});
    lines.push_back({110, y, kWhite, kWhite, kWhite,
                     Format("VRet: %i, Speed: %i, Skip: %c", g.settings.vretrace, g.unthrottled, skip)});
    const Player* p = PresentPlayer(slot);
    if (!p) {
        lines.push_back({10, y + 8, 200, 200, 220, Format("Player %i Disabled", slot - 1)});
        return lines;
    }
    lines.push_back({10, y + 8, 200, 200, 220, NameLine(p, slot)});
    // Halving the blue part turns the line yellowish when the animation comes from another owner;
    // the state line does the same for custom states.
    lines.push_back({10, y + 15, kWhite, kWhite, p->animFromOwner ? 128 : kWhite, AnimLine(p)});
    // A missing state is flagged only from number 200 up; lower numbers are shown without the
    // mark.
    const bool invalid = !p->stateExists && p->stateNo >= 200;
    lines.push_back({10, y + 22, kWhite, kWhite, p->customStates ? 128 : kWhite,
                     Format("State no: %i; Ctrl: %i; Type: %i; Movetype %i; Time: %i%s", p->stateNo, p->ctrl,
                            p->stateType, p->moveType, p->stateTime - 1, invalid ? " (invalid)" : "")});
    return lines;
}

void DebugDrawInfo(int32_t slot) {
    if (!Game || !Game->debugFont) return;
    Font* font = Game->debugFont;
    const std::vector<DebugInfoLine> lines = DebugInfoLines(slot);
    for (const DebugInfoLine& l : lines) FontPrintf(font, l.x, l.y, 0, l.r, l.g, l.b, "%s", l.text.c_str());
    // Three lines mean two timing lines and the disabled notice; a usable player makes five. More
    // than three therefore tells that the consoles have a player to go with.
    const Player* p = lines.size() > 3 ? PresentPlayer(slot) : nullptr;
    if (!p) return;
    ConsoleDraw(font, Game->console, kConsoleY);
    ConsoleDraw(font, p->clipboard, Target.height - 10);
}

void DebugDrawClsn(const ClsnList* list, int32_t x, int32_t y, float xScale, float yScale, uint32_t colour,
                   int32_t flip, int32_t filled) {
    if (!list || xScale == 0.0f || yScale == 0.0f) return;
    // Mirroring negates the offsets around x: at x 100 and scale 1, a box from -10 to 20 becomes
    // 110 to 80, so the first end is then the right one.
    const float s = (flip & 1) ? -1.0f : 1.0f;
    const uint32_t dark = GfxMapRGB(32, 32, 32);
    // Takes the smaller of the stored count and the real vector size, with a negative count as 0,
    // so the index stays within the vector.
    const size_t count = std::min(list->boxes.size(), size_t(std::max(list->boxCount, 0)));
    for (size_t i = 0; i < count; ++i) {
        const ClsnBox& box = list->boxes[i];
        if (box.kind != 0) continue;
        const int32_t x1 = FloatToIntSat(double(x) + double(s * xScale) * box.x1);
        const int32_t x2 = FloatToIntSat(double(x) + double(s * xScale) * box.x2);
        const int32_t y1 = FloatToIntSat(double(y) + double(yScale) * box.y1);
        const int32_t y2 = FloatToIntSat(double(y) + double(yScale) * box.y2);
        // The darkening must come before the additive drawing: it lowers bright pixels, leaving
        // headroom for the colour to show instead of saturating.
        GfxHLineSub(x1, x2, y1, dark);
        GfxHLineSub(x1, x2, y2, dark);
        GfxVLineSub(y1, y2, x1, dark);
        GfxVLineSub(y1, y2, x2, dark);
        if (filled)
            GfxFillRectAdd(x1, y1, x2, y2, colour);
        else
            GfxDrawRectAdd(x1, y1, x2, y2, colour);
    }
}
