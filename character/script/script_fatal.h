// Fatal errors of the script language. At run time (main thread only) they end
// the program through FatalExit. A character can compile on the pre-caching
// thread, which must not end the program itself: there the error state is
// recorded, the compile fails, and the main thread raises the report.
#pragma once

// Ends the program with the error state as it stands. Never returns.
[[noreturn]] void ScriptFatalExit();

// A fatal error met while compiling, its texts already in the error state. On
// the main thread it ends the program; on another thread the first such report
// is recorded and 0 is returned so that the load unwinds.
int ScriptLoadFatal();
// 1 while a recorded report waits for the main thread.
int ScriptLoadFatalPending();
// Main thread: ends the program with a recorded report, if there is one.
void ScriptLoadFatalRaise();
void ScriptLoadFatalClear();

// Tests and fuzzers install a handler to intercept fatal exits; it must not
// return normally (it throws). Null means the program ends.
using ScriptFatalHandler = void (*)();
extern ScriptFatalHandler ScriptFatalHook;
