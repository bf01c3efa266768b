/*
 * Reads a stage definition into the fight's Stage, builds its background and helper slots, and
 * then serves it each tick. StageLoad resets the Stage and fills it group by group; the readers
 * write defaults first and let keys that are present replace them, so the group must be selected
 * before its reader runs. StageLoadBG parses the same file again for the background. After that,
 * StageUpdateBG moves the background from the camera and refreshes Game->groundLine, and
 * StageDrawCutBars draws the back layer. The version packing at the end lets a date or a number be
 * compared with kEngineVersion.
 */
#include "game/fight/stage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "character/player/player.h"
#include "game/fight/fight_vars.h"
#include "game/screens/motif.h"
#include "graphics/render/prim.h"
#include "graphics/render/render_target.h"
#include "graphics/scene/bg.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/text/parser.h"
#include "services/text/stream.h"

namespace {

// Must stay one past kStageRootPlayers: the table's last slot is computed from that constant,
// while the freeing and allocating loops start here.
constexpr int32_t kFirstHelperSlot = 5;
constexpr int32_t kVersionDateMin = 0x1000001;
constexpr int32_t kVersionDateMax = 0x1329014;  // 20090900
constexpr double kVersionNumberMax = 100.0;

// Returns null when the file can't be opened. The stream is closed before returning, so the parser
// must not depend on it afterwards.
TextParserPtr ParseStage(const std::string& path) {
    MFstream* stream = MFopen(path.c_str(), "rt");
    if (!stream) return nullptr;
    TextParserPtr parser(TPParseStream(stream, 0));
    MFclose(stream);
    return parser;
}

// At most kStageTextMax characters of a value, unquoted.
void ReadText(TextParser* p, const char* key, std::string* out) {
    std::string value;
    if (!TPGetString(p, key, &value)) return;
    TPUnquote(&value);
    value.resize(std::min(value.size(), size_t(kStageTextMax)));
    *out = value;
}

int32_t Fail(const char* message, const std::string& path) {
    ErrorMessage.Printf("%s%s", message, path.c_str());
    return 0;
}

// Without an Info group both versions stay 0 from the reset in StageLoad, so the stage is handled
// as older than 1.0.
void ReadInfo(TextParser* p, Stage& st) {
    if (TPSelectGroup(p, "Info") < 0) return;
    st.name = "Undefined";
    TPRequireString(p, "name", kStageTextMax, &st.name);
    st.displayName = st.name;
    ReadText(p, "displayname", &st.displayName);
    ReadText(p, "author", &st.author);
    st.versionDate = VersionFromDateKey(TPGetValue(p, "versiondate"));
    st.engineVersion = VersionFromEngineKey(TPGetValue(p, "zemraversion"));
    if (st.engineVersion < kEngineVersion && Game->console)
        TextRingPrintf(Game->console, "Info: stage %s loading in pre-1.0 compatible mode\n",
                       st.displayName.c_str());
}

void ReadCamera(TextParser* p, Stage& st) {
    st.boundLeft = -75;
    st.boundRight = 75;
    st.tension = 50;
    st.boundHigh = -25;
    st.verticalFollow = 0.2f;
    // Negative marks "not given"; ReadStageInfo replaces it once the coordinate space and zoffset
    // are known, so this reader has to run first.
    st.cutLow = -1;
    TPGetInt(p, "boundleft", &st.boundLeft);
    TPGetInt(p, "boundright", &st.boundRight);
    TPGetInt(p, "startx", &st.cameraStartX);
    TPGetInt(p, "starty", &st.cameraStartY);
    TPGetInt(p, "tension", &st.tension);
    TPGetInt(p, "floortension", &st.floorTension);
    TPGetInt(p, "boundhigh", &st.boundHigh);
    TPGetInt(p, "boundlow", &st.boundLow);
    TPGetFloat(p, "verticalfollow", &st.verticalFollow);
    TPGetInt(p, "overdrawhigh", &st.overdrawHigh);
    TPGetInt(p, "overdrawlow", &st.overdrawLow);
    TPGetInt(p, "cuthigh", &st.cutHigh);
    TPGetInt(p, "cutlow", &st.cutLow);
}

// The first eight keys are required, and the chain stops at the first one missing. Players 3 and 4
// are optional: they start 25 units outside players 1 and 2, at the same height and facing. With
// p1startx = -70, player 3 gets -95 unless p3startx says otherwise. The 64-bit sum saturates, so
// an extreme start value can't overflow.
bool ReadPlayerInfo(TextParser* p, Stage& st) {
    bool ok = TPGetInt(p, "p1startx", &st.startX[0]) && TPGetInt(p, "p1starty", &st.startY[0]) &&
              TPGetInt(p, "p1facing", &st.facing[0]) && TPGetInt(p, "p2startx", &st.startX[1]) &&
              TPGetInt(p, "p2starty", &st.startY[1]) && TPGetInt(p, "p2facing", &st.facing[1]) &&
              TPGetInt(p, "leftbound", &st.leftBound) && TPGetInt(p, "rightbound", &st.rightBound);
    if (!ok) return false;
    st.startX[2] = Int64ToIntSat(int64_t(st.startX[0]) - 25);
    st.startY[2] = st.startY[0];
    st.facing[2] = st.facing[0];
    st.startX[3] = Int64ToIntSat(int64_t(st.startX[1]) + 25);
    st.startY[3] = st.startY[1];
    st.facing[3] = st.facing[1];
    TPGetInt(p, "p3startx", &st.startX[2]);
    TPGetInt(p, "p3starty", &st.startY[2]);
    TPGetInt(p, "p3facing", &st.facing[2]);
    TPGetInt(p, "p4startx", &st.startX[3]);
    TPGetInt(p, "p4starty", &st.startY[3]);
    TPGetInt(p, "p4facing", &st.facing[3]);
    TPGetInt(p, "p1startz", &st.startZ[0]);
    TPGetInt(p, "p2startz", &st.startZ[1]);
    TPGetInt(p, "p3startz", &st.startZ[2]);
    TPGetInt(p, "p4startz", &st.startZ[3]);
    return true;
}

void ReadStageInfo(TextParser* p, FightVars& f) {
    Stage& st = f.stage;
    TPGetInt(p, "hires", &st.hires);
    int32_t width = 320, height = 240;
    TPScan(p, "localcoord", "%i , %i", &width, &height);
    // At least 1 each way, because the stage scale divides by the localcoord width.
    width = std::max(width, 1);
    height = std::max(height, 1);
    CoordSpaceMake(&st.coord, width, height);
    CoordMapMake(&st.coordMap, st.coord, Game->settings.gameCoord);
    int32_t zoffset = 190;
    TPGetInt(p, "zoffset", &zoffset);
    f.groundLinkId = -1;
    TPGetInt(p, "zoffsetlink", &f.groundLinkId);
    // A cutlow still negative is derived only when no ground link is given: the rows below the
    // ground line less a twentieth of the height. For 240 rows and zoffset 190 that is 240 - 190 -
    // 12 = 38. With a link it becomes 0.
    if (st.cutLow < 0 && f.groundLinkId == -1)
        st.cutLow = FloatToIntSat(double(st.coord.height) - zoffset - st.coord.height / 20.0);
    if (st.cutLow < 0) st.cutLow = 0;
    // zoffset is in stage units and the ground line in game units: 190 at a scale of 2 gives 380.
    // The base is kept apart from Game->groundLine because StageUpdateBG starts from it again
    // every tick.
    f.baseGroundLine = FloatToIntSat(double(float(zoffset) * st.coordMap.xScale));
    Game->groundLine = f.baseGroundLine;
    st.resetBg = 1;
    TPGetInt(p, "autoturn", &st.autoTurn);
    TPGetInt(p, "resetbg", &st.resetBg);
    st.bgXScale = st.bgYScale = st.hires ? 0.5f : 1.0f;
    TPGetFloat(p, "xscale", &st.bgXScale);
    TPGetFloat(p, "yscale", &st.bgYScale);
    // The background's positions are divided by these.
    if (st.bgXScale == 0.0f) st.bgXScale = 1.0f;
    if (st.bgYScale == 0.0f) st.bgYScale = 1.0f;
}

// Clamps before narrowing, so 300 becomes 255 instead of wrapping to 44.
uint8_t Channel(int32_t v) {
    return uint8_t(std::clamp(v, 0, 255));
}

// The defaults are set outside the group test, so a stage without a Shadow group still gets
// intensity 128, a y scale of 0.4 and a black shadow colour.
void ReadShadow(TextParser* p, Stage& st) {
    st.shadowIntensity = 128;
    st.shadowYScale = 0.4f;
    int32_t r = 0, g = 0, b = 0;
    if (TPSelectGroup(p, "Shadow") >= 0) {
        TPScan(p, "color", "%i , %i , %i", &r, &g, &b);
        TPGetInt(p, "intensity", &st.shadowIntensity);
        TPGetFloat(p, "yscale", &st.shadowYScale);
        TPScan(p, "fade.range", "%i , %i", &st.shadowFadeRange[0], &st.shadowFadeRange[1]);
    }
    st.shadowColour = GfxMapRGB(Channel(r), Channel(g), Channel(b));
}

// True also covers the cases where nothing is loaded: no Music group, sound switched off, or a
// running demo whose motif turns fight music off. An override replaces the file name and also
// skips bgvolume, which belongs to the stage's own track. Only a failed BgmLoad gives false, and
// that fails the whole stage load.
bool ReadMusic(TextParser* p, FightVars& f) {
    if (TPSelectGroup(p, "Music") < 0 || !Game->settings.sound) return true;
    Stage& st = f.stage;
    std::string file;
    if (!f.stageMusicOverride.empty()) {
        file = f.stageMusicOverride;
    } else {
        if (TPGetString(p, "bgmusic", &file)) TPUnquote(&file);
        TPGetInt(p, "bgvolume", &st.music.volumeOffset);
    }
    const Motif* motif = MotifGet();
    if (f.demo.running && motif && !motif->demo.fightPlayBgm) return true;
    return BgmLoad(file.c_str(), &st.music, 1) != 0;
}

// The helper slots 5 .. 4 + helpermax, each with an empty player of its own
// palette bit, in the player words of the owner mask as a root player's is
// (the first word belongs to the stage and the fight screen); whatever a
// previous load left in them goes first.
bool AllocHelperSlots() {
    GameVars& g = *Game;
    // Runs over the old table's full size, before the resize: a smaller helperMax would otherwise
    // drop pointers to players not yet freed.
    for (size_t s = kFirstHelperSlot; s < g.players.size(); ++s) {
        PlayerFree(g.players[s]);
        g.players[s] = nullptr;
    }
    g.slotCount = kStageRootPlayers + g.settings.helperMax;
    // One entry more than slotCount, since slot numbers index the table directly and the last slot
    // equals slotCount.
    g.players.resize(size_t(g.slotCount) + 1, nullptr);
    g.ranThisTick.assign(size_t(g.slotCount) + 1, 0);
    for (int32_t s = kFirstHelperSlot; s <= g.slotCount; ++s) {
        Player* p = PlayerAlloc(nullptr);
        if (!p) return false;
        p->slot = s;
        // Slot 5 gets bit 4 of word 1, slot 32 gets bit 31 of word 1, and slot 33 moves on to bit
        // 0 of word 2.
        p->palMask[1 + (s - 1) / 32] = 1u << ((s - 1) % 32);
        g.players[size_t(s)] = p;
    }
    return true;
}

}  // namespace

