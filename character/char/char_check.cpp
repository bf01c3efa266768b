// The check of the sprites and actions every character must have, reported
// into the debug console when a root player is made.
#include <cstdint>
#include <cstdio>

#include "character/char/chardata.h"
#include "character/char/charload.h"
#include "character/player/player.h"
#include "graphics/anim/anim.h"
#include "graphics/anim/anim_inst.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/gamevars.h"
#include "services/core/text_ring.h"

namespace {

constexpr int32_t kListedMax = 8;

constexpr int32_t kRequiredActions[] = {
    0,    10,   11,   12,   20,   21,   40,   41,   42,   43,   47,   100,  105,  120,  121,
    122,  130,  131,  132,  140,  141,  142,  150,  151,  152,  5000, 5001, 5002, 5005, 5006,
    5007, 5010, 5011, 5012, 5015, 5016, 5017, 5020, 5021, 5022, 5025, 5026, 5027, 5030, 5040,
    5050, 5070, 5080, 5090, 5100, 5160, 5170, 5110, 5120, 5200, 5210, 5300,
};

struct SpriteId {
    int32_t group;
    int32_t number;
};

// (group, number) pairs in the order they are checked: for each number the
// groups of a family side by side.
int32_t RequiredSprites(SpriteId* out) {
    struct Family {
        int32_t firstGroup;
        int32_t groups;
        int32_t lastNumber;
    };
    // The numbers step by ten up to lastNumber, so {5030, 3, 50} asks for numbers 0 to 50 in
    // groups 5030, 5031 and 5032: 6 times 3, 18 sprites.
    constexpr Family kFamilies[] = {
        {5000, 3, 20}, {5010, 3, 20}, {5020, 1, 20}, {5030, 3, 50},
        {5040, 3, 20}, {5060, 3, 10}, {5070, 3, 20},
    };
    // The table yields 9 + 9 + 3 + 18 + 9 + 6 + 9 = 63 entries and the caller's array holds 64, so
    // a family added here needs that array enlarged.
    int32_t n = 0;
    for (const Family& f : kFamilies) {
        for (int32_t number = 0; number <= f.lastNumber; number += 10) {
            for (int32_t g = 0; g < f.groups; ++g) out[n++] = {f.firstGroup + g, number};
        }
    }
    return n;
}

// Prints the missing ones of a list under its heading, at most eight of them.
class MissingList {
public:
    // Keeps the pointers as given, so console, player and heading text must outlive the list.
    MissingList(TextRing* console, const Player* player, const char* what)
        : console_(console), player_(player), what_(what) {}
    ~MissingList() {
        if (listed_ > 0) TextRingPrintf(console_, "\n");
    }
    // False once the list is full.
    bool Add(const char* item) {
        // The ninth missing item prints (more) in place of its name. The caller has to stop on
        // false: listed_ has then passed the limit, and a further Add would print names again.
        if (listed_ == kListedMax) {
            TextRingPrintf(console_, " (more)");
            ++listed_;
            return false;
        }
        if (listed_ == 0) {
            TextRingPrintf(console_, "%s (%i) missing required %s:\n", player_->name, player_->id, what_);
        } else {
            TextRingPrintf(console_, ", ");
        }
        TextRingAppend(console_, item);
        ++listed_;
        return true;
    }

private:
    TextRing* console_;
    const Player* player_;
    const char* what_;
    int32_t listed_ = 0;
};

}  // namespace

// Walks both lists in turn and only prints; the player is not changed and a missing item stops
// nothing.
void CharCheckRequired(Player* player) {
    if (!player || !Game || !Game->console) return;
    SpriteSet* sprites = player->sprites;
    // The player's own set is preferred; the character's shared one stands in when there is none.
    if (!sprites && player->charData) sprites = player->charData->sprites;
    {
        // The block ends the sprite list's life, so its destructor closes the line before the
        // action heading is printed.
        SpriteId required[64];
        int32_t count = RequiredSprites(required);
        MissingList list(Game->console, player, "sprites");
        for (int32_t i = 0; i < count; ++i) {
            const SpriteId& id = required[i];
            // With no sprite set at all each sprite counts as missing, so eight are named and then
            // (more).
            if (sprites && SprSetFindSprite(sprites, id.group, id.number)) continue;
            char item[32];
            std::snprintf(item, sizeof(item), "%i,%i", id.group, id.number);
            if (!list.Add(item)) break;
        }
    }
    ActionSet* actions = player->anim ? player->anim->actionSet : nullptr;
    MissingList list(Game->console, player, "animation actions");
    for (int32_t action : kRequiredActions) {
        if (actions && actions->actions && PoolFindPtr(actions->actions, 0, action)) continue;
        char item[16];
        std::snprintf(item, sizeof(item), "%i", action);
        if (!list.Add(item)) break;
    }
}
