// The motif's definition text (system.def) and its logo storyboard.
#include "tools/authoring/system/system.h"

// The text is a fixed raw string, so nothing ties its numbers to the art when the program is
// built: every sprite, sound and action reference has to be kept in step with MotifArtMake by
// hand. For example, cell.random.spr = 100, 1 is the cell with the question mark, and
// p1.teammenu.value.empty.icon.spr = 104, 3 is the dim icon. Group 9000, used for portraits and
// faces, is not made there, since those pictures come from the fighters' own sprite files. The
// file names under [Files] must likewise match the names SystemWrite gives its output.
std::string MotifDefText() {
    // Background elements count x from the screen's centre, so a 640 wide picture with its axis at
    // the left starts at -320, while the logo, whose axis is its middle, starts at 0. The select
    // grid is centred by arithmetic: five cells of 60 and four gaps of 8 make 332, and (640 - 332)
    // / 2 gives pos x 154, so a change of columns, size or spacing needs a new pos. The two spark
    // actions last 64 and 44 ticks, which keeps them from twinkling in step. The %i marks are left
    // for the engine to fill in.
    return R"(; The Zemra default motif, made by make_system. Units are 640 x 480.
; Fonts: 1 menu (FNT v1), 2 title lettering, 3 small pixel type, 4 DejaVu
; Sans (TrueType). Banks of the bitmap fonts: 0 gold, 1 white, 2 blue,
; 3 red, 4 green, 5 grey.
[Info]
name = "Zemra"
author = "Zemra"
localcoord = 640, 480

[Files]
spr = system.sff
snd = system.snd
fight = fight.def
select = select.def
logo.storyboard = logo.def
font1 = menu.fnt
font2 = title.def
font3 = f-6x9.def
font4 = quote.def
font4.height = 16

[Music]
title.bgm = sound/title.mod
title.bgm.loop = 1
select.bgm = sound/select.mod
select.bgm.loop = 1
vs.bgm = sound/vs.mod
vs.bgm.loop = 1
victory.bgm = sound/victory.mod
victory.bgm.loop = 1

;-------------------------------------------------------------- title
[Title Info]
fadein.time = 20
fadeout.time = 12
menu.pos = 320, 300
menu.item.font = 1, 1, 0
menu.item.active.font = 1, 0, 0
menu.item.spacing = 0, 24
menu.itemname.arcade = "Arcade"
menu.itemname.versus = "Versus"
menu.itemname.teamarcade = "Team Arcade"
menu.itemname.teamversus = "Team Versus"
menu.itemname.teamcoop = "Team Co-op"
menu.itemname.survival = "Survival"
menu.itemname.survivalcoop = "Survival Co-op"
menu.itemname.training = "Training"
menu.itemname.watch = "Watch"
menu.itemname.options = "Options"
menu.itemname.exit = "Exit"
menu.window.margins.y = 14, 4
menu.window.visibleitems = 6
menu.boxcursor.visible = 1
menu.boxcursor.coords = -110, -18, 110, 4
cursor.move.snd = 100, 0
cursor.done.snd = 100, 1
cancel.snd = 100, 2

[TitleBGdef]
bgclearcolor = 0, 0, 0

[TitleBG Backdrop]
type = normal
spriteno = 0, 0
start = -320, 0
delta = 0, 0
mask = 0

[TitleBG Logo]
type = normal
spriteno = 0, 1
start = 0, 190
delta = 0, 0
sin.y = 4, 180, 0
mask = 1

[TitleBG Subtitle]
type = normal
spriteno = 0, 2
start = 0, 228
delta = 0, 0
mask = 1

[TitleBG Spark 1]
type = anim
actionno = 1
start = -150, 96
delta = 0, 0

[TitleBG Spark 2]
type = anim
actionno = 2
start = 170, 140
delta = 0, 0

[TitleBG Spark 3]
type = anim
actionno = 1
start = 60, 70
delta = 0, 0
sin.x = 20, 300, 0

;-------------------------------------------------------------- options
[Option Info]
cursor.move.snd = 100, 0
cursor.done.snd = 100, 1
cancel.snd = 100, 2
title.font = 2, 0, 0
title.text = "Options"
title.offset = 320, 44

[OptionBGdef]
bgclearcolor = 0, 0, 0

[OptionBG Backdrop]
type = normal
spriteno = 20, 0
start = -320, 0
delta = 0, 0
mask = 0

;-------------------------------------------------------------- select
[Select Info]
fadein.time = 10
fadeout.time = 10
rows = 2
columns = 5
wrapping = 1
pos = 154, 318
showemptyboxes = 1
moveoveremptyboxes = 0
cell.size = 60, 60
cell.spacing = 8
cell.bg.spr = 100, 0
cell.random.spr = 100, 1
cell.random.switchtime = 4
p1.cursor.startcell = 0, 0
p1.cursor.active.anim = 101
p1.cursor.done.spr = 103, 0
p1.cursor.move.snd = 100, 0
p1.cursor.done.snd = 100, 1
p1.random.move.snd = 100, 3
p2.cursor.startcell = 0, 1
p2.cursor.active.anim = 102
p2.cursor.done.spr = 103, 1
p2.cursor.move.snd = 100, 0
p2.cursor.done.snd = 100, 1
p2.random.move.snd = 100, 3
p2.cursor.blink = 1
random.move.snd.cancel = 0
stage.move.snd = 100, 4
stage.done.snd = 100, 5
cancel.snd = 100, 2
portrait.spr = 9000, 0
portrait.offset = 2, 2
portrait.scale = 0.875, 0.875
title.offset = 320, 44
title.font = 2, 0, 0
p1.face.spr = 9000, 1
p1.face.offset = 24, 60
p1.face.scale = 1, 1
p1.face.facing = 1
p2.face.spr = 9000, 1
p2.face.offset = 616, 60
p2.face.scale = 1, 1
p2.face.facing = -1
p1.name.offset = 124, 306
p1.name.font = 1, 2, 0
p1.name.spacing = 0, 18
p2.name.offset = 516, 306
p2.name.font = 1, 3, 0
p2.name.spacing = 0, 18
stage.pos = 320, 466
stage.active.font = 1, 1, 0
stage.active2.font = 1, 5, 0
stage.done.font = 1, 0, 0
teammenu.move.wrapping = 1
p1.teammenu.pos = 20, 72
p1.teammenu.bg.spr = 104, 0
p1.teammenu.selftitle.font = 1, 2, 1
p1.teammenu.selftitle.text = "Player 1 team"
p1.teammenu.selftitle.offset = 8, 18
p1.teammenu.enemytitle.font = 1, 3, 1
p1.teammenu.enemytitle.text = "Opponent team"
p1.teammenu.enemytitle.offset = 8, 18
p1.teammenu.move.snd = 100, 0
p1.teammenu.value.snd = 100, 6
p1.teammenu.done.snd = 100, 1
p1.teammenu.item.offset = 12, 44
p1.teammenu.item.font = 1, 1, 1
p1.teammenu.item.active.font = 1, 0, 1
p1.teammenu.item.active2.font = 1, 2, 1
p1.teammenu.item.spacing = 0, 20
p1.teammenu.item.cursor.offset = -6, 0
p1.teammenu.item.cursor.spr = 104, 1
p1.teammenu.value.icon.offset = 84, 0
p1.teammenu.value.icon.spr = 104, 2
p1.teammenu.value.empty.icon.offset = 84, 0
p1.teammenu.value.empty.icon.spr = 104, 3
p1.teammenu.value.spacing = 18, 0
p2.teammenu.pos = 440, 72
p2.teammenu.bg.spr = 104, 0
p2.teammenu.selftitle.font = 1, 3, 1
p2.teammenu.selftitle.text = "Player 2 team"
p2.teammenu.selftitle.offset = 8, 18
p2.teammenu.enemytitle.font = 1, 3, 1
p2.teammenu.enemytitle.text = "Opponent team"
p2.teammenu.enemytitle.offset = 8, 18
p2.teammenu.move.snd = 100, 0
p2.teammenu.value.snd = 100, 6
p2.teammenu.done.snd = 100, 1
p2.teammenu.item.offset = 12, 44
p2.teammenu.item.font = 1, 1, 1
p2.teammenu.item.active.font = 1, 0, 1
p2.teammenu.item.active2.font = 1, 3, 1
p2.teammenu.item.spacing = 0, 20
p2.teammenu.item.cursor.offset = -6, 0
p2.teammenu.item.cursor.spr = 104, 1
p2.teammenu.value.icon.offset = 84, 0
p2.teammenu.value.icon.spr = 104, 2
p2.teammenu.value.empty.icon.offset = 84, 0
p2.teammenu.value.empty.icon.spr = 104, 3
p2.teammenu.value.spacing = 18, 0

[SelectBGdef]
bgclearcolor = 0, 0, 0

[SelectBG Backdrop]
type = normal
spriteno = 5, 0
start = -320, 0
delta = 0, 0
mask = 0

[SelectBG Stripes]
type = normal
spriteno = 5, 1
start = 0, 0
delta = 0, 0
velocity = 0.5, 0
tile = 1, 0
mask = 1

[SelectBG Panel]
type = normal
spriteno = 110, 0
start = -260, 380
delta = 0, 0
mask = 1

;-------------------------------------------------------------- VS
[VS Screen]
time = 150
fadein.time = 15
fadeout.time = 15
p1.spr = 9000, 1
p1.offset = 40, 110
p1.facing = 1
p1.scale = 1, 1
p1.name.pos = 140, 400
p1.name.font = 2, 2, 0
p1.name.spacing = 0, 40
p2.spr = 9000, 1
p2.offset = 600, 110
p2.facing = -1
p2.scale = 1, 1
p2.name.pos = 500, 400
p2.name.font = 2, 3, 0
p2.name.spacing = 0, 40
match.text = "Match %i"
match.font = 1, 1, 0
match.offset = 320, 452

[VersusBGdef]
bgclearcolor = 0, 0, 0

[VersusBG Backdrop]
type = normal
spriteno = 10, 0
start = -320, 0
delta = 0, 0
mask = 0

[VersusBG Mark]
type = normal
spriteno = 10, 1
start = 0, 250
delta = 0, 0
sin.y = 3, 90, 0
mask = 1

;-------------------------------------------------------------- victory
[Victory Screen]
enabled = 1
time = 300
fadein.time = 15
fadeout.time = 15
p1.spr = 9000, 1
p1.offset = 60, 80
p1.facing = 1
p1.scale = 1, 1
p1.name.offset = 160, 352
p1.name.font = 2, 0, 0
p1.name.spacing = 0, 40
winquote.font = 4, 0, 1, 255, 245, 220
winquote.offset = 300, 150
winquote.window = 300, 120, 620, 300
winquote.textwrap = w

[VictoryBGdef]
bgclearcolor = 0, 0, 0

[VictoryBG Rays]
type = normal
spriteno = 15, 0
start = -320, 0
delta = 0, 0
mask = 0

;-------------------------------------------------------------- demo, continue, endings
[Demo Mode]
enabled = 1
title.waittime = 900
select.enabled = 0
vsscreen.enabled = 1
fight.endtime = 1500
fight.playbgm = 1
fight.bars.display = 1
intro.waitcycles = 1
debuginfo = 0

; The question stands above the fighter's head.
[Continue Screen]
enabled = 1
pos = 320, 110
continue.font = 2, 0, 0
continue.text = "Continue?"
yes.font = 1, 1, 0
yes.text = "Yes"
yes.offset = -60, 46
yes.active.font = 1, 0, 0
yes.active.text = "Yes"
yes.active.offset = -60, 46
no.font = 1, 1, 0
no.text = "No"
no.offset = 60, 46
no.active.font = 1, 0, 0
no.active.text = "No"
no.active.offset = 60, 46

[Game Over Screen]
enabled = 0

[Win Screen]
enabled = 1
wintext.font = 2, 0, 0
wintext.text = "Well fought!"
wintext.offset = 320, 120
wintext.displaytime = -1
fadein.time = 30
pose.time = 300
fadeout.time = 40

[Survival Results Screen]
enabled = 1
winstext.font = 2, 0, 0
winstext.text = "Rounds won: %i"
winstext.offset = 320, 120
winstext.displaytime = -1
fadein.time = 30
show.time = 300
fadeout.time = 40
roundstowin = 5

[Default Ending]
enabled = 0

[End Credits]
enabled = 0

;-------------------------------------------------------------- animations
; Title sparks.
[Begin Action 1]
1, 0, 0, 0, 6
1, 1, 0, 0, 5
1, 2, 0, 0, 8
1, 3, 0, 0, 5
1, 0, 0, 0, 40

[Begin Action 2]
1, 0, 0, 0, 30
1, 1, 0, 0, 4
1, 2, 0, 0, 6
1, 1, 0, 0, 4

; Select cursors: player 1 blue, player 2 red, each pulsing.
[Begin Action 101]
101, 0, 0, 0, 8
101, 1, 0, 0, 8

[Begin Action 102]
102, 0, 0, 0, 8
102, 1, 0, 0, 8
)";
}

