// Reading a background definition: the [Ndef] group, the element groups and
// the controller groups.
#include <new>
#include <string>

#include "graphics/anim/anim.h"
#include "graphics/anim/anim_inst.h"
#include "graphics/render/blend.h"
#include "graphics/scene/bg.h"
#include "graphics/sprite/sprite_file.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/error_state.h"
#include "services/core/util.h"
#include "services/text/parser.h"

namespace {

// Builds a BgSet from a parsed definition text, and frees it again. BgLoad counts the element
// groups to size the pool, then fills in sprites, clear colour and actions before it adds any
// element, because adding one looks up its sprite or action in the set. Controllers are read last,
// in a walk of their own. Each reader selects its group in the shared parser first, since the key
// lookups work on the selected group. A failure leaves its reason in LibraryErrorMessage and drops
// the whole set through BgFree, whose ownership flags spare sprites and actions borrowed from the
// caller.
constexpr char kActionPrefix[] = "begin action ";

// Whether a group header, after its "[", begins with the prefix (any case) and
// the prefix is followed by a blank, a tab or the closing "]". The element
// groups are both counted and read by this one rule, so a header that is read
// always has its slot.
bool HeaderNames(const char* header, std::string_view prefix) {
    if (!header || header[0] != '[') return false;
    std::string_view rest(header + 1);
    // Using <= guarantees a character after the prefix for the test below. With the prefix "BG",
    // "[BG sky]" and "[bg]" match, while "[BGdef]" and "[BGCtrl 1]" do not.
    if (rest.size() <= prefix.size() || !StrPrefixI(rest.substr(0, prefix.size()), prefix)) return false;
    char next = rest[prefix.size()];
    return next == ' ' || next == '\t' || next == ']';
}

// Looser than HeaderNames: whatever follows the prefix is accepted. It serves the controller
// defaults, which need no slot and so are not counted.
bool HeaderBegins(const char* header, std::string_view prefix) {
    if (!header || header[0] != '[') return false;
    std::string_view rest(header + 1);
    return rest.size() >= prefix.size() && StrPrefixI(rest.substr(0, prefix.size()), prefix);
}

// The parser's groups hold line indices. Nothing is checked here, so group must lie between 0 and
// groupCount - 1.
const char* GroupHeader(TextParser* parser, int32_t group) {
    return parser->lines[size_t(parser->groups[size_t(group)])];
}

// The result fixes the size of the element pool and of the controller array, so the loops that
// fill them must select headers with HeaderNames and the same prefix.
int32_t CountHeaders(TextParser* parser, std::string_view prefix) {
    int32_t count = 0;
    for (int32_t g = 0; g < parser->groupCount; ++g) {
        if (HeaderNames(GroupHeader(parser, g), prefix)) ++count;
    }
    return count;
}

// Returns null so that a loader can free the half-built set and leave in one statement.
BgSet* Fail(BgSet* set) {
    BgFree(set);
    return nullptr;
}

// The first word of a key's value; empty when the key is absent or blank.
std::string WordOf(TextParser* parser, std::string_view key) {
    std::string word;
    TPScan(parser, key, "%s", &word);
    return word;
}

// Up to ten ids separated by commas, ended by -1; the count read.
int32_t ReadIds(TextParser* parser, int32_t* ids) {
    // The array needs kBgCtrlMaxIds + 1 entries: ten ids put the end mark at index 10.
    int32_t n = TPScan(parser, "ctrlid", "%i , %i , %i , %i , %i , %i , %i , %i , %i , %i", &ids[0], &ids[1],
                       &ids[2], &ids[3], &ids[4], &ids[5], &ids[6], &ids[7], &ids[8], &ids[9]);
    // "5, 7" gives 5, 7, -1. When no id was read the mark lands at index 0, which means every
    // element.
    ids[n] = -1;
    return n;
}

// The controller type of a name, -1 for an unknown one.
int32_t CtrlTypeOf(std::string_view name) {
    static constexpr struct {
        const char* name;
        int32_t type;
    } kTypes[] = {
        {"visible", kBgCtrlVisible}, {"enable", kBgCtrlEnable}, {"velset", kBgCtrlVelSet},
        {"veladd", kBgCtrlVelAdd},   {"posset", kBgCtrlPosSet}, {"posadd", kBgCtrlPosAdd},
        {"anim", kBgCtrlAnim},       {"sinx", kBgCtrlSinX},     {"siny", kBgCtrlSinY},
        {"null", kBgCtrlNull},       {"dummy", kBgCtrlDummy},
    };
    for (const auto& t : kTypes) {
        if (StrEqualI(name, t.name)) return t.type;
    }
    return -1;
}

// A zeroed record would name element id 0 and a loop time of 0, so both fields get their -1 marks:
// every element, and no loop.
BgCtrl DefaultCtrl() {
    BgCtrl c{};
    c.ids[0] = -1;
    c.loopTime = -1;
    return c;
}

// Reads one [NCtrl] group over a copy of the defaults. False with the message written.
bool ReadCtrl(TextParser* parser, const char* header, int32_t index, int32_t count, const BgCtrl& defaults,
              BgCtrl* c) {
    *c = defaults;
    // Tested apart from the name lookup so that a missing key and an unknown name give different
    // messages.
    if (!TPGetValue(parser, "type")) {
        LibraryErrorMessage.Printf("\n%i/%i %s: Missing \"type\" parameter.", index, count, header);
        return false;
    }
    std::string name = WordOf(parser, "type");
    c->type = CtrlTypeOf(name);
    // Type 0 is the valid null controller, so only a negative result means an unknown name.
    if (c->type < 0) {
        LibraryErrorMessage.Printf("\n%s: Invalid type: %s", header, name.c_str());
        return false;
    }
    int32_t ids[kBgCtrlMaxIds + 1];
    // The ids go to a local array first because ReadIds writes its end mark even when it reads
    // nothing; straight into c it would wipe the list inherited from the defaults group.
    if (ReadIds(parser, ids) > 0) {
        for (int32_t i = 0; i <= kBgCtrlMaxIds; ++i) c->ids[i] = ids[i];
    }
    int32_t start = 0, end = 0, loop = defaults.loopTime;
    // "60" runs from 60 to 60, "60, 120" from 60 to 120, and a third number replaces the loop time
    // inherited from the defaults. Without the key both start and end are 0.
    if (TPScan(parser, "time", "%i , %i , %i", &start, &end, &loop) == 1) end = start;
    c->startTime = start;
    c->endTime = end;
    c->loopTime = loop;
    // The mark lets a missing x or y be told from one given as 0. It suits only the position and
    // velocity types, so the sine types below replace it with 0 before reading their three numbers
    // from "value".
    c->x = kBgCtrlUnset;
    c->y = kBgCtrlUnset;
    c->z = 0.0f;
    if (c->type == kBgCtrlSinX || c->type == kBgCtrlSinY) {
        c->x = c->y = 0.0f;
        TPScan(parser, "value", "%f , %f , %f", &c->x, &c->y, &c->z);
    } else {
        TPGetInt(parser, "value", &c->value);
        TPGetFloat(parser, "x", &c->x);
        TPGetFloat(parser, "y", &c->y);
    }
    c->timer = 0;
    return true;
}

// Holds the values needed before the element has a slot, mostly as arguments for the two add
// functions. The initial values stand for absent keys.
struct ElemKeys {
    int32_t layer = 0;
    int32_t type = kBgNormal;
    float startX = 0, startY = 0;
    float deltaX = 1, deltaY = 1;
    float velocityX = 0, velocityY = 0;
    int32_t group = -1, number = -1;
    int32_t action = 0;
    int32_t blend = kBlendNone;
    int32_t sourceAlpha = kAlphaOne, destinationAlpha = 0;
    int32_t mask = 0;
};

// The keys read before the element is added. False with the message written.
bool ReadElemKeys(TextParser* parser, const char* header, ElemKeys* k) {
    TPGetInt(parser, "layerno", &k->layer);
    if (!TPGetValue(parser, "type")) {
        LibraryErrorMessage.Printf("Missing type in %s", header);
        return false;
    }
    std::string type = WordOf(parser, "type");
    // Only the first letter counts, in either case, so "parallax" and "P" are the same type. An
    // empty word becomes 0 and ends in the error branch. The unsigned cast keeps bytes above 127
    // from turning negative.
    switch (ToLowerAscii(type.empty() ? 0 : (unsigned char)type[0])) {
        case 'a':
            k->type = kBgAnim;
            break;
        case 'd':
            k->type = kBgDummy;
            break;
        case 'h':
            k->type = kBgHType;
            break;
        case 'n':
            k->type = kBgNormal;
            break;
        case 'p':
            k->type = kBgParallax;
            break;
        default:
            LibraryErrorMessage.Printf("Invalid type: %s\n\tin %s", type.c_str(), header);
            return false;
    }
    TPScan(parser, "start", "%f , %f", &k->startX, &k->startY);
    TPScan(parser, "delta", "%f , %f", &k->deltaX, &k->deltaY);
    // The add functions expect negated factors: "0.5, 1" is stored as -0.5 and -1, and an absent
    // key as -1 and -1.
    k->deltaX = -k->deltaX;
    k->deltaY = -k->deltaY;
    TPScan(parser, "velocity", "%f , %f", &k->velocityX, &k->velocityY);
    if (k->type == kBgAnim) {
        if (!TPGetInt(parser, "actionno", &k->action)) {
            LibraryErrorMessage.Printf("Missing actionno in %s", header);
            return false;
        }
    } else if (k->type != kBgDummy) {
        // Both numbers are required, for the H type too, although it is never drawn. Dummies skip
        // this because they have no picture.
        if (TPScan(parser, "spriteno", "%i , %i", &k->group, &k->number) != 2) {
            LibraryErrorMessage.Printf("Invalid or missing spriteno: %i,%i\n\tin %s", k->group, k->number,
                                       header);
            return false;
        }
    }
    if (TPGetValue(parser, "trans")) {
        std::string trans = WordOf(parser, "trans");
        k->blend = GfxParseBlendMode(trans.c_str(), &k->sourceAlpha, &k->destinationAlpha);
        if (k->blend == kBlendInvalid) {
            LibraryErrorMessage.Printf("Invalid argument: trans = %s\nin %s", trans.c_str(), header);
            return false;
        }
        // Read after the blend name, so explicit alphas replace those the name produced. Without
        // "trans" the "alpha" key is not looked at.
        TPScan(parser, "alpha", "%i , %i", &k->sourceAlpha, &k->destinationAlpha);
    }
    TPGetInt(parser, "mask", &k->mask);
    return true;
}

// The keys read on the stored element.
void ReadElemPlacement(TextParser* parser, BgElem* e) {
    TPGetInt(parser, "id", &e->id);
    TPScan(parser, "tile", "%i , %i", &e->tileX, &e->tileY);
    TPScan(parser, "tilespacing", "%i , %i", &e->tileSpacingX, &e->tileSpacingY);
    if (e->type == kBgAnim) {
        // BgDrawAnimTiled steps by the spacing alone, so a spacing of at least 1 keeps the copies
        // apart.
        if (e->tileSpacingX < 1) e->tileSpacingX = 1;
        if (e->tileSpacingY < 1) e->tileSpacingY = 1;
    }
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // All four edges are needed. With fewer, the window flag stays 0, the element is drawn
    // unclipped and "windowdelta" is ignored.
    if (TPScan(parser, "window", "%i , %i , %i , %i", &x1, &y1, &x2, &y2) == 4) {
        e->window = 1;
        e->windowX1 = x1;
        e->windowY1 = y1;
        e->windowX2 = x2;
        e->windowY2 = y2;
        TPScan(parser, "windowdelta", "%f , %f", &e->windowDeltaX, &e->windowDeltaY);
    }
    int32_t link = 0;
    TPGetInt(parser, "positionlink", &link);
    e->positionLink = link != 0 ? 1 : 0;
    TPScan(parser, "sin.x", "%f , %f , %f", &e->sinXAmplitude, &e->sinXPeriod, &e->sinXPhase);
    TPScan(parser, "sin.y", "%f , %f , %f", &e->sinYAmplitude, &e->sinYPeriod, &e->sinYPhase);
}

// The parallax keys and the row tables. A top width of 0 or less or a negative
// bottom width would divide by zero or build rows of negative width, so they
// count as invalid widths.
bool ReadParallax(TextParser* parser, const char* header, BgSet* set, BgElem* e) {
    int32_t top = 0, bottom = 0;
    int32_t widthForm = 1;
    // "width" wins when it holds two numbers; "xscale" is tried only otherwise.
    if (TPScan(parser, "width", "%i , %i", &top, &bottom) != 2) {
        float topScale = 0, bottomScale = 0;
        if (TPScan(parser, "xscale", "%f , %f", &topScale, &bottomScale) != 2) {
            LibraryErrorMessage.Printf("Missing or invalid width or xscale for parallax in %s.", header);
            return false;
        }
        widthForm = 0;
        // Scales are relative to the sprite's own width: a sprite 200 wide with "1, 1.5" gets a
        // top of 200 and a bottom of 300.
        top = FloatToIntSat(double(e->spriteWidth) * double(topScale));
        bottom = FloatToIntSat(double(e->spriteWidth) * double(bottomScale));
    }
    // Checked once for both forms, after the conversion, so a tiny or negative "xscale" is caught
    // as well. A bottom width of 0 is allowed.
    if (top <= 0 || bottom < 0) {
        LibraryErrorMessage.Printf("Missing or invalid width or xscale for parallax in %s.", header);
        return false;
    }
    // The y scales are written in percent and divided by 100 for the call: the default start of
    // 100 becomes 1.0, and a delta of 5 becomes 0.05.
    float start = 100.0f, delta = 0.0f;
    TPGetFloat(parser, "yscalestart", &start);
    TPGetFloat(parser, "yscaledelta", &delta);
    if (!BgParallaxInit(e->tileX & 1, set, e, top, bottom, start / 100.0f, delta / 100.0f, widthForm)) {
        LibraryErrorMessage.Printf("Can't init parallax in %s.", header);
        return false;
    }
    return true;
}

bool ReadElem(TextParser* parser, int32_t group, int32_t index, BgSet* set) {
    // Selects the group that all the key lookups below, and in the helpers, read from.
    TPGroupByIndex(parser, group);
    const char* header = GroupHeader(parser, group);
    ElemKeys k;
    if (!ReadElemKeys(parser, header, &k)) return false;
    int32_t slot;
    if (k.type == kBgAnim) {
        // The blend, alphas and mask read above are not passed on: an animated element keeps the
        // zeros of NewElem in those fields.
        slot = BgAddAnimElem(set, index, k.startX, k.startY, k.deltaX, k.deltaY, k.action);
        if (slot < 0) {
            // Appended rather than printed, so that a reason already written by a deeper call
            // survives in front of it. BgLoad cleared the message at its start, so no older text
            // is mixed in.
            LibraryErrorMessage.Append("Error adding anim for ");
            LibraryErrorMessage.Append(header);
            return false;
        }
    } else {
        slot = BgAddSpriteElem(k.type, set, index, k.startX, k.startY, k.deltaX, k.deltaY, k.blend,
                               k.sourceAlpha, k.destinationAlpha, k.mask, k.group, k.number);
        if (slot < 0) {
            LibraryErrorMessage.Append("\nError in ");
            LibraryErrorMessage.Append(header);
            return false;
        }
    }
    // The element is already in the pool from here on. If a later key fails, it is released along
    // with the whole set.
    BgElem* e = set->elements->At(slot);
    e->layerNumber = k.layer;
    e->velocityX = k.velocityX;
    e->velocityY = k.velocityY;
    e->drawScaleX = 1.0f;
    e->drawScaleY = 1.0f;
    ReadElemPlacement(parser, e);
    // Must follow ReadElemPlacement, since the row setup takes tileX from the element. The sprite
    // width that "xscale" relies on was stored when the element was added.
    return k.type != kBgParallax || ReadParallax(parser, header, set, e);
}

// "spr", or the owner's sprites.
bool ReadSprites(TextParser* parser, std::string_view folder, SpriteSet* sprites, BgSet* set) {
    std::string spr;
    // Quotes come off before the emptiness test, so a pair of quotes with nothing between them
    // falls back to the owner's sprites.
    if (TPGetString(parser, "spr", &spr)) TPUnquote(&spr);
    if (!spr.empty()) {
        std::string path;
        PathResolve(spr, &path, folder);
        set->sprites = SffOpen(path.c_str());
        if (!set->sprites) {
            LibraryErrorMessage.Printf("Error reading sprite %s", spr.c_str());
            return false;
        }
        // Set only once the file is open. Borrowed sprites leave the flag at 0, which keeps BgFree
        // away from them.
        set->ownsSprites = 1;
        return true;
    }
    if (!sprites) {
        LibraryErrorMessage.Set("Error: sff file must be specified");
        return false;
    }
    set->sprites = sprites;
    return true;
}

void ReadClearColour(TextParser* parser, BgSet* set) {
    int32_t debug = 0;
    // The mere presence of "debugbg" decides: non-zero gives magenta, while 0 leaves the colour at
    // -1, so nothing is cleared. Either way "bgclearcolor" is not read.
    if (TPGetInt(parser, "debugbg", &debug)) {
        if (debug != 0) {
            set->clearColour[0] = 255;
            set->clearColour[1] = 0;
            set->clearColour[2] = 255;
        }
        return;
    }
    // Channels are stored as written; BgDrawLayer clamps them when it clears.
    TPScan(parser, "bgclearcolor", "%i , %i , %i", &set->clearColour[0], &set->clearColour[1],
           &set->clearColour[2]);
}

// A zeroed element at its start, shown and enabled at scale 1.
BgElem NewElem(int32_t type, float startX, float startY, float deltaX, float deltaY) {
    BgElem e{};
    e.type = type;
    e.startX = startX;
    e.startY = startY;
    e.deltaX = deltaX;
    e.deltaY = deltaY;
    e.drawScaleX = 1.0f;
    e.drawScaleY = 1.0f;
    e.enabled = 1;
    e.visible = 1;
    // Slot 0 is a real sprite, so "no sprite" needs its own mark.
    e.spriteSlot = -1;
    return e;
}

}  // namespace

