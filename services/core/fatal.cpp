// The fatal exit: the one way the engine gives up.
#include <SDL.h>

#include <atomic>
#include <cstdarg>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/message.h"
#include "platform/workdir.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/imports.h"

namespace {

const char* BuiltinErrorText(int32_t code) {
    switch (code) {
        case 1:
            return "Can't load fonts";
        case 2:
            return "Can't init sound";
        case 3:
            return "Can't init graphics";
        case 4:
            return "Can't change video mode";
        default:
            return "Error not defined";
    }
}

std::atomic<bool> FatalRunning{false};
thread_local bool FatalRunningHere = false;
std::string FatalReport;
bool FatalReportShown = false;

void ShowReport() {
    FatalReportShown = true;
    PlatformShowMessage("Zemra Error", FatalReport.c_str());
}

// Two paths may reach the exit at once (the pre-caching thread and the main
// thread), or a hook may fail inside it: the first one reports, the others
// never return. A second entry on the same thread means a step of the exit
// itself failed: the report still goes out once, then the process ends.
void EnterOnce() {
    if (!FatalRunning.exchange(true)) {
        FatalRunningHere = true;
        return;
    }
    if (FatalRunningHere) {
        if (!FatalReportShown) ShowReport();
        _Exit(1);
    }
    for (;;) PlatformSleepMs(1000);
}

}  // namespace

std::string FatalComposeReport() {
    std::string report;
    if (BuiltinErrorCode != 0) {
        report += "Library (built in) message: ";
        report += BuiltinErrorText(BuiltinErrorCode);
        report += ".\n\n";
    }
    // The error texts live outside the game variables, so a failure from
    // before they exist is still reported.
    if (!ErrorMessage.empty()) {
        report += "Error message: ";
        report += ErrorMessage.c_str();
        report += "\n\n";
    } else {
        report += "Error detected.\n\n";
    }
    if (!LibraryErrorMessage.empty()) {
        report += "Library error message: ";
        report += LibraryErrorMessage.c_str();
        report += "\n\n";
    }
    if (OutOfMemoryFlag) report += "Out of memory error.\n\n";
    return report;
}

void FatalExit() {
    EnterOnce();
    FatalReport = FatalComposeReport();
    LogPrintf("Exit with an error.\n");
    LogPrintf("close log");
    if (Game && Game->settings.sound && ServicesImport.soundShutdown) ServicesImport.soundShutdown();
    if (Game && !Game->workDir.empty()) PlatformChdir(Game->workDir.c_str());
    ShowReport();
    SDL_Quit();
    exit(1);
}

void FatalExitf(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    ErrorMessage.VPrintf(format, ap);
    va_end(ap);
    FatalExit();
}
