/*
 * Turns the keys of a definition group into an element and shows that element through an explod of
 * a pool. Reading stamps the element with a fresh id; spawning looks for an explod with that id
 * and owner, makes one only when none is found, and then rewrites its position, scale, window and
 * layer from the element. The fight and system variants fetch pool, sprites, actions and fonts
 * through GraphicsImport and end in the same spawn. An index of -1 means that nothing was shown.
 */
#include "graphics/effect/motif_elem.h"

#include "graphics/anim/anim_inst.h"
#include "graphics/effect/explod.h"
#include "graphics/imports.h"
#include "services/core/util.h"
#include "services/text/parser.h"

namespace {

// Screen elements stand at a screen position, measured from its left edge.
constexpr int32_t kPosTypeLeft = 3;

// Every element read takes the next id, so two elements of one group are
// still two explods.
int32_t MotifElemIdCounter = 0;

// Joins the two with a dot: "time" and "spr" give "time.spr". A null name counts as empty and
// gives ".spr".
std::string Key(const char* name, const char* suffix) {
    std::string key(name ? name : "");
    key += '.';
    key += suffix;
    return key;
}

// Only the first character counts, in either case: "Clip" gives 1, "none", an empty value or null
// give 0, and anything else gives 2.
int32_t TextWrapOf(const char* value) {
    int c = value ? ToLowerAscii(static_cast<unsigned char>(value[0])) : 0;
    if (c == 'c') return 1;
    if (c == 'n' || c == 0) return 0;
    return 2;
}

// Reads the kind keys: the first that gives a kind wins.
void ReadKind(const char* name, MotifElem* e, TextParser* parser) {
    // Scanned into locals, so that a value with only one number leaves the element untouched and
    // the next key gets its turn.
    int32_t group = 0, number = 0;
    if (TPScan(parser, Key(name, "spr"), "%i,%i", &group, &number) == 2) {
        e->kind = kMotifElemSprite;
        e->firstValue = group;
        e->secondValue = number;
        return;
    }
    int32_t action = 0;
    if (TPGetInt(parser, Key(name, "anim"), &action)) {
        e->kind = kMotifElemAnim;
        e->firstValue = action;
        return;
    }
    // Fields the value leaves out keep these defaults: "3,1" means font 3, bank 1, centred, with
    // all three colours at 256.
    int32_t v[6] = {0, 0, 0, 256, 256, 256};
    if (TPScan(parser, Key(name, "font"), "%i,%i,%i,%i,%i,%i", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) >=
        1) {
        e->kind = kMotifElemText;
        e->firstValue = v[0];
        e->secondValue = v[1];
        e->alignment = v[2];
        e->r = v[3];
        e->g = v[4];
        e->b = v[5];
    }
}

int32_t NewExplod(ExplodPool* pool, const MotifElem* el, SpriteSet* sprites, ActionSet* actions,
                  Font* const* fonts) {
    switch (el->kind) {
        case kMotifElemAnim:
            if (!sprites || !actions) return -1;
            return ExplodNewAnim(sprites, el->firstValue, pool, actions, 0);
        case kMotifElemSprite:
            if (!sprites) return -1;
            return ExplodNewSprite(el->firstValue, el->secondValue, pool, sprites);
        case kMotifElemText: {
            const int32_t n = el->firstValue;
            // The font number comes from the definition, so its range is checked before it indexes
            // the table; a slot without a font also fails.
            if (!fonts || n < 0 || n >= kMotifElemFontCount || !fonts[n]) return -1;
            // The override is tested for null only, so an empty override string still gets an
            // explod.
            if (el->text.empty() && !el->textOverride) return -1;
            return ExplodNewText(pool, el->text.c_str(), fonts[n], el->secondValue, el->alignment, el->r,
                                 el->g, el->b);
        }
        default:
            return -1;
    }
}

float MotifScaleNow() {
    return GraphicsImport.motifScale ? GraphicsImport.motifScale() : 1.0f;
}

ExplodPool* ScreenPool() {
    return GraphicsImport.screenExplodPool ? GraphicsImport.screenExplodPool() : nullptr;
}

// Without a source the sprites, actions and fonts stay null, so a new explod of any kind is
// refused.
int32_t SpawnScaled(void (*source)(ScreenElemSource*), const MotifElem* element, int32_t x, int32_t y) {
    ScreenElemSource from{};
    if (source) source(&from);
    int32_t index = MotifElemSpawn(ScreenPool(), element, from.sprites, from.actions, from.fonts, x, y);
    // Has to follow the spawn, which rewrites scaleX and scaleY from the element on every show and
    // would discard a scale set earlier.
    if (index >= 0) ExplodScale(index, MotifScaleNow(), 1.0f);
    return index;
}

}  // namespace

