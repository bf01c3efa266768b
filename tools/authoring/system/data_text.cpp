// The configuration file and the select file of the default content.
#include "tools/authoring/system/system.h"

// Supplies the text of the configuration file and of the select file, each as one raw string
// literal returned by a function without arguments. A literal opens directly with the semicolon of
// its heading comment, and a closing bracket followed by a double quote inside the text would end
// it early. Section headings carry meaning, because GameSpeed and WavVolume stand in more than one
// section with different values. The path stages/bridge.def is written in both functions, so
// moving that stage means changing both.
std::string ConfigText() {
    return R"(; Zemra configuration, made by make_system. The options screen writes the
; [Options] values and the keys back into this file, keeping its comments.
; Keys are SDL key codes: 273 up, 274 down, 275 right, 276 left, 13 Return,
; 32 space, and the letters by their ASCII codes (97 a ... 122 z).

[Rules]
GameType = VS
Default.Attack.LifeToPowerMul = 0.7
Default.GetHit.LifeToPowerMul = 0.6
Super.TargetDefenceMul = 1.5

[Config]
Language = "en"
GameWidth = 640
GameHeight = 480
GameSpeed = 60
DrawShadows = 1
AfterImageMax = 8
LayeredSpriteMax = 256
SpriteDecompressionBufferSize = 4096
ExplodMax = 256
SysExplodMax = 128
HelperMax = 56
PlayerProjectileMax = 50
PlayerPalMax = 12
FirstRun = 0

[Debug]
Debug = 1
AllowDebugMode = 1
AllowDebugKeys = 0
Speedup = 0
StartStage = stages/bridge.def

[Video]
Width = 640
Height = 480
Depth = 16
VRetrace = 1
FullScreen = 0
RenderMode = System
BlitMode = Normal

[Sound]
Sound = 1
StereoEffects = 1
PanningWidth = 240
ReverseStereo = 0
PauseBGMOnDefocus = 0
MasterWavVolume = 255
WavVolume = 200
MidiVolume = 100
MP3Volume = 160
ModVolume = 140
PlayCDA = 0
PlayMP3 = 1
PlayMIDI = 1
PlayMOD = 1
WavChannels = 16

[Misc]
PlayerCache = 4
Precache = 1
BufferedRead = 0
UnloadSystem = 0
PauseOnDefocus = 0

[Arcade]
AI.RandomColor = 1
AI.Cheat = 0
arcade.AIramp.start = 2,0
arcade.AIramp.end = 4,2
team.AIramp.start = 1,0
team.AIramp.end = 3,2
survival.AIramp.start = 0,-3
survival.AIramp.end = 0,0

[Options]
Difficulty = 4
Life = 100
Time = 99
GameSpeed = 0
WavVolume = 50
MidiVolume = 50
Team.1VS2Life = 150
Team.LoseOnKO = 0
motif = data/system.def

[Input]
P1.UseKeyboard = 1
P2.UseKeyboard = 1
P1.Joystick.type = 0
P2.Joystick.type = 0

; Player 1: the arrow keys; a s d above z x c; Return starts.
[P1 Keys]
Jump = 273
Crouch = 274
Left = 276
Right = 275
A = 122
B = 120
C = 99
X = 97
Y = 115
Z = 100
Start = 13

; Player 2: t f g h to move; i o p above k l ;; u starts (not space, which
; the key configuration screen takes for "not used").
[P2 Keys]
Jump = 116
Crouch = 103
Left = 102
Right = 104
A = 107
B = 108
C = 59
X = 105
Y = 111
Z = 112
Start = 117

[P1 Joystick]
Jump = 1
Crouch = 2
Left = 3
Right = 4
A = 5
B = 6
C = 7
X = 8
Y = 9
Z = 10
Start = 13

[P2 Joystick]
Jump = 1
Crouch = 2
Left = 3
Right = 4
A = 5
B = 6
C = 7
X = 8
Y = 9
Z = 10
Start = 13
)";
}

// The order of the lines under [Characters] is the order of the cells, so an inserted line shifts
// those after it: kestrel takes the first cell, gorran the second and the random one the third.
// Both fighters name the bridge as their stage, and [ExtraStages] lists it again on its own.
std::string SelectText() {
    return R"(; The characters and stages of the select screen, made by make_system.
; One line per cell, filling the grid row by row: the character's folder in
; chars/ (or a path to its .def file), then optionally a comma and a stage
; and flags such as order = 1 (the arcade group) or music = sound/x.mod.
; "randomselect" makes a cell that picks a random character.

[Options]
arcade.maxmatches = 6,1,1,0,0,0,0,0,0,0
team.maxmatches = 4,1,1,0,0,0,0,0,0,0

[Characters]
kestrel, stages/bridge.def
gorran, stages/bridge.def
randomselect

[ExtraStages]
stages/bridge.def
)";
}
