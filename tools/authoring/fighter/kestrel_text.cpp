// Kestrel's constants, states and commands (distances in 640 x 480 units).
#include "tools/authoring/fighter/fighter_text.h"

// Fills in the numbers that ConstantsText turns into her constants. Heights and upward speeds are
// negative because y grows downwards, and speeds are in units per tick.
std::string KestrelConstants() {
    // The braces initialise the fields that are not set below, so none reaches ConstantsText with
    // an indeterminate value.
    FighterNumbers n{};
    n.life = 1000;
    n.attack = 100;
    n.defence = 95;
    n.airjuggle = 15;
    n.sparkno = 0;
    n.groundBack = 28;
    n.groundFront = 30;
    n.airWidth = 24;
    n.height = 170;
    n.attackDist = 300;
    n.projAttackDist = 180;
    // Both heights follow the drawn figure in its stance: the head's centre is about 171 up, and
    // -118 falls just above the hip. They need adjusting if Body or Stance changes.
    n.headY = -176;
    n.midY = -118;
    n.walkFwd = 5.4f;
    n.walkBack = -4.8f;
    n.runFwd = 11.5f;
    n.runBackX = -9.5f;
    n.runBackY = -7.5f;
    // With yaccel at 0.9 a jump peaks near 17.4 * 17.4 / (2 * 0.9) = 168 units and lasts about 39
    // ticks, so a forward jump covers roughly 217 units.
    n.jumpY = -17.4f;
    n.jumpBack = -5.4f;
    n.jumpFwd = 5.6f;
    n.runJumpBackX = -5.4f;
    // Lower but longer than the standing jump: it peaks near 146 units, and 36 ticks at 8.8 carry
    // her about 317.
    n.runJumpY = -16.2f;
    n.runJumpFwdX = 8.8f;
    n.airJumpY = -16;
    n.airJumpBack = -5.4f;
    n.airJumpFwd = 5.4f;
    n.groundRecoverY = -7;
    n.airRecoverAddY = -9;
    n.airJumps = 1;
    // Gravity for her jumps and for the Rising Talon, whose leap at -17 peaks near 161 units.
    // Changing it alters each of those heights.
    n.yaccel = 0.9f;
    // Multiplies ground speed each tick in states with standing physics, so it also shortens the
    // Tempest Rush's dash.
    n.standFriction = 0.85f;
    n.crouchFriction = 0.82f;
    n.airRecoverYaccel = 0.7f;
    n.bounceYaccel = 0.8f;
    n.quotes[0] = "The wind never waits. Neither do I.";
    n.quotes[1] = "Too slow. Train your feet before your fists.";
    n.quotes[2] = "A good fight. Get up, and we go again.";
    return ConstantsText("Kestrel", n);
}

