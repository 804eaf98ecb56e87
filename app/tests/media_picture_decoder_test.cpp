// Pictures decoded from their bytes at the size of their class, as BGRA, in every format the
// window shows; what a picture's header claims is checked against the limits before anything is
// allocated, and a picture larger than it is shown is decoded at the size it is shown.
#include "app/src/media/picture_decoder.h"
#include "app/src/media/picture_decoder_thread.h"
#include "app/tests/support/jpeg_recipes.h"
#include "app/tests/support/media_fixtures.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>

namespace {

using app::PictureSizeClass;

// Pairs a format's name, used in failure messages, with a maker of a w × h picture in that format.
// The lambdas below give the fixture helpers, which are also called with colours, one common
// two-argument form, so a single loop can run over the formats.
struct Format {
  const char* name;
  std::function<std::string(std::uint32_t, std::uint32_t)> bytes;
};
const Format kFormats[] = {
    {"bmp", [](std::uint32_t w, std::uint32_t h) { return apptest::bmp_bytes(w, h); }},
    {"png", [](std::uint32_t w, std::uint32_t h) { return apptest::png_bytes(w, h); }},
    {"jpeg", [](std::uint32_t w, std::uint32_t h) { return apptest::jpeg_bytes(w, h); }},
};

// Copies B, G, R and A of the top left pixel. The caller must already have asserted that the
// decode succeeded, because frame 0 and its first four bytes are read unchecked.
std::vector<std::uint8_t> first_pixel(const ui::Picture& p) {
  return {p.frames[0].bgra.begin(), p.frames[0].bgra.begin() + 4};
}

// The PNG's header claims `w` × `h`, its checksum made again.
std::string with_png_size(std::string png, std::uint32_t w, std::uint32_t h) {
  // PNG stores its sizes big-endian: 12000 is 0x2EE0, so it becomes 00 00 2E E0.
  const char size[8] = {char(w >> 24), char(w >> 16), char(w >> 8), char(w),
                        char(h >> 24), char(h >> 16), char(h >> 8), char(h)};
  // After the 8-byte signature come the chunk's length (8 to 11), its type (12 to 15) and then
  // width and height (16 to 23). The string must therefore hold a whole header already, at least
  // 33 bytes.
  png.replace(16, 8, size, 8);
  std::uint32_t crc = 0xFFFFFFFFu;
  // The checksum covers the chunk's type and its 13 bytes of data, so bytes 12 to 28, and is
  // stored right after them at 29. With the old sum left in place, a decoder could refuse the
  // picture for its checksum and the size limits would go untested.
  for (std::size_t i = 12; i < 29; ++i) {
    crc ^= std::uint8_t(png[i]);
    // `0u - (crc & 1)` is all ones when the low bit is set and zero otherwise, so the polynomial
    // is mixed in without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  crc = ~crc;
  const char sum[4] = {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
  png.replace(29, 4, sum, 4);
  return png;
}

TEST(PictureDecoder, EachClassScalesIntoItsBoxAndNeverEnlarges) {
  struct Case {
    std::uint32_t w, h;
    PictureSizeClass size;
    std::uint32_t out_w, out_h;
  };
  // One factor serves both sides, and the tighter side sets it. 333 × 77 becomes 88 wide, and 77 ·
  // 88 / 333 = 20.35 gives 20. 1 × 1000 is held by the height of 60; its width would be 0.06 and
  // is kept at 1, so no side vanishes. Pictures that already fit, such as 50 × 40, keep their
  // size.
  const Case cases[] = {
      {2000, 1000, PictureSizeClass::Thumbnail, 88, 44},
      {2000, 1000, PictureSizeClass::Medium, 480, 240},
      {2000, 1000, PictureSizeClass::Large, 1040, 520},
      {2000, 1000, PictureSizeClass::Full, 2000, 1000},
      {1000, 700, PictureSizeClass::Large, 1000, 700},
      {50, 40, PictureSizeClass::Thumbnail, 50, 40},
      {50, 40, PictureSizeClass::Full, 50, 40},
      {1, 1000, PictureSizeClass::Thumbnail, 1, 60},
      {333, 77, PictureSizeClass::Thumbnail, 88, 20},
  };
  for (const Format& f : kFormats)
    for (const Case& c : cases) {
      const auto what = fmt::format("{} {}x{} class {}", f.name, c.w, c.h, int(c.size));
      auto picture = app::decode_picture(f.bytes(c.w, c.h), c.size);
      ASSERT_TRUE(picture.has_value()) << what;
      EXPECT_EQ(picture->width, c.out_w) << what;
      EXPECT_EQ(picture->height, c.out_h) << what;
      // Asserted rather than expected, since the next line indexes frame 0.
      ASSERT_EQ(picture->frames.size(), 1u);
      EXPECT_EQ(picture->frames[0].bgra.size(), std::size_t(c.out_w) * c.out_h * 4) << what;
    }
}

TEST(PictureDecoder, PixelsComeBackBlueGreenRedAlphaAndKeepTheirColourWhenShrunk) {
  // A CMYK JPEG holds its inks inverted, as the usual editors write them: full cyan and yellow
  // "off", half magenta, no black is orange.
  const std::string cmyk = [] {
    // Each ink is stored as the light it lets through: 255 for cyan and black is no ink, 0 for
    // yellow is full ink. Red is then 255, green 128 and blue 0, which is the {0, 128, 255, 255}
    // expected in BGRA order.
    std::vector<unsigned char> inks(64 * 48 * 4);
    for (std::size_t i = 0; i < inks.size(); i += 4) {
      inks[i] = 255;
      inks[i + 1] = 128;
      inks[i + 2] = 0;
      inks[i + 3] = 255;
    }
    tjhandle tj = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // A null buffer with size 0 makes the library allocate the output, which has to go back
    // through tjFree once it is copied. The pitch of 0 means rows without padding, and 4:4:4 keeps
    // the colour at full resolution.
    tjCompress2(tj, inks.data(), 64, 0, 48, TJPF_CMYK, &jpeg, &size, TJSAMP_444, 95, 0);
    std::string out(reinterpret_cast<const char*>(jpeg), size);
    tjFree(jpeg);
    tjDestroy(tj);
    return out;
  }();
  struct Case {
    const char* what;
    std::string bytes;
    PictureSizeClass size;
    std::vector<int> bgra;
    // Largest difference allowed in each channel, alpha included: 0 for plain BMP and PNG, 1 for
    // PNG with alpha, 3 for JPEG, which is lossy.
    int tolerance;
    bool opaque;
  };
  const Case cases[] = {
      {"bmp",
       apptest::bmp_bytes(1, 1, 10, 20, 30),
       PictureSizeClass::Full,
       {30, 20, 10, 255},
       0,
       true},
      {"png",
       apptest::png_bytes(3, 2, 10, 20, 30),
       PictureSizeClass::Full,
       {30, 20, 10, 255},
       0,
       true},
      {"png shrunk",
       apptest::png_bytes(400, 300, 40, 120, 220),
       PictureSizeClass::Thumbnail,
       {220, 120, 40, 255},
       0,
       true},
      {"png with alpha",
       apptest::png_rgba_bytes(9, 9, 200, 100, 50, 128),
       PictureSizeClass::Full,
       {50, 100, 200, 128},
       1,
       false},
      {"png with alpha shrunk",
       apptest::png_rgba_bytes(900, 900, 200, 100, 50, 128),
       PictureSizeClass::Thumbnail,
       {50, 100, 200, 128},
       1,
       false},
      {"jpeg",
       apptest::jpeg_bytes(16, 16, 10, 200, 30),
       PictureSizeClass::Full,
       {30, 200, 10, 255},
       3,
       true},
      {"jpeg scaled",
       apptest::jpeg_bytes(3000, 2000, 10, 200, 30),
       PictureSizeClass::Thumbnail,
       {30, 200, 10, 255},
       3,
       true},
      {"cmyk jpeg", cmyk, PictureSizeClass::Full, {0, 128, 255, 255}, 3, true},
  };
  for (const Case& c : cases) {
    auto picture = app::decode_picture(c.bytes, c.size);
    ASSERT_TRUE(picture.has_value()) << c.what;
    EXPECT_EQ(picture->opaque, c.opaque) << c.what;
    // Every pixel of a picture of one colour has it, at the edges of a shrunk one too.
    const auto& px = picture->frames[0].bgra;
    for (std::size_t i = 0; i < px.size(); i += 4)
      for (int k = 0; k < 4; ++k)
        ASSERT_NEAR(px[i + k], c.bgra[k], c.tolerance) << c.what << " pixel " << i / 4;
  }
}

TEST(PictureDecoder, AnInterlacedPngComesBackAsItWasDrawn) {
  std::ifstream in(std::string(QV_TEST_DATA) + "/interlaced-7x5.png", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  auto picture = app::decode_picture(bytes, PictureSizeClass::Full);
  ASSERT_TRUE(picture.has_value());
  // The sizes are asserted first because the loop computes its offsets from 7 × 5.
  ASSERT_EQ(picture->width, 7u);
  ASSERT_EQ(picture->height, 5u);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      const std::uint8_t* p = &picture->frames[0].bgra[(y * 7 + x) * 4];
      // Each pixel has its own value, so one put in the wrong place by an interlace pass shows up.
      // At x = 3, y = 2 the bytes are 100, 100, 90, 225.
      EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}),
                (std::vector<int>{100, y * 50, x * 30, 255 - x * 10}))
          << x << "," << y;
    }
}

