// The test fighter's definition, constants, own states and commands, and the
// writers that put its files into a folder or a zip archive.
#include "tests/support/test_character.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/temp_dir.h"
#include "tests/support/zip_writer.h"

// Holds the fighter's text files as literals, gathers them with the generated binary files into
// one list, and writes that list to a folder or a zip. A test usually takes the list from
// TestCharacterFiles, changes it by file name with the find, set, remove and edit helpers, then
// passes it to a writer. The literals depend on each other: the [Files] names here must match the
// names in that list, and the commands start states by the numbers the states text defines.
std::string TestCharacterDef() {
    return R"(; Zemra test fighter: a small character made for the engine's tests.
[Info]
name = "TestChar"
displayname = "Test Fighter"
versiondate = 03,20,2010
zemraversion = 1.0
author = "Zemra tests"
localcoord = 320,240

[Files]
cmd = testchar.cmd
cns = testchar.cns
st = testchar.st
stcommon = common1.cns
sprite = testchar.sff
anim = testchar.air
sound = testchar.snd
pal1 = pal1.act
pal2 = pal2.act
pal3 = pal3.act
pal4 = pal4.act
)";
}

// Move 200 names its own sparkno while 210 and 1000 leave it out, so the sparkno here matters to
// those two.
std::string TestCharacterConstants() {
    return R"(; Test fighter: constants.
[Data]
life = 1000
power = 3000
attack = 100
defence = 100
fall.defence_up = 50
liedown.time = 60
airjuggle = 15
sparkno = 2
guard.sparkno = 40
ko.echo = 0
volume = 0
IntPersistIndex = 60
FloatPersistIndex = 40

[Size]
xscale = 1
yscale = 1
ground.back = 14
ground.front = 15
air.back = 11
air.front = 11
height = 58
attack.dist = 150
proj.attack.dist = 90
proj.doscale = 0
head.pos = -4, -88
mid.pos = -4, -58
shadowoffset = 0
draw.offset = 0, 0

[Velocity]
walk.fwd = 2.5
walk.back = -2.3
run.fwd = 5.0, 0
run.back = -4.2, -3.6
jump.neu = 0, -8.6
jump.back = -2.6
jump.fwd = 2.6
runjump.back = -2.6, -8.0
runjump.fwd = 4.2, -8.0
airjump.neu = 0, -8.0
airjump.back = -2.6
airjump.fwd = 2.6
air.gethit.groundrecover = -0.2, -3.4
air.gethit.airrecover.mul = 0.5, 0.25
air.gethit.airrecover.add = 0, -4.2
air.gethit.airrecover.back = -1.2
air.gethit.airrecover.fwd = 0.2
air.gethit.airrecover.up = -2.2
air.gethit.airrecover.down = 1.4

[Movement]
airjump.num = 1
airjump.height = 32
yaccel = 0.45
stand.friction = 0.84
crouch.friction = 0.8
stand.friction.threshold = 2
crouch.friction.threshold = 0.05
air.gethit.groundlevel = 24
air.gethit.groundrecover.ground.threshold = -20
air.gethit.groundrecover.groundlevel = 10
air.gethit.airrecover.threshold = -1
air.gethit.airrecover.yaccel = 0.35
air.gethit.trip.groundlevel = 14
down.bounce.offset = 0, 18
down.bounce.yaccel = 0.4
down.bounce.groundlevel = 12
down.friction.threshold = 0.05

[Quotes]
victory0 = "The tests pass."
victory1 = "Green across the board."
)";
}

