// Files told apart by extension, pictures measured from their headers, and paths resolved.
#include "app/src/media/file_kinds.h"
#include "app/tests/support/media_fixtures.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

namespace {

// Feeds names, hand-built header bytes and paths to three independent helpers. The headers are
// just long enough to hold the sizes, which shows that no picture is decoded to measure it.
TEST(FileKinds, ExtensionsGiveKindsWithoutRegardToCase) {
  // The last extension alone counts, so "pic.png.gz" is no picture.
  const std::pair<std::string_view, app::FileKind> cases[] = {
      {"a/b.JPEG", app::FileKind::Jpeg}, {"x.PDF", app::FileKind::Pdf},
      {"t.tif", app::FileKind::Tiff},    {"pic.png.gz", app::FileKind::None},
      {"Makefile", app::FileKind::None}, {"dot.", app::FileKind::None},
  };
  for (const auto& [name, kind] : cases)
    EXPECT_EQ(app::image_kind_from_extension(name), kind) << name;
}

TEST(FileKinds, HeadersGiveSizesOrNone) {
  const std::string png = apptest::png_bytes(1, 1);
  EXPECT_EQ(app::picture_size_from_header(png), (app::PixelSize{1, 1}));
  // A PNG's height ends at byte 24, so 23 bytes cut off its last byte.
  EXPECT_FALSE(app::picture_size_from_header(png.substr(0, 23)));
  const std::string gif("GIF89a\x0a\x00\x05\x00", 10);
  EXPECT_EQ(app::picture_size_from_header(gif), (app::PixelSize{10, 5}));
  // The zeros after the tag lack the signature byte 0x2F that a lossless WebP starts with.
  std::string vp8l = std::string("RIFF\0\0\0\0WEBPVP8L", 16) + std::string(20, '\0');
  EXPECT_FALSE(app::picture_size_from_header(vp8l));
  std::string vp8x = std::string("RIFF\0\0\0\0WEBPVP8X", 16) + std::string(14, '\0');
  vp8x[24] = 99;  // width 100
  vp8x[27] = 49;  // height 50
  EXPECT_EQ(app::picture_size_from_header(vp8x), (app::PixelSize{100, 50}));
  // A JPEG: an APP0 segment to skip, then a baseline frame of 640 × 480.
  const std::string jpeg("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x0b\x08\x01\xe0\x02\x80\x03",
                         18);
  // The frame stores the height first: 01 e0 is 480, then 02 80 is 640.
  EXPECT_EQ(app::picture_size_from_header(jpeg), (app::PixelSize{640, 480}));
  EXPECT_FALSE(app::picture_size_from_header("not a picture"));
}

TEST(FileKinds, PathsResolveAgainstHomeTheBaseOrNothing) {
  // HOME is set for this test, so the result does not depend on who runs it.
  qvtest::ScopedEnv home{{"HOME", "/home/pat"}};
  EXPECT_EQ(app::expand_tilde("/work/p", "~/notes.md"), "/home/pat/notes.md");
  EXPECT_EQ(app::expand_tilde("/work/p", "src/main.rs"), "/work/p/src/main.rs");
  EXPECT_EQ(app::expand_tilde("/work/p", "/etc/hosts"), "/etc/hosts");
}

}  // namespace