// Returns the state code for her own moves. Each attack enters with ctrl = 0, so no other move can
// start from Ctrl while it runs. Attacks on the ground end when AnimTime reaches 0 and hand
// control back, to state 0 or, for the sweep, to the crouch in state 11. The flying kick and the
// Rising Talon end by landing, because their last frames are held. The anim, AnimElem and sound
// numbers refer to the lists built by Moves and Sounds.
std::string KestrelStates() {
    // In the Talon, physics stays N through the dip, then the leap, the air type and the HitDef
    // all start at element 2. Its landing test asks for Vel Y > 0, or she would land at take-off,
    // where Pos Y is still 0. The rush spends its 1000 power in SuperPause, so the cost must match
    // the Power test in KestrelCommands. Its dash of 13 fades by 0.85 a tick, under 87 units in
    // all. One HitDef fires three times for 45 each and the kick adds 130, 265 altogether.
    // PaletteState's text goes last.
    return std::string(R"(; Kestrel: her own moves, made by make_fighter.

;-------------------------------------------------------------- jab (x or y)
[Statedef 200]
type = S
movetype = A
physics = S
ctrl = 0
anim = 200
velset = 0, 0
poweradd = 20
sprpriority = 2

[State 200, swing]
type = PlaySnd
trigger1 = Time = 2
value = 0, 0

[State 200, hit]
type = HitDef
trigger1 = Time = 0
attr = S, NA
damage = 30, 2
animtype = Light
guardflag = MA
hitflag = MAF
priority = 3, Hit
pausetime = 8, 8
sparkno = 0
sparkxy = -12, -150
hitsound = 5, 0
guardsound = 6, 0
ground.type = High
ground.slidetime = 10
ground.hittime = 12
ground.velocity = -8
air.velocity = -5, -7

[State 200, done]
type = ChangeState
trigger1 = AnimTime = 0
value = 0
ctrl = 1

;-------------------------------------------------------------- snap kick (a or b)
[Statedef 230]
type = S
movetype = A
physics = S
ctrl = 0
anim = 230
velset = 0, 0
poweradd = 35
sprpriority = 2

[State 230, swing]
type = PlaySnd
trigger1 = Time = 2
value = 0, 1

[State 230, hit]
type = HitDef
trigger1 = Time = 0
attr = S, NA
damage = 50, 4
animtype = Medium
guardflag = MA
hitflag = MAF
priority = 4, Hit
pausetime = 10, 10
sparkno = 1
sparkxy = -12, -110
hitsound = 5, 1
guardsound = 6, 0
ground.type = Low
ground.slidetime = 12
ground.hittime = 15
ground.velocity = -10
air.velocity = -6, -8

[State 230, done]
type = ChangeState
trigger1 = AnimTime = 0
value = 0
ctrl = 1

;-------------------------------------------------------------- low sweep (down with a button)
[Statedef 400]
type = C
movetype = A
physics = C
ctrl = 0
anim = 400
velset = 0, 0
poweradd = 35
sprpriority = 2

[State 400, swing]
type = PlaySnd
trigger1 = Time = 2
value = 0, 1

[State 400, hit]
type = HitDef
trigger1 = Time = 0
attr = C, NA
damage = 45, 4
animtype = Medium
guardflag = L
hitflag = MAF
priority = 4, Hit
pausetime = 10, 10
sparkno = 1
sparkxy = -12, -20
hitsound = 5, 1
guardsound = 6, 0
ground.type = Trip
ground.slidetime = 10
ground.hittime = 16
ground.velocity = -4, -8
air.velocity = -4, -8
fall = 1

[State 400, dust]
type = MakeDust
trigger1 = AnimElem = 2
pos = 70, 0
spacing = 1

[State 400, done]
type = ChangeState
trigger1 = AnimTime = 0
value = 11
ctrl = 1

;-------------------------------------------------------------- flying kick (a button in the air)
[Statedef 600]
type = A
movetype = A
physics = A
ctrl = 0
anim = 600
poweradd = 30
sprpriority = 2

[State 600, swing]
type = PlaySnd
trigger1 = Time = 1
value = 0, 1

[State 600, hit]
type = HitDef
trigger1 = Time = 0
attr = A, NA
damage = 48, 4
animtype = Medium
guardflag = HA
hitflag = MAF
priority = 4, Hit
pausetime = 10, 10
sparkno = 1
sparkxy = -12, -60
hitsound = 5, 1
guardsound = 6, 0
ground.type = High
ground.slidetime = 12
ground.hittime = 16
ground.velocity = -8
air.velocity = -6, -6

;-------------------------------------------------------------- Gale Crescent (down, down-forward, forward, x)
[Statedef 1000]
type = S
movetype = A
physics = S
ctrl = 0
anim = 1000
velset = 0, 0
poweradd = 60
sprpriority = 2

[State 1000, voice]
type = PlaySnd
trigger1 = Time = 2
value = 1, 0

[State 1000, wind]
type = PlaySnd
trigger1 = AnimElem = 3
value = 20, 0

[State 1000, crescent]
type = Projectile
trigger1 = AnimElem = 3
projid = 1000
projanim = 1010
projhitanim = 1011
projremanim = 1012
projremove = 1
projremovetime = -1
velocity = 10, 0
offset = 110, 0
projpriority = 1
projsprpriority = 3
attr = S, SP
damage = 60, 8
animtype = Medium
guardflag = MA
hitflag = MAF
pausetime = 0, 12
sparkno = -1
hitsound = 5, 1
guardsound = 6, 0
ground.type = High
ground.slidetime = 14
ground.hittime = 16
ground.velocity = -9
air.velocity = -6, -8
air.fall = 1

[State 1000, done]
type = ChangeState
trigger1 = AnimTime = 0
value = 0
ctrl = 1

;-------------------------------------------------------------- Rising Talon (forward, down, down-forward, a)
[Statedef 1100]
type = S
movetype = A
physics = N
ctrl = 0
anim = 1100
velset = 0, 0
poweradd = 70
juggle = 4
sprpriority = 2

[State 1100, voice]
type = PlaySnd
trigger1 = Time = 0
value = 1, 1

[State 1100, untouchable]
type = NotHitBy
trigger1 = Time < 8
value = SCA
time = 1

[State 1100, leap]
type = VelSet
trigger1 = AnimElem = 2
x = 4
y = -17

[State 1100, airborne]
type = StateTypeSet
trigger1 = AnimElem = 2
statetype = A
physics = A

[State 1100, knee]
type = HitDef
trigger1 = AnimElem = 2
attr = A, SA
damage = 90, 10
animtype = Up
guardflag = MA
hitflag = MAF
priority = 5, Hit
pausetime = 12, 12
sparkno = 2
sparkxy = -10, -130
hitsound = 5, 2
guardsound = 6, 0
ground.type = High
ground.hittime = 18
ground.velocity = -3, -13
air.velocity = -3, -11
air.juggle = 4
fall = 1
fall.recover = 0

[State 1100, land]
type = ChangeState
trigger1 = Vel Y > 0 && Pos Y >= 0
value = 52

;-------------------------------------------------------------- Tempest Rush (two quarter circles forward, x; 1000 power)
[Statedef 3000]
type = S
movetype = A
physics = S
ctrl = 0
anim = 3000
velset = 0, 0
juggle = 0
sprpriority = 3

[State 3000, pause]
type = SuperPause
trigger1 = Time = 0
time = 40
anim = 100
sound = S2, 0
pos = 0, -120
poweradd = -1000
darken = 1

[State 3000, voice]
type = PlaySnd
trigger1 = Time = 0
value = 1, 2

[State 3000, trail]
type = AfterImage
trigger1 = AnimElem = 2
time = 40
length = 8

[State 3000, rush]
type = VelSet
trigger1 = AnimElem = 2
x = 13

[State 3000, brake]
type = VelSet
trigger1 = AnimElem = 8
x = 0

[State 3000, blows]
type = HitDef
trigger1 = AnimElem = 2
trigger2 = AnimElem = 4
trigger3 = AnimElem = 6
attr = S, HA
damage = 45, 5
animtype = Medium
guardflag = MA
hitflag = MAF
priority = 5, Hit
pausetime = 4, 10
sparkno = 3
sparkxy = -12, -150
hitsound = 5, 1
guardsound = 6, 0
ground.type = High
ground.slidetime = 18
ground.hittime = 20
ground.velocity = -3
air.velocity = -3, -4
air.juggle = 0

[State 3000, finish]
type = HitDef
trigger1 = AnimElem = 8
attr = S, HA
damage = 130, 12
animtype = Up
guardflag = MA
hitflag = MAF
priority = 5, Hit
pausetime = 16, 16
sparkno = 3
sparkxy = -12, -170
hitsound = 5, 2
guardsound = 6, 0
ground.type = High
ground.hittime = 24
ground.velocity = -8, -15
air.velocity = -8, -14
air.juggle = 0
fall = 1
envshake.time = 14
envshake.ampl = -6

[State 3000, done]
type = ChangeState
trigger1 = AnimTime = 0
value = 0
ctrl = 1
)") + PaletteState();
}

