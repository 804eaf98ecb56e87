#pragma once
// How the functions of a library opened at its first use (lazy_library.h) are defined under the
// library's own names: each finds the library's function at its first call and goes on to it.
#include "platform/src/lazy_library.h"

// A function of `library` (a LazyLibrary) that answers `fallback` when the library or the
// function is missing.
#define QV_LAZY_FUNCTION(library, fallback, result, name, params, args)                   \
  extern "C" result(name) params {                                                        \
    static auto* const function = platform::lazy_function<result params>(library, #name); \
    if (function == nullptr) return fallback;                                             \
    return function args;                                                                 \
  }

// One that answers nothing, and does nothing when the library or the function is missing.
#define QV_LAZY_PROCEDURE(library, name, params, args)                                  \
  extern "C" void(name) params {                                                        \
    static auto* const function = platform::lazy_function<void params>(library, #name); \
    if (function != nullptr) function args;                                             \
  }
