#pragma once
// Error propagation for std::expected: `auto v = TRY(f());` yields the value or returns the error
// from the enclosing function, so the happy path reads straight down.
#include <expected>
#include <type_traits>
#include <utility>

#define TRY(expr)                                                              \
  ({                                                                           \
    auto&& _try_result = (expr);                                               \
    if (!_try_result) [[unlikely]]                                             \
      return std::unexpected(std::move(_try_result).error());                  \
    std::move(_try_result).value();                                            \
  })

// For functions returning std::expected<void, E>.
#define TRY_VOID(expr)                                                         \
  do {                                                                         \
    auto&& _try_result = (expr);                                               \
    if (!_try_result) [[unlikely]]                                             \
      return std::unexpected(std::move(_try_result).error());                  \
  } while (0)