// Gives 1 while there is no fight, so callers can multiply by it without a check.
float StageScale() {
    FightVars* f = Fight();
    return f ? f->stage.coordMap.xScale : 1.0f;
}

int StageLoad() {
    FightVars* f = Fight();
    if (!f) return 0;
    const std::string path = f->stagePath;
    // The music has to stop before the next line, which overwrites the slot it is playing from.
    // That reset also supplies the zero defaults of keys such as floortension and startz, for
    // which the readers set nothing.
    BgmStop(&f->stage.music);
    f->stage = Stage{};
    TextParserPtr parser = ParseStage(path);
    if (!parser) return Fail("Can't open stage: ", path);
    TextParser* p = parser.get();
    Stage& st = f->stage;
    ReadInfo(p, st);
    if (TPSelectGroup(p, "Camera") < 0) return Fail("Missing camera info: ", path);
    ReadCamera(p, st);
    if (TPSelectGroup(p, "PlayerInfo") < 0) return Fail("Missing player info: ", path);
    if (!ReadPlayerInfo(p, st)) return Fail("Can't read player info: ", path);
    if (TPSelectGroup(p, "Bound") < 0) return Fail("Missing bound info: ", path);
    if (!TPGetInt(p, "screenleft", &st.screenLeft) || !TPGetInt(p, "screenright", &st.screenRight))
        return Fail("Can't read bound info: ", path);
    if (TPSelectGroup(p, "StageInfo") < 0) return Fail("Missing stage info: ", path);
    ReadStageInfo(p, *f);
    ReadShadow(p, st);
    if (TPSelectGroup(p, "Reflection") >= 0) TPGetInt(p, "intensity", &st.reflectionIntensity);
    if (!ReadMusic(p, *f)) return 0;
    parser.reset();

    LogPrintf("  Loading BG...");
    if (!StageLoadBG()) return 0;
    // Needs the background to exist, so it follows StageLoadBG. Dated versions pack below
    // kEngineVersion and unreadable ones give 0, so both take this path.
    if (st.engineVersion < kEngineVersion) BgSetCompat(f->stageBg);
    LogPrintf("OK\n");

    Game->playerIdCounter = 0;
    f->teams[0].currentLineup = f->teams[1].currentLineup = 0;
    LogPrintf("  Allocating helpers...");
    if (!AllocHelperSlots()) {
        ErrorMessage.Append("\nCan't create helper characters");
        return 0;
    }
    LogPrintf("OK\n");
    f->debugPlayerIndex = f->debugDisplay ? 1 : 0;
    return 1;
}

