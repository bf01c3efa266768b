/*
 * Builds the fight's data from one definition file and takes it down again. FightLoad frees any
 * earlier fight, creates the fight variables and the data object, then has Load read the files,
 * the optional animations and scale, and the required groups, before it creates the two explod
 * pools. The group readers share one parser and work on its current group, so a group is selected
 * before its reader runs. A failed step leaves a text in ErrorMessage or relies on the called
 * function for it, returns false up the chain, and FightLoad then releases whatever was already
 * loaded.
 */
#include <cstdio>
#include <memory>
#include <string>

#include "game/fight/fight_vars.h"
#include "game/fight/fightscreen.h"
#include "graphics/anim/anim.h"
#include "graphics/effect/explod.h"
#include "graphics/sprite/sprite_file.h"
#include "graphics/sprite/sprite_set.h"
#include "graphics/text/font.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/core/util.h"
#include "services/sound/sound.h"
#include "services/text/parser.h"

namespace {

// A key of player p: "p<p>.<rest>".
std::string PKey(int32_t p, const char* rest) {
    // PKey(2, "teammate.bg") gives "p2.teammate.bg"; an empty rest gives "p2.", which ReadBgs
    // completes to "p2.bg0". A key longer than the buffer is cut by snprintf, not written past its
    // end.
    char key[64];
    std::snprintf(key, sizeof key, "p%d.%s", int(p), rest);
    return key;
}

void ReadPair(TextParser* parser, const std::string& key, int32_t* x, int32_t* y) {
    TPScan(parser, key, "%i,%i", x, y);
}

void ReadElem(TextParser* parser, const std::string& key, MotifElem* element) {
    MotifElemRead(key.c_str(), element, parser);
}

// The element, with its offset preset to the middle of the screen before its
// own "offset" key is read.
void ReadCentredElem(TextParser* parser, const char* key, MotifElem* element) {
    // The whole element is read first, because the preset below replaces whatever offset that read
    // left. The last scan then brings back the offset the definition gives, if it has one. On a
    // width of 320 the preset is 160.
    MotifElemRead(key, element, parser);
    const Settings& s = Game->settings;
    element->offsetX = s.width / 2;
    element->offsetY = s.height / 2;
    TPScan(parser, std::string(key) + ".offset", "%i,%i", &element->offsetX, &element->offsetY);
}

// "<prefix>bg0" to "<prefix>bg2".
void ReadBgs(TextParser* parser, const std::string& prefix, MotifElem* bg0, MotifElem* bg1, MotifElem* bg2) {
    ReadElem(parser, prefix + "bg0", bg0);
    ReadElem(parser, prefix + "bg1", bg1);
    ReadElem(parser, prefix + "bg2", bg2);
}

void ReadSound(TextParser* parser, const std::string& key, FightSound* sound) {
    // The preset of -1 marks a sound without a key, since 0 can be a real group.
    sound->group = -1;
    TPGetSndPair(&sound->group, &sound->number, parser, key);
}

bool Fail(const char* text) {
    ErrorMessage.Set(text);
    return false;
}

bool Select(TextParser* parser, const char* group, const char* missing) {
    // A negative answer means the group isn't there. On success the parser stays on the group, and
    // the reads that follow depend on that.
    if (TPSelectGroup(parser, group) >= 0) return true;
    return Fail(missing);
}

void ReadLifebars(TextParser* parser, FightLifebar* bars, int32_t count) {
    for (int32_t p = 1; p <= count; ++p) {
        // Keys count players from 1, the arrays from 0.
        FightLifebar& b = bars[p - 1];
        ReadPair(parser, PKey(p, "pos"), &b.posX, &b.posY);
        ReadPair(parser, PKey(p, "range.x"), &b.rangeX[0], &b.rangeX[1]);
        ReadBgs(parser, PKey(p, ""), &b.bg0, &b.bg1, &b.bg2);
        ReadElem(parser, PKey(p, "mid"), &b.mid);
        ReadElem(parser, PKey(p, "front"), &b.front);
    }
}

void ReadPowerbars(TextParser* parser, FightScreen* fs) {
    for (int32_t p = 1; p <= 2; ++p) {
        FightPowerbar& b = fs->powerbars[p - 1];
        ReadPair(parser, PKey(p, "pos"), &b.posX, &b.posY);
        ReadPair(parser, PKey(p, "range.x"), &b.rangeX[0], &b.rangeX[1]);
        ReadBgs(parser, PKey(p, ""), &b.bg0, &b.bg1, &b.bg2);
        ReadElem(parser, PKey(p, "mid"), &b.mid);
        ReadElem(parser, PKey(p, "front"), &b.front);
        ReadElem(parser, PKey(p, "counter"), &b.counter);
    }
    for (int32_t level = 0; level < kFightLevelSounds; ++level) {
        ReadSound(parser, "level" + std::to_string(level) + ".snd", &fs->levelSounds[level]);
    }
}

// "<prefix>.bg" stands for bg0 when it names a sprite or an animation.
void ReadAltBg(TextParser* parser, const std::string& key, MotifElem* bg0) {
    // Called after ReadBgs, so "p1.bg.spr" wins over what "p1.bg0" gave. With neither key present
    // bg0 stays as it was read.
    if (TPGetValue(parser, key + ".spr") || TPGetValue(parser, key + ".anim")) ReadElem(parser, key, bg0);
}

void ReadFaces(TextParser* parser, FightFace* faces, int32_t count, bool turns) {
    for (int32_t p = 1; p <= count; ++p) {
        FightFace& f = faces[p - 1];
        // Odd numbers get 1 and even ones -1, so in a group of four, 1 and 3 face one way and 2
        // and 4 the other. The facing keys are read after this preset and can replace it.
        const int32_t facing = p % 2 == 1 ? 1 : -1;
        ReadPair(parser, PKey(p, "pos"), &f.posX, &f.posY);
        ReadBgs(parser, PKey(p, ""), &f.bg0, &f.bg1, &f.bg2);
        ReadAltBg(parser, PKey(p, "bg"), &f.bg0);
        ReadElem(parser, PKey(p, "face"), &f.face);
        f.facing = facing;
        TPGetInt(parser, PKey(p, "facing"), &f.facing);
        // The teammate keys are read for [Turns Face] alone. FightLoadTeammateFaces later takes
        // the sprite to load for each waiting member from the teammateFace read here.
        if (!turns) continue;
        ReadPair(parser, PKey(p, "teammate.pos"), &f.teammatePosX, &f.teammatePosY);
        ReadPair(parser, PKey(p, "teammate.spacing"), &f.teammateSpacingX, &f.teammateSpacingY);
        ReadBgs(parser, PKey(p, "teammate."), &f.teammateBg0, &f.teammateBg1, &f.teammateBg2);
        ReadAltBg(parser, PKey(p, "teammate.bg"), &f.teammateBg0);
        ReadElem(parser, PKey(p, "teammate.face"), &f.teammateFace);
        ReadElem(parser, PKey(p, "teammate.ko"), &f.teammateKo);
        f.teammateFacing = facing;
        TPGetInt(parser, PKey(p, "teammate.facing"), &f.teammateFacing);
    }
}

void ReadNames(TextParser* parser, FightName* names, int32_t count) {
    for (int32_t p = 1; p <= count; ++p) {
        FightName& n = names[p - 1];
        ReadPair(parser, PKey(p, "pos"), &n.posX, &n.posY);
        ReadElem(parser, PKey(p, "bg"), &n.bg);
        ReadElem(parser, PKey(p, "name"), &n.name);
    }
}

// What the groups are read into: the fight screen and the round values.
struct Loading {
    FightScreen* screen;
    RoundConfig* round;
};

void ReadTimer(TextParser* parser, const Loading& to) {
    FightTimer* t = &to.screen->timer;
    ReadPair(parser, "pos", &t->posX, &t->posY);
    ReadElem(parser, "bg", &t->bg);
    ReadElem(parser, "counter", &t->counter);
    // The key stands in [Time], but the value belongs to the round values, so it is written there
    // through a reference. ReadRound runs later and has to carry it over its own reset.
    int32_t& perCount = to.round->framesPerCount;
    perCount = 60;
    TPGetInt(parser, "framespercount", &perCount);
    // The timer, the turns recovery and the match log divide by it.
    if (perCount < 1) perCount = 1;
}

void ReadCombo(TextParser* parser, const std::string& prefix, FightCombo* c) {
    ReadPair(parser, prefix + "pos", &c->posX, &c->posY);
    TPGetInt(parser, prefix + "start.x", &c->startX);
    ReadElem(parser, prefix + "counter", &c->counter);
    TPGetInt(parser, prefix + "counter.shake", &c->counterShake);
    ReadElem(parser, prefix + "text", &c->text);
    TPGetInt(parser, prefix + "displaytime", &c->displayTime);
}

void ReadCombos(TextParser* parser, FightScreen* fs) {
    FightCombo* c = fs->combos;
    // A bare "pos" key marks the shared form. Otherwise the keys are read per team, as "team1.pos"
    // and "team2.pos", without the presets and the mirroring below.
    if (TPGetValue(parser, "pos")) {
        // One definition for both teams, mirrored for team 2.
        for (int32_t t = 0; t < 2; ++t) {
            // Set before the read, so that a key missing from the file leaves these values in
            // place. Both teams get the same ones, as team 2 is mirrored only after its read.
            c[t].posX = 10;
            c[t].posY = 80;
            c[t].startX = -40;
            c[t].displayTime = 90;
            ReadCombo(parser, "", &c[t]);
        }
        // Assigned after the read, so in the shared form the alignment from the file has no
        // effect: team 1 gets 1 and team 2 gets -1.
        c[0].counter.alignment = c[0].text.alignment = 1;
        c[1].counter.alignment = c[1].text.alignment = -1;
        // The position is mirrored within columns 0 to 319: 10 becomes 319 - 10 = 309. The start
        // is mirrored across the configured width: at 320, -40 becomes 320 + 40 - 1 = 359. Working
        // in 64 bits and saturating keeps an extreme number in the file from overflowing.
        c[1].posX = Int64ToIntSat(319 - int64_t(c[1].posX));
        c[1].startX = Int64ToIntSat(int64_t(Game->settings.width) - c[1].startX - 1);
    } else {
        for (int32_t t = 0; t < 2; ++t) ReadCombo(parser, "team" + std::to_string(t + 1) + ".", &c[t]);
    }
    for (int32_t t = 0; t < 2; ++t) {
        // The templates are copies of the element texts as read, cut to kFightTemplateMax
        // characters. An empty counter text becomes "%i", so the count is still printed; an empty
        // combo text stays empty.
        c[t].counterTemplate = c[t].counter.text.substr(0, kFightTemplateMax);
        c[t].textTemplate = c[t].text.text.substr(0, kFightTemplateMax);
        if (c[t].counterTemplate.empty()) c[t].counterTemplate = "%i";
    }
}

// "%%" becomes "%".
void UndoublePercents(std::string* text) {
    std::string out;
    // The second sign of a pair is skipped once the first is copied, so "100%%" gives "100%" and
    // "%%%" gives "%%". A single sign at the end is kept, as the size is checked before looking
    // ahead.
    for (size_t i = 0; i < text->size(); ++i) {
        out += (*text)[i];
        if ((*text)[i] == '%' && i + 1 < text->size() && (*text)[i + 1] == '%') ++i;
    }
    *text = out;
}

void ReadRound(TextParser* parser, RoundConfig* r) {
    // The defaults of every key, but framespercount, which [Time] gave.
    const int32_t perCount = r->framesPerCount;
    *r = RoundConfig{};
    r->framesPerCount = perCount;
    // Both start from 0 here instead of from the RoundConfig defaults, because 10 is added to them
    // further down; a file without the KO times ends up with 10 for each.
    r->koTime = r->koSndTime = 0;
    TPGetInt(parser, "match.wins", &r->matchWins);
    TPGetInt(parser, "match.maxdrawgames", &r->matchMaxDrawGames);
    TPGetInt(parser, "start.waittime", &r->startWaitTime);
    TPGetInt(parser, "intro.time", &r->introTime);
    ReadPair(parser, "pos", &r->posX, &r->posY);
    ReadElem(parser, "round.default", &r->roundDefault);
    UndoublePercents(&r->roundDefault.text);
    TPGetInt(parser, "round.time", &r->roundTime);
    // The sound time follows the display time unless its own key says otherwise, so the copy has
    // to stand between the two reads. The fight and KO times work the same way.
    r->roundSndTime = r->roundTime;
    TPGetInt(parser, "round.sndtime", &r->roundSndTime);
    for (int32_t n = 1; n <= kRoundElems; ++n) {
        const std::string key = "round" + std::to_string(n);
        ReadSound(parser, key + ".snd", &r->roundSnd[n - 1]);
        ReadElem(parser, key, &r->rounds[n - 1]);
    }
    ReadCentredElem(parser, "fight", &r->fight);
    TPGetInt(parser, "fight.time", &r->fightTime);
    r->fightSndTime = r->fightTime;
    TPGetInt(parser, "fight.sndtime", &r->fightSndTime);
    ReadSound(parser, "fight.snd", &r->fightSnd);
    TPGetInt(parser, "ctrl.time", &r->ctrlTime);
    ReadCentredElem(parser, "KO", &r->ko);
    ReadElem(parser, "DKO", &r->dko);
    ReadElem(parser, "TO", &r->to);
    TPGetInt(parser, "KO.time", &r->koTime);
    r->koSndTime = r->koTime;
    TPGetInt(parser, "KO.sndtime", &r->koSndTime);
    // Added only after both keys are read. Were it done before the copy above, a sound time taken
    // from KO.time would be raised twice. KO.time = 5 without KO.sndtime gives 15 for both.
    r->koTime = Int64ToIntSat(int64_t(r->koTime) + 10);
    r->koSndTime = Int64ToIntSat(int64_t(r->koSndTime) + 10);
    ReadSound(parser, "KO.snd", &r->koSnd);
    ReadSound(parser, "DKO.snd", &r->dkoSnd);
    ReadSound(parser, "TO.snd", &r->toSnd);
    TPGetInt(parser, "win.time", &r->winTime);
    ReadCentredElem(parser, "win", &r->win);
    ReadElem(parser, "win2", &r->win2);
    ReadElem(parser, "draw", &r->draw);
    ReadSound(parser, "win.snd", &r->winSnd);
    ReadSound(parser, "lose.snd", &r->loseSnd);
    ReadSound(parser, "draw.snd", &r->drawSnd);
    TPGetInt(parser, "slow.time", &r->slowTime);
    TPGetInt(parser, "over.waittime", &r->overWaitTime);
    TPGetInt(parser, "over.hittime", &r->overHitTime);
    TPGetInt(parser, "over.wintime", &r->overWinTime);
    TPGetInt(parser, "over.time", &r->overTime);
}

void ReadWinIcons(TextParser* parser, FightScreen* fs) {
    // The keys in the file's order, and the icon code each fills.
    static const struct {
        const char* key;
        int32_t code;
    } kIcons[] = {{"n", kWinIconNormal},
                  {"s", kWinIconSpecial},
                  {"h", kWinIconHyper},
                  {"throw", kWinIconThrow},
                  {"t", kWinIconTime},
                  {"c", kWinIconChip},
                  {"suicide", kWinIconSuicide},
                  {"teammate", kWinIconTeammate},
                  {"perfect", kWinIconPerfectMark}};
    for (int32_t p = 1; p <= 2; ++p) {
        FightWinIcon& w = fs->winIcons[p - 1];
        ReadPair(parser, PKey(p, "pos"), &w.posX, &w.posY);
        ReadPair(parser, PKey(p, "iconoffset"), &w.offsetX, &w.offsetY);
        ReadElem(parser, PKey(p, "bg0"), &w.bg0);
        ReadElem(parser, PKey(p, "counter"), &w.counter);
        // The table ties each key to its code, so the order of its rows need not follow the codes:
        // "p1.suicide" lands in icons[kWinIconSuicide]. A new icon needs a row here and room in
        // the icons array.
        for (const auto& icon : kIcons) ReadElem(parser, PKey(p, icon.key), &w.icons[icon.code]);
    }
    fs->useIconUpTo = 0;
    TPGetInt(parser, "useiconupto", &fs->useIconUpTo);
    // A larger number in the file is cut, so 12 becomes 9.
    if (fs->useIconUpTo > 9) fs->useIconUpTo = 9;
}

// One file of [Files]: the key is required, the file is searched for from the
// definition's folder and handed to the loader (none when load is false).
template <class T, class L>
bool LoadFileKey(TextParser* parser, const char* key, const std::string& dir, bool load, T** out, L loader) {
    std::string name;
    if (!TPGetString(parser, key, &name)) {
        ErrorMessage.Printf("Can't read Files|%s", key);
        return false;
    }
    TPUnquote(&name);
    std::string path;
    if (!PathFindFile(name, &path, nullptr, dir.c_str())) return false;
    // With load false the file still has to be named and found, so a missing sound file fails the
    // load even with sound switched off. The output pointer is left untouched.
    if (!load) return true;
    *out = loader(path.c_str());
    if (*out) return true;
    ErrorMessage.Printf("Can't load %s", name.c_str());
    return false;
}

bool ReadFiles(TextParser* parser, const std::string& dir, FightData* fd) {
    FightScreen& fs = fd->screen;
    LogPrintf("    Reading [Files]...");
    if (!Select(parser, "Files", "Missing files info")) return false;
    const bool sound = Game->settings.sound != 0;
    if (!LoadFileKey(parser, "sff", dir, true, &fs.sprites, SffOpen)) return false;
    if (!LoadFileKey(parser, "snd", dir, sound, &fs.sounds, SndLoadFile)) return false;
    if (!LoadFileKey(parser, "fightfx.sff", dir, true, &fd->fxSprites, SffOpen)) return false;
    if (!LoadFileKey(parser, "fightfx.air", dir, true, &fd->fxActions, AnimLoadFile)) return false;
    if (!LoadFileKey(parser, "common.snd", dir, sound, &fs.commonSounds, SndLoadFile)) return false;
    LogPrintf("OK\n");

    LogPrintf("    Loading fonts...");
    const std::string motifDir = Game->motifDir;
    // These are raw pointers into dir and motifDir, so both strings have to outlive the
    // FontLoadSet call. The null entry ends the list.
    const char* const dirs[] = {dir.c_str(), motifDir.c_str(), "./", "data/", "font/", nullptr};
    FontLoadSet(parser, fs.fonts, dirs);
    LogPrintf("OK\n");
    return true;
}

bool HasActions(TextParser* parser) {
    // Sends the parser back before the first group, so the search covers the whole file wherever
    // the last read left it. The search moves the current group, which is why later reads select
    // theirs again.
    parser->currentGroup = -1;
    while (const char* header = TPNextGroup(parser)) {
        // The first character of a header is its bracket and is stepped over. "begin action" has
        // 12 characters, so the length test rules out a header too short to hold it.
        if (StrPrefixI(header + 1, "begin action") && std::string_view(header + 1).size() >= 12) return true;
    }
    return false;
}

bool ReadGroups(TextParser* parser, const Loading& to) {
    struct Step {
        const char* log;
        const char* group;
        const char* missing;
        void (*read)(TextParser*, const Loading&);
    };
    // The order matters for "Time" and "Round": the first fills framesPerCount, which the second
    // saves before it resets the other round values. The lambdas capture nothing, so they convert
    // to plain function pointers and fit in one table with ReadTimer.
    static const Step kSteps[] = {
        {"    Reading [Lifebar]...", "Lifebar", "Missing lifebar info",
         [](TextParser* p, const Loading& t) { ReadLifebars(p, t.screen->lifebars, 2); }},
        {"[Turns Lifebar]...", "Turns Lifebar", "Missing turns lifebar info",
         [](TextParser* p, const Loading& t) { ReadLifebars(p, t.screen->turnsLifebars, 2); }},
        {"[Simul Lifebar]...", "Simul Lifebar", "Missing simul lifebar info",
         [](TextParser* p, const Loading& t) { ReadLifebars(p, t.screen->simulLifebars, 4); }},
        {"[Powerbar]...", "Powerbar", "Missing Powerbar info",
         [](TextParser* p, const Loading& t) { ReadPowerbars(p, t.screen); }},
        {"\n    [Face]...", "Face", "Missing face info",
         [](TextParser* p, const Loading& t) { ReadFaces(p, t.screen->faces, 2, false); }},
        {"[Simul Face]...", "Simul Face", "Missing simul face info",
         [](TextParser* p, const Loading& t) { ReadFaces(p, t.screen->simulFaces, 4, false); }},
        {"[Turns Face]...", "Turns Face", "Missing turns face info",
         [](TextParser* p, const Loading& t) { ReadFaces(p, t.screen->turnsFaces, 2, true); }},
        {"\n    [Name]...", "Name", "Missing name info",
         [](TextParser* p, const Loading& t) { ReadNames(p, t.screen->names, 2); }},
        {"[Simul Name]...", "Simul Name", "Missing simul name info",
         [](TextParser* p, const Loading& t) { ReadNames(p, t.screen->simulNames, 4); }},
        {"[Turns Name]...", "Turns Name", "Missing turns name info",
         [](TextParser* p, const Loading& t) { ReadNames(p, t.screen->turnsNames, 4); }},
        {"\n    [Time]...", "Time", "Missing time info", ReadTimer},
        {"[Combo]...", "Combo", "Missing combo info",
         [](TextParser* p, const Loading& t) { ReadCombos(p, t.screen); }},
        {"[Round]...", "Round", "Missing round info",
         [](TextParser* p, const Loading& t) { ReadRound(p, t.round); }},
        {"[WinIcon]...", "WinIcon", "Missing winicon info",
         [](TextParser* p, const Loading& t) { ReadWinIcons(p, t.screen); }},
    };
    for (const Step& step : kSteps) {
        LogPrintf("%s", step.log);
        // These groups are all required; the first one missing ends the load with its message.
        if (!Select(parser, step.group, step.missing)) return false;
        step.read(parser, to);
    }
    LogPrintf("OK\n");
    return true;
}

// Returns false as soon as a step fails and leaves fd partly filled. Cleaning up is left to
// FightLoad.
bool Load(const char* path, FightData* fd, FightVars* f) {
    LogPrintf("    Opening fight data file %s...", path);
    TextParserPtr parser(TPLoadFile(path));
    if (!parser) {
        ErrorMessage.Printf("Can't open %s", path);
        return false;
    }
    LogPrintf("OK\n");
    std::string dir;
    PathSplit(path, nullptr, &dir);
    if (!ReadFiles(parser.get(), dir, fd)) return false;

    // Animations in the definition file are optional, but once a header announces one, a failure
    // to load them fails the fight.
    if (HasActions(parser.get())) {
        LogPrintf("    Load fight anim...");
        fd->screen.actions = AnimLoad(parser.get());
        if (!fd->screen.actions) {
            // The library's own text is copied first, and the line saying where it happened is
            // added under it.
            ErrorMessage.Set(LibraryErrorMessage.view());
            ErrorMessage.Append("\nError loading anim in Files");
            return false;
        }
        LogPrintf("OK\n");
    }

    // An optional group: without it the scale keeps the value FightData started with.
    if (TPSelectGroup(parser.get(), "fightfx") >= 0) TPGetFloat(parser.get(), "scale", &fd->fxScale);
    if (!ReadGroups(parser.get(), Loading{&fd->screen, &f->roundConfig})) return false;
    parser.reset();
    // A second pointer to the same table, not an owner. FightFree frees the table through the
    // screen and merely clears this one.
    f->fightSounds = fd->screen.sounds;

    LogPrintf("    Allocating explods...");
    const Settings& s = Game->settings;
    // The character pool is tied to the fight's sprite layer, the screen pool to none, and each
    // has its own size in the settings.
    f->charExplods = ExplodPoolCreate(s.explodMax, f->spriteLayer);
    if (!f->charExplods) return Fail("Can't allocate explods");
    f->screenExplods = ExplodPoolCreate(s.sysExplodMax, nullptr);
    if (!f->screenExplods) return Fail("Can't allocate sysexplods");
    LogPrintf("OK\n");
    return true;
}

}  // namespace

