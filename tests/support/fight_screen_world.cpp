/*
 * Sets up the globals a fight screen needs, writes its files and loads them, then lets tests add
 * bare player records and read the drawn frame back as text or pixel counts. The constructor and
 * destructor are a pair around shared state, so one world may exist at a time.
 */
#include "tests/support/fight_screen_world.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "character/char/chardata.h"
#include "graphics/imports.h"
#include "graphics/render/sine_table.h"
#include "services/core/error_state.h"

namespace {

// The import is a plain function without captures, so it reaches the live world through this
// pointer.
FightScreenWorld* Current = nullptr;

}  // namespace

FightScreenWorld::FightScreenWorld(const KeyedText& text) {
    Current = this;
    GfxInitSineTable();
    FightScreenInstallImports();
    // Reads the member on each call, so a test can change motifScale after loading.
    GraphicsImport.motifScale = [] { return Current->motifScale; };
    Vars().settings.sound = 0;
    Vars().slotCount = kPlayerRootSlots;
    // Slots count from 1, hence one element more than there are root slots.
    Vars().players.assign(size_t(kPlayerRootSlots) + 1, nullptr);
    WriteFightScreen("fight", text);
    loaded_ = FightLoad("fight/fight.def") == 1;
    EXPECT_TRUE(loaded_) << ErrorMessage.c_str();
}

FightScreenWorld::~FightScreenWorld() {
    FightFree();
    // The records die with players_, before world_ does, so the game must not keep pointers to
    // them.
    for (Player*& p : Vars().players) p = nullptr;
    Vars().firstActive = 0;
    Vars().lastActive = -1;
    GfxFreeSineTable();
    Current = nullptr;
}

Player* FightScreenWorld::AddPlayer(int32_t slot, int32_t lifeMax, int32_t powerMax) {
    auto c = std::make_unique<CharData>();
    char name[8];
    std::snprintf(name, sizeof name, "P%d", int(slot));
    CharNameCopy(c->name, name);
    CharNameCopy(c->displayName, name);
    c->coordMap.xScale = c->coordMap.yScale = 1.0f;
    auto p = std::make_unique<Player>();
    p->charData = c.get();
    p->slot = slot;
    p->id = Vars().playerIdCounter++;  // unique, as the game gives them
    p->teamSide = slot % 2 == 1 ? 1 : 2;
    p->active = 1;
    p->alive = 1;
    std::snprintf(p->name, sizeof p->name, "%s", name);
    p->life = p->lifeShown = p->lifeRed = p->lifeMax = lifeMax;
    p->powerMax = powerMax;
    // The record lives on the heap, so this pointer stays valid when players_ takes ownership or
    // grows.
    Player* raw = p.get();
    Vars().players[size_t(slot)] = raw;
    if (Vars().lastActive < slot) Vars().lastActive = slot;
    // Slots may be added in any order; a firstActive of 0 means none yet.
    if (Vars().firstActive == 0 || Vars().firstActive > slot) Vars().firstActive = slot;
    ++Vars().activeCount;
    players_.push_back(std::move(p));
    chars_.push_back(std::move(c));
    return raw;
}

std::string FightScreenWorld::TextIn(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
    for (int32_t y = top; y <= bottom; ++y) {
        std::string text;
        char last = 0;
        int32_t run = 0;
        // Goes one column past the right edge, where g is 0, so that a run touching the edge is
        // still written out. "11" is one run of 4 columns and gives two digits; a glyph cut to one
        // column still counts, as (1 + 1) / 2 is 1.
        for (int32_t x = left; x <= right + 1; ++x) {
            char g = x <= right ? FightGlyphOf(scene_.At(x, y)) : 0;
            if (g == last && g) {
                ++run;
                continue;
            }
            // Glyphs are 2 columns wide: a run of one glyph colour is run / 2 of them.
            if (last) text.append(size_t((run + 1) / 2), last);
            last = g;
            run = 1;
        }
        // Stops at the first row with a glyph, since further rows of the same text would repeat
        // it.
        if (!text.empty()) return text;
    }
    return "";
}

int32_t FightScreenWorld::CountInRow(int32_t y, int32_t left, int32_t right, uint16_t colour) const {
    int32_t n = 0;
    for (int32_t x = left; x <= right; ++x) n += scene_.At(x, y) == colour ? 1 : 0;
    return n;
}
