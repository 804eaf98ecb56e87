// Pictures decoded from their bytes at the size of their class, as BGRA, with the decode limit
// checked from the header.
#include "app/src/media/picture_decoder.h"
#include "app/src/media/picture_decoder_thread.h"
#include "app/tests/support/media_fixtures.h"

#include <gtest/gtest.h>

#include <future>

namespace {

using app::PictureSizeClass;

TEST(PictureDecoder, EachClassScalesIntoItsBoxAndNeverEnlarges) {
  struct Case {
    std::uint32_t w, h;
    PictureSizeClass size;
    std::uint32_t out_w, out_h;
  };
  const Case cases[] = {
      {2000, 1000, PictureSizeClass::Thumbnail, 88, 44},
      {2000, 1000, PictureSizeClass::Medium, 480, 240},
      {2000, 1000, PictureSizeClass::Large, 1040, 520},
      {2000, 1000, PictureSizeClass::Full, 2000, 1000},
      {50, 40, PictureSizeClass::Thumbnail, 50, 40},
      {50, 40, PictureSizeClass::Full, 50, 40},
      {1, 1000, PictureSizeClass::Thumbnail, 1, 60},
  };
  for (const Case& c : cases) {
    auto picture = app::decode_picture(apptest::bmp_bytes(c.w, c.h), c.size);
    ASSERT_TRUE(picture.has_value()) << c.w << "x" << c.h;
    EXPECT_EQ(picture->width, c.out_w) << c.w << "x" << c.h << " class " << int(c.size);
    EXPECT_EQ(picture->height, c.out_h) << c.w << "x" << c.h << " class " << int(c.size);
    ASSERT_EQ(picture->frames.size(), 1u);
    EXPECT_EQ(picture->frames[0].bgra.size(), std::size_t(c.out_w) * c.out_h * 4);
  }
}

TEST(PictureDecoder, PixelsComeBackBlueGreenRedAlphaAndKeepTheirColourWhenShrunk) {
  auto one = app::decode_picture(apptest::bmp_bytes(1, 1, 10, 20, 30), PictureSizeClass::Full);
  ASSERT_TRUE(one.has_value());
  EXPECT_EQ(one->frames[0].bgra, (std::vector<std::uint8_t>{30, 20, 10, 255}));
  auto shrunk =
      app::decode_picture(apptest::png_bytes(400, 300, 40, 120, 220), PictureSizeClass::Thumbnail);
  ASSERT_TRUE(shrunk.has_value());
  EXPECT_EQ(shrunk->width, 80u);
  const auto& px = shrunk->frames[0].bgra;
  EXPECT_EQ((std::vector<std::uint8_t>(px.begin(), px.begin() + 4)),
            (std::vector<std::uint8_t>{220, 120, 40, 255}));
}

TEST(PictureDecoder, WhatIsNoPictureOrTooLargeGivesNone) {
  EXPECT_FALSE(app::decode_picture("not a picture at all", PictureSizeClass::Full));
  // A PNG header that claims 12000 × 12000 pixels: 576 MB of pixels, refused from the header.
  std::string huge = apptest::png_bytes(1, 1);
  const unsigned char size[8] = {0, 0, 0x2e, 0xe0, 0, 0, 0x2e, 0xe0};
  huge.replace(16, 8, reinterpret_cast<const char*>(size), 8);
  auto refused = app::decode_raster_rgba(huge);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), "the picture needs more than 512 MiB");
}

TEST(PictureDecoder, AnSvgIsDrawnAtItsOwnSizeOrFittedToItsBox) {
  const std::string svg =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100"><rect width="200" height="100" fill="#ff0000"/></svg>)";
  auto full = app::decode_picture(svg, PictureSizeClass::Full);
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(full->width, 200u);
  EXPECT_EQ(
      (std::vector<std::uint8_t>(full->frames[0].bgra.begin(), full->frames[0].bgra.begin() + 4)),
      (std::vector<std::uint8_t>{0, 0, 255, 255}));
  auto thumb = app::decode_picture(svg, PictureSizeClass::Thumbnail);
  ASSERT_TRUE(thumb.has_value());
  EXPECT_EQ(thumb->width, 88u);
  EXPECT_EQ(thumb->height, 44u);
}

TEST(PictureDecoderThread, EveryJobIsAnsweredWithItsKeyAndClassEvenWhenItFails) {
  auto queue = app::start_picture_decoder();
  ASSERT_TRUE(queue.has_value());
  std::promise<app::PictureDecodeResult> good, bad;
  auto notify = [](std::promise<app::PictureDecodeResult>& p) {
    return [&p](app::PictureDecodeResult r) { p.set_value(std::move(r)); };
  };
  auto picture = quelvarine::make_picture("image/bmp", apptest::bmp_bytes(20, 10));
  auto broken = quelvarine::make_picture("image/png", "broken");
  ASSERT_TRUE((*queue)->send({picture, PictureSizeClass::Medium, notify(good)}));
  ASSERT_TRUE((*queue)->send({broken, PictureSizeClass::Thumbnail, notify(bad)}));
  auto first = good.get_future().get();
  EXPECT_EQ(first.key, picture->number);
  EXPECT_EQ(first.size, PictureSizeClass::Medium);
  ASSERT_TRUE(first.picture.has_value());
  EXPECT_EQ(first.picture->width, 20u);
  auto second = bad.get_future().get();
  EXPECT_EQ(second.key, broken->number);
  EXPECT_EQ(second.size, PictureSizeClass::Thumbnail);
  EXPECT_FALSE(second.picture.has_value());
  (*queue)->close();
  EXPECT_FALSE((*queue)->send({picture, PictureSizeClass::Full, {}}))
      << "a closed queue takes none";
}

}  // namespace
