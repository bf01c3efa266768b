; Gorran: commands, then the state -1 that starts moves from them.
[Defaults]
command.time = 15
command.buffer.time = 1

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

;-------------------------------------------------------------- moves from commands
; A computer player (AILevel above 0) starts the same moves on its own judgement.
[Statedef -1]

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
