#pragma once
// A small deterministic generator for tests that mutate input, so a failure can be replayed.
#include <cstddef>
#include <cstdint>

namespace json::testing {

struct Rng {
  std::uint64_t state;
  std::uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  std::size_t below(std::size_t n) { return n ? next() % n : 0; }
};

}  // namespace json::testing