TEST(PictureDecoder, APictureLargerThanTheLimitIsShownAtTheLimitsSize) {
  struct Case {
    std::uint32_t w, h;
    PictureSizeClass size;
    std::uint32_t out_w, out_h;
  };
  // The limit is on area, not on a side: 65535 × 1 passes untouched. Otherwise both sides shrink
  // by the square root of limit / area and are rounded down. For 4800 × 4000 that is sqrt(16777216
  // / 19200000) = 0.9348, giving 4486 × 3739.
  const Case cases[] = {
      {4096, 4096, PictureSizeClass::Full, 4096, 4096},
      {4800, 4000, PictureSizeClass::Full, 4486, 3739},
      {16000, 2000, PictureSizeClass::Full, 11585, 1448},
      {11000, 11000, PictureSizeClass::Full, 4096, 4096},
      {11000, 11000, PictureSizeClass::Thumbnail, 60, 60},
      {65535, 1, PictureSizeClass::Full, 65535, 1},
  };
  for (const Case& c : cases) {
    const auto shown = app::shown_picture_size({c.w, c.h}, c.size);
    EXPECT_EQ(shown.width, c.out_w) << c.w << "x" << c.h;
    EXPECT_EQ(shown.height, c.out_h) << c.w << "x" << c.h;
    // Widened before multiplying, so that an oversized result cannot wrap in 32 bits and pass.
    EXPECT_LE(std::uint64_t(shown.width) * shown.height, app::kShownPictureMaxPixels);
  }
  // One such picture decoded for real, row by row: the shown size, nothing larger.
  auto big = app::decode_picture(apptest::png_bytes(4800, 4000, 9, 8, 7), PictureSizeClass::Full);
  ASSERT_TRUE(big.has_value());
  EXPECT_EQ(big->width, 4486u);
  EXPECT_EQ(big->height, 3739u);
  EXPECT_EQ(first_pixel(*big), (std::vector<std::uint8_t>{7, 8, 9, 255}));
}