// The old background is freed and its pointer cleared first, so a failure leaves null, which the
// update and draw functions check for.
int StageLoadBG() {
    FightVars* f = Fight();
    if (!f) return 0;
    const std::string& path = f->stagePath;
    BgFree(f->stageBg);
    f->stageBg = nullptr;
    TextParserPtr parser = ParseStage(path);
    if (!parser) {
        ErrorMessage.AppendPrintf("\nError opening %s", path.c_str());
        return 0;
    }
    TextParser* p = parser.get();
    std::string folder;
    if (TPSelectGroup(p, "BGdef") >= 0) {
        std::string spr;
        if (TPGetString(p, "spr", &spr)) TPUnquote(&spr);
        // The stage's own folder is handed to BgLoad only for a sprite path that doesn't already
        // begin with "stages" and a slash of either kind. Otherwise the folder stays empty.
        if (!spr.empty() && !StrNEqualI(spr, "stages/", 7) && !StrNEqualI(spr, "stages\\", 7))
            PathSplit(path, nullptr, &folder);
    }
    f->stageBg = BgLoad(p, folder, "BG", nullptr, nullptr);
    if (!f->stageBg) {
        ErrorMessage.AppendPrintf("\nBG error reading %s", path.c_str());
        return 0;
    }
    return 1;
}

