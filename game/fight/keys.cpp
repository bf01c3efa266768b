/*
 * Turns keyboard and pad events into changes of the running fight. GameHandleKeys polls the
 * system, takes one key and one pad event per call, feeds captured input to the training menu, and
 * then runs the debug keys, the pause with its single step and the screenshots. Results are mostly
 * left as flags in Game, the fight variables and KbdPauseByte for other code to act on. Game and
 * its fight are used unchecked, so both must exist before the call.
 */
#include "character/player/player.h"
#include "character/player/player_query.h"
#include "game/fight/fight_vars.h"
#include "game/fight/loop.h"
#include "game/screens/training_menu.h"
#include "graphics/effect/screenshot.h"
#include "services/config/timer.h"
#include "services/core/gamevars.h"
#include "services/core/text_ring.h"
#include "services/input/input.h"
#include "services/input/input_devices.h"

namespace {

constexpr int32_t kKeyEsc = 27;
constexpr int32_t kKeySpace = 32;
constexpr int32_t kKeyScrollLock = 302;
constexpr int32_t kKeyF1 = 282;
constexpr int32_t kKeyF2 = 283;
constexpr int32_t kKeyF3 = 284;
constexpr int32_t kKeyF4 = 285;
constexpr int32_t kKeyF5 = 286;
constexpr int32_t kKeyF8 = 289;
constexpr int32_t kKeyF12 = 293;
constexpr int32_t kKeyRShift = 303;
constexpr int32_t kKeyLShift = 304;
constexpr int32_t kKeyRCtrl = 305;
constexpr int32_t kKeyLCtrl = 306;
constexpr int32_t kKeyRAlt = 307;
constexpr int32_t kKeyLAlt = 308;

// The lying-down state of a knock-out and the getting-up state it leaves by.
constexpr int32_t kStateLieDead = 5150;
constexpr int32_t kStateGetUp = 5120;
// Ctrl+F's silent fast run.
constexpr int32_t kSkipFastRun = 2000;

bool Held(int32_t key) {
    // This is the key's present state, not a queued event, so an action tied to it repeats on
    // every call while the key is down.
    return KbdKeyTable[key] != 0;
}

// A root player that exists in this match (slots 1 to 4); null for a slot
// the match leaves empty.
Player* Present(int32_t slot) {
    Player* p = PlayerAtSlot(slot);
    return p && p->charData ? p : nullptr;
}

Player* ActiveRoot(int32_t slot) {
    Player* p = Present(slot);
    return p && p->active && !p->isHelper ? p : nullptr;
}

template <class F>
void ForEachActiveRoot(F&& f) {
    for (int32_t slot = 1; slot <= kPlayerRootSlots; ++slot) {
        if (Player* p = ActiveRoot(slot)) f(p);
    }
}

void FillPower(Player* p) {
    if (p->powerRef && p->powerMaxRef) *p->powerRef = *p->powerMaxRef;
}

void SetLife(int32_t slot, int32_t life) {
    if (Player* p = Present(slot)) PlayerSetLife(p, life);
}

// Space: every fighter back to full life and power, and the round time anew
// where the round has one to give.
void RefillAll() {
    FightVars& f = *Game->fight;
    ForEachActiveRoot([](Player* p) {
        if (p->stateNo == kStateLieDead) PlayerChangeState(kStateGetUp, p);
        p->life = p->lifeMax;
        p->alive = 1;
        p->visible = 1;
        p->getHit.xVelAdd = 0;
        p->getHit.yVelAdd = 0;
        FillPower(p);
    });
    if (f.gameType != kGameSurvival && f.gameType != kGameTraining && !f.demo.running) {
        // One count more than the option, less one frame: 99 with 60 frames per count gives 100 *
        // 60 - 1 = 5999, which divides back to 99. The product is formed in 64 bits.
        const int64_t time = (int64_t(Game->settings.options.time) + 1) * f.roundConfig.framesPerCount - 1;
        f.round.timer = int32_t(time);
    }
}

void PlainDebugKeys(int32_t key, bool pressed, bool ctrl, bool shift) {
    FightVars& f = *Game->fight;
    // The event catches a tap that is already over, the held state repeats the refill on each
    // call.
    if (key == kKeySpace || Held(kKeySpace)) RefillAll();
    if (key == kKeyF3 || Held(kKeyF3)) {
        for (int32_t slot = 1; slot <= 2; ++slot) {
            if (Player* p = Present(slot)) FillPower(p);
        }
    }
    // What follows acts once per press; otherwise a release or an idle call could trigger it.
    if (!pressed) return;
    switch (key) {
        case kKeyF1:
            // F1 empties slots 2 and 4, with Ctrl slots 1 and 3. SetLife passes over slots the
            // match leaves empty.
            SetLife(ctrl ? 1 : 2, 0);
            SetLife(ctrl ? 3 : 4, 0);
            break;
        case kKeyF2:
            // Plain F2 leaves all four with 1 life. Ctrl limits it to slots 1 and 3, Shift to 2
            // and 4.
            if (!shift) {
                SetLife(1, 1);
                SetLife(3, 1);
            }
            if (!ctrl) {
                SetLife(2, 1);
                SetLife(4, 1);
            }
            break;
        case kKeyF4:
            ForEachActiveRoot([](Player* p) { p->life = p->lifeMax; });
            if (shift)
                f.matchReloadRequest = 1;
            else
                f.roundResetRequest = 1;
            break;
        case kKeyF5:
            f.round.timer = 1;
            break;
        case kKeyF8:
            if (Game->console) TextRingClearPrintf(Game->console, "%s", "");
            for (int32_t s = Game->firstActive; s <= Game->lastActive; ++s) {
                Player* p = PlayerAtSlot(s);
                if (p && p->active && p->clipboard) TextRingClearPrintf(p->clipboard, "%s", "");
            }
            break;
        default:
            break;
    }
}

// Ctrl+F: -1 (automatic), 0, 1, 2, then -1 again, or the silent fast run
// while unthrottled.
void StepFrameSkip() {
    GameVars& g = *Game;
    // From 2 the step reaches 3, which is replaced by 2000 with the sound off; the next press
    // makes 2001 and returns to -1 with the sound on. When throttled, CtrlDebugKeys undoes the
    // fast run in the same call.
    ++g.frameSkip;
    if (g.frameSkip == 3) {
        g.frameSkip = kSkipFastRun;
        g.settings.sound = 0;
    } else if (g.frameSkip > kSkipFastRun) {
        g.frameSkip = -1;
        g.settings.sound = 1;
    }
}

// Ctrl+T in a quick match: between training (player 2 free for the menu's
// dummy settings) and a normal fight.
void ToggleTraining() {
    FightVars& f = *Game->fight;
    f.menuChooser = 0;
    if (Player* p2 = Present(2)) p2->ai.aiControlled = 0;
    f.gameType = f.gameType == kGameTraining ? kGameNormal : kGameTraining;
    f.round.timer = -1;
    MenuTrainingReset();
}

// Ctrl+D: the debug display walks through the slots of the active players,
// then switches off.
void NextDebugPlayer() {
    FightVars& f = *Game->fight;
    const int32_t last = int32_t(Game->players.size()) - 1;
    // Starts one past the current index, so from 0 the first candidate is slot 1. When no active
    // player is left the index returns to 0, and the next press begins anew.
    for (int32_t s = f.debugPlayerIndex + 1; s <= last; ++s) {
        Player* p = PlayerAtSlot(s);
        if (p && p->active) {
            f.debugDisplay = 1;
            f.debugPlayerIndex = s;
            return;
        }
    }
    f.debugDisplay = 0;
    f.debugPlayerIndex = 0;
}

void CtrlDebugKeys(int32_t key, bool pressed, bool alt) {
    FightVars& f = *Game->fight;
    GameVars& g = *Game;
    if (pressed && key >= '1' && key <= '4') {
        // The key '3' gives slot 3. Alt switches the player in or out of the match, otherwise its
        // computer control is toggled.
        const int32_t slot = key - '0';
        if (Player* p = Present(slot)) {
            if (alt)
                PlayerSetActive(slot, p->active ? 0 : 1);
            else
                p->ai.aiControlled = p->ai.aiControlled ? 0 : 1;
        }
    }
    if (pressed && key == 'v') g.settings.vretrace = g.settings.vretrace ? 0 : 1;
    if (pressed && key == 's') {
        if (g.unthrottled) {
            g.unthrottled = 0;
            TimerResetTicks();
        } else {
            g.unthrottled = 1;
        }
    }
    if (pressed && key == 'f') StepFrameSkip();
    // Leaving the unthrottled mode ends a fast run.
    if (g.frameSkip >= kSkipFastRun && !g.unthrottled) {
        g.frameSkip = -1;
        g.settings.sound = 1;
    }
    if (!pressed) return;
    switch (key) {
        case 'l':
            f.fightScreenDisplay = f.fightScreenDisplay ? 0 : 1;
            break;
        case 'c':
            f.clsnDisplay = (f.clsnDisplay + 1) % 3;
            break;
        case 'i':
            ForEachActiveRoot([](Player* p) {
                // The old state has to be saved before stateNo is overwritten.
                p->prevStateNo = p->stateNo;
                p->stateNo = 0;
                p->stateTime = 0;
                p->ctrl = 1;
                p->velX = 0.0f;
                p->velY = 0.0f;
            });
            break;
        case 't':
            if (f.match.quickMatch) ToggleTraining();
            break;
        default:
            break;
    }
}

}  // namespace

