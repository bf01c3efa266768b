// The fight screen's definition text (fight.def).
#include <cstdio>

#include "tools/authoring/system/system.h"

namespace {

// The keys of one lifebar, powerbar or face element set for player n.
std::string Bar(int n, int x, int y, int range, const char* frame, const char* bg, const char* mid,
                const char* front) {
    // The sign of the range decides the side: a negative one makes the bar grow to the left, and
    // its pictures are mirrored to match. A range of 224 gives facing 1, and -224 gives -1.
    const char* facing = range < 0 ? "-1" : "1";
    char b[1024];
    // Each p%d takes its own n, so the arguments must follow the format in strict order. A key
    // added to the format needs both its n and its value at the same place in the list. Text
    // beyond the buffer would be cut off without an error.
    std::snprintf(b, sizeof b,
                  "p%d.pos = %d, %d\np%d.range.x = 0, %d\np%d.bg0.spr = %s\np%d.bg0.facing = %s\n"
                  "p%d.bg1.spr = %s\np%d.bg1.facing = %s\np%d.mid.spr = %s\np%d.mid.facing = %s\n"
                  "p%d.front.spr = %s\np%d.front.facing = %s\n",
                  n, x, y, n, range, n, frame, n, facing, n, bg, n, facing, n, mid, n, facing, n, front, n,
                  facing);
    return b;
}

// One facing is written three times, for the frame, the portrait and the element itself. The
// portrait 9000, 0 is the character's own picture, which is why FightArtMake draws none with that
// number.
std::string Face(int n, int x, int y, int facing, const char* frame) {
    char b[512];
    std::snprintf(b, sizeof b,
                  "p%d.pos = %d, %d\np%d.bg0.spr = %s\np%d.bg0.facing = %d\np%d.face.spr = 9000, 0\n"
                  "p%d.face.facing = %d\np%d.facing = %d\n",
                  n, x, y, n, frame, n, facing, n, n, facing, n, facing);
    return b;
}

// An align of 1 makes the name run right from x, and -1 makes it end there. Both sides thus grow
// towards the middle from mirrored positions, such as 82 and 558 on a screen 640 wide.
std::string Name(int n, int x, int y, int align) {
    char b[256];
    std::snprintf(b, sizeof b, "p%d.pos = %d, %d\np%d.name.font = 1, 1, %d\n", n, x, y, n, align);
    return b;
}

}  // namespace

// Builds the text from top to bottom by appending. The helpers write keys without a heading, so
// their lines belong to the last heading appended before them, and moving a call can put its keys
// in another section.
std::string FightDefText() {
    std::string t = R"(; The Zemra default fight screen, made by make_system. Units are the
; motif's, 640 x 480. Fonts: 1 menu, 2 title lettering, 3 small pixel type,
; 4 the timer's digits and infinity sign. What shows at the top centre stays
; above y = 29, where the training menu's box begins.
[Files]
sff = fight.sff
snd = fight.snd
fightfx.sff = sparks.sff
fightfx.air = sparks.air
common.snd = common.snd
font1 = menu.fnt
font2 = title.def
font3 = f-6x9.def
font4 = timer.def

[FightFx]
scale = 1

[Lifebar]
)";
    // The sides mirror each other about x = 320: player 1's bar runs from 80 to 304 and player 2's
    // from 560 to 336. The 224 must equal the width of the group 11 bars.
    t += Bar(1, 80, 8, 224, "10, 0", "11, 0", "11, 1", "11, 2");
    t += Bar(2, 560, 8, -224, "10, 0", "11, 0", "11, 1", "11, 2");
    t += "\n[Simul Lifebar]\n";
    // Each partner's bar and name beside its face, the win icons between them.
    t += Bar(1, 80, 8, 140, "16, 0", "16, 1", "16, 2", "16, 3");
    t += Bar(2, 560, 8, -140, "16, 0", "16, 1", "16, 2", "16, 3");
    // The partners' bars repeat the first pair 72 pixels lower, the same step as their faces and
    // names take, so each set moves as a block.
    t += Bar(3, 80, 80, 140, "16, 0", "16, 1", "16, 2", "16, 3");
    t += Bar(4, 560, 80, -140, "16, 0", "16, 1", "16, 2", "16, 3");
    t += "\n[Turns Lifebar]\n";
    t += Bar(1, 80, 8, 224, "10, 0", "11, 0", "11, 1", "11, 2");
    t += Bar(2, 560, 8, -224, "10, 0", "11, 0", "11, 1", "11, 2");
    // The power bars are written out because they have no mid layer, which Bar would add. Their
    // range of 180 is the width of the group 12 bars.
    t += R"(
