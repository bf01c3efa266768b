// The states the engine itself enters or gives a fixed behaviour (standing,
// walking, jumping, guarding, being hit, falling, lying down, getting up,
// the round poses) and the flights an attack may send a fighter into,
// written for this engine: the test fighter's common states, and the ground
// the default content's common states grow from.
#include "tools/authoring/common_states.h"

#include <initializer_list>
#include <string_view>

namespace {

// Notes inside these raw strings start with a semicolon, since they are part of the state text.
// Controllers run from top to bottom, and states 40 and 45 depend on it: sysvar(1) is cleared
// before the direction commands set it, and the take-off velocity is set before the ChangeState on
// the same tick leaves for state 50. State 50 then picks its animation from the same sysvar(1): 0
// gives 41, 1 gives 42, -1 gives 43. PrevStateNo = 100 selects the running jump. States 0 and 20
// let animation 5 finish before they put their own in its place.
constexpr const char* kMovement = R"(; Zemra test fighter: common states.
; Directions and buttons come from the commands "holdfwd", "holdback",
; "holdup", "holddown" and "recovery", which the command file must define.

;------------------------------------------------------------ standing
[Statedef 0]
type = S
physics = S
sprpriority = 0

[State 0, stand]
type = ChangeAnim
trigger1 = Anim != 0 && Anim != 5
trigger2 = Anim = 5 && AnimTime = 0
value = 0

[State 0, on the ground]
type = VelSet
trigger1 = Time = 0
y = 0

[State 0, settle]
type = VelSet
trigger1 = Time = 0 && abs(Vel X) < Const(movement.stand.friction.threshold)
x = 0

;------------------------------------------------------------ crouching
[Statedef 10]
type = C
physics = C
anim = 10

[State 10, down]
type = ChangeState
trigger1 = AnimTime = 0
value = 11

[Statedef 11]
type = C
physics = C
sprpriority = 0

[State 11, crouch]
type = ChangeAnim
trigger1 = Anim != 11 && Anim != 6
trigger2 = Anim = 6 && AnimTime = 0
value = 11

[Statedef 12]
type = S
physics = S
anim = 12

[State 12, up]
type = ChangeState
trigger1 = AnimTime = 0
value = 0

;------------------------------------------------------------ walking
[Statedef 20]
type = S
physics = S
sprpriority = 0

[State 20, forward]
type = VelSet
trigger1 = command = "holdfwd"
x = Const(velocity.walk.fwd.x)

[State 20, back]
type = VelSet
trigger1 = command = "holdback"
x = Const(velocity.walk.back.x)

[State 20, forward anim]
type = ChangeAnim
trigger1 = Vel X > 0 && Anim != 20 && Anim != 5
trigger2 = Vel X > 0 && Anim = 5 && AnimTime = 0
value = 20

[State 20, back anim]
type = ChangeAnim
trigger1 = Vel X < 0 && Anim != 21 && Anim != 5
trigger2 = Vel X < 0 && Anim = 5 && AnimTime = 0
value = 21

;------------------------------------------------------------ jumping
; sysvar(1) is the jump direction: 1 forward, -1 back, 0 straight up.
[Statedef 40]
type = S
physics = S
anim = 40
ctrl = 0
sprpriority = 1

[State 40, straight]
type = VarSet
trigger1 = Time = 0
sysvar(1) = 0

[State 40, forward]
type = VarSet
trigger1 = command = "holdfwd"
sysvar(1) = 1

[State 40, back]
type = VarSet
trigger1 = command = "holdback"
sysvar(1) = -1

[State 40, take off]
type = VelSet
trigger1 = AnimTime = 0
x = ifelse(sysvar(1) = 0, Const(velocity.jump.neu.x), ifelse(sysvar(1) = 1, ifelse(PrevStateNo = 100, Const(velocity.runjump.fwd.x), Const(velocity.jump.fwd.x)), Const(velocity.jump.back.x)))
y = ifelse(PrevStateNo = 100 && sysvar(1) = 1, Const(velocity.runjump.y), Const(velocity.jump.y))

[State 40, rise]
type = ChangeState
trigger1 = AnimTime = 0
value = 50
ctrl = 1

[Statedef 45]
type = A
physics = N
ctrl = 0
velset = 0, 0

[State 45, straight]
type = VarSet
trigger1 = Time = 0
sysvar(1) = 0

[State 45, forward]
type = VarSet
trigger1 = command = "holdfwd"
sysvar(1) = 1

[State 45, back]
type = VarSet
trigger1 = command = "holdback"
sysvar(1) = -1

[State 45, take off]
type = VelSet
trigger1 = Time = 2
x = ifelse(sysvar(1) = 0, Const(velocity.airjump.neu.x), ifelse(sysvar(1) = 1, Const(velocity.airjump.fwd.x), Const(velocity.airjump.back.x)))
y = Const(velocity.airjump.y)

[State 45, rise]
type = ChangeState
trigger1 = Time = 2
value = 50
ctrl = 1

[Statedef 50]
type = A
physics = A

[State 50, anim]
type = ChangeAnim
trigger1 = Time = 0
value = ifelse(sysvar(1) = 0, 41, ifelse(sysvar(1) = 1, 42, 43))

[State 50, falling]
type = ChangeAnim
trigger1 = Vel Y > -2 && Anim != 44
value = 44

; In the air without a jump of its own (after an air guard or recovery).
[Statedef 51]
type = A
physics = A

[State 51, falling]
type = ChangeAnim
trigger1 = Anim != 44
value = 44

[Statedef 52]
type = S
physics = S
ctrl = 0
anim = 47

[State 52, stop]
type = VelSet
trigger1 = Time = 0
y = 0

[State 52, ground]
type = PosSet
trigger1 = Time = 0
y = 0

[State 52, done]
type = ChangeState
trigger1 = AnimTime = 0
value = 0
ctrl = 1

;------------------------------------------------------------ running
[Statedef 100]
type = S
physics = S
anim = 100
sprpriority = 1

[State 100, speed]
type = VelSet
trigger1 = 1
x = Const(velocity.run.fwd.x)

[State 100, stop]
type = ChangeState
trigger1 = command != "holdfwd"
value = 0

[Statedef 105]
type = A
physics = A
ctrl = 0
anim = 105
sprpriority = 1

[State 105, hop]
type = VelSet
trigger1 = Time = 0
x = Const(velocity.run.back.x)
y = Const(velocity.run.back.y)

[State 105, land]
type = ChangeState
trigger1 = Vel Y > 0 && Pos Y >= 0
value = 106

[Statedef 106]
type = S
physics = S
ctrl = 0
anim = 47

[State 106, stop]
type = VelSet
trigger1 = Time = 0
y = 0

[State 106, ground]
type = PosSet
trigger1 = Time = 0
y = 0

[State 106, done]
type = ChangeState
trigger1 = AnimTime = 0
value = 0
ctrl = 1
)";