// The capacity is the number of elements the pool is made for; BgLoad passes its header count.
// Null means a failed allocation, with nothing left behind.
BgSet* BgCreate(int32_t capacity) {
    auto* set = new (std::nothrow) BgSet{};
    if (!set) {
        OutOfMemoryFlag = 1;
        return nullptr;
    }
    set->elements = PoolCreate<BgElem>(capacity);
    if (!set->elements) {
        delete set;
        return nullptr;
    }
    // Zeroed channels would mean black, so red is set to -1 in both colours for "do not clear".
    set->clearColour[0] = -1;
    set->activeClearColour[0] = -1;
    return set;
}

// Animation instances go first, since they were created from the set's actions and sprites, which
// are released after them. Only what the flags mark as owned is freed; the rest stays with the
// caller.
void BgFree(BgSet* set) {
    if (!set) return;
    if (set->elements) {
        for (int32_t slot = 0; slot < set->elements->capacity; ++slot) {
            if (!set->elements->IsUsed(slot)) continue;
            AnimInst* inst = set->elements->At(slot)->animation;
            // Must come before AnimInstFree, because the sprite pointer is read from the instance.
            if (inst && inst->ownsSprites) SprSetFree(inst->sprites);
            AnimInstFree(inst);
        }
        PoolFree(set->elements);
    }
    if (set->ownsActions) AnimFree(set->actions);
    if (set->ownsSprites) SprSetFree(set->sprites);
    delete set;
}

