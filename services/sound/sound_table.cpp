/*
 * Creates, fills and frees tables of sound samples kept in a pool under a group and number. A
 * table owns the chunks added to it: freeing it also frees them and clears the shared channel
 * records in SndSys that point at them.
 */
#include <algorithm>
#include <new>

#include "services/core/error_state.h"
#include "services/sound/sound.h"
#include "services/sound/sound_mixer.h"

SndTable* SndTableCreate(int32_t n) {
    auto* table = new (std::nothrow) SndTable();
    if (!table) {
        OutOfMemoryFlag = 1;
        return nullptr;
    }
    table->pool = PoolCreate<SndSample>(n);
    if (!table->pool) {
        // The caller gets either a table with a pool or null, never a half-built one.
        delete table;
        return nullptr;
    }
    return table;
}

int SndTableAdd(SndTable* table, int32_t group, int32_t number, Mix_Chunk* chunk) {
    if (!table || !table->pool) return 0;
    SndSample sample;
    sample.chunk = chunk;
    // On 0 this function has not freed the chunk itself.
    return PoolAdd(table->pool, sample, group, number) >= 0 ? 1 : 0;
}

void SndTableFree(SndTable* table) {
    if (!table) return;
    if (table->pool) {
        std::vector<Mix_Chunk*> chunks;
        Pool<SndSample>* pool = table->pool;
        // The usedCount test skips the walk for an empty pool.
        for (int32_t i = pool->firstUsed; pool->usedCount > 0 && i <= pool->lastUsed; ++i) {
            if (pool->slots[size_t(i)].used && pool->At(i)->chunk) chunks.push_back(pool->At(i)->chunk);
        }
        // A logical channel must not keep a chunk that is about to go: starting
        // it later would play freed memory. Freeing the chunk halts its mixer channel.
        std::sort(chunks.begin(), chunks.end());
        // A chunk stored under several numbers must be freed only once; unique and the binary
        // search below both rely on the sort.
        chunks.erase(std::unique(chunks.begin(), chunks.end()), chunks.end());
        for (SndChannel& c : SndSys.channels) {
            if (c.chunk && std::binary_search(chunks.begin(), chunks.end(), c.chunk)) c.chunk = nullptr;
        }
        for (Mix_Chunk* chunk : chunks) SndMixer.freeChunk(chunk);
        PoolFree(pool);
    }
    delete table;
}