// Comparisons count as 0 or 1 here, so the value in state 120 gives animation 120 standing, 121
// crouching and 122 in the air, and state 140 works the same way from 140. Both are of type U,
// which keeps the stance those sums read. Guard hits come in pairs: 150, 152 and 154 hold still
// until the shake is over, then 151, 153 and 155 take the push. Their animations are 150, 151 and
// 152, which do not match the state numbers. In 151 and 153 the test for a held guard must come
// before the plain HitOver exit, or guarding would never resume.
constexpr const char* kGuard = R"(
;------------------------------------------------------------ guarding
[Statedef 120]
type = U
physics = U

[State 120, anim]
type = ChangeAnim
trigger1 = Time = 0
value = 120 + (StateType = C) + 2 * (StateType = A)

[State 120, stand]
type = ChangeState
trigger1 = AnimTime = 0 && StateType = S
value = 130

[State 120, crouch]
type = ChangeState
trigger1 = AnimTime = 0 && StateType = C
value = 131

[State 120, air]
type = ChangeState
trigger1 = AnimTime = 0 && StateType = A
value = 132

[State 120, let go]
type = ChangeState
trigger1 = Time > 0 && !InGuardDist
trigger2 = command != "holdback"
value = 140

[Statedef 130]
type = S
physics = S

