// Gorran's constants, states and commands (distances in 640 x 480 units).
#include "tools/authoring/fighter/fighter_text.h"

// Negative y is up and negative x is backwards throughout. ConstantsText adds the part of the file
// that does not vary between fighters.
std::string GorranConstants() {
    // The braces set every field to zero first, so a field added to FighterNumbers and forgotten
    // here comes out as 0, or as a null pointer for a quote.
    FighterNumbers n{};
    n.life = 1100;
    n.attack = 105;
    n.defence = 110;
    n.airjuggle = 12;
    // The spark for hits that name none. Every HitDef and Projectile in GorranStates sets its own
    // sparkno, so this does not affect those moves.
    n.sparkno = 1;
    // Measured from his axis: 34 behind and 38 in front make him 72 wide on the ground. In the air
    // the narrower 30 applies.
    n.groundBack = 34;
    n.groundFront = 38;
    n.airWidth = 30;
    n.height = 176;
    n.attackDist = 320;
    n.projAttackDist = 200;
    // Head and middle are offsets from the feet, hence negative; they should follow the drawn
    // figure when its proportions change.
    n.headY = -180;
    n.midY = -120;
    n.walkFwd = 4.2f;
    n.walkBack = -3.8f;
    n.runFwd = 9.5f;
    n.runBackX = -8;
    n.runBackY = -6.4f;
    // Together with yaccel this sets the height of the jump. He rises for about 16 / 0.94 = 17
    // ticks and peaks near 16 * 16 / (2 * 0.94) = 136 units; the running jump at 15 reaches about
    // 120 but goes further forward.
    n.jumpY = -16;
    n.jumpBack = -4.6f;
    n.jumpFwd = 4.8f;
    n.runJumpBackX = -4.6f;
    n.runJumpY = -15;
    n.runJumpFwdX = 7.6f;
    n.airJumpY = -14.5f;
    n.airJumpBack = -4.6f;
    n.airJumpFwd = 4.6f;
    n.groundRecoverY = -6.6f;
    n.airRecoverAddY = -8.4f;
    // With no air jumps allowed, the three air jump speeds above do not come into play; they
    // matter again as soon as this is raised.
    n.airJumps = 0;
    n.yaccel = 0.94f;
    // A factor applied to the speed on each tick, so smaller stops sooner: a slide of 10 falls to
    // 8.4 and then 7.1 standing, but to 8 and then 6.4 crouching.
    n.standFriction = 0.84f;
    n.crouchFriction = 0.8f;
    // Lower than the normal 0.94, so he falls more slowly after recovering in the air.
    n.airRecoverYaccel = 0.74f;
    n.bounceYaccel = 0.84f;
    // Only pointers are stored. That works because string literals live as long as the program;
    // text built at run time would have to outlive the ConstantsText call.
    n.quotes[0] = "Stand up. I have barely warmed the brass.";
    n.quotes[1] = "The ground shook. You only fell.";
    n.quotes[2] = "Strong is good. Stubborn is better.";
    return ConstantsText("Gorran", n);
}

