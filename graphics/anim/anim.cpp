/*
 * Turns an animation text into an ActionSet. AnimLoadFile opens and parses the file, AnimLoad
 * makes a pool sized by the number of action headers, and LoadAction fills it group by group,
 * reading the marks and box blocks ahead of each element line. The helpers share the parser's
 * cursor, so each reads on from where the last one stopped. Box lists are counted by reference and
 * may be shared between elements. A half-built action lives in ActionBuild, which lets go of
 * everything on an early return; a fault in one action discards the whole set.
 */
#include "graphics/anim/anim.h"

#include <new>
#include <utility>

#include "graphics/anim/anim_parse.h"
#include "services/core/error_state.h"
#include "services/core/util.h"
#include "services/text/parser.h"
#include "services/text/stream.h"

namespace {

constexpr char kActionPrefix[] = "begin action ";
// The length of the prefix without its terminator, 5 + 1 + 6 + 1; LoadAction skips this many
// characters to reach the action number.
constexpr int kActionPrefixLength = 13;

void ReleaseElemBoxes(AnimElem* e) {
    ClsnListRelease(e->clsn1);
    ClsnListRelease(e->clsn2);
    e->clsn1 = e->clsn2 = nullptr;
}

// Walks the pool's capacity and tests each slot, so a pool filled only halfway when a fault
// occurred is released correctly too.
void FreeActionElements(Action* action) {
    if (!action->elements) return;
    for (int32_t i = 0; i < action->elements->capacity; ++i) {
        if (action->elements->IsUsed(i)) ReleaseElemBoxes(action->elements->At(i));
    }
    PoolFree(action->elements);
    action->elements = nullptr;
}

// What an action group is being built into; released together on any failure.
struct ActionBuild {
    Action action{};
    AnimElem elem{};
    // Each default holds its own reference, so an element that drops the list
    // it got from a default block cannot leave the default dangling.
    ClsnList* clsn1Default = nullptr;
    ClsnList* clsn2Default = nullptr;

