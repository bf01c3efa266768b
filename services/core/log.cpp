// The status log "zemra.log": start-up, loading and shutdown steps.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/write_file.h"
#include "services/core/error.h"

namespace {

constexpr const char* kLogFileName = "zemra.log";
constexpr size_t kLogLineSize = 8096;

// Both the main thread and the pre-caching thread log; each call writes and
// flushes its line whole under this lock.
std::mutex LogMutex;
FILE* LogFile = nullptr;
bool LogFirstCall = true;

void WriteHeader(FILE* f) {
    static const char kDashes[] = "------------------------------------------";  // 42
    fprintf(f, "%s\n", kDashes);
    fprintf(f, "Zemra ver %i.%i%i (%i.%02i.%02i) status log\n", 1, 0, 0, 2010, 3, 20);
    fprintf(f, "%s\n", kDashes);
    fflush(f);
}

}  // namespace

void LogPrintf(const char* format, ...) {
    if (!format) return;
    char text[kLogLineSize];
    va_list ap;
    va_start(ap, format);
    BoundedFormatInto(text, sizeof text, format, ap);
    va_end(ap);

    std::lock_guard<std::mutex> lock(LogMutex);
    if (LogFirstCall) {
        LogFirstCall = false;
        LogFile = FileCreateReplacing(kLogFileName);
        if (LogFile) WriteHeader(LogFile);
    }
    if (!LogFile) return;
    if (strcmp(format, "close log") == 0) {
        fputs("\nLog file successfully closed.\n", LogFile);
        fflush(LogFile);
        fclose(LogFile);
        LogFile = nullptr;
        return;
    }
    fputs(text, LogFile);
    fflush(LogFile);
}

void LogReset() {
    std::lock_guard<std::mutex> lock(LogMutex);
    if (LogFile) fclose(LogFile);
    LogFile = nullptr;
    LogFirstCall = true;
}