// State numbers equal the action numbers in gorran.cpp and are the targets of the entries in
// GorranCommands. The attacks on the ground end when AnimTime reaches 0 and give control back, to
// state 0 or, for the low jab, to 11 so that he stays crouched. State 600 has no such exit,
// because its last frame is held and its air physics end it on landing. The shared state -2 is
// added at the end, so the text here must not define another.
std::string GorranStates() {
    // The HitDefs at Time = 0 only arm the attack; contact needs an attack box, which the punch
    // has from its second frame at tick 4. The charge arms at its second frame, as it starts to
    // move, and uses physics N so that friction does not slow it. Damage pairs are for a hit and a
    // guarded hit. The quake wave may strike three times, up to 3 * 65 = 195 before scaling. Its
    // SuperPause takes the 1000 power that the command entry asks for, so the two numbers must
    // agree.
    return std::string(R"(; Gorran: his own moves, made by make_fighter.

;-------------------------------------------------------------- hammer punch (x or y)
[Statedef 200]
type = S
movetype = A
physics = S
ctrl = 0
anim = 200
velset = 0, 0
poweradd = 25
sprpriority = 2

[State 200, swing]
type = PlaySnd
trigger1 = Time = 2
value = 0, 0

[State 200, hit]
type = HitDef
trigger1 = Time = 0
attr = S, NA
damage = 40, 3
animtype = Medium
guardflag = MA
hitflag = MAF
priority = 4, Hit
pausetime = 10, 10
sparkno = 1
sparkxy = -12, -146
hitsound = 5, 1
guardsound = 6, 0
ground.type = High
ground.slidetime = 12
ground.hittime = 14
ground.velocity = -9
air.velocity = -6, -7

[State 200, done]
type = ChangeState
trigger1 = AnimTime = 0
value = 0
ctrl = 1

;-------------------------------------------------------------- push kick (a or b)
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
trigger1 = Time = 3
value = 0, 1

[State 230, hit]
type = HitDef
trigger1 = Time = 0
attr = S, NA
damage = 58, 5
animtype = Hard
guardflag = MA
hitflag = MAF
priority = 4, Hit
pausetime = 12, 12
sparkno = 2
sparkxy = -12, -100
hitsound = 5, 2
guardsound = 6, 0
ground.type = Low
ground.slidetime = 14
ground.hittime = 17
ground.velocity = -13
air.velocity = -7, -8

[State 230, done]
type = ChangeState
trigger1 = AnimTime = 0
value = 0
ctrl = 1

;-------------------------------------------------------------- low gauntlet jab (down with a button)
[Statedef 400]
type = C
movetype = A
physics = C
ctrl = 0
anim = 400
velset = 0, 0
poweradd = 30
sprpriority = 2

[State 400, swing]
type = PlaySnd
trigger1 = Time = 2
value = 0, 0

[State 400, hit]
type = HitDef
trigger1 = Time = 0
attr = C, NA
damage = 42, 3
animtype = Medium
guardflag = L
hitflag = MAF
priority = 4, Hit
pausetime = 10, 10
sparkno = 1
sparkxy = -12, -70
hitsound = 5, 1
guardsound = 6, 0
ground.type = Low
ground.slidetime = 12
ground.hittime = 15
ground.velocity = -9
air.velocity = -6, -7

[State 400, done]
type = ChangeState
trigger1 = AnimTime = 0
value = 11
ctrl = 1

;-------------------------------------------------------------- diving hammer blow (a button in the air)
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
trigger1 = Time = 2
value = 0, 1

[State 600, hit]
type = HitDef
trigger1 = Time = 0
attr = A, NA
damage = 55, 5
animtype = Hard
guardflag = HA
hitflag = MAF
priority = 4, Hit
pausetime = 12, 12
sparkno = 2
sparkxy = -12, -90
hitsound = 5, 2
guardsound = 6, 0
ground.type = High
ground.slidetime = 14
ground.hittime = 18
ground.velocity = -7
air.velocity = -5, 4
air.fall = 1

;-------------------------------------------------------------- Ember Toss (down, down-forward, forward, x)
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
trigger1 = Time = 3
value = 1, 0

[State 1000, fire]
type = PlaySnd
trigger1 = AnimElem = 3
value = 20, 0

[State 1000, ember]
type = Projectile
trigger1 = AnimElem = 3
projid = 1000
projanim = 1010
projhitanim = 1011
projremanim = 1012
projremove = 1
projremovetime = -1
velocity = 8, 0
offset = 70, 0
projpriority = 1
projsprpriority = 3
attr = S, SP
damage = 70, 9
animtype = Hard
guardflag = MA
hitflag = MAF
pausetime = 0, 14
sparkno = -1
hitsound = 5, 2
guardsound = 6, 0
ground.type = Low
ground.slidetime = 16
ground.hittime = 18
ground.velocity = -10
air.velocity = -6, -9
air.fall = 1

[State 1000, done]
type = ChangeState
trigger1 = AnimTime = 0
value = 0
ctrl = 1

;-------------------------------------------------------------- Ram Charge (down, down-back, back, a)
[Statedef 1100]
type = S
movetype = A
physics = N
ctrl = 0
anim = 1100
velset = 0, 0
poweradd = 70
sprpriority = 2

[State 1100, voice]
type = PlaySnd
trigger1 = Time = 0
value = 1, 1

[State 1100, charge]
type = VelSet
trigger1 = AnimElem = 2
x = 12

[State 1100, dust]
type = MakeDust
trigger1 = AnimElemTime(2) >= 0 && AnimElemTime(6) < 0
pos = -20, 0
spacing = 4

[State 1100, stop]
type = VelSet
trigger1 = AnimElem = 6
x = 0

[State 1100, hit]
type = HitDef
trigger1 = AnimElem = 2
attr = S, SA
damage = 95, 10
animtype = Hard
guardflag = MA
hitflag = MAF
priority = 5, Hit
pausetime = 14, 14
sparkno = 2
sparkxy = -10, -130
hitsound = 5, 2
guardsound = 6, 0
ground.type = High
ground.slidetime = 16
ground.hittime = 20
ground.velocity = -8, -10
air.velocity = -8, -10
fall = 1

[State 1100, done]
type = ChangeState
trigger1 = AnimTime = 0
value = 0
ctrl = 1

;-------------------------------------------------------------- Quake Hammer (two quarter circles forward, x; 1000 power)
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
pos = 10, -150
poweradd = -1000
darken = 1

[State 3000, voice]
type = PlaySnd
trigger1 = Time = 0
value = 1, 2

[State 3000, boom]
type = PlaySnd
trigger1 = AnimElem = 3
value = 21, 0

[State 3000, shake]
type = EnvShake
trigger1 = AnimElem = 3
time = 24
ampl = 8
freq = 70

[State 3000, wave]
type = Projectile
trigger1 = AnimElem = 3
projid = 3000
projanim = 3010
projhitanim = 3011
projremanim = 3012
projremove = 1
projremovetime = -1
projhits = 3
projmisstime = 6
velocity = 9, 0
offset = 90, 0
projpriority = 3
projsprpriority = 3
attr = S, HP
damage = 65, 8
animtype = Up
guardflag = MA
hitflag = MAF
pausetime = 0, 10
sparkno = -1
hitsound = 5, 2
guardsound = 6, 0
ground.type = High
ground.hittime = 22
ground.velocity = -5, -9
air.velocity = -5, -9
air.juggle = 0
fall = 1

[State 3000, done]
type = ChangeState
trigger1 = AnimTime = 0
value = 0
ctrl = 1
)") + PaletteState();
}

