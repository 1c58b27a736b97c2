// Fatal exits for data the game cannot run with (a malformed tags or diary
// file, a missing picture): standard error is flushed and the process ends at once with the
// status, without running static destructors while other threads still run.
// Tools and fuzzers that must go on set a handler that throws instead.
#pragma once

// Never returns. Any thread.
[[noreturn]] void fatal_exit(int status);
// Runs instead of ending the process; it must not return (throw). Set it
// before the work that may fail starts; none restores the default.
using FatalExitHandler = void (*)(int status);
void fatal_set_handler(FatalExitHandler handler);
// Runs just before a fatal exit ends the process, not when a handler takes
// the exit over: what must not outlive the process (a throw-away save folder)
// goes. None for nothing. Main thread, before and after the work.
using FatalCleanup = void (*)();
void fatal_set_cleanup(FatalCleanup cleanup);