void StageUpdateBG() {
    FightVars* f = Fight();
    if (!f || !f->stageBg) return;
    const Stage& st = f->stage;
    const Camera& c = f->camera;
    BgSet* bg = f->stageBg;
    const RoundState& r = f->round;
    bool posing = f->screenMode >= kScreenWin && f->screenMode <= kScreenWin + 2;
    bool sceneFirstTick = r.scenePhase == 0 && r.sceneTick == 1;
    // Holding stops only the background's own tick; scale, position and ground line below are
    // still refreshed. In the posing screens the background ticks once, on the first tick of the
    // fade-in, and then stands still.
    bool held = (posing && !sceneFirstTick) ||
                (Game->activePause >= 0 && Game->pauses[Game->activePause].pauseBg) || Game->paused ||
                Game->slowMotionAccumulator != 0;
    if (!held) BgTick(bg);
    float scale = st.coordMap.xScale;
    BgSetScale(bg, scale * st.bgXScale, scale * st.bgYScale);
    float h = st.hires ? 0.5f : 1.0f;
    // Turns the camera's game units into background units: x = 100 at scale 2 gives 50. In a hires
    // stage with the default bgXScale of 0.5 the two halves cancel out.
    float camX = c.x * h / (scale * st.bgXScale);
    // Backgrounds from before 1.0 scroll in whole units, cut toward zero: 50.7 becomes 50 and
    // -50.7 becomes -50.
    if (bg->preV1) camX = std::trunc(camX);
    BgUpdatePos(bg, camX, c.y * h / (scale * st.bgYScale), -float(c.drawOffsetX) / st.bgXScale,
                -float(c.drawOffsetY) / st.bgYScale);
    int32_t ground = f->baseGroundLine;
    if (f->groundLinkId != -1) {
        if (BgElem* e = BgFindElemById(bg, f->groundLinkId)) {
            // Adding 0.5 and taking the floor rounds halves upward on both sides of zero: 10.5
            // gives 11, -10.5 gives -10. The offset is added to the base line, so it doesn't build
            // up over ticks; if the element isn't found, the base line stands.
            double y = std::floor(double((e->positionY + float(c.drawOffsetY)) * e->drawScaleY + c.y) + 0.5);
            ground = Int64ToIntSat(int64_t(ground) + FloatToIntSat(y));
        }
    }
    Game->groundLine = ground;
}

