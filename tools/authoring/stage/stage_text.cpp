/*
 * Supplies the stage definition as one constant text, which StageWrite saves beside the sprite
 * file. The spriteno pairs and the frames of actions 20 and 30 name the groups and numbers
 * StageWrite gives its pictures, and spr names the file it writes.
 */
#include "tools/authoring/stage/stage.h"

// Everything between the raw string's delimiters is output, including the lines that start with a
// semicolon, so notes for C++ readers must stay outside. The text must not contain a closing
// parenthesis directly followed by a double quote, which would end it early. The three sky
// lanterns share id 5, the ctrlid of the controller block, so one block drives them all. Its
// numbers belong together: at -0.3 a tick they rise about 300 units in the 1000 ticks of looptime,
// and the reset at 999 is the last tick before the loop. A new looptime needs a new reset time.
std::string StageDefText() {
    return R"(; The Lantern Bridge, a stage of the Zemra default content, made by make_stage.
; A wooden bridge over a gorge at dusk; the deck is a parallax floor and the
; lanterns on the railing flicker. Units are 640 x 480.
[Info]
name = "Lantern Bridge"
displayname = "Lantern Bridge"
versiondate = 07,01,2025
zemraversion = 1.0
author = "Zemra"

[Camera]
startx = 0
starty = 0
boundleft = -260
boundright = 260
boundhigh = -80
boundlow = 0
tension = 100
verticalfollow = 0.25
floortension = 0
overdrawhigh = 0
overdrawlow = 0
cuthigh = 0
cutlow = 0

[PlayerInfo]
p1startx = -140
p1starty = 0
p1startz = 0
p1facing = 1
p2startx = 140
p2starty = 0
p2startz = 0
p2facing = -1
leftbound = -1000
rightbound = 1000

[Bound]
screenleft = 30
screenright = 30

[StageInfo]
zoffset = 420
autoturn = 1
resetbg = 1
localcoord = 640, 480
xscale = 1
yscale = 1

[Shadow]
intensity = 120
color = 0, 0, 0
yscale = 0.3
fade.range = 0, 0

[Reflection]
intensity = 0

[Music]
bgmusic = sound/bridge.mod
bgvolume = 0

[BGdef]
spr = bridge.sff
debugbg = 0
bgclearcolor = 16, 20, 50

;-------------------------------------------------------------- far away
[BG Sky]
type = normal
spriteno = 0, 0
layerno = 0
start = 0, -40
delta = 0.05, 0.1
mask = 0

[BG Clouds]
type = normal
spriteno = 2, 0
layerno = 0
start = 0, 40
delta = 0.15, 0.15
velocity = -0.25, 0
tile = 1, 0
mask = 1

[BG Mountains]
type = normal
spriteno = 1, 0
layerno = 0
start = 0, 232
delta = 0.25, 0.3
tile = 1, 0
mask = 1

[BG Towers]
type = normal
spriteno = 3, 0
layerno = 0
start = 0, 172
delta = 0.5, 0.6
tile = 1, 0
mask = 1

;-------------------------------------------------------------- sky lanterns, rising and swaying
[BG Sky lantern 1]
type = anim
actionno = 30
id = 5
layerno = 0
start = -210, 330
delta = 0.4, 0.5
sin.x = 6, 140, 0

[BG Sky lantern 2]
type = anim
actionno = 30
id = 5
layerno = 0
start = 90, 380
delta = 0.4, 0.5
sin.x = 8, 170, 40

[BG Sky lantern 3]
type = anim
actionno = 30
id = 5
layerno = 0
start = 260, 300
delta = 0.4, 0.5
sin.x = 5, 120, 90

;-------------------------------------------------------------- the bridge
[BG Railing]
type = normal
spriteno = 5, 0
layerno = 0
start = 0, 318
delta = 1, 1
tile = 1, 0
mask = 1

[BG Lanterns]
type = anim
actionno = 20
layerno = 0
start = 0, 322
delta = 1, 1
tile = 1, 0
tilespacing = 256, 0

[BG Deck]
type = parallax
spriteno = 10, 0
layerno = 0
start = 0, 395
delta = 1, 1
width = 1024, 2048
tile = 1, 0
yscalestart = 100
yscaledelta = 0
mask = 0

;-------------------------------------------------------------- the sky lanterns rise for 1000 ticks, then start again
[BGCtrlDef Lanterns]
ctrlid = 5
looptime = 1000

[BGCtrl rise]
type = velset
time = 0
y = -0.3

[BGCtrl again]
type = posset
time = 999
y = 0

;-------------------------------------------------------------- animations
[Begin Action 20]
20, 0, 0, 0, 7
20, 1, 0, 0, 5
20, 2, 0, 0, 8
20, 3, 0, 0, 5

[Begin Action 30]
30, 0, 0, 0, 10
30, 1, 0, 0, 10
)";
}
