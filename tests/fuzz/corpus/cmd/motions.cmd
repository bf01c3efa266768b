[Remap]
x = a
y = y
s = q

[Defaults]
command.time = 20
command.buffer.time = 3

[Command]
name = "QCF_x"
command = ~D, DF, F, x

[Command]
name = "QCF_x"
command = ~D, DF, F, >~30x
time = 25

[Command]
name = "dash"
command = F, F
time = 10

[Command]
name = "recovery"
command = x+y

[Command]
name = "hold_fwd"
command = /$F

[Command]
name = "charge"
command = ~60$B, F, a+b
buffer.time = 99

[Command]
name = "empty"
command =

[Statedef -1]

[State -1, dash]
type = ChangeState
value = 100
triggerall = command = "dash"
trigger1 = ctrl
