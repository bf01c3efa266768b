// The training dummy: stands, crouches or jumps as the training menu says,
// guards when told to, keeps to a distance and jams a button.
#include <cmath>

#include "character/ai/ai.h"
#include "character/imports.h"
#include "character/player/player.h"
#include "character/player/player_query.h"
#include "services/core/util.h"

namespace {

constexpr int32_t kDummyCooldown = 5;
constexpr float kDummyLookAhead = 20.0f;  // ticks of the opponent's motion foreseen

bool Held(const Player* p, int32_t button) {
    return p->inputBuf.buttons[button] != 0;
}

// The near rule (s = 1: come within range of the opponent) and the far rule
// (s = -1: keep out of it). 1 done for this tick, 0 go on with the next rule.
int RangeRule(Player* d, const Player* o, int32_t dist, int32_t range, int32_t s) {
    AiBlock& ai = d->ai;
    int32_t toward = s > 0 ? kAiButtonFwd : kAiButtonBack;
    int32_t away = s > 0 ? kAiButtonBack : kAiButtonFwd;
    float e = CharGameScaleWidth(float(range));
    if (float(s) * (float(dist) - e) > 0.0f) {
        if (ai.aiDummyMode == 1 && (Held(d, kAiButtonUp) || Held(d, kAiButtonDown) || Held(d, away)))
            ai.aiDummyCooldown = kDummyCooldown;
        AiRelease(d, kAiButtonUp);
        AiRelease(d, kAiButtonDown);
        AiRelease(d, away);
        if (ai.aiDummyCooldown == 0) AiPress(d, toward);
        return 1;
    }
    // The opponent will not leave (or come into) the range soon, or the dummy
    // is already moving off (or in).
    bool stays = -kDummyLookAhead * float(s * o->facing) * o->velX <= float(s) * (e - float(dist));
    bool moving = float(s) * d->velX * (d->posX - o->posX) > 0.0f;
    if (!stays && !moving) return 1;
    if (Held(d, toward)) {
        AiRelease(d, toward);
        return 1;
    }
    return 0;
}

void Stance(Player* d) {
    switch (d->ai.aiDummyMode) {
        case 0:
            AiRelease(d, kAiButtonUp);
            AiRelease(d, kAiButtonDown);
            AiRelease(d, kAiButtonBack);
            AiRelease(d, kAiButtonFwd);
            break;
        case 1:
            AiRelease(d, kAiButtonUp);
            AiPress(d, kAiButtonDown);
            AiRelease(d, kAiButtonBack);
            AiRelease(d, kAiButtonFwd);
            break;
        case 2:
            AiRelease(d, kAiButtonDown);
            AiRelease(d, kAiButtonBack);
            AiRelease(d, kAiButtonFwd);
            if (d->posY == 0.0f)
                AiPress(d, kAiButtonUp);
            else
                AiRelease(d, kAiButtonUp);
            break;
        case 3:
            AiRelease(d, kAiButtonDown);
            AiRelease(d, kAiButtonBack);
            AiRelease(d, kAiButtonFwd);
            if (d->posY == 0.0f)
                AiPress(d, kAiButtonUp);
            else if (d->velY <= 0.0f)
                InputBufPush(&d->inputBuf, kAiButtonUp + kInputBufReleaseBit);
            else
                AiPress(d, kAiButtonUp);
            break;
        default:
            break;
    }
}

}  // namespace

void AiTrainingDummy(Player* d, Player* o) {
    if (!d || !o) return;
    AiBlock& ai = d->ai;
    int32_t dist = FloatToIntSat(double(d->posX) - double(o->posX));
    dist = dist == INT32_MIN ? INT32_MAX : (dist < 0 ? -dist : dist);
    if (ai.aiDummyCooldown != 0) {
        --ai.aiDummyCooldown;
        return;
    }
    if (ai.aiThreat && d->moveType == kMoveTypeIdle && d->ctrl) {
        if (ai.aiDummyGuard == 1 && !d->guardFlag) {
            AiRelease(d, kAiButtonUp);
            AiRelease(d, kAiButtonFwd);
            int32_t gf = o->hitDef.guardFlag;
            bool low = (gf & 8) != 0, high = (gf & 4) != 0;
            if (low && !high) AiPress(d, kAiButtonDown);
            if (high && !low) AiRelease(d, kAiButtonDown);
            AiPress(d, kAiButtonBack);
            return;
        }
        if (ai.aiDummyGuard == 0) AiRelease(d, kAiButtonBack);
    }
    if (d->guardFlag) {
        if (!ai.aiThreat) AiRelease(d, kAiButtonBack);
        return;
    }
    if (ai.aiDummyNear != 0 && RangeRule(d, o, dist, ai.aiDummyNear, 1)) return;
    if (ai.aiDummyFar != 0 && !PlayerAtScreenEdge(d) && RangeRule(d, o, dist, ai.aiDummyFar, -1)) return;
    Stance(d);
    if (ai.aiDummyJam >= 1 && ai.aiDummyJam <= 7) {
        int32_t button = 4 + ai.aiDummyJam;
        if (Held(d, button))
            AiRelease(d, button);
        else
            AiPress(d, button);
        ai.aiDummyCooldown = kDummyCooldown;
    }
}
