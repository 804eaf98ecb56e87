#pragma once
// The frame timing of the main window: every frame slower than 50 ms is reported on standard
// error; with KVO_PERF_LOG set a line of frame statistics follows once a second; while the
// active session runs a turn the recent frame times give the 95th percentile the snapshot and
// the frame-timing readout show.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

class StateSnapshotSlot;

inline constexpr std::size_t kRecentFrames = 4096;

struct PerfSampler {
  using Clock = std::chrono::steady_clock;

  std::vector<float> recent_frames;  // ms, oldest first
  std::optional<std::vector<float>> interval_samples;
  Clock::time_point interval_start;
  std::optional<Clock::time_point> frame_start;
  std::uint64_t frames = 0;
  bool recording = false;

  // What the sampler reads and writes through; tests put their own clock and sink here.
  std::function<Clock::time_point()> now = [] { return Clock::now(); };
  std::function<void(const std::string&)> write_line;  // standard error when empty
  std::function<bool()> log_wanted;                    // KVO_PERF_LOG set, when empty

  // Measures the marked frame, writes the slow and per-second lines; true when it kept the
  // frame among the recent ones.
  bool sample_frame();
  // (frames, p95 of the recent frames in ms, two decimals).
  std::pair<std::uint64_t, double> frame_time_p95() const;
  // At the start of a render: recording follows the active session's turn; a new turn starts
  // with no recent frames. Then the frame start is marked.
  void begin_frame(bool running_now);
};

// The paint step of every frame: samples it and, when it was kept, puts the summary under the
// snapshot's "perf" key (only once a snapshot exists).
void record_frame_timing(const std::shared_ptr<PerfSampler>& sampler,
                         const std::shared_ptr<StateSnapshotSlot>& snapshot);

// KVO_PERF_LOG is in the environment (any value), read once.
bool perf_log_enabled();

}  // namespace app