// Each move plays the animation of its own number from TestCharacterAnims, and each HitDef waits
// for AnimElem = 2, the frame that carries the attack box. The first two moves leave at AnimTime =
// 0, so their animations must come to an end: 200 lasts 3 frames of 4 ticks, then goes to state 0,
// and 210 goes to 11. Move 1000 leaves by landing instead; Vel Y > 0 keeps that from happening at
// take-off, when Pos Y is still 0 but the speed is -6.
std::string TestCharacterStates() {
    return R"(; Test fighter: its own moves.

; Light punch (x).
[Statedef 200]
type = S
movetype = A
physics = S
ctrl = 0
anim = 200
velset = 0, 0
poweradd = 20
sprpriority = 2

[State 200, hit]
type = HitDef
trigger1 = AnimElem = 2
attr = S, NA
damage = 24, 2
animtype = Light
guardflag = MA
hitflag = MAF
priority = 3, Hit
pausetime = 8, 8
sparkno = 0
sparkxy = -8, -62
hitsound = 5, 0
guardsound = 6, 0
ground.type = High
ground.slidetime = 8
ground.hittime = 11
ground.velocity = -4
air.velocity = -2.5, -3.5

[State 200, done]
type = ChangeState
trigger1 = AnimTime = 0
value = 0
ctrl = 1

; Sweep (a): knocks the other player down.
[Statedef 210]
type = C
movetype = A
physics = C
ctrl = 0
anim = 210
velset = 0, 0
poweradd = 40

[State 210, hit]
type = HitDef
trigger1 = AnimElem = 2
attr = C, NA
damage = 40, 4
animtype = Medium
guardflag = L
hitflag = MAF
pausetime = 10, 10
sparkxy = -8, -12
hitsound = 5, 1
guardsound = 6, 0
ground.type = Trip
ground.slidetime = 10
ground.hittime = 14
ground.velocity = -2, -4
air.velocity = -2, -4
fall = 1

[State 210, done]
type = ChangeState
trigger1 = AnimTime = 0
value = 11
ctrl = 1

; Rising strike (quarter circle forward with x).
[Statedef 1000]
type = S
movetype = A
physics = N
ctrl = 0
anim = 1000
velset = 0, 0
poweradd = 60

[State 1000, sound]
type = PlaySnd
trigger1 = Time = 0
value = 1000, 0

[State 1000, rise]
type = VelSet
trigger1 = AnimElem = 2
x = 2
y = -6

[State 1000, air]
type = StateTypeSet
trigger1 = AnimElem = 2
statetype = A
physics = A

[State 1000, hit]
type = HitDef
trigger1 = AnimElem = 2
attr = S, SA
damage = 70, 8
animtype = Up
guardflag = MA
hitflag = MAF
pausetime = 12, 12
sparkxy = -6, -70
hitsound = 5, 1
guardsound = 6, 0
ground.type = High
ground.hittime = 18
ground.velocity = -2, -7
air.velocity = -2, -6
fall = 1

[State 1000, land]
type = ChangeState
trigger1 = Vel Y > 0 && Pos Y >= 0
value = 52
)";
}

// The order of the state -1 blocks matters: the motion QCF_x can end in the same x press that
// matches the command "x", so the rising strike has to stand before the light punch or the punch
// would take the press. The sweep asks for StateType = C and the others for S, so those never
// compete. The QCF_x entries give no time and fall under the default of 15, while FF and BB allow
// 10.
std::string TestCharacterCommands() {
    return R"(; Test fighter: commands, then the state -1 that starts moves from them.
[Defaults]
command.time = 15
command.buffer.time = 1

[Command]
name = "QCF_x"
command = ~D, DF, F, x

; A second sequence under the same name shares its label.
[Command]
name = "QCF_x"
command = ~D, DF, F, y

[Command]
name = "FF"
command = F, F
time = 10

[Command]
name = "BB"
command = B, B
time = 10

[Command]
name = "recovery"
command = x+y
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
name = "a"
command = a
time = 1

[Command]
name = "b"
command = b
time = 1

[Command]
name = "start"
command = s
time = 1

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

[Statedef -1]

[State -1, rising strike]
type = ChangeState
value = 1000
triggerall = command = "QCF_x"
trigger1 = StateType = S && Ctrl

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

[State -1, light punch]
type = ChangeState
value = 200
triggerall = command = "x"
trigger1 = StateType = S && Ctrl

[State -1, sweep]
type = ChangeState
value = 210
triggerall = command = "a"
trigger1 = StateType = C && Ctrl
)";
}