[State 130, anim]
type = ChangeAnim
trigger1 = Anim != 130
value = 130

[State 130, crouch]
type = ChangeState
trigger1 = command = "holddown"
value = 131

[State 130, let go]
type = ChangeState
trigger1 = !InGuardDist
trigger2 = command != "holdback"
value = 140

[Statedef 131]
type = C
physics = C

[State 131, anim]
type = ChangeAnim
trigger1 = Anim != 131
value = 131

[State 131, stand]
type = ChangeState
trigger1 = command != "holddown"
value = 130

[State 131, let go]
type = ChangeState
trigger1 = !InGuardDist
trigger2 = command != "holdback"
value = 140

[Statedef 132]
type = A
physics = A

[State 132, anim]
type = ChangeAnim
trigger1 = Anim != 132
value = 132

[State 132, let go]
type = ChangeState
trigger1 = !InGuardDist
trigger2 = command != "holdback"
value = 140

; The engine ends this state once its animation has run.
[Statedef 140]
type = U
physics = U
ctrl = 1

[State 140, anim]
type = ChangeAnim
trigger1 = Time = 0
value = 140 + (StateType = C) + 2 * (StateType = A)

;------------------------------------------------------------ guard hits
[Statedef 150]
type = S
movetype = H
physics = N
velset = 0, 0

[State 150, anim]
type = ChangeAnim
trigger1 = Time = 0
value = 150

[State 150, shaken]
type = ChangeState
trigger1 = HitShakeOver
value = 151

[Statedef 151]
type = S
movetype = H
physics = S

[State 151, pushed]
type = VelSet
trigger1 = Time = 0
x = GetHitVar(xvel)

[State 151, control]
type = CtrlSet
trigger1 = Time = GetHitVar(ctrltime)
value = 1

[State 151, keep guarding]
type = ChangeState
trigger1 = HitOver && command = "holdback"
value = 130
ctrl = 1

[State 151, over]
type = ChangeState
trigger1 = HitOver
value = 0
ctrl = 1

[Statedef 152]
type = C
movetype = H
physics = N
velset = 0, 0

[State 152, anim]
type = ChangeAnim
trigger1 = Time = 0
value = 151

[State 152, shaken]
type = ChangeState
trigger1 = HitShakeOver
value = 153

[Statedef 153]
type = C
movetype = H
physics = C

[State 153, pushed]
type = VelSet
trigger1 = Time = 0
x = GetHitVar(xvel)

[State 153, control]
type = CtrlSet
trigger1 = Time = GetHitVar(ctrltime)
value = 1

[State 153, keep guarding]
type = ChangeState
trigger1 = HitOver && command = "holdback"
value = 131
ctrl = 1

[State 153, over]
type = ChangeState
trigger1 = HitOver
value = 11
ctrl = 1

[Statedef 154]
type = A
movetype = H
physics = N
velset = 0, 0

[State 154, anim]
type = ChangeAnim
trigger1 = Time = 0
value = 152

[State 154, shaken]
type = ChangeState
trigger1 = HitShakeOver
value = 155

[Statedef 155]
type = A
movetype = H
physics = A

[State 155, pushed]
type = VelSet
trigger1 = Time = 0
x = GetHitVar(xvel)
y = GetHitVar(yvel)

; A guard in the air sets no hit time, only the time until control.
[State 155, over]
type = ChangeState
trigger1 = Time >= GetHitVar(ctrltime)
value = 51
ctrl = 1
)";

// States 170, 175 and 180 hold their pose: the Null controller does nothing and no ChangeState
// leads out. State 190 holds the round while AnimTime is below zero and hands over to state 0 with
// control when it reaches zero, so animation 190 has to come to an end. State 5900 reads as a list
// of cases. In round 1 the variables are cleared and the introduction follows; in later rounds
// both tests fail, the variables keep their values and the last controller goes straight to state
// 0. The clearing must stay above the ChangeStates, which leave the state.
constexpr const char* kRound = R"(
;------------------------------------------------------------ round poses
[Statedef 170]
type = S
physics = S
ctrl = 0
anim = 170
velset = 0, 0

