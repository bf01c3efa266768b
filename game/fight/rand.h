// The two random generators of the game, of the Park-Miller minimal standard
// form: the global one, seeded once at start-up, and the per-match one that
// every random choice of a fight draws from. A fight is a function of its
// content, its inputs and these seeds.
#pragma once

#include <cstdint>

struct RandGen {
    int32_t seed;
    int64_t state;
    int64_t modulus;
    int64_t multiplier;
};

// 0 seeds from the clock; a seed outside 1 .. 2147483646 becomes 1. The seed used.
int32_t RandSeedGlobal(int32_t seed);
// 0 derives the seed from the global generator's next step.
int32_t RandSeedMatch(int32_t seed);
int32_t RandNextMatch();
int32_t RandNextGlobal();
