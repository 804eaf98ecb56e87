#pragma once
// How the window's frames have been timing: the count and the 95th percentile.
#include <cstdint>

namespace app {

struct PerfSummary {
  std::uint64_t frames = 0;
  double frame_p95_ms = 0;
};

}  // namespace app
