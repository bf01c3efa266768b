[Defaults]
command.time = -5
command.buffer.time = 0
[Command]
name = "a"
command = ~999999999a, /N, $N, N, >, UB+DF+x
[Command]
name = "b
command = a
[Command]
name = "c"
command = a,