void StageDrawCutBars() {
    FightVars* f = Fight();
    if (!f) return;
    // Drawn before the bars so that they paint over it.
    if (f->stageBg) BgDrawLayer(f->stageBg, 0);
    const Stage& st = f->stage;
    const Camera& c = f->camera;
    float scale = st.coordMap.xScale;
    int32_t k = c.shakeOffsetY;
    int32_t width = Target.width;
    int32_t height = Target.height;
    // The bottom is tested first and the top only if that test fails, even when the bottom bar
    // turns out empty. A shake of 4 at scale 2 with no fit or overdraw gives 8 rows; any
    // overdrawLow rows the stage supplies shorten the bar.
    if (k > 0 || c.fitBottom < 0) {
        int32_t h = FloatToIntSat(double(float(k) * scale) - c.fitBottom - st.overdrawLow);
        if (h > 0) GfxFillRect(0, height - h, width - 1, height - 1, 0);
    } else if (k < 0 || c.fitTop < 0) {
        int32_t h = FloatToIntSat(double(-float(k) * scale) - c.fitTop - st.overdrawHigh);
        if (h > 0) GfxFillRect(0, 0, width - 1, h - 1, 0);
    }
}

// Accepts digits and dots in any arrangement, so "1.2.3" passes and atof then reads 1.2. A sign is
// refused, which keeps VersionPack's number from being negative.
int VersionTextIsNumeric(const char* text) {
    if (!text || !*text) return 0;
    for (const char* c = text; *c; ++c) {
        if (!IsDigitAscii(*c) && *c != '.') return 0;
    }
    return 1;
}

namespace {

// Both keys read a date or a number the same way, within the same bounds: a
// number of 100 or more would not fit its byte.
int32_t VersionPack(const char* text) {
    if (!text) return 0;
    if (std::strchr(text, ',')) {
        int32_t date = VersionDateParse(text);
        return date >= kVersionDateMin && date <= kVersionDateMax ? date - 0x1000000 : 0;
    }
    if (!VersionTextIsNumeric(text)) return 0;
    double v = std::atof(text);
    if (!(v < kVersionNumberMax)) return 0;
    int32_t major = int32_t(v);
    int32_t tenths = int32_t(v * 10.0) % 10;
    int32_t hundredths = int32_t(v * 100.0) % 100;
    return ((major << 8 | tenths) << 8 | hundredths) << 8;
}

}  // namespace

int32_t VersionFromDateKey(const char* text) {
    return VersionPack(text);
}

int32_t VersionFromEngineKey(const char* text) {
    return VersionPack(text);
}