// Copies the sprite's size into the element, where the tiling and "xscale" sums read it. Only a
// missing sprite writes a message; the other refusals just return -1.
int32_t BgAddSpriteElem(int32_t type, BgSet* set, int32_t index, float startX, float startY, float deltaX,
                        float deltaY, int32_t blend, int32_t sourceAlpha, int32_t destinationAlpha,
                        int32_t mask, int32_t group, int32_t number) {
    if (!set || !set->elements || type == kBgAnim) return -1;
    BgElem e = NewElem(type, startX, startY, deltaX, deltaY);
    e.blend = blend;
    e.sourceAlpha = sourceAlpha;
    e.destinationAlpha = destinationAlpha;
    e.mask = mask;
    // A dummy keeps slot -1 and a size of 0, and can be added to a set without sprites.
    if (type != kBgDummy) {
        Pool<Sprite>* pool = set->sprites ? set->sprites->sprites : nullptr;
        int32_t slot = pool ? PoolFind(pool, group, number) : -1;
        Sprite* sprite = slot < 0 ? nullptr : SprSetSpriteAt(set->sprites, slot);
        if (!sprite) {
            LibraryErrorMessage.Printf("Sprite doesn't exist: %i,%i", group, number);
            return -1;
        }
        e.spriteSlot = slot;
        e.spriteWidth = sprite->width;
        e.spriteHeight = sprite->height;
    }
    // The definition index becomes the pool key, under tag 0.
    return PoolAdd(set->elements, e, 0, index);
}

