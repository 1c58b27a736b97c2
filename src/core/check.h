// Programming-error checks: an internal inconsistency names the function and
// the source module on standard error and stops the program.
#pragma once

[[noreturn]] void check_failed(const char* function, const char* module, const char* expression);

// ENGINE_CHECK(expression, "function", "module")
#define ENGINE_CHECK(expr, function, module)                                                                 \
    do {                                                                                                     \
        if (!(expr)) check_failed(function, module, #expr);                                                  \
    } while (0)
