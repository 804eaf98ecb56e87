/*
 * Turns the time from the start of a render to its paint into slow-frame lines, per-second
 * statistics and a 95th percentile. begin_frame marks the start; record_frame_timing uses up the
 * mark through sample_frame and, for a frame kept while recording, writes the percentile into the
 * snapshot. Two separate lists hold the samples: interval_samples follows the log setting,
 * recent_frames follows the running turn.
 */
#include "app/src/core/perf_log.h"

#include "app/src/model/frame_timing_records.h"
#include "app/src/model/state_snapshot.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace app {

namespace {

constexpr double kSlowFrameMs = 50.0;

// A clock that stands still or runs back gives zero. Whole seconds and the remaining nanoseconds
// are converted apart: 1.25 s is 1 + 250000000 / 1e9, times 1000, so 1250 ms.
double millis_since(PerfSampler::Clock::time_point start, PerfSampler::Clock::time_point now) {
  if (now <= start) return 0.0;
  const auto d = now - start;
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(d);
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(d - secs);
  return (static_cast<double>(secs.count()) + static_cast<double>(nanos.count()) / 1e9) * 1000.0;
}

float seconds_since(PerfSampler::Clock::time_point start, PerfSampler::Clock::time_point now) {
  if (now <= start) return 0.0f;
  const auto d = now - start;
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(d);
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(d - secs);
  return static_cast<float>(static_cast<double>(secs.count()) +
                            static_cast<double>(nanos.count()) / 1e9);
}

// Ascending in the IEEE total order, so a NaN cannot unsettle the sort.
void sort_total(std::vector<float>& values) {
  std::sort(values.begin(), values.end(), [](float a, float b) {
    auto key = [](float f) {
      std::int32_t i;
      std::memcpy(&i, &f, sizeof i);
      // Flipping the lower 31 bits of a negative float's pattern makes integer order match float
      // order: -0.0 gets the key -1, just below the 0 of +0.0. With a plain a < b a NaN would
      // break the strict weak ordering std::sort requires.
      return i < 0 ? ~i ^ INT32_MIN : i;
    };
    return key(a) < key(b);
  });
}

}  // namespace

bool perf_log_enabled() {
  static const bool enabled = std::getenv("KVO_PERF_LOG") != nullptr;
  return enabled;
}

bool PerfSampler::sample_frame() {
  if (!frame_start) return false;
  const Clock::time_point start = *frame_start;
  // The mark is used up here, so a second paint without a new begin_frame measures nothing and
  // returns false.
  frame_start.reset();
  const Clock::time_point at = now();
  const double elapsed = millis_since(start, at);
  auto write = [&](const std::string& line) {
    if (write_line)
      write_line(line);
    else
      std::fprintf(stderr, "%s\n", line.c_str());
  };
  if (elapsed > kSlowFrameMs)
    write(fmt::format("slow: a frame took {:.0f} ms to build and paint", elapsed));
  if (!interval_samples) {
    const bool wanted = log_wanted ? log_wanted() : std::getenv("KVO_PERF_LOG") != nullptr;
    if (wanted) {
      interval_samples.emplace();
      interval_start = at;
    }
  }
  if (interval_samples) {
    if (seconds_since(interval_start, at) >= 1.0f) {
      if (!interval_samples->empty()) {
        // The frame that ends the interval is not in the printed line; it becomes the first sample
        // of the next interval.
        std::vector<float> samples = std::exchange(*interval_samples, {});
        sort_total(samples);
        const float t = static_cast<float>(samples.size() - 1);
        auto at_fraction = [&](float f) {
          // With 60 samples t is 59, so p50 reads index round(29.5) = 30 and p95 reads
          // round(56.05) = 56.
          return samples[static_cast<std::size_t>(std::round(f * t))];
        };
        write(fmt::format("perf: {} frames, build p50 {:.1f} ms, p95 {:.1f} ms, max {:.1f} ms",
                          samples.size(), at_fraction(0.5f), at_fraction(0.95f), samples.back()));
      }
      interval_start = at;
    }
    interval_samples->push_back(static_cast<float>(elapsed));
  }
  if (!recording) return false;
  // Measured a second time, so the kept value also includes the time spent writing the lines
  // above.
  const double again = millis_since(start, now());
  if (recent_frames.size() >= kRecentFrames) recent_frames.erase(recent_frames.begin());
  recent_frames.push_back(static_cast<float>(again));
  ++frames;
  return true;
}

std::pair<std::uint64_t, double> PerfSampler::frame_time_p95() const {
  const std::size_t n = recent_frames.size();
  if (n == 0) return {frames, 0.0};
  std::vector<float> sorted = recent_frames;
  sort_total(sorted);
  // The rank counts from 1: 10 frames give ceil(9.5) = 10, so index 9, the slowest one.
  const double k = std::ceil(static_cast<double>(n) * 0.95);
  const std::size_t index = k == 0 ? 0 : std::min(static_cast<std::size_t>(k), n) - 1;
  return {frames, std::round(static_cast<double>(sorted[index]) * 100.0) / 100.0};
}

void PerfSampler::begin_frame(bool running_now) {
  // Only the step from not recording to recording clears the list, so later frames of the same
  // turn add to it.
  if (running_now && !recording) {
    recent_frames.clear();
    frames = 0;
  }
  recording = running_now;
  frame_start = now();
}

void record_frame_timing(const std::shared_ptr<PerfSampler>& sampler,
                         const std::shared_ptr<StateSnapshotSlot>& snapshot) {
  if (!sampler || !sampler->sample_frame() || !snapshot) return;
  const auto [frames, p95] = sampler->frame_time_p95();
  json::Value summary = write_perf_summary(PerfSummary{frames, p95});
  snapshot->modify([&](json::Value& value) {
    if (value.is_object()) value.as_object().set("perf", std::move(summary));
  });
}

}  // namespace app
