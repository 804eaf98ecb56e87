// The frame timing with frame times injected through the sampler's clock: the slow-frame line,
// the per-second line and its percentiles, recording while a turn runs, the bounded recent
// frames and their 95th percentile, and the snapshot's "perf" key.
#include "app/src/core/perf_log.h"

#include "app/src/core/frame_timing.h"

#include "app/src/model/state_snapshot.h"
#include "json/src/reader.h"
#include "json/src/writer.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Clock = app::PerfSampler::Clock;

// A sampler on a clock the test moves, writing its lines into `lines`.
struct Harness {
  // The callbacks hold this object's address, so a Harness must stay where it was made; a copy or
  // a move would leave them pointing at the old one.
  explicit Harness(bool log) {
    sampler.now = [this] { return now; };
    sampler.write_line = [this](const std::string& line) { lines.push_back(line); };
    sampler.log_wanted = [log] { return log; };
  }
  // One frame of `ms` (fractions allowed), starting now.
  void frame(double ms, bool running = false) {
    // The order makes the measurement: mark the start, move the clock, then sample the difference.
    // No real time passes, so the results are exact.
    sampler.begin_frame(running);
    now +=
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
    sampler.sample_frame();
  }
  Clock::time_point now{};
  app::PerfSampler sampler;
  std::vector<std::string> lines;
};

TEST(PerfLog, SlowFramesAreReportedWhateverTheSetting) {
  Harness h(false);
  // Exactly 50 ms is not reported, while 50.1 ms is and prints as 50 ms. Two lines therefore come
  // from three frames.
  h.frame(50.0);
  h.frame(50.1);
  h.frame(2000);
  EXPECT_EQ(h.lines, (std::vector<std::string>{"slow: a frame took 50 ms to build and paint",
                                               "slow: a frame took 2000 ms to build and paint"}));
  // The sample inside frame() used up its mark, so a second one has no start to measure from.
  EXPECT_FALSE(h.sampler.sample_frame()) << "a paint without a mark measures nothing";
}

TEST(PerfLog, OneLinePerSecondWithItsPercentiles) {
  Harness h(true);
  for (int i = 1; i <= 20; ++i) h.frame(i);  // 210 ms, the first frame opens the interval
  h.now += 1s;
  // The frame that finds the second over is not part of the report: its 3 ms opens the next
  // interval and appears in the line after.
  h.frame(3);  // reports the twenty frames and opens the next interval
  ASSERT_EQ(h.lines.size(), 1u);
  // The percentiles are taken from the samples, not averaged between them: of the times 1 to 20,
  // p50 is the eleventh and p95 the nineteenth.
  EXPECT_EQ(h.lines[0], "perf: 20 frames, build p50 11.0 ms, p95 19.0 ms, max 20.0 ms");

  h.now += 5s;
  h.frame(7);
  EXPECT_EQ(h.lines.back(), "perf: 1 frames, build p50 3.0 ms, p95 3.0 ms, max 3.0 ms");
  h.now += 5s;
  // Empties the interval by hand, because each frame here otherwise leaves a sample for the next
  // report.
  h.sampler.interval_samples->clear();
  h.frame(1);
  EXPECT_EQ(h.lines.size(), 2u) << "an interval without frames writes nothing";
}

TEST(PerfLog, TheLogStaysOffWithoutTheVariable) {
  Harness h(false);
  for (int i = 0; i < 5; ++i) {
    h.frame(4);
    h.now += 2s;
  }
  EXPECT_TRUE(h.lines.empty());
  // With the log off the interval's store is not even created, so frames do not pile up in it.
  EXPECT_FALSE(h.sampler.interval_samples);
}

TEST(PerfLog, RecentFramesFollowTheTurn) {
  Harness h(false);
  h.frame(5);
  // A frame drawn while no turn runs is left out of the record, so the count stays 0.
  EXPECT_EQ(h.sampler.frame_time_p95(), (std::pair<std::uint64_t, double>{0, 0.0}));
  // Times from 1 to 100 ms put the 95th percentile at 95.0; the pair's first number is the count
  // of frames.
  for (int i = 1; i <= 100; ++i) h.frame(i, true);
  EXPECT_EQ(h.sampler.frame_time_p95(), (std::pair<std::uint64_t, double>{100, 95.0}));
  h.frame(500, false);
  EXPECT_EQ(h.sampler.frame_time_p95().first, 100u) << "stopping keeps the last turn";
  // The idle frame before this one ended the turn, so recording starts over: the count is 1 and
  // 1.234 is rounded to two decimals.
  h.frame(1.234, true);
  EXPECT_EQ(h.sampler.frame_time_p95(), (std::pair<std::uint64_t, double>{1, 1.23}))
      << "a new turn starts empty";

  // One frame is already recorded, so these push it out. The list stays at its limit, while the
  // counter goes on to one more than the limit.
  for (std::size_t i = 0; i < app::kRecentFrames; ++i) h.frame(2, true);
  EXPECT_EQ(h.sampler.recent_frames.size(), app::kRecentFrames);
  EXPECT_EQ(h.sampler.frames, app::kRecentFrames + 1);
  EXPECT_FLOAT_EQ(h.sampler.recent_frames.front(), 2.0f) << "the oldest was dropped";
}

TEST(PerfLog, RecordedFramesReachAPublishedSnapshotOnly) {
  auto sampler = std::make_shared<app::PerfSampler>();
  Clock::time_point now{};
  sampler->now = [&] { return now; };
  auto snapshot = std::make_shared<app::StateSnapshotSlot>();
  sampler->begin_frame(true);
  now += 12ms;
  app::record_frame_timing(sampler, snapshot);
  // The slot was still null, so nothing is written into it; the frame itself is recorded all the
  // same.
  EXPECT_TRUE(snapshot->copy().is_null());

  snapshot->replace(*json::parse(R"({"keepAwake":false,"perf":{"frames":0,"frameP95Ms":0}})"));
  sampler->begin_frame(true);
  now += 8ms;
  app::record_frame_timing(sampler, snapshot);
  // The count of 2 includes the 12 ms frame from before the snapshot was published, and that frame
  // is also the p95 of 12 and 8. The other keys keep their values and order.
  EXPECT_EQ(json::write(snapshot->copy()),
            R"({"keepAwake":false,"perf":{"frames":2,"frameP95Ms":12.0}})");
}

TEST(PerfLog, TheReadoutShowsThePairWithTheTimeToOneDecimal) {
  // The time is rounded for display, not cut: 12.345 shows as 12.3, and 16.666 as 16.7.
  EXPECT_EQ(app::frame_timing_readout(240, 12.345), "240 frames \u00b7 p95 12.3 ms");
  EXPECT_EQ(app::frame_timing_readout(60, 16.666), "60 frames \u00b7 p95 16.7 ms");
  EXPECT_EQ(app::frame_timing_readout(0, 0), "0 frames \u00b7 p95 0.0 ms");
}

}  // namespace
