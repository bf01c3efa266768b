/*
 * Steps two multiplicative generators held in the fight variables, or one shared fallback while
 * there are none; each draw follows from the state the last one left.
 */
#include "game/fight/rand.h"

#include <ctime>

#include "game/fight/fight_vars.h"

namespace {

constexpr int64_t kModulus = 2147483647;
constexpr int64_t kMultiplier = 16807;

int32_t Seed(RandGen* g, int64_t seed) {
    if (seed < 1 || seed > kModulus - 1) seed = 1;
    g->seed = int32_t(seed);
    g->state = seed;
    g->modulus = kModulus;
    g->multiplier = kMultiplier;
    return g->seed;
}

int32_t Next(RandGen* g) {
    // A zeroed generator has modulus 0, so it is seeded before the division.
    if (g->modulus <= 0) Seed(g, 1);
    g->state = g->state * g->multiplier % g->modulus;
    return int32_t(g->state);
}

RandGen Unseeded;

RandGen* Global() {
    FightVars* f = Fight();
    return f ? &f->randGlobal : &Unseeded;
}

RandGen* Match() {
    FightVars* f = Fight();
    return f ? &f->randMatch : &Unseeded;
}

}  // namespace

int32_t RandSeedGlobal(int32_t seed) {
    int64_t s = seed == 0 ? int64_t(std::time(nullptr)) : seed;
    return Seed(Global(), s);
}

int32_t RandSeedMatch(int32_t seed) {
    int64_t s = seed;
    // Stepped even when a seed is given, so the global sequence advances alike either way.
    int32_t g = Next(Global());
    if (seed == 0) s = (int64_t(g) + 1) % kModulus;
    return Seed(Match(), s);
}

int32_t RandNextMatch() {
    return Next(Match());
}

int32_t RandNextGlobal() {
    return Next(Global());
}
