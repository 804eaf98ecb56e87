#pragma once
// The reconnect delay: doubling from the first delay up to a cap, with a jitter of ±25 %.
#include <chrono>
#include <cstdint>

namespace quelvarine {

std::chrono::nanoseconds backoff_delay(std::chrono::nanoseconds initial,
                                       std::chrono::nanoseconds max, std::uint32_t attempt,
                                       double jitter);
// The jitter for one random draw: it lies in [-0.25, +0.25].
double jitter_from_random(std::uint32_t r);

}  // namespace quelvarine