    // On success LoadAction has already emptied elem and action, so this drops just the two
    // default references. On a fault it also frees the boxes and elements gathered so far.
    ~ActionBuild() {
        ReleaseElemBoxes(&elem);
        ClsnListRelease(clsn1Default);
        ClsnListRelease(clsn2Default);
        FreeActionElements(&action);
    }
};

int32_t CountElemLines(TextParser* parser) {
    int32_t count = 0;
    // Rewound before and after: the count covers the whole group, and the reading pass then starts
    // at its first line again.
    TPRewindGroup(parser);
    while (const char* line = TPNextLine(parser)) {
        if (AnimElemLineStart(line)) ++count;
    }
    TPRewindGroup(parser);
    return count;
}

// Reads the lines before element k's own line: loop-start marks and Clsn blocks.
// Returns the element line (from its first digit or "-"), or null on a fault,
// with LibraryErrorMessage written.
const char* ReadElemPrefix(TextParser* parser, const char* header, int32_t k, ClsnScalePair scale,
                           ActionBuild* b, bool* loopMark) {
    while (const char* line = TPNextLine(parser)) {
        if (AnimStartsWithI(line, "loopstart")) {
            *loopMark = true;
            continue;
        }
        int32_t which = 0;
        int32_t isDefault = 0;
        if (ClsnHeaderKind(line, &which, &isDefault)) {
            ClsnList*& own = which == 1 ? b->elem.clsn1 : b->elem.clsn2;
            // A second block of the same kind before one element replaces the first, whose
            // reference has to be dropped here.
            ClsnListRelease(own);
            // Also moves the cursor past the box lines, so the loop goes on with the line after
            // the block.
            own = ClsnListParse(line, parser, scale);
            if (!own) {
                LibraryErrorMessage.Printf("Error in clsn%d in %s elem %i", which, header, k);
                return nullptr;
            }
            if (isDefault) {
                ClsnList*& def = which == 1 ? b->clsn1Default : b->clsn2Default;
                // The new default and the current element now share one list, hence the extra
                // reference. The previous default lives on in elements that took it.
                ClsnListRelease(def);
                def = own;
                ++def->referenceCount;
            }
            continue;
        }
        // A line that is no mark, block or element is passed over.
        if (const char* start = AnimElemLineStart(line)) return start;
    }
    // The element pass counted this line; reaching the group's end means the
    // counting and the reading disagree about the text.
    LibraryErrorMessage.Printf("Missing element %i of %s", k + 1, header);
    return nullptr;
}

// An element's own boxes win over the default. Otherwise it shares the default list and takes a
// reference of its own, which ReleaseElemBoxes later gives back.
ClsnList* TakeDefault(ClsnList* own, ClsnList* def) {
    if (own || !def) return own;
    ++def->referenceCount;
    return def;
}

// Builds the current group's action and stores it; an action without element
// lines is not stored. false on a fault, with LibraryErrorMessage written.
bool LoadAction(TextParser* parser, const char* header, ClsnScalePair scale, ActionSet* set) {
    // The 1 steps over the character that opens the group header, as in AnimLoad's prefix test.
    int32_t number = AnimReadInt(header + 1 + kActionPrefixLength);
    int32_t count = CountElemLines(parser);
    // Counts as success, so the set can hold fewer actions than its groupCount.
    if (count == 0) return true;
    ActionBuild b;
    b.action.elements = PoolCreate<AnimElem>(count);
    if (!b.action.elements) {
        LibraryErrorMessage.Set("Out of memory.");
        return false;
    }
    b.action.elementCount = count;
    int32_t prevStart = 0;
    int32_t prevTime = 0;
    for (int32_t k = 0; k < count; ++k) {
        b.elem = AnimElem{};
        b.elem.sourceAlpha = 256;
        bool loopMark = false;
        const char* line = ReadElemPrefix(parser, header, k, scale, &b, &loopMark);
        if (!line) return false;
        b.elem.clsn1 = TakeDefault(b.elem.clsn1, b.clsn1Default);
        b.elem.clsn2 = TakeDefault(b.elem.clsn2, b.clsn2Default);
        // Times 5, 5, 10 give starts 0, 5, 10. Clamped, so huge times cannot wrap round.
        b.elem.startTick = k == 0 ? 0 : Int64ToIntSat(int64_t(prevStart) + prevTime);
        // The mark belongs to the element line that follows it; with several marks in an action
        // the last one stands. Without a mark the loop goes back to tick 0.
        if (loopMark) {
            b.action.loopStartTick = b.elem.startTick;
            b.action.loopStartIndex = k;
        }
        int fields = AnimParseElem(line, &b.elem);
        if (fields < 5) {
            LibraryErrorMessage.Printf("Too few arguments on element %i of %s:\n%s (%i)", k + 1, header, line,
                                       fields);
            return false;
        }
        // Once -1, the total stays -1 whatever the later elements add. Times 5, 5, 10 give 20.
        if (b.elem.time == -1 || b.action.totalTime == -1) {
            b.action.totalTime = -1;
        } else {
            b.action.totalTime = Int64ToIntSat(int64_t(b.action.totalTime) + b.elem.time);
        }
        prevStart = b.elem.startTick;
        prevTime = b.elem.time;
        // Key and order are both k, which lets AnimElemAt use the element index as the slot.
        PoolAdd(b.action.elements, b.elem, 0, k);
        b.elem = AnimElem{};  // the pool holds its references now
    }
    if (PoolAdd(set->actions, b.action, 0, number) < 0) {
        LibraryErrorMessage.Set("Out of memory.");
        return false;
    }
    // The set's pool now owns the elements; without this reset the destructor of b would free them
    // under it.
    b.action = Action{};
    return true;
}

}  // namespace

