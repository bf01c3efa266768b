// The lifebars and powerbars: their drawing, clipped to the shown part, and
// the per-frame steps that let the shown values follow life and power.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "character/player/player.h"
#include "game/fight/fight_vars.h"
#include "game/fight/fightscreen.h"
#include "graphics/imports.h"
#include "graphics/render/render_target.h"
#include "graphics/text/font.h"
#include "services/core/gamevars.h"
#include "services/sound/sound.h"

namespace {

constexpr int32_t kStateLyingDown = 5150;

// Puts the render target's clip back when it goes out of scope.
class ClipKeeper {
public:
    // Must be constructed before the first ShowClipped call of its scope, or it would save a clip
    // that is already narrowed.
    ClipKeeper()
        : left_(Target.clipLeft),
          top_(Target.clipTop),
          right_(Target.clipRight),
          bottom_(Target.clipBottom) {}
    ~ClipKeeper() {
        Target.clipLeft = left_;
        Target.clipTop = top_;
        Target.clipRight = right_;
        Target.clipBottom = bottom_;
        // An empty saved rectangle is put back in the target's fields only and is not handed to
        // GfxSetClipRect.
        if (left_ <= right_ && top_ <= bottom_) GfxSetClipRect(left_, top_, right_, bottom_);
    }
    // A copy would restore the clip a second time, at the end of its own scope.
    ClipKeeper(const ClipKeeper&) = delete;
    ClipKeeper& operator=(const ClipKeeper&) = delete;

    int32_t top() const { return top_; }
    int32_t bottom() const { return bottom_; }

private:
    int32_t left_, top_, right_, bottom_;
};

// Multiplies in double, because a float cannot hold every int32_t above 2^24 exactly.
int32_t Scaled(float s, int32_t v) {
    return RoundToInt(double(s) * double(v));
}

// x1 .. x2 inclusive, rows top .. bottom; an empty span draws nothing.
void ShowClipped(int32_t layer, const MotifElem& element, int32_t x, int32_t y, int32_t x1, int32_t x2,
                 int32_t top, int32_t bottom) {
    if (x1 > x2 || top > bottom) return;
    GfxSetClipRect(x1, top, x2, bottom);
    MotifElemShowFight(layer, &element, x, y);
}

// The shown part of a bar of width w for value / maximum; 0 for no maximum.
int32_t Part(int64_t value, int64_t w, int64_t maximum) {
    if (maximum <= 0) return 0;
    // Multiplies before dividing, in 64 bits, so no share is lost to an early division: 500 of
    // 1000 on a width of 128 gives 64. A value above the maximum gives more than w.
    return Int64ToIntSat(value * w / maximum);
}

bool BarsHeld() {
    return Game && (Game->paused || Game->slowMotionAccumulator != 0);
}

// A set reference takes precedence over the player's own field. Read power and its maximum through
// these two functions, or the bar would ignore the reference.
int32_t PowerOf(const Player* p) {
    return p->powerRef ? *p->powerRef : p->power;
}
int32_t PowerMaxOf(const Player* p) {
    return p->powerMaxRef ? *p->powerMaxRef : p->powerMax;
}

// With the debug display on: the life and the red part's share beside the
// end of the front part (x), on the inner side of the bar.
void PrintLifeNumbers(const Player* p, const FightLifebar* bar, int32_t layer, int32_t x, int32_t y,
                      bool rightToLeft) {
    const FightVars* f = Fight();
    Font* font = Game ? Game->debugFont : nullptr;
    // The lifebar is drawn once per layer, so the layer test keeps the numbers from being printed
    // again on the others.
    if (!f || !f->debugDisplay || !font || Game->skipDraw || layer != bar->front.layerNumber) return;
    char text[32];
    // Measured from the real life, not from lifeShown, so the number does not follow the bar's
    // animation.
    const int64_t red = int64_t(p->lifeRed) - p->life;
    if (red > 0)
        std::snprintf(text, sizeof text, "%d %lld", int(p->life), static_cast<long long>(red));
    else
        std::snprintf(text, sizeof text, "%d", int(p->life));
    if (rightToLeft)
        FontPrintRight(text, font, x - 1, y, 256, 256, 256);
    else
        FontPrintLeft(text, font, x + 1, y, 0, 256, 256, 256);
}

}  // namespace

float FightMotifScale() {
    return GraphicsImport.motifScale ? GraphicsImport.motifScale() : 1.0f;
}

