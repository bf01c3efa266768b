// The loaded motif at run time: dropping and bringing back its backgrounds
// and sprites, freeing it, its font references and what its screen elements
// are drawn from.
#include <string>

#include "game/screens/motif.h"
#include "game/screens/motif_read.h"
#include "game/screens/select_file.h"
#include "graphics/anim/anim.h"
#include "graphics/imports.h"
#include "graphics/scene/bg.h"
#include "graphics/sprite/sprite_file.h"
#include "graphics/sprite/sprite_set.h"
#include "graphics/text/font.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/sound/sound.h"
#include "services/text/parser.h"

namespace {

// Nulls each slot after freeing it, because a null slot is what EssentialBgMissing and MotifReload
// take as a background to load again.
void FreeBackgrounds(Motif* m) {
    for (BgSet*& bg : m->backgrounds) {
        BgFree(bg);
        bg = nullptr;
    }
}

// Just these four decide whether MotifReload parses the system file again. Another background that
// is missing on its own does not start a reload.
bool EssentialBgMissing(const Motif* m) {
    return !m->backgrounds[kMotifTitleBg] || !m->backgrounds[kMotifVersusBg] ||
           !m->backgrounds[kMotifSelectBg] || !m->backgrounds[kMotifOptionBg];
}

[[noreturn]] void ReloadFailed() {
    FatalExitf("Out of memory loading system file %s", Game->motifFile.c_str());
}

// Lends pointers that the motif goes on owning, so they stop being valid after MotifFree, and the
// sprites already after MotifUnload. Without a motif the source is reset to its defaults.
void ElemSource(ScreenElemSource* source) {
    Motif* m = MotifGet();
    if (!m) {
        *source = ScreenElemSource{};
        return;
    }
    source->sprites = m->sprites;
    source->actions = m->actions;
    source->fonts = m->fonts;
}

}  // namespace

Motif* MotifGet() {
    return Game ? Game->motif : nullptr;
}

float MotifScale() {
    const Motif* m = MotifGet();
    return m ? m->scale : 1.0f;
}

void MotifFree() {
    Motif* m = MotifGet();
    if (!m) return;
    FreeBackgrounds(m);
    SelectCellsFree();
    for (Font*& font : m->fonts) {
        // The debug font belongs to Game and can stand in the motif's table. Freeing it here would
        // leave Game->debugFont pointing at freed memory.
        if (font != Game->debugFont) FontFree(font);
        font = nullptr;
    }
    AnimFree(m->actions);
    SndTableFree(m->sounds);
    SprSetFree(m->sprites);
    delete m;
    Game->motif = nullptr;
}

// Gives up just the backgrounds and sprites. Fonts, actions, sounds and sprPath stay, and from
// sprPath MotifReload opens the sprites again.
void MotifUnload() {
    Motif* m = MotifGet();
    if (!m) return;
    LogPrintf("Unloading system background data...");
    FreeBackgrounds(m);
    LogPrintf("sprite data...");
    SprSetFree(m->sprites);
    m->sprites = nullptr;
    LogPrintf("OK\n");
}

// Called on each drawn select frame and for each element shown, so it has to cost little when
// nothing is missing: it tests pointers and returns.
void MotifReload() {
    Motif* m = MotifGet();
    if (!m) return;
    if (!m->sprites && !m->sprPath.empty()) {
        LogPrintf("Reloading system sprite data...");
        m->sprites = SffOpen(m->sprPath.c_str());
        if (!m->sprites) ReloadFailed();
        LogPrintf("OK\n");
    }
    // While sound is not initialised the table stays null and MotifPlaySound does nothing; a later
    // call tries again.
    if (!m->sounds && !m->sndPath.empty() && SndSys.initialised) {
        LogPrintf("Reloading system sound data...");
        m->sounds = SndLoadFile(m->sndPath.c_str());
        if (!m->sounds) ReloadFailed();
        LogPrintf("OK\n");
    }
    if (!EssentialBgMissing(m)) return;
    LogPrintf("Reloading system background data...");
    TextParserPtr parser(MotifParseSystemFile());
    if (!parser) ReloadFailed();
    for (int32_t i = 0; i < kMotifBgCount; ++i) {
        if (m->backgrounds[i]) continue;
        m->backgrounds[i] = MotifLoadBg(parser.get(), i);
        if (m->backgrounds[i]) continue;
        // The victory background may be absent: its error text is cleared and the slot stays null.
        // A failure of another slot ends the program.
        if (i == kMotifVictoryBg) {
            LibraryErrorMessage.Clear();
            continue;
        }
        FatalExitf("Error reloading %s", MotifBgName(i));
    }
    LogPrintf("OK\n");
}

int32_t FontSpecRead(FontSpec* spec, TextParser* parser, const char* key) {
    *spec = FontSpec{};
    const int n = TPScan(parser, key, "%i,%i,%i,%i,%i,%i", &spec->font, &spec->bank, &spec->alignment,
                         &spec->r, &spec->g, &spec->b);
    // A font index out of range becomes -1, which FontSpecDraw skips. The result is still 1, since
    // it tells whether a value was read and not whether the font is usable.
    if (spec->font < 0 || spec->font >= kMotifFontCount) spec->font = -1;
    return n >= 1 ? 1 : 0;
}

void FontSpecDraw(const FontSpec* spec, const char* text, int32_t x, int32_t y) {
    if (!spec || !text || spec->font < 0 || spec->font >= kMotifFontCount) return;
    Font* font = nullptr;
    if (spec->table == kFontSpecTableFight) {
        if (GraphicsImport.fightScreenFont) font = GraphicsImport.fightScreenFont(spec->font);
    } else if (const Motif* m = MotifGet()) {
        font = m->fonts[spec->font];
    }
    if (!font) return;
    const float s = MotifScale();
    // Position and glyph size grow together: at scale 2, text at (10, 20) is printed at (20, 40)
    // and twice as large.
    FontPrint(text, font, float(x) * s, float(y) * s, s, s, spec->alignment, spec->bank, spec->r, spec->g,
              spec->b);
}

void MotifPlaySound(const MotifSound& sound) {
    const Motif* m = MotifGet();
    if (!m || !m->sounds) return;
    SndPlayIfEnabled(m->sounds, sound.group, sound.number);
}

void MotifInstallImports() {
    GraphicsImports& g = GraphicsImport;
    g.motifScale = MotifScale;
    g.motifReload = MotifReload;
    g.motifElemSource = ElemSource;
}
