// The decoded pictures leave the cache once no frame drew them since the one before last and
// they were asked for at least 20 seconds ago; their images leave the image store with them.
#include "app/src/core/picture_cache.h"
#include "ui/src/img.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

ui::Instant at(std::chrono::milliseconds t) { return ui::Instant{t}; }

TEST(PictureCachePrune, OnlyOldPicturesNoRecentFrameDrewGo) {
  ui::ImageStore& store = ui::ImageStore::shared();
  const std::size_t images = store.size();
  app::PictureCache cache;
  bool added = false;
  app::prune_picture_cache(cache, at(0ms));  // frame 0 starts; frame_count becomes 1
  app::CachedPicture& ready = app::use_cached_picture(cache, "1:0", added);
  EXPECT_TRUE(added);
  ready.state = app::CachedPicture::State::Ready;
  ready.image = store.add(ui::Picture{});
  app::use_cached_picture(cache, "2:0", added).state = app::CachedPicture::State::Failed;
  app::use_cached_picture(cache, "1:0", added);
  EXPECT_FALSE(added) << "one entry per key";
  ASSERT_EQ(store.size(), images + 1);

  // Frames go by without drawing them, but they are young: they stay.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(app::prune_picture_cache(cache, at(19'500ms)));
  EXPECT_EQ(cache.entries.size(), 2u) << "19.5 seconds is not old enough";

  // "2:0" is drawn in this frame; at the next two frame starts it was drawn in the last frame or
  // the one before, so it stays however old; "1:0" goes at once, and its image with it.
  app::use_cached_picture(cache, "2:0", added);
  EXPECT_TRUE(app::prune_picture_cache(cache, at(25s)));
  EXPECT_FALSE(cache.entries.contains("1:0"));
  EXPECT_EQ(store.size(), images);
  EXPECT_TRUE(app::prune_picture_cache(cache, at(26s)));
  EXPECT_TRUE(cache.entries.contains("2:0"));
  EXPECT_FALSE(app::prune_picture_cache(cache, at(27s))) << "nothing remains";
}

}  // namespace
