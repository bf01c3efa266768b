/*
 * Ends the program on a fatal script error, or parks the error until the main thread can do so.
 * Off the main thread, ScriptLoadFatal copies the current error texts and memory flag into one
 * shared PendingReport, and ScriptLoadFatalRaise later copies them back and exits. The mutex
 * guards the texts, while the atomic flag lets ScriptLoadFatalPending look without locking.
 */
#include "character/script/script_fatal.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "services/core/error.h"

ScriptFatalHandler ScriptFatalHook;

namespace {

// Static initialisation runs on the main thread.
const std::thread::id kMainThread = std::this_thread::get_id();

struct PendingReport {
    std::mutex lock;
    std::atomic<int> pending{0};
    BoundedText<kErrorMessageSize> errorMessage{};
    BoundedText<kLibraryErrorMessageSize> libraryErrorMessage{};
    int32_t outOfMemory = 0;
};

PendingReport& Pending() {
    static PendingReport report;
    return report;
}

}  // namespace

void ScriptFatalExit() {
    if (ScriptFatalHook) ScriptFatalHook();
    FatalExit();
}

int ScriptLoadFatal() {
    if (std::this_thread::get_id() == kMainThread) ScriptFatalExit();
    PendingReport& report = Pending();
    std::lock_guard<std::mutex> hold(report.lock);
    // Later reports are dropped until ScriptLoadFatalClear runs, so the first cause is the one
    // shown.
    if (!report.pending.load()) {
        report.errorMessage.Set(ErrorMessage.view());
        report.libraryErrorMessage.Set(LibraryErrorMessage.view());
        report.outOfMemory = OutOfMemoryFlag;
        report.pending.store(1);
    }
    return 0;
}

int ScriptLoadFatalPending() {
    return Pending().pending.load();
}

void ScriptLoadFatalRaise() {
    PendingReport& report = Pending();
    {
        // The lock ends with this block, before the exit, so a handler that throws or calls these
        // functions again does not meet a held mutex.
        std::lock_guard<std::mutex> hold(report.lock);
        if (!report.pending.load()) return;
        ErrorMessage.Set(report.errorMessage.view());
        LibraryErrorMessage.Set(report.libraryErrorMessage.view());
        if (report.outOfMemory) OutOfMemoryFlag = 1;
    }
    ScriptFatalExit();
}

void ScriptLoadFatalClear() {
    PendingReport& report = Pending();
    std::lock_guard<std::mutex> hold(report.lock);
    report.pending.store(0);
    report.errorMessage.Clear();
    report.libraryErrorMessage.Clear();
    report.outOfMemory = 0;
}