int32_t BgAddAnimElem(BgSet* set, int32_t index, float startX, float startY, float deltaX, float deltaY,
                      int32_t actionNumber) {
    // Without actions an animated element cannot exist, so a definition that uses one needs them
    // from the caller or from its own text.
    if (!set || !set->elements || !set->actions) return -1;
    AnimInst* inst = AnimInstCreate(set->actions, set->sprites);
    if (!inst) return -1;
    inst->blendOverride = -1;
    inst->sourceAlphaMultiplier = kAlphaOne;
    inst->destinationAlphaBase = kAlphaOne;
    // The action is chosen before the element is stored, so an action that cannot be set leaves
    // nothing in the pool.
    if (!AnimInstChange(inst, actionNumber)) {
        AnimInstFree(inst);
        return -1;
    }
    BgElem e = NewElem(kBgAnim, startX, startY, deltaX, deltaY);
    e.animation = inst;
    e.actionNumber = actionNumber;
    int32_t slot = PoolAdd(set->elements, e, 0, index);
    // Until the pool accepts the element, the instance belongs to this function. Afterwards the
    // element owns it and BgFree releases it.
    if (slot < 0) AnimInstFree(inst);
    return slot;
}

int BgLoadCtrls(std::string_view name, BgSet* set, TextParser* parser) {
    const std::string ctrl = std::string(name) + "ctrl";
    const std::string ctrlDef = ctrl + "def";
    // "[BGCtrlDef]" is not counted, because the letter after "BGCtrl" is not a separator.
    int32_t count = CountHeaders(parser, ctrl);
    try {
        // Replaces any earlier list and makes every slot up front; controllerCount then tells how
        // many are filled.
        set->controllers.assign(size_t(count), BgCtrl{});
    } catch (const std::bad_alloc&) {
        OutOfMemoryFlag = 1;
        return 0;
    }
    set->controllerCount = 0;
    BgCtrl defaults = DefaultCtrl();
    for (int32_t g = 0; g < parser->groupCount; ++g) {
        const char* header = GroupHeader(parser, g);
        if (HeaderBegins(header, ctrlDef)) {
            TPGroupByIndex(parser, g);
            // Each defaults group starts from the built-in values, not from the previous group,
            // and applies to the controllers after it in the text until the next one. With
            // "looptime = 100", a following controller loops at 100 unless its "time" gives a
            // third number.
            defaults = DefaultCtrl();
            TPGetInt(parser, "looptime", &defaults.loopTime);
            ReadIds(parser, defaults.ids);
        } else if (HeaderNames(header, ctrl) && set->controllerCount < count) {
            TPGroupByIndex(parser, g);
            BgCtrl* c = &set->controllers[size_t(set->controllerCount)];
            if (!ReadCtrl(parser, header, set->controllerCount, count, defaults, c)) return 0;
            // Raised only after a successful read, so the count covers complete controllers alone.
            ++set->controllerCount;
        }
    }
    return 1;
}