// Supplies the input motions and the rules that turn them into moves. The names in the first text
// must match the command tests in the second.
std::string KestrelCommands() {
    // Each motion appears twice under one name, so either punch or either kick starts the same
    // move. The time values allow 30 ticks for the double quarter circle and 16 to 18 for the
    // shorter motions. The rush's input ends with the whole crescent motion, so completing it also
    // completes "crescent".
    const char* own = R"(
;-------------------------------------------------------------- special moves
[Command]
name = "rush"
command = ~D, DF, F, D, DF, F, x
time = 30

[Command]
name = "rush"
command = ~D, DF, F, D, DF, F, y
time = 30

[Command]
name = "talon"
command = ~F, D, DF, a
time = 18

[Command]
name = "talon"
command = ~F, D, DF, b
time = 18

[Command]
name = "crescent"
command = ~D, DF, F, x
time = 16

[Command]
name = "crescent"
command = ~D, DF, F, y
time = 16
)";
    // Entries are tried from the top and the first that fires wins, so the order matters: the rush
    // stands above the crescent its input contains, and the special moves above the normals that
    // share their buttons. The second trigger of each special lets a jab that has touched the
    // opponent cancel into it. NumProj = 0 allows one crescent at a time. AI triggers are rolled
    // each tick against Random, 0 to 999: at level 8, 30 * AILevel gives 240, a 24 percent chance.
    const char* entries = R"(