[State 170, lost]
type = Null
trigger1 = 1

[Statedef 175]
type = S
physics = S
ctrl = 0
anim = 175
velset = 0, 0

[State 175, draw]
type = Null
trigger1 = 1

[Statedef 180]
type = S
physics = S
ctrl = 0
anim = 180
velset = 0, 0

[State 180, won]
type = Null
trigger1 = 1

; Introduction, played in the first round; the round waits while it asserts intro.
[Statedef 190]
type = S
physics = S
ctrl = 0
anim = 190
velset = 0, 0

[State 190, hold the round]
type = AssertSpecial
trigger1 = AnimTime < 0
flag = intro

[State 190, done]
type = ChangeState
trigger1 = AnimTime = 0
value = 0
ctrl = 1

; Entered at every round start.
[Statedef 5900]
type = S

[State 5900, fresh variables]
type = VarRangeSet
trigger1 = RoundNo = 1
value = 0

[State 5900, introduction]
type = ChangeState
trigger1 = RoundNo = 1
value = 190

[State 5900, stand]
type = ChangeState
trigger1 = 1
value = 0
)";

// The shaking states pick an animation and the states after them add 5 to it. A hit with
// groundtype 2 and animtype 1 shows 5010 + 1 = 5011 in state 5000, then 5016 in state 5001; an
// animtype above 2 counts as 2. Crouching, the same animtype gives 5021, then 5026. So 5001 and
// 5011 rely on the animation left by the state before, and their three recovery animations must
// sit 5 above the shaking ones. The launch test stands before the plain shake test because both
// are true on the same tick, and a launched fighter must go to 5030.
constexpr const char* kHits = R"(
;------------------------------------------------------------ hit on the ground
; Shaking: the animation follows how and where the hit came.
[Statedef 5000]
type = S
movetype = H
physics = N
velset = 0, 0

[State 5000, anim]
type = ChangeAnim
trigger1 = Time = 0
value = ifelse(GetHitVar(groundtype) = 2, 5010, 5000) + ifelse(GetHitVar(animtype) > 2, 2, GetHitVar(animtype))

[State 5000, launched]
type = ChangeState
trigger1 = HitShakeOver && (GetHitVar(yvel) != 0 || HitFall)
value = 5030

[State 5000, shaken]
type = ChangeState
trigger1 = HitShakeOver
value = 5001

[Statedef 5001]
type = S
movetype = H
physics = S

[State 5001, pushed]
type = HitVelSet
trigger1 = Time = 0
x = 1

[State 5001, recover anim]
type = ChangeAnim
trigger1 = Time = 0
value = Anim + 5

[State 5001, over]
type = ChangeState
trigger1 = HitOver
value = 0
ctrl = 1

[Statedef 5010]
type = C
movetype = H
physics = N
velset = 0, 0

[State 5010, anim]
type = ChangeAnim
trigger1 = Time = 0
value = 5020 + ifelse(GetHitVar(animtype) > 2, 2, GetHitVar(animtype))

[State 5010, launched]
type = ChangeState
trigger1 = HitShakeOver && (GetHitVar(yvel) != 0 || HitFall)
value = 5030

[State 5010, shaken]
type = ChangeState
trigger1 = HitShakeOver
value = 5011

[Statedef 5011]
type = C
movetype = H
physics = C

[State 5011, pushed]
type = HitVelSet
trigger1 = Time = 0
x = 1

[State 5011, recover anim]
type = ChangeAnim
trigger1 = Time = 0
value = Anim + 5

[State 5011, over]
type = ChangeState
trigger1 = HitOver
value = 11
ctrl = 1

;------------------------------------------------------------ hit in the air
[Statedef 5020]
type = A
movetype = H
physics = N
velset = 0, 0