// Builds a new list on each call, so a test can change its copy freely. A file renamed here must
// be renamed in the [Files] group of the definition too.
std::vector<CharFile> TestCharacterFiles() {
    std::vector<CharFile> files = {
        {kTestCharDef, TestCharacterDef()},
        {"testchar.cmd", TestCharacterCommands()},
        {"testchar.cns", TestCharacterConstants()},
        {"testchar.st", TestCharacterStates()},
        {kTestCharCommon, TestCharacterCommonStates()},
        {"testchar.sff", TestCharacterSprites()},
        {"testchar.air", TestCharacterAnims()},
        {"testchar.snd", TestCharacterSounds()},
    };
    // Counts from 1 because the definition's keys do: pal1.act to pal4.act.
    for (int n = 1; n <= kTestCharPalettes; ++n) {
        files.push_back({"pal" + std::to_string(n) + ".act", TestCharacterPalette(n)});
    }
    return files;
}

// Names must match exactly, case included, and the first match wins. The pointer goes into the
// vector, so adding or removing files can leave it dangling.
CharFile* FindCharFile(std::vector<CharFile>* files, std::string_view name) {
    for (CharFile& f : *files) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

// A replaced file keeps its place in the list; a new one goes to the end, so the definition stays
// first.
void SetCharFile(std::vector<CharFile>* files, std::string_view name, std::string bytes) {
    if (CharFile* f = FindCharFile(files, name)) {
        f->bytes = std::move(bytes);
    } else {
        files->push_back({std::string(name), std::move(bytes)});
    }
}

// Drops each entry of that name and does nothing when there is none. The definition's text is left
// alone, so it still names the removed file, which is how a test gets a character with a missing
// file.
void RemoveCharFile(std::vector<CharFile>* files, std::string_view name) {
    files->erase(
        std::remove_if(files->begin(), files->end(), [&](const CharFile& f) { return f.name == name; }),
        files->end());
}

// The text is matched as plain characters, not as a key, so `from` should be long enough to be
// unique: "time = 1" in testchar.cmd first matches inside "command.time = 15", not a command's own
// time. An empty `from` matches at position 0 and puts `to` in front of the file.
void EditCharFile(std::vector<CharFile>* files, std::string_view name, std::string_view from,
                  std::string_view to) {
    CharFile* f = FindCharFile(files, name);
    // A failed assertion returns from this function only; the calling test goes on with the list
    // unchanged.
    ASSERT_NE(f, nullptr) << name;
    size_t at = f->bytes.find(from);
    ASSERT_NE(at, std::string::npos) << name << ": " << from;
    f->bytes.replace(at, from.size(), to);
}

// Files already in the folder but not in the list stay there. The folder must not be empty, since
// "" would turn testchar.def into the absolute path /testchar.def.
void WriteCharFolder(std::string_view folder, const std::vector<CharFile>& files) {
    for (const CharFile& f : files) WriteFile(std::string(folder) + "/" + f.name, f.bytes);
}

void WriteCharZip(std::string_view zipPath, const std::vector<CharFile>& files, std::string_view inner) {
    std::vector<ZipEntry> entries;
    for (const CharFile& f : files) {
        // Zip entry names use forward slashes on every platform. An inner name of "chars/a" gives
        // "chars/a/testchar.def".
        std::string name = inner.empty() ? f.name : std::string(inner) + "/" + f.name;
        entries.emplace_back(name, f.bytes, true);
    }
    WriteZip(zipPath, entries);
}

void WriteTestCharacter(std::string_view folder) {
    WriteCharFolder(folder, TestCharacterFiles());
}

void WriteTestCharacterZip(std::string_view zipPath, std::string_view inner) {
    WriteCharZip(zipPath, TestCharacterFiles(), inner);
}
