// The motif's screen groups: the title and options menus, the VS, victory,
// continue, game-over, win and survival-results screens, the demo and the
// endings.
#include <cstdio>
#include <string>

#include "game/screens/motif.h"
#include "game/screens/motif_read.h"
#include "services/sound/sound.h"
#include "services/text/parser.h"

namespace {

// Copies the settings of the system file's screen groups into the motif's structs, with one reader
// per kind of screen. Each screen reader takes its keys from whichever group the parser has
// selected, so the caller must select the right group first; ReadScreens in motif_load.cpp does
// this. The small helpers at the top form keys, cut names, apply floors and supply a built-in
// sprite. The readers return nothing, so a missing key is no error: points, names and floored
// times then keep the presets of the struct passed in.
const char* const kItemKeys[kMotifTitleItems] = {
    "arcade",       "versus",   "teamarcade", "teamversus", "teamcoop", "survival",
    "survivalcoop", "training", "watch",      "options",    "exit",
};
// Paired by index with kItemKeys, and both follow the menu-mode order, so an item moved in one
// table must move in the other. Index 3 joins the key "menu.itemname.teamversus" with the text
// "Team Versus".
const char* const kItemDefaults[kMotifTitleItems] = {
    "Arcade",         "VS Mode",  "Team Arcade", "Team Versus", "Team Co-op", "Survival",
    "Survival Co-op", "Training", "Watch",       "Options",     "Exit",
};

}  // namespace

// Player 2 with ".name.font" gives "p2.name.font". An empty rest gives the bare "p2", which serves
// as an element name that further suffixes are added to.
std::string MotifKey(int32_t player, const char* rest) {
    char head[16];
    // The longest int32_t takes 11 characters, so with the "p" and the terminator 13 of the 16
    // bytes are used.
    snprintf(head, sizeof head, "p%d", int(player));
    std::string key(head);
    key.append(rest);
    return key;
}

void MotifReadPoint(TextParser* parser, const std::string& key, MotifPoint* point) {
    TPScan(parser, key, "%i,%i", &point->x, &point->y);
}

void MotifReadIntAtLeast(TextParser* parser, const std::string& key, int32_t floor, int32_t* value) {
    TPGetInt(parser, key, value);
    // The floor is applied after the read, whether or not the key was there: with a floor of 1, a
    // written 0 becomes 1, and so would a preset of 0.
    if (*value < floor) *value = floor;
}

void MotifReadSound(TextParser* parser, const std::string& key, MotifSound* sound) {
    TPGetSndPair(&sound->group, &sound->number, parser, key);
}

void MotifReadName(TextParser* parser, const std::string& key, size_t max, std::string* name) {
    if (!TPGetString(parser, key, name)) return;
    // Unquoting comes before the cut, so quotes do not count towards max: a quoted text of 40
    // characters with a max of 31 keeps its first 31.
    TPUnquote(name);
    if (name->size() > max) name->resize(max);
}

void MotifReadElemOr(TextParser* parser, const std::string& name, const MotifSpriteDefault& fallback,
                     MotifElem* element) {
    MotifElemRead(name.c_str(), element, parser);
    // An element that named its own kind is complete, and the fallback must not overwrite it.
    if (element->kind != kMotifElemNone) return;
    element->kind = kMotifElemSprite;
    element->firstValue = fallback.group;
    element->secondValue = fallback.number;
    // Set before ".displaytime" is read below, so that 1 holds only when the key is absent. The
    // facing is likewise preset before its optional key.
    element->displayTime = 1;
    element->facing = fallback.facing;
    // The fallback's keys are suffixes: element "p1" with ".pos" reads "p1.pos". The null check is
    // needed because adding a null pointer to a std::string is undefined.
    if (fallback.offsetKey)
        TPScan(parser, name + fallback.offsetKey, "%i,%i", &element->offsetX, &element->offsetY);
    if (fallback.scaleKey)
        TPScan(parser, name + fallback.scaleKey, "%f,%f", &element->xScale, &element->yScale);
    if (fallback.facingKey) TPGetInt(parser, name + fallback.facingKey, &element->facing);
    // The keys an element reads besides its kind still apply to the built-in one.
    TPGetInt(parser, name + ".layerno", &element->layerNumber);
    TPGetInt(parser, name + ".displaytime", &element->displayTime);
    TPGetInt(parser, name + ".vfacing", &element->vFacing);
    TPScan(parser, name + ".window", "%i,%i,%i,%i", &element->windowX1, &element->windowY1,
           &element->windowX2, &element->windowY2);
}