int32_t GameHandleKeys() {
    FightVars& f = *Game->fight;
    GameVars& g = *Game;
    const bool debugKeys = (f.debugDisplay && f.debugPlayerIndex != 0) || g.settings.allowDebugKeys;
    // Copied before the menu and the keys below can change KbdPauseByte, so a resume shows in
    // g.paused one call later.
    g.paused = KbdPauseByte ? 1 : 0;
    SysPollEvents();
    int32_t key = KbdQueuePop();
    int32_t pad = PadQueuePop();
    SysAltEnterToggle(&key);
    EventRingClear(&f.events);
    if (MenuTrainingInput(0)) KbdPauseByte = 0;
    while (InputCaptureHasEvent()) {
        const int32_t code = InputCapturePop();
        if (code != 0) EventRingPush(&f.events, code);
        if (MenuTrainingInput(code)) KbdPauseByte = 0;
    }
    if (key == kKeyEsc || QuitRequested) f.leaveMatch = 1;
    // Release events carry a bit of their own in the code, and 0 means the queue was empty.
    const bool pressed = key != 0 && !(key & kKbdReleaseBit);
    const bool padPress = pad != 0 && !(pad & kPadReleaseBit);
    // Any press but Scroll Lock ends a demo, on the keyboard or on a pad.
    if (f.demo.running && ((pressed && key != kKeyScrollLock) || padPress)) {
        f.leaveMatch = 1;
        g.unthrottled = 0;
    }

    const bool ctrl = Held(kKeyRCtrl) || Held(kKeyLCtrl);
    const bool shift = Held(kKeyRShift) || Held(kKeyLShift);
    const bool alt = Held(kKeyRAlt) || Held(kKeyLAlt);
    if (debugKeys) {
        PlainDebugKeys(key, pressed, ctrl, shift);
        if (ctrl) CtrlDebugKeys(key, pressed, alt);
    }
    if (ctrl && pressed && key == 'd' && g.settings.allowDebugMode) NextDebugPlayer();

    // A single step spans two calls: Scroll Lock during a pause lifts it and sets singleStep, and
    // the next call clears the flag and pauses again. The stepping value keeps that second call
    // from resuming at once.
    const bool stepping = f.singleStep != 0;
    if (stepping) {
        f.singleStep = 0;
        KbdPauseByte = 1;
    }
    // F12 is left out so that a screenshot doesn't end the pause. In training only Scroll Lock
    // resumes here.
    if (g.paused && pressed && key != kKeyF12 && !stepping &&
        (f.gameType != kGameTraining || key == kKeyScrollLock)) {
        KbdPauseByte = 0;
        if (key == kKeyScrollLock) f.singleStep = 1;
    }

    // Tested before the F12 check below sets it, so a screenshot asked for during a pause is taken
    // on the next call.
    if (f.screenshotPending) {
        GfxScreenshot();
        f.screenshotPending = 0;
    }
    if (pressed && key == kKeyF12) {
        if (g.paused)
            f.screenshotPending = 1;
        else
            GfxScreenshot();
    }
    return 0;
}
