/*
 * Loads queued characters into the cache on a worker thread while the main thread carries on.
 * Requests put table indexes into a short queue, PrecacheStart creates a worker and hands it the
 * batch, and PrecacheWait or PrecacheCancel collects the result and joins the thread. The queue,
 * flags and worker state live in one record behind one mutex, and a condition variable announces
 * state changes. PrecacheInit must come first, since the other calls do nothing without the
 * record.
 */
#include "character/char/precache.h"

#include <new>
#include <system_error>

#include "character/char/cache_private.h"
#include "character/char/char_cache.h"
#include "character/char/char_slot.h"
#include "character/char/team.h"
#include "character/imports.h"
#include "character/script/script_fatal.h"
#include "services/core/error_state.h"
#include "services/core/gamevars.h"

namespace {

// Added to the release stamp of characters that are cached but not in use: with a release counter
// of 10, the stamp becomes 14.
constexpr int32_t kPrecacheStampBonus = 4;
constexpr int32_t kArcadePeekRoom = 16;

// Null before PrecacheInit and after PrecacheFree, so callers test the result.
PrecacheState* State() {
    return Game ? Game->precache : nullptr;
}

void QueueClear(PrecacheState* s) {
    for (int32_t& q : s->queue) q = -1;
}

// Entries move down by one and the fifth slot becomes -1 again, which keeps a full queue
// terminated: 7, 3, -1 becomes 3, -1, -1.
void QueuePopFront(PrecacheState* s) {
    for (int32_t i = 0; i < kPrecacheQueueMax; ++i) s->queue[i] = s->queue[i + 1];
    s->queue[kPrecacheQueueMax] = -1;
}

// PrecacheEnqueue with the mutex held.
int EnqueueLocked(PrecacheState* s, int32_t index) {
    if (!s->enabled) return 0;
    CharTable* table = CharCacheTable();
    if (table && index >= 0 && index < table->count && index < int32_t(table->slots.size())) {
        CharSlot& slot = table->slots[size_t(index)];
        if (slot.charData) {
            // Kept as if released just after the characters released now.
            slot.releaseStamp = Int64ToIntSat(int64_t(table->releaseCounter) + kPrecacheStampBonus);
            return 1;
        }
    }
    // Added (1) and already present (2) both count as success; a full queue gives 0.
    return PrecacheQueueInsert(s->queue, index) != 0 ? 1 : 0;
}

// The worker's end of a batch seen by the main thread: the finished thread
// is joined. The worker sets its state to none last, under the mutex.
void JoinFinishedWorker(PrecacheState* s, std::unique_lock<std::mutex>* lock) {
    // Call with the mutex held; it is held again on return. State none also describes a record
    // whose worker was never started, hence the joinable test.
    if (s->workerState != kPrecacheNone || !s->worker.joinable()) return;
    lock->unlock();
    s->worker.join();
    lock->lock();
}

}  // namespace

// The mutex stays locked for as long as the caller keeps the returned object. Without a record the
// lock is empty and owns nothing.
std::unique_lock<std::mutex> PrecacheLock() {
    PrecacheState* s = State();
    return s ? std::unique_lock<std::mutex>(s->mutex) : std::unique_lock<std::mutex>();
}

int PrecacheInit(int32_t enabled) {
    if (!Game) return 0;
    if (!Game->precache) {
        Game->precache = new (std::nothrow) PrecacheState();
        if (!Game->precache) return 0;
    }
    PrecacheState* s = Game->precache;
    std::unique_lock<std::mutex> lock(s->mutex);
    s->enabled = enabled;
    s->pending = 0;
    s->done = 0;
    s->abort = 0;
    QueueClear(s);
    return 1;
}

// PrecacheCancel returns early when precaching is disabled, so the join is repeated here:
// destroying a std::thread that is still joinable terminates the program.
void PrecacheFree() {
    PrecacheState* s = State();
    if (!s) return;
    PrecacheCancel();
    if (s->worker.joinable()) s->worker.join();
    delete s;
    Game->precache = nullptr;
}

// The first -1 ends the search, so entries must stay packed. The array needs five slots for four
// entries: inserting at index 3 writes the terminator at index 4.
int PrecacheQueueInsert(int32_t* queue, int32_t index) {
    for (int32_t i = 0; i < kPrecacheQueueMax; ++i) {
        if (queue[i] == index) return 2;
        if (queue[i] == -1) {
            queue[i] = index;
            queue[i + 1] = -1;
            return 1;
        }
    }
    return 0;
}

int PrecacheEnqueue(int32_t index) {
    PrecacheState* s = State();
    if (!s) return 0;
    std::unique_lock<std::mutex> lock(s->mutex);
    return EnqueueLocked(s, index);
}

// Stops at the first character that does not fit; those queued before it stay queued. Members with
// index -1 are skipped.
int PrecacheRequestList(const Lineup* lineup) {
    PrecacheState* s = State();
    if (!s || !s->enabled || !lineup) return 0;
    std::unique_lock<std::mutex> lock(s->mutex);
    for (int32_t i = 0; i < lineup->memberCount && i < kLineupMembers; ++i) {
        const int32_t c = lineup->members[i].charIndex;
        if (c != -1 && !EnqueueLocked(s, c)) return 0;
    }
    return 1;
}

