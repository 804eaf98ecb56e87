#pragma once
// Error propagation for std::expected, for every layer: `auto v = TRY(f());` yields the value or
// returns the error from the enclosing function, so the happy path reads straight down.
//
// The error goes back through the caller's own error type: a function returning
// std::expected<T, ClientError> may TRY a call that fails with json::Error when ClientError can be
// built from a json::Error (an implicit or explicit constructor, or a conversion).
#include <concepts>
#include <expected>
#include <type_traits>
#include <utility>

namespace base {

// What TRY returns on failure: it becomes whatever std::expected the enclosing function returns.
template <class E>
struct Propagated {
  E error;

  template <class T, class F>
  requires std::constructible_from<F, E&&>
  constexpr operator std::expected<T, F>() && {
    return std::expected<T, F>(std::unexpect, F(std::move(error)));
  }
};

template <class E>
Propagated(E) -> Propagated<E>;

}  // namespace base

#define TRY(expr)                                                                               \
  ({                                                                                            \
    auto&& _try_result = (expr);                                                                \
    if (!_try_result) [[unlikely]]                                                              \
      return ::base::Propagated<std::remove_cvref_t<decltype(std::move(_try_result).error())>>{ \
          std::move(_try_result).error()};                                                      \
    std::move(_try_result).value();                                                             \
  })

// For results whose value is not wanted, std::expected<void, E> among them.
#define TRY_VOID(expr)                                                                          \
  do {                                                                                          \
    auto&& _try_result = (expr);                                                                \
    if (!_try_result) [[unlikely]]                                                              \
      return ::base::Propagated<std::remove_cvref_t<decltype(std::move(_try_result).error())>>{ \
          std::move(_try_result).error()};                                                      \
  } while (0)