[State 5020, anim]
type = ChangeAnim
trigger1 = Time = 0
value = 5030

[State 5020, shaken]
type = ChangeState
trigger1 = HitShakeOver
value = 5030

)";

// Y grows downward, so Vel Y > 0 means falling and Pos Y >= 0 means at or below the ground. In
// state 5050 the recovery tests precede the ground test, and the one near the ground comes first,
// so it wins when both recoveries are possible. State 5070 launches at Time = 0 and starts gravity
// a tick later, so the first tick flies at the hit's own speed. In 5081 the push is set before the
// slide multiplies it, so a push of 4 moves at 3.4, then 2.89, until HitOver leads to lying down.
constexpr const char* kFalls = R"([Statedef 5050]
type = A
movetype = H
physics = N

[State 5050, anim]
type = ChangeAnim
trigger1 = Time = 0 && Anim != 5050
value = 5050

[State 5050, gravity]
type = Gravity
trigger1 = 1

[State 5050, recover near the ground]
type = ChangeState
trigger1 = CanRecover && command = "recovery" && Vel Y > 0 && Pos Y >= Const(movement.air.gethit.groundrecover.ground.threshold)
value = 5200

[State 5050, recover in the air]
type = ChangeState
trigger1 = CanRecover && command = "recovery" && Vel Y > Const(movement.air.gethit.airrecover.threshold)
value = 5210

[State 5050, hit the ground]
type = ChangeState
trigger1 = Vel Y > 0 && Pos Y >= 0
value = 5100

; Swept off the feet.
[Statedef 5070]
type = A
movetype = H
physics = N

[State 5070, anim]
type = ChangeAnim
trigger1 = Time = 0
value = 5070

[State 5070, launch]
type = HitVelSet
trigger1 = Time = 0
x = 1
y = 1

[State 5070, gravity]
type = Gravity
trigger1 = Time > 0

[State 5070, hit the ground]
type = ChangeState
trigger1 = Vel Y > 0 && Pos Y >= 0
value = 5100

;------------------------------------------------------------ down
; Hit while lying on the ground.
[Statedef 5080]
type = L
movetype = H
physics = N
velset = 0, 0

[State 5080, anim]
type = ChangeAnim
trigger1 = Time = 0
value = 5080

[State 5080, knocked up]
type = ChangeState
trigger1 = HitShakeOver && GetHitVar(yvel) != 0
value = 5090

[State 5080, shaken]
type = ChangeState
trigger1 = HitShakeOver
value = 5081

[Statedef 5081]
type = L
movetype = H
physics = N

[State 5081, pushed]
type = HitVelSet
trigger1 = Time = 0
x = 1

[State 5081, slide]
type = VelMul
trigger1 = 1
x = 0.85

[State 5081, over]
type = ChangeState
trigger1 = HitOver
value = 5110

)";

constexpr const char* kGround = R"(; Hitting the ground after a fall.
[Statedef 5100]
type = L
movetype = H
physics = N

[State 5100, anim]
type = ChangeAnim
trigger1 = Time = 0
value = 5100

[State 5100, on the ground]
type = PosSet
trigger1 = Time = 0
y = 0

[State 5100, stop]
type = VelSet
trigger1 = Time = 0
y = 0

[State 5100, damage]
type = HitFallDamage
trigger1 = Time = 0

[State 5100, shake]
type = FallEnvShake
trigger1 = Time = 0

[State 5100, slide]
type = VelMul
trigger1 = 1
x = 0.75

[State 5100, bounce]
type = ChangeState
trigger1 = AnimTime = 0 && GetHitVar(fall.yvel) != 0
value = 5101

[State 5100, lie]
type = ChangeState
trigger1 = AnimTime = 0
value = 5110

[Statedef 5101]
type = L
movetype = H
physics = N

[State 5101, anim]
type = ChangeAnim
trigger1 = Time = 0
value = 5160

[State 5101, bounce]
type = HitFallVel
trigger1 = Time = 0