ClsnList* ClsnListParse(const char* header, TextParser* parser, ClsnScalePair scale) {
    int64_t count = 0;
    // A header that announces no boxes is a fault as well, not an empty list.
    if (!header || !parser || !ClsnHeaderCount(header, &count) || count < 1) return nullptr;
    // The count is the text's word: never allocate for more boxes than lines remain.
    if (count > int64_t(parser->lineCount) - parser->cursor) return nullptr;
    ClsnList* list = ClsnListCreate(int32_t(count));
    if (!list) return nullptr;
    // Unscaled corners skip the trip through float, which would round large integers.
    bool scaled = scale.x != 1.0f || scale.y != 1.0f;
    for (int64_t i = 0; i < count; ++i) {
        const char* line = TPNextLine(parser);
        int32_t x1, y1, x2, y2;
        // One bad or missing box line gives up the whole block; no partial list is returned.
        if (!line || !ClsnBoxLineParse(line, &x1, &y1, &x2, &y2)) {
            ClsnListRelease(list);
            return nullptr;
        }
        if (scaled) {
            x1 = FloatToIntSat(float(x1) * scale.x);
            x2 = FloatToIntSat(float(x2) * scale.x);
            y1 = FloatToIntSat(float(y1) * scale.y);
            y2 = FloatToIntSat(float(y2) * scale.y);
        }
        // Ordered after scaling: a negative scale turns the box over.
        if (x2 < x1) std::swap(x1, x2);
        if (y2 < y1) std::swap(y1, y2);
        ClsnListAddBox(list, x1, y1, x2, y2);
    }
    return list;
}

ActionSet* AnimLoad(TextParser* parser, ClsnScalePair scale) {
    // A null parser is treated like a text without actions.
    int32_t groups = parser ? TPCountGroups(parser, kActionPrefix) : 0;
    if (groups <= 0) {
        LibraryErrorMessage.Set("Need at least one action");
        return nullptr;
    }
    auto* set = new (std::nothrow) ActionSet();
    if (!set) {
        // This failure sets the flag and leaves LibraryErrorMessage alone, unlike the other faults
        // here.
        OutOfMemoryFlag = 1;
        return nullptr;
    }
    set->groupCount = groups;
    set->actions = PoolCreate<Action>(groups);
    if (!set->actions) {
        LibraryErrorMessage.Set("Out of memory.");
        AnimFree(set);
        return nullptr;
    }
    // Puts the parser ahead of the first group, so the loop below sees them all.
    parser->currentGroup = -1;
    while (const char* header = TPNextGroup(parser)) {
        // Groups with other headers may stand in the text and are ignored.
        if (!AnimStartsWithI(header + 1, kActionPrefix)) continue;
        if (!LoadAction(parser, header, scale, set)) {
            AnimFree(set);
            return nullptr;
        }
    }
    return set;
}

ActionSet* AnimLoadFile(const char* path) {
    MFstream* stream = MFopen(path, "rt");
    TextParser* parser = stream ? TPParseStream(stream, 0) : nullptr;
    // The parser is used after this, so it must not depend on the stream being open.
    if (stream) MFclose(stream);
    if (!parser) {
        // Appended, so a reason already in the message is kept in front of the path.
        LibraryErrorMessage.Append("\nTXTPARSE error opening ");
        LibraryErrorMessage.Append(path ? path : "");
        return nullptr;
    }
    ActionSet* set = AnimLoad(parser);
    TPFree(parser);
    if (!set) {
        LibraryErrorMessage.Append("\nAnim error reading ");
        LibraryErrorMessage.Append(path ? path : "");
    }
    return set;
}

// The elements go before the pool that holds them. Also takes a set whose pool was never made, as
// AnimLoad passes after a failed PoolCreate.
void AnimFree(ActionSet* set) {
    if (!set) return;
    if (set->actions) {
        for (int32_t i = 0; i < set->actions->capacity; ++i) {
            if (set->actions->IsUsed(i)) FreeActionElements(set->actions->At(i));
        }
        PoolFree(set->actions);
    }
    delete set;
}

Action* AnimActionAt(ActionSet* set, int32_t slot) {
    if (!set || !set->actions || !set->actions->IsUsed(slot)) return nullptr;
    return set->actions->At(slot);
}

AnimElem* AnimElemAt(Action* action, int32_t index) {
    if (!action || !action->elements || !action->elements->IsUsed(index)) return nullptr;
    return action->elements->At(index);
}