TEST(PictureDecoder, WhatIsNoPictureOrClaimsTooManyPixelsIsRefusedFromItsHeader) {
  // A 64-byte TGA claiming 65535 × 2047: its format has no signature, and is not read.
  std::string tga(64, '\0');
  tga[2] = 2;
  // TGA sizes are little-endian: FF FF is 65535, and FF 07 is 0x07FF = 2047.
  tga[12] = tga[13] = char(0xFF);
  tga[14] = char(0xFF);
  tga[15] = 0x07;
  tga[16] = 32;
  // Tiny real pictures whose headers alone are altered below, so a vast claim costs the test no
  // memory.
  const std::string png = apptest::png_bytes(1, 1), jpeg = apptest::jpeg_bytes(8, 8);
  struct Case {
    const char* what;
    std::string bytes;
    std::string raster_error;  // decode_raster_rgba's text, where it reads the header
  };
  // The two limits are told apart by their texts. 12000 × 12000 is 144 million pixels, under the
  // pixel limit, but at 4 bytes each it needs 576,000,000 bytes, over 512 MiB (536,870,912). 20000
  // × 20000 is 400 million and already fails on pixels. An empty text means that only the refusal
  // matters. The damaged PNG loses its 12-byte end chunk and 8 bytes before it.
  const Case cases[] = {
      {"text", "not a picture at all", "the bytes are no picture of a known format"},
      {"tga", tga, "the bytes are no picture of a known format"},
      {"png of 12000 x 12000", with_png_size(png, 12000, 12000),
       "the picture needs more than 512 MiB"},
      {"png of 20000 x 20000", with_png_size(png, 20000, 20000),
       "the picture has more than 268435456 pixels"},
      {"jpeg of 60000 x 60000", apptest::with_jpeg_size(jpeg, 60000, 60000),
       "the picture has more than 268435456 pixels"},
      {"png without pixels", with_png_size(png, 0, 0), ""},
      {"damaged png", png.substr(0, png.size() - 20), ""},
  };
  for (const Case& c : cases) {
    for (auto size : {PictureSizeClass::Thumbnail, PictureSizeClass::Full})
      EXPECT_FALSE(app::decode_picture(c.bytes, size)) << c.what;
    auto raster = app::decode_raster_rgba(c.bytes);
    ASSERT_FALSE(raster.has_value()) << c.what;
    if (!c.raster_error.empty()) { EXPECT_EQ(raster.error(), c.raster_error) << c.what; }
  }
}

