// Pictures made to fill the decoder's memory: a few hundred bytes whose headers claim what a
// decoding library would reserve gigabytes for (JPEG, PNG, WebP, TIFF). Each is refused from its
// headers, at every size it is shown at and as a pasted picture, with nothing large allocated on
// the way; a picture just within the limits still decodes.
#include "app/src/media/picture_decoder.h"
#include "app/tests/support/allocation_watch.h"
#include "app/tests/support/jpeg_recipes.h"
#include "app/tests/support/media_fixtures.h"

#include <gtest/gtest.h>

#include <webp/encode.h>

#include <array>
#include <cstring>
#include <map>
#include <optional>

namespace {

using app::PictureSizeClass;
using apptest::JpegRecipe;
using apptest::JpegScans;

constexpr std::size_t kSmall = 1 << 20;
constexpr PictureSizeClass kClasses[] = {PictureSizeClass::Thumbnail, PictureSizeClass::Medium,
                                         PictureSizeClass::Large, PictureSizeClass::Full};

// The picture decode_picture makes of `bytes` at `size`, and the largest allocation it made.
std::pair<std::optional<ui::Picture>, std::size_t> decoded(std::string_view bytes,
                                                           PictureSizeClass size) {
  std::optional<ui::Picture> picture;
  const std::size_t largest =
      apptest::largest_allocation_during([&] { picture = app::decode_picture(bytes, size); });
  return {std::move(picture), largest};
}

TEST(PictureBombs, AJpegOfSeveralScansIsRefusedForTheCoefficientsTheLibraryWouldKeep) {
  struct Case {
    const char* what;
    JpegRecipe recipe;
  };
  const Case cases[] = {
      {"progressive colour", {16, 16, 3, 1, 1, JpegScans::Progressive}},
      {"progressive CMYK", {16, 16, 4, 1, 1, JpegScans::Progressive}},
      {"progressive 4:2:0", {16, 16, 3, 2, 2, JpegScans::Progressive}},
      {"progressive grey", {16, 16, 1, 1, 1, JpegScans::Progressive}},
      {"progressive, arithmetic coding", {16, 16, 3, 1, 1, JpegScans::Progressive, true}},
      {"one component a scan", {16, 16, 3, 1, 1, JpegScans::OneComponentEach}},
  };
  for (const Case& c : cases) {
    const std::string bomb = apptest::with_jpeg_size(apptest::jpeg_of(c.recipe), 16384, 16384);
    ASSERT_LT(bomb.size(), 2000u) << c.what;
    for (PictureSizeClass size : kClasses) {
      const auto [picture, largest] = decoded(bomb, size);
      EXPECT_FALSE(picture.has_value()) << c.what << " class " << int(size);
      EXPECT_LT(largest, kSmall) << c.what << " class " << int(size);
    }
  }
  // Within the pixels a pasted picture may have, and refused for what the library would keep.
  for (const Case& c : {cases[0], cases[1], cases[5]}) {
    const std::string pasted = apptest::with_jpeg_size(apptest::jpeg_of(c.recipe), 11000, 11000);
    std::string error;
    const std::size_t largest = apptest::largest_allocation_during([&] {
      auto raster = app::decode_raster_rgba(pasted);
      if (!raster) error = raster.error();
    });
    EXPECT_EQ(error, "the picture needs more than 512 MiB to decode") << c.what;
    EXPECT_LT(largest, kSmall) << c.what;
  }
}

TEST(PictureBombs, WhatALargeJpegMakesTheLibraryKeepDecidesAtTheLimit) {
  struct Case {
    const char* what;
    JpegRecipe recipe;
    std::uint16_t side;
    bool decoded;
  };
  // 3 components of (side / 8)² blocks of 128 bytes against 128 MiB.
  const Case cases[] = {
      {"progressive, just within", {16, 16, 3, 1, 1, JpegScans::Progressive}, 4720, true},
      {"progressive, just past", {16, 16, 3, 1, 1, JpegScans::Progressive}, 4736, false},
      {"one scan keeps none", {16, 16, 3, 1, 1}, 16384, true},
  };
  for (const Case& c : cases) {
    const std::string jpeg = apptest::with_jpeg_size(apptest::jpeg_of(c.recipe), c.side, c.side);
    const auto [picture, largest] = decoded(jpeg, PictureSizeClass::Thumbnail);
    EXPECT_EQ(picture.has_value(), c.decoded) << c.what;
    if (picture) { EXPECT_EQ(picture->width, 60u) << c.what; }
    EXPECT_LE(largest, app::kDecodeWorkLimitBytes) << c.what;
  }
}

// A PNG of 1 × 1 with a chunk of `type` after its header, claiming `length` bytes and holding
// `data` (the rest of the file when it claims more).
std::string png_with_chunk(std::string_view type, std::uint32_t length, std::string data) {
  std::string png = apptest::png_bytes(1, 1, 10, 20, 30);
  std::string chunk = {char(length >> 24), char(length >> 16), char(length >> 8), char(length)};
  chunk += type;
  chunk += data;
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 4; i < chunk.size(); ++i)
    crc = table[(crc ^ std::uint8_t(chunk[i])) & 255] ^ (crc >> 8);
  crc = ~crc;
  if (data.size() == length) chunk += {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
  png.insert(33, chunk);  // after the signature and the header chunk
  return png;
}

TEST(PictureBombs, APngsSideChunksAreSkippedUnreadWhateverTheyClaim) {
  for (std::string_view type : {"tEXt", "zTXt", "iTXt", "sPLT", "eXIf", "pCAL", "iCCP"}) {
    // Claiming 2 GB: refused as damaged, the claim never allocated.
    const std::string bomb = png_with_chunk(type, 2'000'000'000, std::string(40, 'a'));
    ASSERT_LT(bomb.size(), 200u);
    for (PictureSizeClass size : kClasses) {
      const auto [picture, largest] = decoded(bomb, size);
      EXPECT_FALSE(picture.has_value()) << type;
      EXPECT_LT(largest, kSmall) << type << " class " << int(size);
    }
    auto raster = app::decode_raster_rgba(bomb);
    ASSERT_FALSE(raster.has_value()) << type;
    EXPECT_EQ(raster.error(), "the PNG cannot be read") << type;
  }
  // Holding 20 MB, past libpng's limit for a chunk: skipped, and the picture is shown.
  const std::string large = png_with_chunk("tEXt", 20 << 20, std::string(20 << 20, 'a'));
  const auto [picture, largest] = decoded(large, PictureSizeClass::Full);
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(std::vector<int>(picture->frames[0].bgra.begin(), picture->frames[0].bgra.end()),
            (std::vector<int>{30, 20, 10, 255}));
  EXPECT_LT(largest, kSmall);
}

// A WebP of `w` × `h` with an alpha pattern, lossless or lossy.
std::string webp(int w, int h, bool lossless) {
  std::vector<std::uint8_t> px(std::size_t(w) * std::size_t(h) * 4, 200);
  for (std::size_t i = 3; i < px.size(); i += 4) px[i] = std::uint8_t(i / 4 % 7 * 30);
  std::uint8_t* out = nullptr;
  const std::size_t size = lossless ? WebPEncodeLosslessRGBA(px.data(), w, h, w * 4, &out)
                                    : WebPEncodeRGBA(px.data(), w, h, w * 4, 70, &out);
  std::string bytes(reinterpret_cast<const char*>(out), size);
  WebPFree(out);
  return bytes;
}

// A lossless WebP whose header claims 16384 × 16384 (14 bits a side, less one).
std::string lossless_webp_bomb() {
  std::string bytes = webp(16, 16, true);
  std::uint32_t bits = 0;
  std::memcpy(&bits, bytes.data() + 21, 4);
  bits = (bits & ~((1u << 28) - 1)) | 16383u | 16383u << 14;
  std::memcpy(bytes.data() + 21, &bits, 4);
  return bytes;
}

// A lossy WebP with transparency, its first row of blocks whole, claiming 16383 rows: its
// canvas (24 bits less one) and its frame (14 bits).
std::string transparent_webp_bomb() {
  std::string bytes = webp(16383, 16, false);
  const std::uint32_t rows = 16383 - 1;
  bytes[27] = char(rows & 255);
  bytes[28] = char(rows >> 8);
  const std::size_t frame = bytes.find("VP8 ") + 8 + 6;
  bytes[frame + 2] = char(16383 & 255);
  bytes[frame + 3] = char(16383 >> 8);
  return bytes;
}

// A TIFF of 2000 × 1000 in one deflated strip of 2000 samples of 16 bits a pixel: 8 GB as the
// strip's size is reckoned.
std::string tiff_bomb() {
  auto le16 = [](std::string& s, std::uint32_t v) { s += {char(v), char(v >> 8)}; };
  auto le32 = [&](std::string& s, std::uint32_t v) { le16(s, v & 0xFFFF), le16(s, v >> 16); };
  const std::map<std::uint16_t, std::pair<std::uint16_t, std::uint32_t>> tags = {
      {256, {4, 2000}}, {257, {4, 1000}}, {258, {3, 16}},   {259, {3, 8}},   {262, {3, 2}},
      {273, {4, 200}},  {277, {3, 2000}}, {278, {4, 1000}}, {279, {4, 100}},
  };
  std::string s("II*\0", 4);
  le32(s, 8);
  le16(s, std::uint32_t(tags.size()));
  for (const auto& [tag, value] : tags) {
    le16(s, tag);
    le16(s, value.first);
    le32(s, 1);
    value.first == 3 ? (le16(s, value.second), le16(s, 0)) : le32(s, value.second);
  }
  le32(s, 0);
  s.resize(400, 'x');
  return s;
}

TEST(PictureBombs, WhatWebPAndTiffDecodersWouldHoldIsCountedFromTheHeader) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* raster_error;
    std::size_t largest;  // what may be allocated on the way
  };
  const Case cases[] = {
      {"lossless WebP", lossless_webp_bomb(), "the picture needs more than 512 MiB", kSmall},
      {"lossy WebP with transparency", transparent_webp_bomb(),
       "the picture needs more than 512 MiB", kSmall},
      // The picture it is read into, before libtiff refuses to allocate the strip.
      {"TIFF of many samples", tiff_bomb(), "the TIFF cannot be decoded", 2000 * 1000 * 4},
  };
  for (const Case& c : cases) {
    ASSERT_LT(c.bytes.size(), 1000u) << c.what;
    for (PictureSizeClass size : kClasses) {
      const auto [picture, largest] = decoded(c.bytes, size);
      EXPECT_FALSE(picture.has_value()) << c.what << " class " << int(size);
      EXPECT_LE(largest, c.largest) << c.what << " class " << int(size);
    }
    std::string error;
    const std::size_t largest = apptest::largest_allocation_during([&] {
      auto raster = app::decode_raster_rgba(c.bytes);
      if (!raster) error = raster.error();
    });
    EXPECT_EQ(error, c.raster_error) << c.what;
    EXPECT_LE(largest, c.largest) << c.what;
  }
}

}  // namespace