int32_t MotifElemRead(const char* name, MotifElem* element, TextParser* parser) {
    MotifElem& e = *element;
    // Drops whatever an earlier read left, the text and the override included; fields not set
    // below stay 0.
    e = MotifElem{};
    e.r = e.g = e.b = 256;
    e.windowX1 = e.windowX2 = e.windowY1 = e.windowY2 = -1;
    e.xScale = e.yScale = 1.0f;
    // Reading the same element again also changes its id, so a later show no longer finds the
    // explod made under the old one.
    e.uniqueId = MotifElemIdCounter++;
    ReadKind(name, &e, parser);
    if (e.kind == kMotifElemNone) return 1;
    if (e.kind == kMotifElemText && TPGetString(parser, Key(name, "text"), &e.text)) {
        TPUnquote(&e.text);
        // Cut after unquoting, so the quotes do not use up any of the 64 characters.
        if (e.text.size() > kMotifElemTextMax) e.text.resize(kMotifElemTextMax);
    }
    // A sprite or text without a display time lasts 1 tick; an animation keeps the marker until
    // its action is known at spawn.
    e.displayTime = e.kind == kMotifElemAnim ? kMotifElemDisplayTimeUnset : 1;
    TPGetInt(parser, Key(name, "displaytime"), &e.displayTime);
    TPScan(parser, Key(name, "offset"), "%i,%i", &e.offsetX, &e.offsetY);
    TPGetInt(parser, Key(name, "facing"), &e.facing);
    TPGetInt(parser, Key(name, "vfacing"), &e.vFacing);
    TPGetInt(parser, Key(name, "layerno"), &e.layerNumber);
    TPScan(parser, Key(name, "scale"), "%f,%f", &e.xScale, &e.yScale);
    TPScan(parser, Key(name, "window"), "%i,%i,%i,%i", &e.windowX1, &e.windowY1, &e.windowX2, &e.windowY2);
    if (const char* wrap = TPGetValue(parser, Key(name, "textwrap"))) e.textWrap = TextWrapOf(wrap);
    return 1;
}

int32_t MotifElemSpawn(ExplodPool* pool, const MotifElem* element, SpriteSet* sprites, ActionSet* actions,
                       Font* const* fonts, int32_t x, int32_t y) {
    if (!pool || !element || element->kind == kMotifElemNone) return -1;
    int32_t index = ExplodFind(pool, element->uniqueId, element->ownerId);
    const bool made = index < 0;
    if (made) index = NewExplod(pool, element, sprites, actions, fonts);
    if (index < 0) return -1;
    Explod& e = pool->explods[size_t(index)];
    e.ownerId = element->ownerId;
    e.id = element->uniqueId;
    e.postype = kPosTypeLeft;
    e.stageSpace = 0;
    e.ignoreHitPause = 1;
    // Bit 0 flips horizontally and bit 1 vertically, so both at -1 give 3; values other than -1 do
    // not flip.
    e.flip = (element->facing == -1 ? 1 : 0) | (element->vFacing == -1 ? 2 : 0);
    // Added in 64 bits and then clamped, since position plus offset may leave the 32-bit range.
    e.bindOffsetX = Int64ToIntSat(int64_t(x) + element->offsetX);
    e.bindOffsetY = Int64ToIntSat(int64_t(y) + element->offsetY);
    e.x = float(e.bindOffsetX);
    e.y = float(e.bindOffsetY);
    e.scaleX = element->xScale;
    e.scaleY = element->yScale;
    e.layer = element->layerNumber;
    e.windowX1 = element->windowX1;
    e.windowX2 = element->windowX2;
    e.windowY1 = element->windowY1;
    e.windowY2 = element->windowY2;
    e.textWrap = element->textWrap;
    // The text to print is the one of this show, kept by the explod itself.
    if (e.kind == kExplodText) {
        // A refreshed explod may still hold the override of an earlier show, so a null one has to
        // be cleared explicitly.
        if (element->textOverride) {
            e.textOverride = element->textOverride;
        } else {
            e.textOverride.reset();
        }
    }
    // Times are set only on a new explod; showing the element again leaves them as they are.
    if (made) {
        int32_t time = element->displayTime;
        if (time == kMotifElemDisplayTimeUnset) {
            const Action* action = e.kind == kExplodAnim ? AnimInstAction(&e.animation) : nullptr;
            time = action ? action->totalTime : 1;
        }
        // Screen elements keep moving through Pause and SuperPause.
        e.removeTime = time;
        e.pauseMoveTime = time;
        e.superMoveTime = time;
    }
    return index;
}

int32_t MotifElemSpawnFight(int32_t x, int32_t y, const MotifElem* element) {
    return SpawnScaled(GraphicsImport.fightElemSource, element, x, y);
}

int32_t MotifElemSpawnSystem(const MotifElem* element) {
    // Comes before the source is read, so that the sprites handed over are the reloaded ones.
    if (GraphicsImport.motifReload) GraphicsImport.motifReload();
    return SpawnScaled(GraphicsImport.motifElemSource, element, 0, 0);
}

int32_t MotifElemShowFight(int32_t layer, const MotifElem* element, int32_t x, int32_t y) {
    // Checked before spawning, so an element of another layer is neither made nor refreshed.
    if (!element || (layer != -1 && layer != element->layerNumber)) return -1;
    int32_t index = MotifElemSpawnFight(x, y, element);
    if (index < 0) return -1;
    return ExplodStepDraw(index, ScreenPool());
}