[State -1, Tempest Rush]
type = ChangeState
value = 3000
triggerall = Power >= 1000 && StateType != A
trigger1 = command = "rush" && Ctrl
trigger2 = command = "rush" && StateNo = 200 && MoveContact
trigger3 = AILevel > 0 && Ctrl && P2BodyDist X < 140 && P2StateType != L && Random < 6 * AILevel

[State -1, Rising Talon]
type = ChangeState
value = 1100
triggerall = StateType != A
trigger1 = command = "talon" && Ctrl
trigger2 = command = "talon" && StateNo = 200 && MoveContact
trigger3 = AILevel > 0 && Ctrl && P2BodyDist X < 70 && P2StateType = A && Random < 30 * AILevel
trigger4 = AILevel > 0 && Ctrl && P2BodyDist X < 50 && P2MoveType = A && Random < 12 * AILevel

[State -1, Gale Crescent]
type = ChangeState
value = 1000
triggerall = StateType != A && NumProj = 0
trigger1 = command = "crescent" && Ctrl
trigger2 = command = "crescent" && StateNo = 200 && MoveContact
trigger3 = AILevel > 0 && Ctrl && P2BodyDist X > 150 && Random < 12 * AILevel

[State -1, flying kick]
type = ChangeState
value = 600
triggerall = StateType = A && Ctrl
trigger1 = command = "a" || command = "b" || command = "x" || command = "y"
trigger2 = AILevel > 0 && P2BodyDist X < 90 && Vel Y > -4 && Random < 30 * AILevel

[State -1, low sweep]
type = ChangeState
value = 400
triggerall = StateType = C && Ctrl
trigger1 = command = "a" || command = "b" || command = "x" || command = "y"
trigger2 = AILevel > 0 && P2BodyDist X < 80 && Random < 15 * AILevel

[State -1, snap kick]
type = ChangeState
value = 230
triggerall = StateType = S && Ctrl
trigger1 = command = "a" || command = "b"
trigger2 = AILevel > 0 && P2BodyDist X < 90 && P2BodyDist X > 40 && Random < 25 * AILevel

[State -1, jab]
type = ChangeState
value = 200
triggerall = StateType = S && Ctrl
trigger1 = command = "x" || command = "y"
trigger2 = AILevel > 0 && P2BodyDist X < 60 && Random < 30 * AILevel
)";
    return CommandsText("Kestrel", own, entries);
}