TEST(PictureDecoder, ACutJpegStillShowsWhatArrived) {
  const std::string jpeg = apptest::jpeg_bytes(256, 256, 200, 30, 30);
  // Unlike the shortened PNG above, a JPEG that lost its last third must still decode, and at its
  // full claimed size.
  auto cut = app::decode_picture(jpeg.substr(0, jpeg.size() * 2 / 3), PictureSizeClass::Full);
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(cut->width, 256u);
  // Index 2 is red, as the bytes are BGRA.
  EXPECT_NEAR(first_pixel(*cut)[2], 200, 3) << "its first rows arrived whole";
}

TEST(PictureDecoder, AnSvgIsDrawnAtItsOwnSizeOrFittedToItsBox) {
  const std::string svg =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100"><rect width="200" height="100" fill="#ff0000"/></svg>)";
  auto full = app::decode_picture(svg, PictureSizeClass::Full);
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(full->width, 200u);
  EXPECT_EQ(first_pixel(*full), (std::vector<std::uint8_t>{0, 0, 255, 255}));
  auto thumb = app::decode_picture(svg, PictureSizeClass::Thumbnail);
  ASSERT_TRUE(thumb.has_value());
  // 88 / 200 = 0.44 is the tighter factor, so the height is 100 · 0.44 = 44.
  EXPECT_EQ(thumb->width, 88u);
  EXPECT_EQ(thumb->height, 44u);
  // One that claims a vast size is drawn within the limit, not refused.
  const std::string vast =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="100000" height="100000"><rect width="100" height="100" fill="#00ff00"/></svg>)";
  auto drawn = app::decode_picture(vast, PictureSizeClass::Full);
  ASSERT_TRUE(drawn.has_value());
  // A square at the pixel limit has sides of 4096.
  EXPECT_EQ(drawn->width, 4096u);
  // The raster decoders do not read SVG.
  EXPECT_FALSE(app::decode_raster_rgba(svg).has_value());
}

TEST(PictureDecoderThread, EveryJobIsAnsweredWithItsKeyAndClassEvenWhenItFails) {
  auto queue = app::start_picture_decoder();
  ASSERT_TRUE(queue.has_value());
  // The callbacks hold these by reference, so they must outlive the jobs; the waits on both
  // futures below see to that.
  std::promise<app::PictureDecodeResult> good, bad;
  auto notify = [](std::promise<app::PictureDecodeResult>& p) {
    // A promise takes one value only; a second answer to the same job would throw here.
    return [&p](app::PictureDecodeResult r) { p.set_value(std::move(r)); };
  };
  auto picture = quelvarine::make_picture("image/bmp", apptest::bmp_bytes(20, 10));
  auto broken = quelvarine::make_picture("image/png", "broken");
  ASSERT_TRUE((*queue)->send({picture, PictureSizeClass::Medium, notify(good)}));
  ASSERT_TRUE((*queue)->send({broken, PictureSizeClass::Thumbnail, notify(bad)}));
  // Blocks until the decoder has called back, so `first` is complete before it is examined.
  auto first = good.get_future().get();
  EXPECT_EQ(first.key, picture->number);
  EXPECT_EQ(first.size, PictureSizeClass::Medium);
  ASSERT_TRUE(first.picture.has_value());
  EXPECT_EQ(first.picture->width, 20u);
  auto second = bad.get_future().get();
  // The failed job still carries its key and class, which is how a receiver can tell which request
  // has no picture.
  EXPECT_EQ(second.key, broken->number);
  EXPECT_EQ(second.size, PictureSizeClass::Thumbnail);
  EXPECT_FALSE(second.picture.has_value());
  (*queue)->close();
  // The callback is left empty because a refused job must never reach it.
  EXPECT_FALSE((*queue)->send({picture, PictureSizeClass::Full, {}}))
      << "a closed queue takes none";
}

}  // namespace