// The storyboard has no art of its own: it opens the motif's system.sff and system.snd, and its
// actions 10 and 11 show sprites 0, 1 and 0, 2, the same logo and subtitle as the title screen.
// Its sound 100, 7 is the whoosh made last in MotifArtMake. The action numbers belong to this
// file, so they need not avoid those in system.def. SystemWrite stores the text as logo.def, the
// name that logo.storyboard gives in system.def, so a new name has to be set in both places.
std::string LogoStoryboardText() {
    // The layers share an origin at x 320, and both sprites have their axis at half their width,
    // so an x offset of 0 centres them. The subtitle's line lies 40 below the logo's, close to the
    // 38 used on the title screen. It appears at tick 20, while the 30 tick fade from black is
    // still running, so it comes up with the picture instead of popping in. An end.time of 150 is
    // 2.5 seconds at 60 ticks a second, which leaves room for the 0.9 second whoosh. The duration
    // of -1 holds each single frame for as long as the scene lasts.
    return R"(; The logo shown as the engine starts, made by make_system.
[SceneDef]
spr = system.sff
snd = system.snd
startscene = 0

[Scene 0]
fadein.time = 30
fadein.col = 0
fadeout.time = 30
fadeout.col = 0
clearcolor = 0, 0, 0
layerall.pos = 320, 0
layer0.anim = 10
layer0.offset = 0, 250
layer0.starttime = 0
layer1.anim = 11
layer1.offset = 0, 290
layer1.starttime = 20
sound0.value = 100, 7
sound0.starttime = 0
end.time = 150

[Begin Action 10]
0, 1, 0, 0, -1

[Begin Action 11]
0, 2, 0, 0, -1
)";
}
