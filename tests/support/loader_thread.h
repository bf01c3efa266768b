// A thread standing in for the pre-caching thread, where a fatal compile
// error is recorded instead of ending the program: fuzz targets compile there.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "services/core/error_state.h"

// One loading thread for the whole run: a thread per input piles up under the
// sanitizers' bookkeeping until a long run reports running out of memory.
class LoaderThread {
public:
    LoaderThread() : thread_([this] { Serve(); }) {}
    ~LoaderThread() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    // Runs job on the loading thread and waits for it.
    void Run(std::function<void()> job) {
        std::unique_lock<std::mutex> hold(lock_);
        job_ = std::move(job);
        wake_.notify_all();
        wake_.wait(hold, [this] { return !job_; });
    }

private:
    void Serve() {
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            wake_.wait(hold, [this] { return stop_ || job_; });
            if (stop_) return;
            // Each input starts from a clean error state, as a fresh thread would.
            ErrorMessage.Clear();
            LibraryErrorMessage.Clear();
            OutOfMemoryFlag = 0;
            job_();
            job_ = nullptr;
            wake_.notify_all();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::function<void()> job_;
    bool stop_ = false;
    std::thread thread_;
};