[State 5101, gravity]
type = Gravity
trigger1 = Time > 0

[State 5101, down again]
type = ChangeState
trigger1 = Vel Y > 0 && Pos Y >= 0
value = 5110

; Lying down; the engine counts the recover time and gets the player up.
[Statedef 5110]
type = L
movetype = H
physics = N

[State 5110, anim]
type = ChangeAnim
trigger1 = Time = 0 && Anim != 5110
value = 5110

[State 5110, on the ground]
type = PosSet
trigger1 = Time = 0
y = 0

[State 5110, stop]
type = VelSet
trigger1 = Time = 0
y = 0

[State 5110, slide]
type = VelMul
trigger1 = 1
x = 0.8

[State 5110, knocked out]
type = ChangeState
trigger1 = !Alive
value = 5150

[Statedef 5120]
type = L
movetype = I
physics = N
velset = 0, 0

[State 5120, anim]
type = ChangeAnim
trigger1 = Time = 0
value = 5120

[State 5120, untouchable]
type = NotHitBy
trigger1 = 1
value = SCA
time = 1

[State 5120, up]
type = ChangeState
trigger1 = AnimTime = 0
value = 0
ctrl = 1

[Statedef 5150]
type = L
movetype = H
physics = N

[State 5150, anim]
type = ChangeAnim
trigger1 = Time = 0
value = 5150

[State 5150, on the ground]
type = PosSet
trigger1 = Time = 0
y = 0

[State 5150, slide]
type = VelMul
trigger1 = 1
x = 0.8

;------------------------------------------------------------ recovery
[Statedef 5200]
type = A
movetype = I
physics = N

[State 5200, anim]
type = ChangeAnim
trigger1 = Time = 0
value = 5200

[State 5200, push]
type = VelSet
trigger1 = Time = 0
x = Const(velocity.air.gethit.groundrecover.x)
y = Const(velocity.air.gethit.groundrecover.y)

[State 5200, gravity]
type = Gravity
trigger1 = Time > 0

[State 5200, untouchable]
type = NotHitBy
trigger1 = 1
value = SCA
time = 1

[State 5200, land]
type = ChangeState
trigger1 = Vel Y > 0 && Pos Y >= 0
value = 52

[Statedef 5210]
type = A
movetype = I
physics = A

[State 5210, anim]
type = ChangeAnim
trigger1 = Time = 0
value = 5210

[State 5210, slow]
type = VelMul
trigger1 = Time = 0
x = Const(velocity.air.gethit.airrecover.mul.x)
y = Const(velocity.air.gethit.airrecover.mul.y)

[State 5210, push]
type = VelAdd
trigger1 = Time = 0
x = Const(velocity.air.gethit.airrecover.add.x)
y = Const(velocity.air.gethit.airrecover.add.y)

[State 5210, untouchable]
type = NotHitBy
trigger1 = 1
value = SCA
time = 1

[State 5210, control]
type = ChangeState
trigger1 = AnimTime = 0
value = 51
ctrl = 1
)";

// The ways out of a flight after a blow, {n} standing for the state's number.
constexpr const char* kLanding = R"(
[State {n}, hit the ground]
type = ChangeState
trigger1 = Vel Y > 0 && Pos Y >= 0 && HitFall
value = 5100

[State {n}, land]
type = ChangeState
trigger1 = Vel Y > 0 && Pos Y >= 0
value = 52
)";

// Leaves for the fall when the turning animation ends, but only for a blow that makes the fighter
// fall. Otherwise the state goes on with its animation run out, until the landing or hit-over
// exits apply.
constexpr const char* kTurnOver = R"(
[State {n}, turn over]
type = ChangeState
trigger1 = AnimTime = 0 && HitFall
value = 5050
)";

// The order of the two matters: HitOver alone is also true for a falling fighter, so with the
// second first it would regain control in state 51 instead of dropping on into 5050.
constexpr const char* kHitOver = R"(
[State {n}, falling]
type = ChangeState
trigger1 = HitOver && HitFall
value = 5050

