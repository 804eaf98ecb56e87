// The picture cache: one decode job per picture and size class however often it is asked for,
// no retry of a picture that failed, and eviction of pictures unused for a frame and 20 s.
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

TEST(PictureCache, OnlyPicturesUnusedForAFrameAnd20SecondsAreLetGo) {
  ui::ImageStore& store = ui::ImageStore::shared();
  const std::size_t images = store.size();
  HeldCache held;
  app::PictureCache& cache = held.cache;
  auto kept = quelvarine::make_picture("image/png", "a");
  auto idle = quelvarine::make_picture("image/png", "b");
  app::evict_pictures(cache, at(0ms));
  for (const auto& p : {kept, idle}) {
    (void)app::cached_picture(cache, p, PictureSizeClass::Thumbnail);
    app::store_decoded_picture(cache, {pixels(1, 1), p->number, PictureSizeClass::Thumbnail});
  }
  ASSERT_EQ(store.size(), images + 2);
  // Frames go by without drawing them, but they were used less than 20 s ago: they stay.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(app::evict_pictures(cache, at(19'500ms)));
  EXPECT_EQ(cache.decoded.size(), 2u);
  // `kept` is drawn in this frame: at the next frame starts it was used in the last frame or
  // this one, so it stays however old; `idle` goes, and its image with it.
  ASSERT_TRUE(app::cached_picture(cache, kept, PictureSizeClass::Thumbnail));
  EXPECT_TRUE(app::evict_pictures(cache, at(25s)));
  EXPECT_EQ(cache.decoded.size(), 1u);
  EXPECT_EQ(store.size(), images + 1);
  EXPECT_TRUE(app::evict_pictures(cache, at(26s)));
  EXPECT_FALSE(app::evict_pictures(cache, at(60s))) << "nothing remains";
  EXPECT_EQ(store.size(), images);
  // Let go, it is decoded again when it is needed.
  EXPECT_FALSE(app::cached_picture(cache, idle, PictureSizeClass::Thumbnail));
  EXPECT_EQ(cache.pending.size(), 1u);
}

}  // namespace
