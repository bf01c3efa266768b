// The character cache: loaded characters stay in their entries of the
// character table, counted by the players (and the pre-caching worker) that
// hold them; when the cache is full the unreferenced character released
// longest ago leaves it, its learned hints saved.
//
// Every piece of bookkeeping (reference counts, stamps, the loaded count, the
// limit) is read and written under the pre-caching mutex; the loading itself
// runs without it, so the main thread and the worker never wait on a load.
#pragma once

#include <cstdint>

struct CharData;

// The character of table entry index, loaded when it is not cached; takes a
// reference. Null with the reason in ErrorMessage.
CharData* CharCacheGet(int32_t index);
// Gives back a reference taken by CharCacheGet; the last one stamps the entry
// with the release counter plus bonus, and the counter advances.
void CharCacheRelease(int32_t index, int32_t bonus = 0);
// Frees every cached character, saving learned hints when the working folder
// is writable (at shutdown and when a match is reloaded).
void CharCacheClear();
// 1 when a load can go ahead without raising the limit.
int CharCacheHasRoom();

// How the cache loads a character: CharLoad, unless a test puts another.
using CharCacheLoader = CharData* (*)(const char* defName, const char* location);
extern CharCacheLoader CharCacheLoad;
