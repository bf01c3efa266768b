// Any bytes as an AIR text: whatever loads is played by an instance through
// every query, and its collision boxes are tested against each other.
#include <cstddef>
#include <cstdint>

#include "graphics/anim/anim.h"
#include "graphics/anim/anim_inst.h"
#include "services/text/parser.h"
#include "services/text/stream.h"

namespace {

void Exercise(ActionSet* set) {
    AnimInst inst;
    AnimInstInit(&inst, set, nullptr);
    const ClsnList* previous = nullptr;
    for (int32_t slot = 0; slot < set->actions->capacity; ++slot) {
        if (!set->actions->IsUsed(slot)) continue;
        Action* action = set->actions->At(slot);
        AnimInstChange(&inst, set->actions->Slot(slot).key);
        // The time offset runs from -20 to 19, past and future. The element number runs from -1 to
        // elementCount, one beyond each end; with 3 elements, i % 5 - 1 gives -1 to 3. Adding 2
        // also keeps the divisor above 0 for an action without elements.
        for (int i = 0; i < 40; ++i) {
            AnimInstUpdate(&inst);
            AnimInstElemNoAt(&inst, i - 20);
            AnimInstElemStart(&inst, i % (action->elementCount + 2) - 1);
        }
        for (int32_t n = -1; n <= action->elementCount && n < 8; ++n) AnimInstSetElem(&inst, n);
        for (int32_t k = 0; k < action->elementCount && k < 8; ++k) {
            const AnimElem* e = AnimElemAt(action, k);
            for (const ClsnList* list : {e->clsn1, e->clsn2}) {
                if (!list) continue;
                // The first list is tested against itself, later ones against the list before,
                // which may come from another action of the set.
                ClsnOverlap(list, k & 1, previous ? previous : list, (k >> 1) & 1, k * 7 - 20, 3 - k);
                previous = list;
            }
        }
    }
    // Other sets may leave any slot behind.
    inst.actionSlot = set->groupCount + 1;
    AnimInstRestart(&inst);
    AnimInstUpdate(&inst);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MFstream* stream = MFopenMem(data, size);
    if (!stream) return 0;
    TextParser* parser = TPParseStream(stream, 0);
    // Closed before the null check, so that a failed parse does not leak the stream.
    MFclose(stream);
    if (!parser) return 0;
    // The first byte also picks the scale, from 0 to 2 in steps of 0.5: '[' is 91, 91 % 5 is 1,
    // giving 0.5.
    float scale = size ? float(data[0] % 5) * 0.5f : 1.0f;
    ActionSet* set = AnimLoad(parser, ClsnScalePair{scale, 1.0f});
    if (set) Exercise(set);
    AnimFree(set);
    TPFree(parser);
    return 0;
}
