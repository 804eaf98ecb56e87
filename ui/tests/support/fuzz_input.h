#pragma once
// What the project's fuzzers share: the run's length and seed read from the environment, so a
// long run by hand is the same test with other numbers, and choices drawn from one seeded
// generator, so a run that fails is made again from its seed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>

namespace ui::testing {

inline std::uint64_t env_number(const char* name, std::uint64_t fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != 0 ? std::strtoull(v, nullptr, 10) : fallback;
}

class FuzzInput {
 public:
  explicit FuzzInput(std::uint64_t seed) : rng_(seed) {}

  std::size_t below(std::size_t n) { return n == 0 ? 0 : rng_() % n; }
  bool one_in(std::size_t n) { return below(n) == 0; }
  char byte() { return static_cast<char>(rng_()); }

 private:
  std::mt19937_64 rng_;
};

}  // namespace ui::testing
