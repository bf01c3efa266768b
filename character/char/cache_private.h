// What the character cache, the pre-caching worker and the team sides share.
#pragma once

#include <cstdint>
#include <mutex>

struct CharTable;

// The pre-caching mutex, taken; an empty lock while there is no request
// record (then no worker can exist either).
std::unique_lock<std::mutex> PrecacheLock();
inline void PrecacheUnlock(std::unique_lock<std::mutex>* lock) {
    if (lock->owns_lock()) lock->unlock();
}
// The character table, or null.
CharTable* CharCacheTable();
// CharCacheRelease with the mutex already held.
void CharCacheReleaseLocked(CharTable* table, int32_t index, int32_t bonus);
