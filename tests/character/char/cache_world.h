// A character table for tests of the character cache and the pre-caching
// worker, with the loader replaced: it makes bare characters, counts its
// loads by entry, fails the entries it is told to, and can hold one entry's
// load on a latch until the test opens it, so a test can stop the worker in
// the middle of a load.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "character/char/char_cache.h"
#include "character/char/char_slot.h"
#include "character/char/chardata.h"
#include "character/char/charload.h"
#include "character/char/precache.h"
#include "services/core/error_state.h"
#include "services/core/gamevars.h"
#include "services/core/text_ring.h"

class CacheWorld {
public:
    // count entries, "c0.def" to "c<count-1>.def" in "chars/"; the cache
    // holds limit characters before it evicts.
    explicit CacheWorld(int32_t count = 6, int32_t limit = 2) {
        saved_ = Game;
        Game = &vars_;
        vars_.console = TextRingCreate(8);
        vars_.charTable = &table_;
        table_.slots.resize(size_t(count));
        table_.count = count;
        table_.cacheLimit = limit;
        for (int32_t i = 0; i < count; ++i) {
            std::string name = "c";
            name += std::to_string(i);
            name += ".def";
            table_.slots[size_t(i)].defName = name;
            table_.slots[size_t(i)].location = "chars/";
        }
        Current() = this;
        CharCacheLoad = Load;
    }
    ~CacheWorld() {
        PrecacheFree();
        CharCacheClear();
        CharCacheLoad = CharLoad;
        Current() = nullptr;
        TextRingFree(vars_.console);
        Game = saved_;
    }
    CacheWorld(const CacheWorld&) = delete;
    CacheWorld& operator=(const CacheWorld&) = delete;

    CharTable& Table() { return table_; }
    CharSlot& Slot(int32_t i) { return table_.slots[size_t(i)]; }
    GameVars& Vars() { return vars_; }

    int32_t Loads(int32_t index) {
        std::lock_guard<std::mutex> hold(lock_);
        return loads_[index];
    }
    void Fail(int32_t index) {
        std::lock_guard<std::mutex> hold(lock_);
        failing_.insert(index);
    }
    // The next load of index waits in the loader until Open.
    void Hold(int32_t index) {
        std::lock_guard<std::mutex> hold(lock_);
        held_ = index;
        entered_ = false;
        open_ = false;
    }
    void WaitUntilHeld() {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [this] { return entered_; });
    }
    void Open() {
        std::lock_guard<std::mutex> hold(lock_);
        open_ = true;
        changed_.notify_all();
    }

    // The console's shown lines, joined by "|".
    std::string Console() const {
        std::string text;
        TextRingForEachShown(vars_.console, [&](const char* line) {
            if (!text.empty()) text += "|";
            text += line;
        });
        return text;
    }

private:
    static CacheWorld*& Current() {
        static CacheWorld* world = nullptr;
        return world;
    }
    static CharData* Load(const char* defName, const char* location) {
        CacheWorld& w = *Current();
        const int32_t index = std::stoi(std::string(defName).substr(1));
        {
            std::unique_lock<std::mutex> hold(w.lock_);
            ++w.loads_[index];
            if (w.held_ == index) {
                w.held_ = -1;
                w.entered_ = true;
                w.changed_.notify_all();
                w.changed_.wait(hold, [&w] { return w.open_; });
            }
            if (w.failing_.count(index)) {
                ErrorMessage.Set("Can't open it");
                return nullptr;
            }
        }
        auto* cd = new CharData();
        std::string name = location;
        name += defName;
        CharNameCopy(cd->name, name);
        return cd;
    }

    GameVars vars_;
    GameVars* saved_ = nullptr;
    CharTable table_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::map<int32_t, int32_t> loads_;
    std::set<int32_t> failing_;
    int32_t held_ = -1;
    bool entered_ = false;
    bool open_ = false;
};
