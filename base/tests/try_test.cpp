/*
 * Runs TRY and TRY_VOID inside small functions that differ in what they return: another value
 * type, another error type, or void. low() is the source of both outcomes, 41 or error code 7, and
 * the callers built on it show what arrives after propagation.
 */
#include "base/src/try.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LowError {
  int code = 0;
};

// A caller's error type that can only be built explicitly from the lower one.
struct HighError {
  explicit HighError(LowError low) : text("low error " + std::to_string(low.code)) {}
  std::string text;
};

std::expected<int, LowError> low(bool ok) {
  if (!ok) return std::unexpected(LowError{7});
  return 41;
}

// On failure the macro returns from high() before the addition; on success 41 + 1 gives 42.
std::expected<int, HighError> high(bool ok) { return TRY(low(ok)) + 1; }

std::expected<void, HighError> high_void(bool ok) {
  TRY_VOID(low(ok));
  return {};
}

// The error type stays the same here and only the value type changes, from int to string.
std::expected<std::string, LowError> same(bool ok) { return std::to_string(TRY(low(ok))); }

TEST(Try, YieldsTheValueOrReturnsTheErrorInTheCallersType) {
  EXPECT_EQ(high(true).value(), 42);
  ASSERT_FALSE(high(false));
  EXPECT_EQ(high(false).error().text, "low error 7");

  EXPECT_TRUE(high_void(true));
  EXPECT_EQ(high_void(false).error().text, "low error 7");

  EXPECT_EQ(same(true).value(), "41");
  EXPECT_EQ(same(false).error().code, 7);
}

}  // namespace
