// Pre-caching: one worker thread loads the coming characters into the
// character cache while the menus, the VS screen or the round-over phase are
// shown. The request record is shared with the main thread under one mutex;
// the worker holds it except while it loads one character, and the main
// thread waits for the worker (or cancels it) before it uses the cache or
// the players itself.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

struct Lineup;

constexpr int32_t kPrecacheQueueMax = 4;

// Worker states.
enum : int32_t {
    kPrecacheNone = 0,     // no worker thread
    kPrecacheWaiting = 1,  // started, waiting for the go
    kPrecacheGo = 2,
    kPrecacheRunning = 3,
};

// Game->precache, made by PrecacheInit and freed by PrecacheFree.
struct PrecacheState {
    int32_t enabled = 0;  // [Misc] precache
    std::mutex mutex;
    int32_t pending = 0;  // a request started and not yet collected by PrecacheWait
    int32_t workerState = kPrecacheNone;
    int32_t done = 0;                                             // the worker has finished
    int32_t abort = 0;                                            // stop after the current load
    int32_t queue[kPrecacheQueueMax + 1] = {-1, -1, -1, -1, -1};  // table indexes, ended by -1
    // Signalled on every change of the worker state and of done.
    std::condition_variable changed;
    std::thread worker;  // each batch of requests has its own
};

// 1, or 0 when the record cannot be made.
int PrecacheInit(int32_t enabled);
// Cancels a running request, waits for the worker and frees the record.
void PrecacheFree();
// Queues every member's character: 1, or 0 when disabled or the queue is full.
int PrecacheRequestList(const Lineup* lineup);
// Queues the opponents of the current arcade match (with flag set, of the
// following one): 1, or 0 outside arcade play or when one does not fit.
int PrecacheRequestTeam(int32_t flag);
// Queues one character; one already cached only gets a fresh release stamp.
int PrecacheEnqueue(int32_t index);
// 1 when a worker is going (started now or already running), else 0.
int PrecacheStart();
// Waits for a pending request to finish and clears it.
void PrecacheWait();
// Stops a pending request after its current load and waits for the worker.
void PrecacheCancel();
// The worker thread's function.
void PrecacheThreadMain();
// 0 full, 1 added, 2 already present.
int PrecacheQueueInsert(int32_t* queue, int32_t index);