BgSet* BgLoad(TextParser* parser, std::string_view folder, std::string_view name, SpriteSet* sprites,
              ActionSet* actions) {
    if (!parser) return nullptr;
    // Some faults append to the message; start it afresh.
    LibraryErrorMessage.Clear();
    const std::string nameText(name);
    // Counted before anything is allocated, so a text without elements fails with nothing to free.
    int32_t count = CountHeaders(parser, name);
    if (count <= 0) {
        LibraryErrorMessage.Printf("Need at least one [%s] type bg", nameText.c_str());
        return nullptr;
    }
    BgSet* set = BgCreate(count);
    if (!set) {
        LibraryErrorMessage.Set("Out of memory.");
        return nullptr;
    }
    const std::string def = nameText + "def";
    if (TPSelectGroup(parser, def) < 0) {
        LibraryErrorMessage.Printf("Can't access group %s", def.c_str());
        return Fail(set);
    }
    if (!ReadSprites(parser, folder, sprites, set)) return Fail(set);
    ReadClearColour(parser, set);
    // The caller's actions win and stay the caller's. Otherwise those in the text are loaded and
    // owned. With neither, the pointer stays null and only animated elements fail.
    if (actions) {
        set->actions = actions;
    } else if (TPCountGroups(parser, kActionPrefix) > 0) {
        set->actions = AnimLoad(parser);
        if (!set->actions) {
            LibraryErrorMessage.Append("\nError loading anim.");
            return Fail(set);
        }
        set->ownsActions = 1;
    }
    // Counts element groups only, not all groups: the third element gets index 2 however many
    // other groups lie between. This is the key it has in the pool.
    int32_t index = 0;
    for (int32_t g = 0; g < parser->groupCount; ++g) {
        if (!HeaderNames(GroupHeader(parser, g), name)) continue;
        if (!ReadElem(parser, g, index, set)) return Fail(set);
        ++index;
    }
    if (!BgLoadCtrls(name, set, parser)) {
        LibraryErrorMessage.Append("\nError reading bg control data");
        return Fail(set);
    }
    // Drawing reads the active copy, so that one can change while clearColour keeps the
    // definition's value.
    set->activeClearColour[0] = set->clearColour[0];
    set->activeClearColour[1] = set->clearColour[1];
    set->activeClearColour[2] = set->clearColour[2];
    return set;
}