[Powerbar]
p1.pos = 80, 456
p1.range.x = 0, 180
p1.bg0.spr = 12, 0
p1.bg1.spr = 12, 2
p1.front.spr = 12, 1
p1.counter.font = 2, 2, 0
p1.counter.offset = -40, 24
p2.pos = 560, 456
p2.range.x = 0, -180
p2.bg0.spr = 12, 0
p2.bg0.facing = -1
p2.bg1.spr = 12, 2
p2.bg1.facing = -1
p2.front.spr = 12, 1
p2.front.facing = -1
p2.counter.font = 2, 2, 0
p2.counter.offset = 40, 24
level1.snd = 10, 1
level2.snd = 10, 2
level3.snd = 10, 3

[Face]
)";
    // The face frame is 68 wide with its axis at 2, so at x = 10 it covers 8 to 76. That is where
    // the lifebar's frame begins, 4 pixels before 80.
    t += Face(1, 10, 8, 1, "14, 0");
    t += Face(2, 630, 8, -1, "14, 0");
    t += "\n[Simul Face]\n";
    t += Face(1, 10, 8, 1, "14, 0");
    t += Face(2, 630, 8, -1, "14, 0");
    t += Face(3, 10, 80, 1, "14, 0");
    t += Face(4, 630, 80, -1, "14, 0");
    t += "\n[Turns Face]\n";
    t += Face(1, 10, 8, 1, "14, 0");
    t += Face(2, 630, 8, -1, "14, 0");
    // This literal starts without a heading, so the teammate keys still belong to [Turns Face].
    // The spacing of 36 is the width of the small frame, which sets waiting partners edge to edge,
    // and player 2's row runs left with -36.
    t += R"(p1.teammate.pos = 10, 80
p1.teammate.spacing = 36, 0
p1.teammate.bg0.spr = 17, 0
p1.teammate.face.spr = 9000, 0
p1.teammate.face.scale = 0.5, 0.5
p1.teammate.ko.spr = 17, 1
p1.teammate.ko.offset = 16, 16
p1.teammate.facing = 1
p2.teammate.pos = 630, 80
p2.teammate.spacing = -36, 0
p2.teammate.bg0.spr = 17, 0
p2.teammate.bg0.facing = -1
p2.teammate.face.spr = 9000, 0
p2.teammate.face.scale = 0.5, 0.5
p2.teammate.face.facing = -1
p2.teammate.ko.spr = 17, 1
p2.teammate.ko.offset = -16, 16
p2.teammate.facing = -1

[Name]
)";
    t += Name(1, 82, 46, 1);
    t += Name(2, 558, 46, -1);
    t += "\n[Simul Name]\n";
    t += Name(1, 82, 40, 1);
    t += Name(2, 558, 40, -1);
    t += Name(3, 82, 112, 1);
    t += Name(4, 558, 112, -1);
    t += "\n[Turns Name]\n";
    t += Name(1, 82, 46, 1);
    t += Name(2, 558, 46, -1);
    // In turns mode the next partners' names stand 18 pixels under the names of those fighting,
    // not beside a second bar.
    t += Name(3, 82, 64, 1);
    t += Name(4, 558, 64, -1);
    // Numbers here refer to FightArtMake: picture groups 13, 15, 20 and 21, sound groups 1 to 4.
    // Player 2's win icons start at 540, not 556, because an icon is 16 wide and placed by its
    // left edge: 540 to 556 mirrors 84 to 100. The combo counters start off screen, at -160 and at
    // 800, which is 160 past the right edge. With 60 frames per count and a GameSpeed of 60, the
    // timer drops once a second.
    t += R"(
