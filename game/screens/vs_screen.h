// The three short screens around a match: the VS screen before it (both
// sides' portraits and names, the match number), the victory screen after a
// won match (the winner's portrait, name and victory quote) and the continue
// screen over the dimmed fight scene after a lost arcade match.
#pragma once

#include <cstdint>

// The timing of the VS and victory screens: a fade-in, a fixed time, and a
// fade-out that starts by itself before the time runs out or at once when a
// button is pressed after the fade-in.
struct ScreenTimer {
    int32_t tick = 0;
    int32_t fadeInTime = 0;
    int32_t fadeOutTime = 0;
    int32_t fadeOutStart = 0;  // time - fadeOutTime, earlier after a button
    int32_t endTick = 0;       // the screen ends once the tick count passes it
    int32_t skipped = 0;       // a button started the fade-out
};
ScreenTimer ScreenTimerMake(int32_t time, int32_t fadeInTime, int32_t fadeOutTime);
// This tick's fade multiplier; confirming buttons (a to z, Start) after the
// fade-in start the fade-out.
int32_t ScreenTimerStep(ScreenTimer* timer, int32_t buttons);
// One tick on: 1 while the screen goes on.
int32_t ScreenTimerNext(ScreenTimer* timer);

// 1 when the screen ran to its end or a button cut it short, 0 when it was
// left (Esc, a closed window, any key in a demo).
int32_t VsScreenRun();
// Likewise; 1 at once, showing nothing, when the motif does not enable it,
// no side won, or there is no victory background.
int32_t VictoryScreenRun();
// 1 for Yes, 0 for No.
int32_t ContinueScreenRun();