int PrecacheRequestTeam(int32_t flag) {
    PrecacheState* s = State();
    const int32_t arcade = CharArcadeSide();
    if (!s || !s->enabled || (arcade != 1 && arcade != 2)) return 0;
    // Side 1 asks for team 1 and side 2 for team 0, the other team in both cases.
    const Team* opponents = CharTeam(2 - arcade);
    if (!opponents) return 0;
    int32_t list[kArcadePeekRoom];
    int32_t n = CharArcadePeekOpponents(list, flag);
    if (n > kArcadePeekRoom) n = kArcadePeekRoom;
    const int32_t members = opponents->lineups[0].memberCount;
    std::unique_lock<std::mutex> lock(s->mutex);
    for (int32_t i = 0; i < n && i < members; ++i) {
        if (!EnqueueLocked(s, list[i])) return 0;
    }
    return 1;
}

int PrecacheStart() {
    PrecacheState* s = State();
    if (!s || !s->enabled) return 0;
    std::unique_lock<std::mutex> lock(s->mutex);
    // A worker that is already going reads the queue again after each load, so it picks up new
    // entries without a restart.
    if (s->workerState == kPrecacheGo || s->workerState == kPrecacheRunning) return 1;
    if (s->queue[0] == -1) return 0;
    // Must come before the new thread is assigned: assigning to a joinable std::thread terminates
    // the program.
    JoinFinishedWorker(s, &lock);
    if (s->workerState == kPrecacheNone) {
        try {
            s->worker = std::thread(PrecacheThreadMain);
        } catch (const std::system_error&) {
            return 0;
        }
    }
    // Set after the thread exists. If creation failed with pending set, PrecacheWait would wait
    // for a done that nobody sets.
    s->pending = 1;
    s->done = 0;
    s->abort = 0;
    // Waiting releases the mutex, which the new worker needs to report that it is ready.
    s->changed.wait(lock, [s] { return s->workerState == kPrecacheWaiting; });
    s->workerState = kPrecacheGo;
    s->changed.notify_all();
    return 1;
}

void PrecacheWait() {
    PrecacheState* s = State();
    if (!s || !s->enabled) return;
    std::unique_lock<std::mutex> lock(s->mutex);
    // Remembered because pending is cleared before the fatal error check at the end.
    const bool collected = s->pending != 0;
    if (collected) s->changed.wait(lock, [s] { return s->done != 0; });
    s->pending = 0;
    s->done = 0;
    s->abort = 0;
    JoinFinishedWorker(s, &lock);
    lock.unlock();
    // A fatal error met while the worker compiled a character ends the
    // program here, on the main thread.
    if (collected) ScriptLoadFatalRaise();
}

void PrecacheCancel() {
    PrecacheState* s = State();
    if (!s || !s->enabled) return;
    {
        // The inner scope frees the mutex before PrecacheWait locks it; std::mutex cannot be
        // locked twice by one thread.
        std::unique_lock<std::mutex> lock(s->mutex);
        if (s->pending) s->abort = 1;
    }
    PrecacheWait();
}

void PrecacheThreadMain() {
    PrecacheState* s = State();
    if (!s) return;
    CharTable* table = CharCacheTable();
    int32_t held[kPrecacheQueueMax];
    int32_t heldCount = 0;
    std::unique_lock<std::mutex> lock(s->mutex);
    s->workerState = kPrecacheWaiting;
    s->changed.notify_all();
    s->changed.wait(lock, [s] { return s->workerState != kPrecacheWaiting; });
    s->workerState = kPrecacheRunning;
    while (s->queue[0] != -1) {
        // The entry stays at the head during its load, so a repeated request finds it there and is
        // not queued twice.
        const int32_t h = s->queue[0];
        lock.unlock();
        bool failed = false;
        // Without room the entry is dropped without an error and the loop goes on to the next.
        if (CharCacheHasRoom()) {
            if (!CharCacheGet(h)) {
                ErrorMessage.Append("\nError while precaching");
                failed = true;
            } else {
                bool known = false;
                for (int32_t i = 0; i < heldCount; ++i) known = known || held[i] == h;
                if (!known && heldCount < kPrecacheQueueMax) {
                    held[heldCount++] = h;
                } else {
                    // Held already (or no room to remember it): the extra
                    // reference goes back at once.
                    CharCacheRelease(h, kPrecacheStampBonus);
                }
            }
        }
        lock.lock();
        // Abort is seen here, after a load has finished. The remaining entries are discarded, but
        // the code below still runs, so a waiter is woken after a failure too.
        if (failed || s->abort) {
            QueueClear(s);
            break;
        }
        QueuePopFront(s);
    }
    // The pre-loaded characters stay cached without references, as if just
    // released.
    for (int32_t i = 0; i < heldCount; ++i) CharCacheReleaseLocked(table, held[i], kPrecacheStampBonus);
    s->done = 1;
    s->abort = 0;
    s->workerState = kPrecacheNone;
    s->changed.notify_all();
}
