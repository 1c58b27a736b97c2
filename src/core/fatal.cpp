// The process's way out for fatal data errors.
#include "core/fatal.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {
std::atomic<FatalExitHandler> g_handler{nullptr}; // tools and fuzzers only
}

void fatal_exit(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    if (FatalExitHandler handler = g_handler.load()) handler(status);
    std::_Exit(status);
}

void fatal_set_handler(FatalExitHandler handler) {
    g_handler = handler;
}
