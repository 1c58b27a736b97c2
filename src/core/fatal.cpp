// The process's way out for fatal data errors.
#include "core/fatal.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {
std::atomic<FatalExitHandler> g_handler{nullptr}; // tools and fuzzers only
std::atomic<FatalCleanup> g_cleanup{nullptr};     // the author's throw-away save folder
} // namespace

void fatal_exit(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    if (FatalExitHandler handler = g_handler.load()) handler(status);
    if (FatalCleanup cleanup = g_cleanup.exchange(nullptr)) cleanup();
    std::_Exit(status);
}

void fatal_set_handler(FatalExitHandler handler) {
    g_handler = handler;
}

void fatal_set_cleanup(FatalCleanup cleanup) {
    g_cleanup = cleanup;
}