void MotifReadTitleInfo(TextParser* parser, MotifTitleInfo* t) {
    MotifReadIntAtLeast(parser, "fadein.time", 1, &t->fadeInTime);
    MotifReadIntAtLeast(parser, "fadeout.time", 1, &t->fadeOutTime);
    MotifReadPoint(parser, "menu.pos", &t->menuPos);
    FontSpecRead(&t->menuItemFont, parser, "menu.item.font");
    FontSpecRead(&t->menuItemActiveFont, parser, "menu.item.active.font");
    MotifReadPoint(parser, "menu.item.spacing", &t->menuItemSpacing);
    for (int32_t i = 0; i < kMotifTitleItems; ++i) {
        // The default goes in before the read, because MotifReadName leaves the name alone when
        // the key is absent. It also replaces any name kept from an earlier load into the same
        // Motif.
        t->itemNames[i] = kItemDefaults[i];
        MotifReadName(parser, std::string("menu.itemname.") + kItemKeys[i], kMotifItemNameMax,
                      &t->itemNames[i]);
    }
    TPScan(parser, "menu.window.margins.y", "%i,%i", &t->marginTop, &t->marginBottom);
    TPGetInt(parser, "menu.window.visibleitems", &t->visibleItems);
    TPGetInt(parser, "menu.boxcursor.visible", &t->boxCursorVisible);
    TPScan(parser, "menu.boxcursor.coords", "%i,%i,%i,%i", &t->boxCursorCoords[0], &t->boxCursorCoords[1],
           &t->boxCursorCoords[2], &t->boxCursorCoords[3]);
    MotifReadSound(parser, "cursor.move.snd", &t->cursorMoveSnd);
    MotifReadSound(parser, "cursor.done.snd", &t->cursorDoneSnd);
    MotifReadSound(parser, "cancel.snd", &t->cancelSnd);
}

// The sound keys have the same names as in the title group; only the selected group tells the two
// menus' sounds apart.
void MotifReadOptionInfo(TextParser* parser, MotifOptionInfo* o) {
    MotifReadSound(parser, "cursor.move.snd", &o->cursorMoveSnd);
    MotifReadSound(parser, "cursor.done.snd", &o->cursorDoneSnd);
    MotifReadSound(parser, "cancel.snd", &o->cancelSnd);
    MotifElemRead("title", &o->title, parser);
}

void MotifReadVsScreen(TextParser* parser, MotifVsScreen* vs) {
    TPGetInt(parser, "time", &vs->time);
    TPGetInt(parser, "fadein.time", &vs->fadeInTime);
    TPGetInt(parser, "fadeout.time", &vs->fadeOutTime);
    // Sides count from 1 in the keys and from 0 in the arrays, hence the i - 1 below:
    // "p2.name.font" fills nameFont[1].
    for (int32_t i = 1; i <= kSelectSides; ++i) {
        // A portrait without a kind becomes sprite 9000,1, with facing 1 for side 1 and -1 for
        // side 2. The last nullptr means that no key can change that facing.
        const MotifSpriteDefault fallback = {9000, 1, i == 1 ? 1 : -1, ".pos", ".scale", nullptr};
        MotifReadElemOr(parser, MotifKey(i, ""), fallback, &vs->portrait[i - 1]);
        MotifReadPoint(parser, MotifKey(i, ".name.offset"), &vs->namePos[i - 1]);
        // Both keys fill the same point, and ".name.pos" is read last, so it wins when both are
        // given: an offset of 10,20 and a pos of 30,40 leave 30,40.
        MotifReadPoint(parser, MotifKey(i, ".name.pos"), &vs->namePos[i - 1]);
        FontSpecRead(&vs->nameFont[i - 1], parser, MotifKey(i, ".name.font").c_str());
        MotifReadPoint(parser, MotifKey(i, ".name.spacing"), &vs->nameSpacing[i - 1]);
    }
    MotifElemRead("match", &vs->match, parser);
}