[State {n}, recovered]
type = ChangeState
trigger1 = HitOver
value = 51
ctrl = 1
)";

// Unlike kLanding this does not ask for HitFall, so a fighter knocked up from lying comes down
// into 5100 and never lands on its feet in state 52.
constexpr const char* kDownAgain = R"(
[State {n}, down again]
type = ChangeState
trigger1 = Vel Y > 0 && Pos Y >= 0
value = 5100
)";

// A flight after a blow, in the animation `anim`. An attack may send the
// fighter here while the blow still shakes it: it then holds still, and
// takes the hit's velocity once the shake is over. Gravity comes before the
// launch so that the launch tick flies at the hit's own speed.
std::string Flight(int number, const char* comment, const char* anim,
                   std::initializer_list<const char*> exits) {
    // The shake test is used both ways: while it runs the velocity is held at zero, and after it
    // gravity and the launch take over. persistent = 0 lets the launch fire once per visit;
    // without it the hit's velocity would be set again on each tick and gravity could never bend
    // the flight. The test on Anim keeps an animation that is already running from starting over,
    // as when state 5020 hands over while showing 5030. The raw string opens with a line break,
    // which ends the line of the comment put before it.
    std::string text = std::string(comment) + R"(
[Statedef {n}]
type = A
movetype = H
physics = N

[State {n}, anim]
type = ChangeAnim
trigger1 = Time = 0 && Anim != {anim}
value = {anim}

[State {n}, shaken]
type = VelSet
trigger1 = !HitShakeOver
x = 0
y = 0

[State {n}, gravity]
type = Gravity
trigger1 = HitShakeOver

[State {n}, launch]
type = HitVelSet
trigger1 = HitShakeOver
persistent = 0
x = 1
y = 1
)";
    // Exits are tested in the order listed, after the launch, so the first one that holds on a
    // tick decides where the fighter goes. They are added before the filling because they contain
    // {n} too.
    for (const char* exit : exits) text += exit;
    // The empty line keeps the next piece apart from this state.
    text += "\n";
    auto fill = [&](std::string_view key, const std::string& value) {
        // The search goes on behind the inserted value, so a value that contained its own key
        // could not loop for ever. For state 5035, "[State {n}, land]" becomes "[State 5035,
        // land]".
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
            text.replace(at, key.size(), value);
        }
    };
    fill("{n}", std::to_string(number));
    // The value may be an expression as well as a number, and it lands in both the trigger and the
    // value. State 5035 uses this to fall back to animation 5030 when the fighter has no 5035 of
    // its own. As {n} has been filled by now, an {n} inside `anim` would stay as it is.
    fill("{anim}", anim);
    return text;
}

}  // namespace

// Returns a new string on each call, so a caller can add to its copy freely. One path through the
// joined text: a hit in the air shakes in 5020, flies in 5030, drops in 5050 once the hit is over,
// strikes the ground in 5100, may bounce in 5101 and lies in 5110. Getting up is 5120, which no
// ChangeState here enters. A number changed in one piece has to be changed in the others that lead
// to it, since the pieces are linked by these plain values alone.
std::string CommonStatesBase() {
    // The first piece is made a std::string because two character pointers cannot be added. The
    // pieces are joined without separators, so each must end in a line break: kFalls begins
    // directly with its [Statedef 5050] header, which would otherwise run on from the last line of
    // state 5040.
    return std::string(kMovement) + kGuard + kRound + kHits +
           Flight(5030, "; Flying after a hit; the state also takes the knock-out launch.", "5030",
                  {kLanding, kHitOver}) +
           Flight(5035,
                  "; Turning over from the blow into the fall, in the fighter's own turn when it has one.",
                  "ifelse(SelfAnimExist(5035), 5035, 5030)", {kLanding, kTurnOver, kHitOver}) +
           Flight(5040, "; Thrown back through the air by a blow.", "5040", {kLanding, kHitOver}) + kFalls +
           Flight(5090, "; Knocked up off the ground where it lay.", "5090", {kDownAgain}) + kGround;
}
