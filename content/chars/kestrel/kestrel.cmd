; Kestrel: commands, then the state -1 that starts moves from them.
[Defaults]
command.time = 15
command.buffer.time = 1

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