void MotifReadVictoryScreen(TextParser* parser, MotifVictoryScreen* v) {
    TPGetInt(parser, "enabled", &v->enabled);
    TPGetInt(parser, "time", &v->time);
    TPGetInt(parser, "fadein.time", &v->fadeInTime);
    TPGetInt(parser, "fadeout.time", &v->fadeOutTime);
    // Read without a fallback, unlike the VS portraits: when "p1" gives no kind, no built-in
    // sprite is put in. The "p1" keys are the only player keys this screen has.
    MotifElemRead(MotifKey(1, "").c_str(), &v->portrait, parser);
    MotifReadPoint(parser, MotifKey(1, ".name.offset"), &v->nameOffset);
    FontSpecRead(&v->nameFont, parser, MotifKey(1, ".name.font").c_str());
    MotifReadPoint(parser, MotifKey(1, ".name.spacing"), &v->nameSpacing);
    MotifElemRead("winquote", &v->winQuote, parser);
}

void MotifReadDemoMode(TextParser* parser, MotifDemoMode* d) {
    TPGetInt(parser, "enabled", &d->enabled);
    // Read only when the demo is enabled, so a disabled demo keeps the preset of -1, which means
    // no demo. The other keys are read either way.
    if (d->enabled) TPGetInt(parser, "title.waittime", &d->titleWaitTime);
    TPGetInt(parser, "select.enabled", &d->selectEnabled);
    TPGetInt(parser, "vsscreen.enabled", &d->vsScreenEnabled);
    TPGetInt(parser, "fight.endtime", &d->fightEndTime);
    TPGetInt(parser, "fight.playbgm", &d->fightPlayBgm);
    TPGetInt(parser, "fight.bars.display", &d->fightBarsDisplay);
    TPGetInt(parser, "intro.waitcycles", &d->introWaitCycles);
    TPGetInt(parser, "debuginfo", &d->debugInfo);
}

void MotifReadContinueScreen(TextParser* parser, MotifContinueScreen* c) {
    TPGetInt(parser, "enabled", &c->enabled);
    MotifReadPoint(parser, "pos", &c->pos);
    MotifElemRead("continue", &c->continueText, parser);
    MotifElemRead("yes", &c->yes, parser);
    MotifElemRead("no", &c->no, parser);
    // The active forms are elements of their own, with "yes.active" as the whole name; they take
    // nothing from "yes" when a key is left out.
    MotifElemRead("yes.active", &c->yesActive, parser);
    MotifElemRead("no.active", &c->noActive, parser);
}

// Serves the game-over screen, the default ending and the end credits, whose groups use the same
// two keys.
void MotifReadStoryboardScreen(TextParser* parser, MotifStoryboardScreen* s) {
    TPGetInt(parser, "enabled", &s->enabled);
    MotifReadName(parser, "storyboard", kMotifNameMax, &s->storyboard);
}

void MotifReadWinScreen(TextParser* parser, MotifWinScreen* w) {
    TPGetInt(parser, "enabled", &w->enabled);
    MotifElemRead("wintext", &w->winText, parser);
    TPGetInt(parser, "fadein.time", &w->fadeInTime);
    TPGetInt(parser, "pose.time", &w->poseTime);
    TPGetInt(parser, "fadeout.time", &w->fadeOutTime);
}

// Runs only when the motif has the group; otherwise the results keep their presets, with enabled
// at 0.
void MotifReadSurvivalResults(TextParser* parser, MotifSurvivalResults* s) {
    TPGetInt(parser, "enabled", &s->enabled);
    MotifElemRead("winstext", &s->winsText, parser);
    TPGetInt(parser, "fadein.time", &s->fadeInTime);
    TPGetInt(parser, "show.time", &s->showTime);
    TPGetInt(parser, "fadeout.time", &s->fadeOutTime);
    TPGetInt(parser, "roundstowin", &s->roundsToWin);
}
