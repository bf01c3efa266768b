// The collision pass with four players in reach of each other, each frame
// holding two attack and two body boxes, over 100,000 ticks: each player's
// HitDef is armed anew every tenth tick, so hits, pushes and the can-hit
// tests all take their turn. Against the box tests alone ("vs_boxes"): the
// twelve attack-against-body and six body-against-body overlaps of a pass.
#include <benchmark/benchmark.h>

#include "character/char/chardata.h"
#include "character/fight/hit.h"
#include "character/player/player.h"
#include "character/sctrl/hitdef_spec.h"
#include "character/sctrl/sctrl.h"
#include "graphics/anim/anim_inst.h"
#include "graphics/anim/clsn.h"
#include "tests/support/air_text.h"
#include "tests/support/bench_timing.h"
#include "tests/support/script_world.h"

namespace {

constexpr int kTicks = 100000;
constexpr int kPlayers = 4;
// Two close pairs: the widest body box spans -15 to 15, so the players at 0 and 10 overlap by 20,
// as do those at 40 and 50, while 0 and 40 stay clear of each other.
constexpr float kStart[kPlayers] = {0.0f, 40.0f, 10.0f, 50.0f};

// Four players on one character whose animations are swapped for a single action with the boxes.
// Members are destroyed in reverse order, so anims, declared first, outlives the world that uses
// it.
struct Field {
    ActionSetPtr anims = LoadAirText(AirText()
                                         .Action(0)
                                         .Clsn2Default({{-15, -60, 15, -30}, {-12, -30, 12, 0}})
                                         .Clsn1({{10, -50, 60, -30}, {5, -20, 40, -5}})
                                         .Elem(0, 0, 0, 0, -1)
                                         .str());
    ScriptWorld world;
    ActionSet* saved = nullptr;
    Player* players[kPlayers] = {};
    int32_t serial = 0;

    Field() {
        // The character holds a bare pointer to its set, so the old one is kept for the destructor
        // to put back before the world goes.
        saved = world.Char(1).anims;
        world.Char(1).anims = anims.get();
        for (int i = 0; i < kPlayers; ++i) {
            Player* p = world.Add(i + 1, 1, kStart[i]);
            players[i] = p;
            p->playerPush = 1;
            HitDefRuntime& h = p->hitDef;
            h.affectTeam = kAffectTeamEnemy;
            h.attr = 1 + 8;
            h.hitFlag = 2 + 12 + 16 + 32;
            h.damageHit = 1;
            h.priority = 4;
            h.sparkNo = -1;
            h.guardSparkNo = -1;
            h.p1StateNo = h.p2StateNo = -1;
            h.chainId = h.noChainId1 = h.noChainId2 = -1;
            h.groundType = h.airType = kHitTypeHigh;
            h.numHits = 1;
            h.juggleCost = -1;
            for (int32_t* d : {&h.minDistX, &h.minDistY, &h.maxDistX, &h.maxDistY}) *d = kHitDistUnset;
        }
    }
    ~Field() { world.Char(1).anims = saved; }

    // The field as it stands before the pass of tick t.
    void Arm(int t) {
        // Ticks 0, 10, 20 and so on arm anew; on the nine between, active keeps what the last pass
        // left in it.
        bool fresh = t % 10 == 0;
        for (int i = 0; i < kPlayers; ++i) {
            Player* p = players[i];
            // Resets what a pass may change, so that each one starts from the same places and
            // states.
            p->posX = kStart[i];
            p->moveType = kMoveTypeAttack;
            p->stateType = kStateTypeStand;
            p->hitImmuneTime = 0;
            p->getHit.damage = 0;
            if (fresh) {
                p->hitDef.active = 1;
                // The number runs on over players and ticks: in a new field tick 0 hands out 0 to
                // 3 and tick 10 hands out 4 to 7.
                p->hitDef.serial = serial++;
            }
        }
    }
};

int32_t BoxTests(Player* const* players) {
    int32_t met = 0;
    for (int i = 0; i < kPlayers; ++i) {
        for (int j = 0; j < kPlayers; ++j) {
            if (i == j) continue;
            const Player* a = players[i];
            const Player* d = players[j];
            // Distance from attacker to defender: 40 for players 0 and 1, -40 the other way round.
            int32_t dx = int32_t(d->posX - a->posX);
            met += ClsnOverlap(a->anim->element->clsn1, a->facing == -1, d->anim->element->clsn2,
                               d->facing == -1, dx, 0);
            // Body against body is symmetric, so each pair is tested once, in 6 of the 12 ordered
            // pairs.
            if (i < j)
                met += ClsnOverlap(a->anim->element->clsn2, a->facing == -1, d->anim->element->clsn2,
                                   d->facing == -1, dx, 0);
        }
    }
    return met;
}

void BM_HitPass(benchmark::State& state) {
    Field f;
    for (auto _ : state) {
        for (int t = 0; t < kTicks; ++t) {
            f.Arm(t);
            HitPass();
        }
        benchmark::DoNotOptimize(f.players[1]->getHit.damage);
    }
    int t = 0;
    double passSeconds = SecondsPerRun(
        [&] {
            f.Arm(t++);
            HitPass();
        },
        kTicks);
    // Arming alone, to be taken off the time above. It also leaves the players on their start
    // places, which the box tests below read.
    double armSeconds = SecondsPerRun([&] { f.Arm(t++); }, kTicks);
    double boxSeconds = SecondsPerRun([&] { benchmark::DoNotOptimize(BoxTests(f.players)); }, kTicks);
    // This rate includes the arming inside the timed loop; the two counters below leave it out.
    state.counters["passes_per_s"] =
        benchmark::Counter(double(state.iterations()) * kTicks, benchmark::Counter::kIsRate);
    state.counters["ns_per_pass"] = (passSeconds - armSeconds) * 1e9;
    state.counters["vs_boxes"] = (passSeconds - armSeconds) / boxSeconds;
}
}  // namespace

BENCHMARK(BM_HitPass)->Unit(benchmark::kMillisecond);
