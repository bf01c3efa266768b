#include "game/fight/fight_vars.h"
#include "game/fight/loop.h"
#include "services/core/gamevars.h"
#include "services/input/input.h"
#include "services/input/input_devices.h"

namespace {

constexpr int32_t kKeyEsc = 27;
constexpr int32_t kKeyScrollLock = 302;
constexpr int32_t kKeyF12 = 293;
constexpr int32_t kKeyRelease = 0x200;
constexpr int32_t kPadRelease = 0x100;

}  // namespace

int32_t GameHandleKeys() {
    FightVars& f = *Game->fight;
    GameVars& g = *Game;
    g.paused = KbdPauseByte ? 1 : 0;
    SysPollEvents();
    int32_t key = KbdQueuePop();
    int32_t pad = PadQueuePop();
    SysAltEnterToggle(&key);
    EventRingClear(&f.events);
    while (InputCaptureHasEvent()) {
        int32_t code = InputCapturePop();
        if (code != 0) EventRingPush(&f.events, code);
    }
    if (key == kKeyEsc || QuitRequested) f.leaveMatch = 1;
    bool keyPress = key != 0 && !(key & kKeyRelease) && key != kKeyScrollLock;
    bool padPress = pad != 0 && !(pad & kPadRelease);
    if (f.demo.running && (keyPress || padPress)) {
        f.leaveMatch = 1;
        g.unthrottled = 0;
    }
    // The debug keys and screenshots of the in-fight keys are served here.
    bool stepping = f.singleStep != 0;
    if (stepping) {
        f.singleStep = 0;
        KbdPauseByte = 1;
    }
    bool pressed = key != 0 && !(key & kKeyRelease) && key != kKeyF12;
    if (g.paused && pressed && !stepping && (f.gameType != kGameTraining || key == kKeyScrollLock)) {
        KbdPauseByte = 0;
        if (key == kKeyScrollLock) f.singleStep = 1;
    }
    return 0;
}
