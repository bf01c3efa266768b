/*
 * Builds the parts of a fighter's text that follow a fixed pattern: the commands with state -1,
 * the palette state and the constants. CommandsText joins the caller's commands and moves with the
 * shared blocks in an order that matters, PaletteState returns a fixed block, and ConstantsText
 * fills one format string from FighterNumbers. The functions share no changing state and write no
 * files; they hand back strings.
 */
#include "tools/authoring/fighter/fighter_text.h"

#include <cstdio>

namespace {

// Triggers ask for these names, so renaming a command means changing its triggers too; "FF" and
// "BB" are used by kRunEntries. "recovery" stands twice so that either pair of buttons sets it
// off.
constexpr const char* kBasicCommands = R"(
;-------------------------------------------------------------- dashes
[Command]
name = "FF"
command = F, F
time = 10

[Command]
name = "BB"
command = B, B
time = 10

;-------------------------------------------------------------- buttons
; Pressing two punches at once while falling recovers.
[Command]
name = "recovery"
command = x+y
time = 1

[Command]
name = "recovery"
command = a+b
time = 1

[Command]
name = "a"
command = a
time = 1

[Command]
name = "b"
command = b
time = 1

[Command]
name = "c"
command = c
time = 1

[Command]
name = "x"
command = x
time = 1

[Command]
name = "y"
command = y
time = 1

[Command]
name = "z"
command = z
time = 1

[Command]
name = "start"
command = s
time = 1

;-------------------------------------------------------------- held directions
[Command]
name = "holdfwd"
command = /$F
time = 1

[Command]
name = "holdback"
command = /$B
time = 1

[Command]
name = "holdup"
command = /$U
time = 1

[Command]
name = "holddown"
command = /$D
time = 1
)";

// These blocks have no Statedef of their own and belong to state -1 because CommandsText puts them
// after that header. StateType = S && Ctrl limits both to a standing character that has control.
constexpr const char* kRunEntries = R"(
[State -1, run]
type = ChangeState
value = 100
triggerall = command = "FF"
trigger1 = StateType = S && Ctrl

[State -1, hop back]
type = ChangeState
value = 105
triggerall = command = "BB"
trigger1 = StateType = S && Ctrl
)";

}  // namespace

std::string CommandsText(const std::string& title, const std::string& ownCommands,
                         const std::string& entries) {
    std::string t = "; " + title + ": commands, then the state -1 that starts moves from them.\n";
    t += "[Defaults]\ncommand.time = 15\ncommand.buffer.time = 1\n";
    t += ownCommands;
    t += kBasicCommands;
    t += "\n;-------------------------------------------------------------- moves from commands\n";
    t += "; A computer player (AILevel above 0) starts the same moves on its own judgement.\n";
    t += "[Statedef -1]\n";
    // The caller's moves go before the run and the hop back, because the first state change whose
    // triggers hold is taken. kRunEntries opens with a line break, so entries needn't end with
    // one.
    t += entries;
    t += kRunEntries;
    return t;
}

// The text opens its own Statedef -2, so State blocks appended after it must belong to -2 or bring
// another Statedef.
std::string PaletteState() {
    return R"(
;-------------------------------------------------------------- every tick
; The sprite file holds palette 1; the others come from the pal files and
; replace it while the round starts.
[Statedef -2]

[State -2, palette]
type = RemapPal
trigger1 = RoundState <= 1 && PalNo != 1
source = 1, PalNo
dest = 1, 1
)";
}

std::string ConstantsText(const std::string& title, const FighterNumbers& n) {
    // The finished text must fit in 4095 characters; snprintf cuts off the rest, which would cost
    // the quotes first.
    char b[4096];
    // Arguments are matched by position alone: a new field needs its value at the same place in
    // the list, int for %d and double for %g. airWidth and runJumpY are passed twice because each
    // fills two entries. %g drops trailing zeros, so 4.0 is written as 4.
    std::snprintf(b, sizeof b, R"(; %s: constants, made by make_fighter.
[Data]
life = %d
power = 3000
attack = %d
defence = %d
fall.defence_up = 50
liedown.time = 60
airjuggle = %d
sparkno = %d
guard.sparkno = 40
ko.echo = 1
volume = 0
IntPersistIndex = 60
FloatPersistIndex = 40

[Size]
xscale = 1
yscale = 1
ground.back = %d
ground.front = %d
air.back = %d
air.front = %d
height = %d
attack.dist = %d
proj.attack.dist = %d
proj.doscale = 0
head.pos = -6, %d
mid.pos = -6, %d
shadowoffset = 0
draw.offset = 0, 0

[Velocity]
walk.fwd = %g
walk.back = %g
run.fwd = %g, 0
run.back = %g, %g
jump.neu = 0, %g
jump.back = %g
jump.fwd = %g
runjump.back = %g, %g
runjump.fwd = %g, %g
airjump.neu = 0, %g
airjump.back = %g
airjump.fwd = %g
air.gethit.groundrecover = -0.3, %g
air.gethit.airrecover.mul = 0.5, 0.2
air.gethit.airrecover.add = 0, %g
air.gethit.airrecover.back = -2.0
air.gethit.airrecover.fwd = 0
air.gethit.airrecover.up = -4.0
air.gethit.airrecover.down = 3.0

[Movement]
airjump.num = %d
airjump.height = 70
yaccel = %g
stand.friction = %g
crouch.friction = %g
stand.friction.threshold = 4
crouch.friction.threshold = 0.1
air.gethit.groundlevel = 50
air.gethit.groundrecover.ground.threshold = -40
air.gethit.groundrecover.groundlevel = 20
air.gethit.airrecover.threshold = -2
air.gethit.airrecover.yaccel = %g
air.gethit.trip.groundlevel = 30
down.bounce.offset = 0, 40
down.bounce.yaccel = %g
down.bounce.groundlevel = 24
down.friction.threshold = 0.1

[Quotes]
victory0 = "%s"
victory1 = "%s"
victory2 = "%s"
)",
                  title.c_str(), n.life, n.attack, n.defence, n.airjuggle, n.sparkno, n.groundBack,
                  n.groundFront, n.airWidth, n.airWidth, n.height, n.attackDist, n.projAttackDist, n.headY,
                  n.midY, double(n.walkFwd), double(n.walkBack), double(n.runFwd), double(n.runBackX),
                  double(n.runBackY), double(n.jumpY), double(n.jumpBack), double(n.jumpFwd),
                  double(n.runJumpBackX), double(n.runJumpY), double(n.runJumpFwdX), double(n.runJumpY),
                  double(n.airJumpY), double(n.airJumpBack), double(n.airJumpFwd), double(n.groundRecoverY),
                  double(n.airRecoverAddY), n.airJumps, double(n.yaccel), double(n.standFriction),
                  double(n.crouchFriction), double(n.airRecoverYaccel), double(n.bounceYaccel), n.quotes[0],
                  n.quotes[1], n.quotes[2]);
    return b;
}
