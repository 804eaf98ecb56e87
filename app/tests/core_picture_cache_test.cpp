// The picture cache: one decode job per picture and size class however often it is asked for,
// no retry of a picture that failed, eviction of pictures unused in the last pass and stored more
// than 19 s ago, and a budget that all its pictures share.
#include "app/src/core/picture_cache.h"
#include "ui/src/img.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using app::PictureSizeClass;

ui::Instant at(std::chrono::milliseconds t) { return ui::Instant{t}; }

// A cache whose decoder never runs the jobs: the test answers them itself.
struct HeldCache {
  app::PictureCache cache;
  std::shared_ptr<app::PictureJobQueue> queue = std::make_shared<app::PictureJobQueue>();
  int starts = 0;
  HeldCache() {
    cache.start = [this]() -> std::expected<std::shared_ptr<app::PictureJobQueue>, std::string> {
      ++starts;
      return queue;
    };
  }
};

ui::Picture pixels(std::uint32_t w, std::uint32_t h) {
  ui::Picture p;
  p.width = w;
  p.height = h;
  p.frames.push_back({std::vector<std::uint8_t>(std::size_t(w) * h * 4), 0});
  return p;
}

TEST(PictureCache, OneJobPerKeyAndAResultIsDrawnByEveryAsker) {
  HeldCache held;
  auto picture = quelvarine::make_picture("image/png", "bytes");
  EXPECT_FALSE(app::cached_picture(held.cache, picture, PictureSizeClass::Medium));
  EXPECT_FALSE(app::cached_picture(held.cache, picture, PictureSizeClass::Medium));
  EXPECT_FALSE(app::cached_picture(held.cache, picture, PictureSizeClass::Thumbnail));
  EXPECT_EQ(held.starts, 1) << "one decoder thread serves every request";
  EXPECT_EQ(held.cache.pending.size(), 2u) << "class 0 and class 2 are two jobs, the repeat none";
  app::store_decoded_picture(held.cache, {pixels(4, 3), picture->number, PictureSizeClass::Medium});
  for (int i = 0; i < 2; ++i) {
    auto ready = app::cached_picture(held.cache, picture, PictureSizeClass::Medium);
    ASSERT_TRUE(ready.has_value());
    EXPECT_EQ(ready->width, 4u);
    EXPECT_NE(ui::ImageStore::shared().get(ready->image), nullptr);
  }
  EXPECT_EQ(held.cache.pending.size(), 1u);
}

TEST(PictureCache, AFailedPictureIsNeverAskedForAgain) {
  HeldCache held;
  auto picture = quelvarine::make_picture("image/png", "corrupt");
  EXPECT_FALSE(app::cached_picture(held.cache, picture, PictureSizeClass::Medium));
  app::store_decoded_picture(held.cache, {std::nullopt, picture->number, PictureSizeClass::Medium});
  EXPECT_FALSE(app::cached_picture(held.cache, picture, PictureSizeClass::Medium));
  EXPECT_TRUE(held.cache.pending.empty()) << "no second job";
  EXPECT_EQ(held.cache.failed.size(), 1u);
}

TEST(PictureCache, ADecoderThatCannotStartIsTriedAgainOnALaterRender) {
  app::PictureCache cache;
  int tries = 0;
  cache.start = [&]() -> std::expected<std::shared_ptr<app::PictureJobQueue>, std::string> {
    ++tries;
    return std::unexpected(std::string("Resource temporarily unavailable"));
  };
  auto picture = quelvarine::make_picture("image/png", "bytes");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(app::cached_picture(cache, picture, PictureSizeClass::Full));
  EXPECT_FALSE(app::cached_picture(cache, picture, PictureSizeClass::Full));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "cannot start the picture decoder: Resource temporarily unavailable\n"
            "cannot start the picture decoder: Resource temporarily unavailable\n");
  EXPECT_EQ(tries, 2);
  EXPECT_TRUE(cache.pending.empty());
}

