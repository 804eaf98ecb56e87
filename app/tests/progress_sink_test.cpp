// The callbacks that post results from worker threads: a download's progress posted once per
// whole per cent with the worker's value, and each decoded picture posted as it was handed over;
// both drop what they post once the window's receiver is gone.
#include "app/src/core/picture_cache.h"
#include "app/src/messages/posting_callbacks.h"
#include "app/tests/support/media_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <thread>

namespace {

// Each test opens a channel, hands its sender to a callback and reads the messages from the
// receiver with try_recv. Progress is reported and read on the test's own thread, so everything is
// queued before reading starts. Pictures are decoded on another thread, so that test has to poll
// for its messages. Moving the receiver into a block of its own destroys it, which stands for the
// window going away.
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// This reads until the queue is empty and does not wait for more, so it may be called only once
// all reports are made.
std::vector<unsigned> posted(ui::Receiver<app::AppMessage>& receiver, std::uint64_t value) {
  std::vector<unsigned> percents;
  while (auto m = receiver.try_recv()) {
    const auto& progress = std::get<app::UpdateProgress>(app::get<app::message::Update>(*m).event);
    EXPECT_EQ(progress.generation, value) << "the worker's value is carried unchanged";
    percents.push_back(progress.percent);
  }
  return percents;
}

TEST(ProgressSink, PostsEachNewWholePercentOnce) {
  struct Report {
    std::uint64_t done, total;
  };
  struct Case {
    const char* what;
    std::vector<Report> reports;
    std::vector<unsigned> percents;
  };
  // Shares are rounded down: 2 of 3 is 66. With a total of 0, 5 of 1 would be 500 per cent and is
  // capped at 100. In the last case 2^62 times 100 no longer fits 64 bits, yet half of 2^63 must
  // still come out as 50.
  const Case cases[] = {
      {"nothing done yet is the figure the sink starts at", {{0, 100}, {0, 0}}, {}},
      {"a total of 0 counts as 1, capped at 100", {{5, 0}, {5, 0}}, {100}},
      {"more done than in all", {{9, 4}}, {100}},
      {"thirds, each repeat silent",
       {{0, 3}, {1, 3}, {1, 3}, {2, 3}, {3, 3}, {3, 3}},
       {33, 66, 100}},
      {"a figure going back is posted too", {{50, 100}, {10, 100}}, {50, 10}},
      {"sizes whose hundredfold overflows still give their share",
       {{std::uint64_t{1} << 62, std::uint64_t{1} << 63}, {kMax, kMax}},
       {50, 100}},
  };
  for (const Case& c : cases) {
    auto [sender, receiver] = ui::channel<app::AppMessage>();
    // The sink remembers the last per cent it posted, so each case needs a new one.
    app::ProgressSink sink(sender, 41);
    for (const Report& r : c.reports) sink.report_progress(r.done, r.total);
    EXPECT_EQ(posted(receiver, 41), c.percents) << c.what;
  }
}

TEST(ProgressSink, ReportsAfterTheWindowHasGoneAreDropped) {
  auto [sender, receiver] = ui::channel<app::AppMessage>();
  app::ProgressSink sink(sender, 3);
  // This posts 50, so the 100 reported once the receiver is gone is a new figure and is not held
  // back as a repeat.
  sink.report_progress(1, 2);
  { auto gone = std::move(receiver); }
  sink.report_progress(2, 2);  // no receiver: dropped without a word
  SUCCEED();
}

TEST(PostDecodedPicture, TheDecoderThreadPostsEachResultAsItWasHandedOver) {
  auto [sender, receiver] = ui::channel<app::AppMessage>();
  app::PictureCache cache;
  // The notifier has to be set before the first cached_picture call, because that call queues the
  // decoding whose result it posts.
  cache.notifier = std::bind_front(app::post_decoded_picture, sender);
  auto good = quelvarine::make_picture("image/png", apptest::png_bytes(30, 20));
  auto broken = quelvarine::make_picture("image/png", "broken");
  EXPECT_FALSE(app::cached_picture(cache, good, app::PictureSizeClass::Thumbnail));
  EXPECT_FALSE(app::cached_picture(cache, broken, app::PictureSizeClass::Full));
  std::vector<app::PictureDecodeResult> results;
  // The wait ends as soon as both results are in, and after 2,000 turns of 5 ms, about ten
  // seconds, at the latest. The size is then asserted, since the checks below index both results.
  for (int waited = 0; results.size() < 2 && waited < 2000; ++waited) {
    if (auto m = receiver.try_recv())
      results.push_back(std::move(app::get<app::message::PictureDecoded>(*m).result));
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(results.size(), 2u) << "one message per job, in the order queued";
  EXPECT_EQ(results[0].key, good->number);
  EXPECT_EQ(results[0].size, app::PictureSizeClass::Thumbnail);
  ASSERT_TRUE(results[0].picture.has_value());
  EXPECT_EQ(results[0].picture->width, 30u);
  EXPECT_EQ(results[1].key, broken->number);
  EXPECT_EQ(results[1].size, app::PictureSizeClass::Full);
  EXPECT_FALSE(results[1].picture.has_value()) << "a failure is posted too, to mark the key";

  { auto gone = std::move(receiver); }
  // Called directly with no receiver left, the post only has to return.
  app::post_decoded_picture(sender, {std::nullopt, 1, app::PictureSizeClass::Full});
}

}  // namespace