[Time]
pos = 320, 0
bg.spr = 13, 0
counter.font = 4, 0, 0
counter.offset = 0, 24
framespercount = 60

[Combo]
team1.pos = 16, 190
team1.start.x = -160
team1.counter.font = 2, 0, 1
team1.counter.text = "%i"
team1.counter.shake = 1
team1.text.font = 1, 1, 1
team1.text.text = " Hits"
team1.displaytime = 90
team2.pos = 624, 190
team2.start.x = 800
team2.counter.font = 2, 0, -1
team2.counter.text = "%i"
team2.counter.shake = 1
team2.text.font = 1, 1, -1
team2.text.text = " Hits"
team2.displaytime = 90

[Round]
match.wins = 2
match.maxdrawgames = 1
start.waittime = 30
intro.time = 30
pos = 0, 0
round.time = 0
round.sndtime = 0
round.default.font = 2, 0, 0
round.default.text = "Round %i"
round.default.offset = 320, 220
round.default.displaytime = 40
round1.snd = 1, 0
round2.snd = 1, 0
round3.snd = 1, 0
round4.snd = 1, 0
round5.snd = 1, 0
round6.snd = 1, 0
round7.snd = 1, 0
round8.snd = 1, 0
round9.snd = 1, 0
; "Fight!" as the round's words have gone, before the fighters move.
fight.time = 14
fight.sndtime = 15
fight.spr = 20, 0
fight.displaytime = 50
fight.snd = 2, 0
ctrl.time = 20
; The round-over words stand at the centre and go before the win text comes.
KO.spr = 21, 0
KO.displaytime = 90
KO.time = 0
KO.sndtime = 0
KO.snd = 3, 0
DKO.spr = 21, 1
DKO.offset = 320, 240
DKO.displaytime = 90
DKO.snd = 3, 1
TO.spr = 21, 2
TO.offset = 320, 240
TO.displaytime = 90
TO.snd = 3, 2
win.time = 60
win.font = 2, 0, 0
win.text = "%s Wins"
win.offset = 320, 220
win.displaytime = 120
win2.font = 2, 0, 0
win2.text = "%s & %s Win"
win2.offset = 320, 220
win2.displaytime = 120
draw.font = 2, 1, 0
draw.text = "Draw Game"
draw.offset = 320, 220
draw.displaytime = 120
win.snd = 4, 0
draw.snd = 4, 1
slow.time = 60
over.waittime = 45
over.hittime = 10
over.wintime = 45
over.time = 210

[WinIcon]
p1.pos = 84, 52
p1.iconoffset = 16, 0
p1.counter.font = 3, 1, 1
p1.counter.offset = 0, 12
p1.n.spr = 15, 0
p1.s.spr = 15, 1
p1.h.spr = 15, 2
p1.c.spr = 15, 3
p1.t.spr = 15, 4
p1.throw.spr = 15, 5
p1.suicide.spr = 15, 6
p1.teammate.spr = 15, 7
p1.perfect.spr = 15, 8
p2.pos = 540, 52
p2.iconoffset = -16, 0
p2.counter.font = 3, 1, -1
p2.counter.offset = 16, 12
p2.n.spr = 15, 0
p2.s.spr = 15, 1
p2.h.spr = 15, 2
p2.c.spr = 15, 3
p2.t.spr = 15, 4
p2.throw.spr = 15, 5
p2.suicide.spr = 15, 6
p2.teammate.spr = 15, 7
p2.perfect.spr = 15, 8
useiconupto = 4
)";
    return t;
}
