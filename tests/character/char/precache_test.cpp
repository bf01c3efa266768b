// The pre-caching worker: its queue, loading in the background, giving its
// references back, and the main thread meeting it in the middle of a load
// (a loader held on a latch forces each interleaving; the ThreadSanitizer
// build runs these tests too).
#include <gtest/gtest.h>

#include <thread>

#include "character/char/team.h"
#include "character/imports.h"
#include "tests/character/char/cache_world.h"

namespace {

// Puts the pre-caching queue and its worker thread through their paces on a cache built by
// CacheWorld. Requests fill Game->precache->queue, PrecacheStart hands the queue to a worker, and
// PrecacheWait or PrecacheCancel brings the two threads together again before results are checked.
// To force an interleaving, a test calls Hold before the start, then WaitUntilHeld, acts on the
// main thread, and calls Open. While a worker may still be running, its state and the abort flag
// are read under the precache mutex.
int32_t WorkerState() {
    std::lock_guard<std::mutex> hold(Game->precache->mutex);
    return Game->precache->workerState;
}

// The insert answers 1 for a new index, 2 for one already queued and 0 when there is no room.
// Index 0 is a real character, so -1 marks a free entry, and the last of the five entries stays -1
// as the end of the list.
TEST(PrecacheQueueTest, HoldsFourIndexesWithoutRepeats) {
    int32_t queue[kPrecacheQueueMax + 1] = {-1, -1, -1, -1, -1};
    EXPECT_EQ(PrecacheQueueInsert(queue, 7), 1);
    EXPECT_EQ(PrecacheQueueInsert(queue, 7), 2);
    EXPECT_EQ(PrecacheQueueInsert(queue, 3), 1);
    EXPECT_EQ(PrecacheQueueInsert(queue, 0), 1);
    EXPECT_EQ(PrecacheQueueInsert(queue, 9), 1);
    EXPECT_EQ(PrecacheQueueInsert(queue, 5), 0) << "full";
    // The search for a repeat comes before the check for room, so a full queue still answers 2
    // here and not 0.
    EXPECT_EQ(PrecacheQueueInsert(queue, 3), 2);
    const int32_t expected[] = {7, 3, 0, 9, -1};
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(queue[i], expected[i]);
}

TEST(PrecacheTest, DisabledDoesNothing) {
    CacheWorld w;
    ASSERT_EQ(PrecacheInit(0), 1);
    Lineup lineup{};
    lineup.memberCount = 1;
    lineup.members[0].charIndex = 1;
    EXPECT_EQ(PrecacheEnqueue(1), 0);
    EXPECT_EQ(PrecacheRequestList(&lineup), 0);
    EXPECT_EQ(PrecacheStart(), 0);
    // Waiting and cancelling must return at once when no worker was ever started.
    PrecacheWait();
    PrecacheCancel();
    EXPECT_EQ(w.Loads(1), 0);
}

TEST(PrecacheTest, ACachedCharacterIsStampedInsteadOfQueued) {
    CacheWorld w;
    ASSERT_EQ(PrecacheInit(1), 1);
    ASSERT_NE(CharCacheGet(2), nullptr);
    CharCacheRelease(2);
    // Set after the release, so the stamp that the release itself wrote cannot pass for the one
    // the enqueue writes: 20 + 4 = 24.
    w.Table().releaseCounter = 20;
    EXPECT_EQ(PrecacheEnqueue(2), 1);
    EXPECT_EQ(w.Slot(2).releaseStamp, 24) << "the counter + 4";
    EXPECT_EQ(w.Table().releaseCounter, 20) << "the counter stays";
    // The 1 returned above means the request is taken care of, not that an entry was queued.
    EXPECT_EQ(Game->precache->queue[0], -1);
    EXPECT_EQ(PrecacheStart(), 0) << "nothing to load";
}

TEST(PrecacheTest, TheWorkerLoadsTheQueueAndLeavesItCachedWithoutReferences) {
    CacheWorld w(6, 4);
    ASSERT_EQ(PrecacheInit(1), 1);
    Lineup lineup{};
    lineup.memberCount = 3;
    lineup.members[0].charIndex = 3;
    // A member without a character is skipped and does not fail the request: three members give
    // two loads.
    lineup.members[1].charIndex = -1;
    lineup.members[2].charIndex = 1;
    ASSERT_EQ(PrecacheRequestList(&lineup), 1);
    // Set before the worker starts, because the worker's releases move it: 3 is stamped 10 + 4 =
    // 14 and the counter goes to 11, then 1 is stamped 11 + 4 = 15 and it goes to 12.
    w.Table().releaseCounter = 10;
    ASSERT_EQ(PrecacheStart(), 1);
    PrecacheWait();
    EXPECT_EQ(WorkerState(), kPrecacheNone);
    EXPECT_EQ(Game->precache->pending, 0);
    for (int32_t i : {3, 1}) {
        EXPECT_NE(w.Slot(i).charData, nullptr) << i;
        EXPECT_EQ(w.Slot(i).refCount, 0) << i;
        EXPECT_EQ(w.Loads(i), 1);
    }
    // Given back in load order, each as released after the counter + 4.
    EXPECT_EQ(w.Slot(3).releaseStamp, 14);
    EXPECT_EQ(w.Slot(1).releaseStamp, 15);
    EXPECT_EQ(w.Table().releaseCounter, 12);
    ASSERT_NE(CharCacheGet(3), nullptr);
    EXPECT_EQ(w.Loads(3), 1) << "the match finds it loaded";

    // A second batch starts a new worker.
    ASSERT_EQ(PrecacheEnqueue(4), 1);
    ASSERT_EQ(PrecacheStart(), 1);
    PrecacheWait();
    EXPECT_EQ(w.Loads(4), 1);
}

TEST(PrecacheTest, CancellingDuringALoadLetsItFinishThenStops) {
    CacheWorld w(6, 4);
    ASSERT_EQ(PrecacheInit(1), 1);
    for (int32_t i : {0, 1, 2}) ASSERT_EQ(PrecacheEnqueue(i), 1);
    w.Hold(0);
    ASSERT_EQ(PrecacheStart(), 1);
    w.WaitUntilHeld();
    // While the worker loads, the queue and the cache are the main thread's
    // to use as well.
    EXPECT_EQ(PrecacheStart(), 1) << "a running worker";
    EXPECT_EQ(PrecacheEnqueue(3), 1);
    // The entry being loaded keeps its place until it is done: 0, 1, 2 and 3 fill the queue.
    EXPECT_EQ(PrecacheEnqueue(4), 0) << "the queue holds four";
    ASSERT_NE(CharCacheGet(5), nullptr);
    EXPECT_EQ(w.Slot(5).refCount, 1);

    // PrecacheCancel waits for the load under way, and that load is held until Open. Called on
    // this thread it would never return.
    std::thread cancel([] { PrecacheCancel(); });
    // Opening before the abort flag is set could let the worker go on to character 1, and the
    // count of its loads below would be wrong.
    for (;;) {
        std::lock_guard<std::mutex> hold(Game->precache->mutex);
        if (Game->precache->abort) break;
    }
    w.Open();
    cancel.join();
    EXPECT_EQ(WorkerState(), kPrecacheNone);
    EXPECT_EQ(Game->precache->pending, 0);
    EXPECT_EQ(Game->precache->abort, 0);
    EXPECT_EQ(Game->precache->queue[0], -1);
    EXPECT_NE(w.Slot(0).charData, nullptr) << "the load under way finished";
    EXPECT_EQ(w.Slot(0).refCount, 0) << "and its reference was given back";
    for (int32_t i : {1, 2, 3}) EXPECT_EQ(w.Loads(i), 0) << i;
    EXPECT_EQ(w.Slot(5).refCount, 1);
}

TEST(PrecacheTest, BothThreadsLoadingOneCharacterShareTheFirstToArrive) {
    CacheWorld w(6, 4);
    ASSERT_EQ(PrecacheInit(1), 1);
    ASSERT_EQ(PrecacheEnqueue(2), 1);
    // The hold stops the worker's load only. The main thread asks for the same character below and
    // gets it before Open.
    w.Hold(2);
    ASSERT_EQ(PrecacheStart(), 1);
    w.WaitUntilHeld();
    CharData* mine = CharCacheGet(2);
    ASSERT_NE(mine, nullptr);
    w.Open();
    PrecacheWait();
    // The main thread does not wait for the worker's load but makes its own, so there are two
    // loads for one cached character.
    EXPECT_EQ(w.Loads(2), 2);
    EXPECT_EQ(w.Slot(2).charData, mine) << "the worker's copy was dropped";
    EXPECT_EQ(w.Slot(2).refCount, 1) << "the main thread's reference only";
    EXPECT_EQ(w.Table().loaded, 1);
}

TEST(PrecacheTest, AFailedLoadEndsTheBatchAndIsTriedAgainLater) {
    CacheWorld w(6, 4);
    ASSERT_EQ(PrecacheInit(1), 1);
    w.Fail(1);
    for (int32_t i : {1, 2}) ASSERT_EQ(PrecacheEnqueue(i), 1);
    ASSERT_EQ(PrecacheStart(), 1);
    PrecacheWait();
    EXPECT_EQ(w.Loads(1), 1);
    EXPECT_EQ(w.Loads(2), 0) << "the batch ended";
    // Character 2 is dropped from the queue along with the one that failed, not kept for the next
    // start.
    EXPECT_EQ(Game->precache->queue[0], -1);
    // The failure is not remembered in the slot: asking again runs the loader a second time, which
    // still fails.
    EXPECT_EQ(CharCacheGet(1), nullptr);
    EXPECT_EQ(w.Loads(1), 2);
}

TEST(PrecacheTest, AFullCacheSkipsWhatWouldNeedMoreRoom) {
    CacheWorld w(6, 1);
    ASSERT_EQ(PrecacheInit(1), 1);
    ASSERT_NE(CharCacheGet(0), nullptr);  // held: nothing can be evicted
    ASSERT_EQ(PrecacheEnqueue(3), 1);
    ASSERT_EQ(PrecacheStart(), 1);
    PrecacheWait();
    EXPECT_EQ(w.Loads(3), 0);
    // The worker gives up on the character rather than raising the limit to make room.
    EXPECT_EQ(w.Table().cacheLimit, 1);
}

// Arcade play: the opponents of the current (or the following) match, at
// most as many as the computer's first line-up holds.
TEST(PrecacheTest, AnArcadeRequestQueuesTheComingOpponents) {
    CacheWorld w(6, 4);
    ASSERT_EQ(PrecacheInit(1), 1);
    // Static, so that the lambdas below can use them without a capture.
    static Team teams[2];
    static int32_t arcade;
    teams[1] = Team{};
    teams[1].lineups[0].memberCount = 2;
    // The imports are global, so they are put back at the end for the tests that follow.
    const CharacterImports saved = CharacterImport;
    CharacterImport.team = [](int32_t side) -> Team* { return &teams[side]; };
    CharacterImport.arcadeSide = [] { return arcade; };
    CharacterImport.arcadePeekOpponents = [](int32_t* out, int32_t following) -> int32_t {
        const int32_t order[] = {4, 2, 5, 1, 3};
        // The current match gives 4, 2, 5 and the following one starts two further on with 5, 1,
        // 3. The line-up of two keeps only the first two of each.
        for (int32_t i = 0; i < 3; ++i) out[i] = order[i + (following ? 2 : 0)];
        return 3;
    };
    arcade = 0;
    EXPECT_EQ(PrecacheRequestTeam(0), 0) << "not an arcade run";
    arcade = 1;
    EXPECT_EQ(PrecacheRequestTeam(1), 1);
    EXPECT_EQ(Game->precache->queue[0], 5);
    EXPECT_EQ(Game->precache->queue[1], 1);
    EXPECT_EQ(Game->precache->queue[2], -1);
    EXPECT_EQ(PrecacheRequestTeam(0), 1);
    EXPECT_EQ(Game->precache->queue[2], 4);
    EXPECT_EQ(Game->precache->queue[3], 2);
    EXPECT_EQ(PrecacheRequestTeam(1), 1) << "already queued";
    teams[1].lineups[0].memberCount = 3;
    // With three members the request covers 5, 1 and 3. The first two are already queued, and 3
    // finds all four places taken.
    EXPECT_EQ(PrecacheRequestTeam(1), 0) << "the fifth does not fit";
    CharacterImport = saved;
}

}  // namespace