// The motions only give names to inputs; the entries decide which state a name starts. A name must
// be spelled the same in both texts, or the move cannot be reached by its command.
std::string GorranCommands() {
    // Each motion appears twice under one name, once per button, and either one makes the name
    // true, so the entries need a single test. The quake motion ends with the whole ember motion,
    // so finishing it makes both names true; the order of the entries settles which move comes
    // out. The double motion gets 30 ticks and the single ones 16.
    const char* own = R"(
;-------------------------------------------------------------- special moves
[Command]
name = "quake"
command = ~D, DF, F, D, DF, F, x
time = 30

[Command]
name = "quake"
command = ~D, DF, F, D, DF, F, y
time = 30

[Command]
name = "ram"
command = ~D, DB, B, a
time = 16

[Command]
name = "ram"
command = ~D, DB, B, b
time = 16

[Command]
name = "ember"
command = ~D, DF, F, x
time = 16

[Command]
name = "ember"
command = ~D, DF, F, y
time = 16
)";
    // Entries are tried from the top, so specials stand above the plain attacks that share their
    // buttons. With less than 1000 power a quake input falls through to the ember. Every
    // triggerall must hold, plus one numbered trigger: the command with control, the command as a
    // cancel once the hammer punch has touched, or the computer's choice. Random runs from 0 to
    // 999 per tick, so Random < 6 * AILevel at level 8 is 48 in 1000. The NumProjID tests allow
    // one ember and one wave at a time.
    const char* entries = R"(
[State -1, Quake Hammer]
type = ChangeState
value = 3000
triggerall = Power >= 1000 && StateType != A && NumProjID(3000) = 0
trigger1 = command = "quake" && Ctrl
trigger2 = command = "quake" && StateNo = 200 && MoveContact
trigger3 = AILevel > 0 && Ctrl && P2BodyDist X < 260 && P2StateType != L && P2StateType != A && Random < 6 * AILevel

[State -1, Ram Charge]
type = ChangeState
value = 1100
triggerall = StateType != A
trigger1 = command = "ram" && Ctrl
trigger2 = command = "ram" && StateNo = 200 && MoveContact
trigger3 = AILevel > 0 && Ctrl && P2BodyDist X < 220 && P2BodyDist X > 80 && P2StateType != A && Random < 10 * AILevel

[State -1, Ember Toss]
type = ChangeState
value = 1000
triggerall = StateType != A && NumProjID(1000) = 0
trigger1 = command = "ember" && Ctrl
trigger2 = command = "ember" && StateNo = 200 && MoveContact
trigger3 = AILevel > 0 && Ctrl && P2BodyDist X > 160 && Random < 12 * AILevel

[State -1, diving hammer]
type = ChangeState
value = 600
triggerall = StateType = A && Ctrl
trigger1 = command = "a" || command = "b" || command = "x" || command = "y"
trigger2 = AILevel > 0 && P2BodyDist X < 90 && Vel Y > -4 && Random < 30 * AILevel

[State -1, low jab]
type = ChangeState
value = 400
triggerall = StateType = C && Ctrl
trigger1 = command = "a" || command = "b" || command = "x" || command = "y"
trigger2 = AILevel > 0 && P2BodyDist X < 80 && Random < 15 * AILevel

[State -1, push kick]
type = ChangeState
value = 230
triggerall = StateType = S && Ctrl
trigger1 = command = "a" || command = "b"
trigger2 = AILevel > 0 && P2BodyDist X < 100 && P2BodyDist X > 40 && Random < 25 * AILevel

[State -1, hammer punch]
type = ChangeState
value = 200
triggerall = StateType = S && Ctrl
trigger1 = command = "x" || command = "y"
trigger2 = AILevel > 0 && P2BodyDist X < 70 && Random < 30 * AILevel
)";
    // The shared running and hop-back entries come after these, so on a tick when both would apply
    // his own moves are tried first.
    return CommandsText("Gorran", own, entries);
}