void FightDrawLifebar(Player* p, const FightLifebar* bar, int32_t layer) {
    // Without a maximum there is no share of it to show.
    if (!p || !bar || p->lifeMax <= 0) return;
    const float s = FightMotifScale();
    int32_t x1 = Scaled(s, Int64ToIntSat(int64_t(bar->posX) + bar->rangeX[0]));
    int32_t x2 = Scaled(s, Int64ToIntSat(int64_t(bar->posX) + bar->rangeX[1]));
    // A range that ends left of its start marks a bar that fills from right to left. The ends are
    // swapped so that x1 is the left one, and the flag keeps the direction.
    const bool rightToLeft = x2 < x1;
    if (rightToLeft) std::swap(x1, x2);
    // The clip spans include both ends, so w is the distance between them, not the column count.
    // With x1 = 100, x2 = 228 and half life, front is 64 and the columns 100 to 164 show.
    const int64_t w = int64_t(x2) - x1;
    const int32_t red = Part(p->lifeRed, w, p->lifeMax);
    const int32_t front = Part(p->lifeShown, w, p->lifeMax);
    // The red part starts one column past the front part: front 64 and red 96 give columns 65 to
    // 96. With no life shown the front is not drawn, so red starts at 0. The limit to red keeps
    // the span from turning empty when both round to the same column.
    const int32_t edge = std::min(p->lifeShown == 0 ? 0 : front + 1, red);

    {
        // The inner scope ends before the life numbers are printed. Otherwise they would be cut to
        // the clip of the bar part drawn last.
        ClipKeeper clip;
        if (p->lifeShown < p->lifeRed) {
            if (rightToLeft) {
                ShowClipped(layer, bar->mid, bar->posX, bar->posY, x2 - red, x2 - edge, clip.top(),
                            clip.bottom());
            } else {
                ShowClipped(layer, bar->mid, bar->posX, bar->posY, x1 + edge, x1 + red, clip.top(),
                            clip.bottom());
            }
        }
        if (p->lifeShown > 0) {
            if (rightToLeft) {
                ShowClipped(layer, bar->front, bar->posX, bar->posY, x2 - front, x2, clip.top(),
                            clip.bottom());
            } else {
                ShowClipped(layer, bar->front, bar->posX, bar->posY, x1, x1 + front, clip.top(),
                            clip.bottom());
            }
        }
    }
    PrintLifeNumbers(p, bar, layer, rightToLeft ? x2 - front : x1 + front, Scaled(s, bar->posY), rightToLeft);
}

void FightLifebarUpdate(Player* p) {
    if (!p || BarsHeld()) return;
    const int64_t m = p->lifeMax;
    if (p->lifeShown > p->life) {
        // Falls by a tenth of the gap plus 0.9 % of the maximum, at least 1, so it slows down but
        // still arrives. From 1000 towards 800 with a maximum of 1000 the step is 20 + 9, giving
        // 971. The outer max stops it at the real life.
        const float step = float(p->lifeShown - p->life) * 0.1f + float(std::max<int64_t>(1, m * 9 / 1000));
        p->lifeShown = std::max(p->life, FloatToIntSat(double(float(p->lifeShown) - step)));
    } else if (p->lifeShown < p->life) {
        // Rises at a steady 4 % of the maximum per call, at least 1, and the last step is cut to
        // the remaining gap. A maximum of 1000 gives steps of 40.
        const int64_t rise =
            std::min<int64_t>(int64_t(p->life) - p->lifeShown, std::max<int64_t>(1, m * 40 / 1000));
        p->lifeShown = Int64ToIntSat(p->lifeShown + rise);
    }
    // The red part waits while the player is being hit, but not for one lying
    // down for more than a second.
    const bool beingHit =
        p->moveType == kMoveTypeHit && !(p->stateNo == kStateLyingDown && p->stateTime > 60);
    // The red part also waits until the shown life has caught up with the real life. It only
    // drains here and is not raised when it lies below the shown life.
    if (beingHit || p->lifeShown != p->life || p->lifeRed <= p->lifeShown) return;
    const float drained = float(p->lifeRed) - float(p->lifeRed - p->lifeShown) * 0.1f;
    p->lifeRed = std::max(p->lifeShown, FloatToIntSat(double(drained)));
}

void FightDrawPowerbar(int32_t n, Player* p, int32_t left, int32_t right, int32_t layer) {
    FightData* fd = FightDataGet();
    if (!fd || !p || n < 1 || n > 2) return;
    const float s = FightMotifScale();
    const int32_t a = Scaled(s, left);
    const int32_t b = Scaled(s, right);
    const int32_t l = std::min(a, b);
    const int32_t r = std::max(a, b);
    // Here the + 1 makes the width a count of columns, so the spans below end at t - 1. With ends
    // 10 and 109 and half power, t is 50 and the columns 10 to 59 show.
    const int32_t t = Part(p->powerShown, int64_t(r) - l + 1, PowerMaxOf(p));
    if (t <= 0) return;
    const FightPowerbar& bar = fd->screen.powerbars[n - 1];
    ClipKeeper clip;
    const int32_t bottom = Target.height - 1;
    if (b >= a) {
        ShowClipped(layer, bar.front, bar.posX, bar.posY, l, Int64ToIntSat(int64_t(l) + t - 1), 0, bottom);
    } else {
        ShowClipped(layer, bar.front, bar.posX, bar.posY, Int64ToIntSat(int64_t(r) - t + 1), r, 0, bottom);
    }
}

void FightPowerbarUpdate(Player* p) {
    if (!p) return;
    const int32_t power = PowerOf(p);
    if (!BarsHeld()) {
        if (p->powerShown < power) {
            // Closes a twentieth of the gap plus 15 per call: from 0 towards 1000 it moves to 65.
            p->powerShown = Int64ToIntSat((int64_t(power) - p->powerShown) / 20 + p->powerShown + 15);
        }
        // Cuts off an overshoot of the rise above, and also makes spent power disappear from the
        // bar at once instead of draining.
        p->powerShown = std::min(p->powerShown, power);
    }
    // Uses the real power, and runs even while the bars are held, so the sound does not wait for
    // the bar to fill up. 2999 is level 2, 3000 is level 3.
    const int32_t level = power / 1000;
    if (level == p->powerLevelShown) return;
    FightData* fd = FightDataGet();
    // A jump over several levels plays only the sound of the one reached. A drop is silent but is
    // still stored below, so regaining the level plays its sound again.
    if (fd && level > p->powerLevelShown && level >= 0 && level < kFightLevelSounds) {
        const FightSound& sound = fd->screen.levelSounds[level];
        SndPlayIfEnabled(fd->screen.sounds, sound.group, sound.number);
    }
    p->powerLevelShown = level;
}
