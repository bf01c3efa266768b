// A player's target list: the players it has hit with its current attack.
#pragma once

#include <cstdint>

struct Player;

constexpr int32_t kTargetMax = 8;

struct TargetEntry {
    Player* target;
    int32_t juggle;  // points the target has left against this attacker
    int32_t hitDefSerial;
    int32_t bindOffsetX;  // game units
    int32_t bindOffsetY;
    int32_t bindTime;
    int32_t bound;  // set while the target is bound to the attacker
    // The target's unique id: an entry names the player only while the
    // record there still has it (a destroyed helper's slot is reused), so
    // users reach the target through TargetPlayer.
    int32_t targetId;
};