FightData* FightDataGet() {
    return Game ? Game->fightData : nullptr;
}

// Answers 1 when the fight is ready and 0 otherwise. The earlier fight is freed first, because
// storing the new data would lose the only pointer to the old.
int32_t FightLoad(const char* path) {
    if (!Game) return 0;
    FightFree();
    if (!FightVarsCreate()) return 0;
    Game->fightData = new (std::nothrow) FightData();
    if (!Game->fightData) {
        OutOfMemoryFlag = 1;
        Fail("Can't allocate fight data");
        return 0;
    }
    // The data is already stored in Game at this point, and the cleanup after a failure depends on
    // it: FightFree finds what to release through FightDataGet and would return at once without
    // it.
    if (Load(path ? path : "", Game->fightData, Fight())) return 1;
    FightFree();
    return 0;
}

void FightFree() {
    FightData* fd = FightDataGet();
    if (!fd) return;
    // Has to run while Game still points to the data, since it looks the data up itself.
    FightFreeTeammateFaces();
    FightScreen& fs = fd->screen;
    for (Font*& font : fs.fonts) {
        FontFree(font);
        font = nullptr;
    }
    AnimFree(fs.actions);
    SprSetFree(fs.sprites);
    SndTableFree(fs.commonSounds);
    SndTableFree(fs.sounds);
    SprSetFree(fd->fxSprites);
    AnimFree(fd->fxActions);
    // The fight variables are not deleted here, just emptied of what the load put in them, so no
    // pointer to a freed pool or sound table stays behind.
    if (FightVars* f = Fight()) {
        ExplodPoolFree(f->screenExplods);
        ExplodPoolFree(f->charExplods);
        f->screenExplods = f->charExplods = nullptr;
        f->fightSounds = nullptr;
        f->roundConfig = RoundConfig{};
    }
    delete fd;
    // Cleared after the delete, so FightDataGet answers null and a second FightFree does nothing.
    Game->fightData = nullptr;
}