TEST(PictureCache, OnlyPicturesUnusedInTheLastPassAndStoredMoreThan19SecondsAgoAreLetGo) {
  ui::ImageStore& store = ui::ImageStore::shared();
  const std::size_t images = store.size();
  HeldCache held;
  app::PictureCache& cache = held.cache;
  auto kept = quelvarine::make_picture("image/png", "a");
  auto idle = quelvarine::make_picture("image/png", "b");
  app::sweep_picture_cache(cache, at(0ms));
  for (const auto& p : {kept, idle}) {
    (void)app::cached_picture(cache, p, PictureSizeClass::Thumbnail);
    app::store_decoded_picture(cache, {pixels(1, 1), p->number, PictureSizeClass::Thumbnail});
  }
  ASSERT_EQ(store.size(), images + 2);
  // Passes go by without drawing them, but they were stored no more than 19 s ago: they stay.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(app::sweep_picture_cache(cache, at(19s)));
  EXPECT_EQ(cache.decoded.size(), 2u);
  // `kept` is drawn in this pass: the next sweep finds it used in the previous pass, and it stays
  // however old; `idle` goes, and its image with it.
  ASSERT_TRUE(app::cached_picture(cache, kept, PictureSizeClass::Thumbnail));
  EXPECT_TRUE(app::sweep_picture_cache(cache, at(19'001ms)));
  EXPECT_EQ(cache.decoded.size(), 1u);
  EXPECT_EQ(store.size(), images + 1);
  for (auto t : {30s, 60s, 600s}) {
    ASSERT_TRUE(app::cached_picture(cache, kept, PictureSizeClass::Thumbnail));
    EXPECT_TRUE(app::sweep_picture_cache(cache, at(t))) << "drawn in every pass, it stays";
  }
  // One pass without it, long past 19 s since it was stored: it goes, and nothing remains.
  EXPECT_FALSE(app::sweep_picture_cache(cache, at(601s)));
  EXPECT_EQ(store.size(), images);
  EXPECT_EQ(cache.held_bytes, 0u);
  // Let go, it is decoded again when it is needed.
  EXPECT_FALSE(app::cached_picture(cache, idle, PictureSizeClass::Thumbnail));
  EXPECT_EQ(cache.pending.size(), 1u);
}

TEST(PictureCache, ThePicturesTogetherStayWithinTheBudgetAndThoseOnScreenGoLast) {
  HeldCache held;
  app::PictureCache& cache = held.cache;
  cache.budget = 3 * 400;  // three pictures of 10 × 10
  std::vector<quelvarine::PictureHandle> p;
  for (int i = 0; i < 5; ++i) p.push_back(quelvarine::make_picture("image/png", "x"));
  auto store = [&](int i) {
    (void)app::cached_picture(cache, p[i], PictureSizeClass::Medium);
    app::store_decoded_picture(cache, {pixels(10, 10), p[i]->number, PictureSizeClass::Medium});
  };
  auto held_ids = [&] {
    std::vector<int> ids;
    for (int i = 0; i < 5; ++i)
      if (cache.decoded.contains({p[i]->number, PictureSizeClass::Medium})) ids.push_back(i);
    return ids;
  };
  app::sweep_picture_cache(cache, at(0ms));
  store(0);
  store(1);
  app::sweep_picture_cache(cache, at(1s));
  // Picture 1 is on screen in this pass; 0 is not. Two more pass the budget: 0 goes first.
  ASSERT_TRUE(app::cached_picture(cache, p[1], PictureSizeClass::Medium));
  store(2);
  store(3);
  EXPECT_EQ(held_ids(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(cache.held_bytes, 1200u);
  // With all three on screen, a fourth is not kept, and not asked for again while they are.
  app::sweep_picture_cache(cache, at(2s));
  for (int i : {1, 2, 3}) ASSERT_TRUE(app::cached_picture(cache, p[i], PictureSizeClass::Medium));
  store(4);
  EXPECT_EQ(held_ids(), (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(app::cached_picture(cache, p[4], PictureSizeClass::Medium));
  EXPECT_TRUE(cache.pending.empty()) << "no job while it waits for room";
  // Once the screen moves on and one goes, it is asked for again and makes its room.
  app::sweep_picture_cache(cache, at(3s));
  for (int i : {2, 3}) ASSERT_TRUE(app::cached_picture(cache, p[i], PictureSizeClass::Medium));
  app::sweep_picture_cache(cache, at(30s));
  EXPECT_EQ(held_ids(), (std::vector<int>{2, 3}));
  store(4);
  EXPECT_EQ(held_ids(), (std::vector<int>{2, 3, 4}));
  EXPECT_LE(cache.held_bytes, cache.budget);
}

}  // namespace
