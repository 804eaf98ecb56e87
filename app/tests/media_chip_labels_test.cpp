// The texts and sizes of attachment chips.
#include "app/src/media/chip_labels.h"

#include <gtest/gtest.h>

namespace {

// Checks the pure functions that turn a file's MIME type, name, byte count or pixel size into what
// a chip shows. They touch no file, so each case is a plain table row or a single call.
TEST(ChipLabels, TypeLabelsComeFromTheExtensionElseTheMime) {
  // The extension wins unless it is missing or too long. From the MIME subtype a leading "x-" is
  // dropped and the rest is cut at "+" or ".", so "vnd.ms-excel" gives "VND".
  const std::tuple<std::string_view, std::string_view, std::string_view> cases[] = {
      {"application/pdf", "report.pdf", "PDF"},
      {"text/plain", "notes.txt", "TXT"},
      {"text/plain", "NOTES", "Text"},
      {"image/svg+xml", "logo", "SVG"},
      {"application/x-sh", "run", "SH"},
      {"application/vnd.ms-excel", "sheet", "VND"},
      {"weird", "blob", "File"},
      {"image/", "x", "File"},
      {"text/plain", "archive.toolongext", "Text"},
  };
  for (const auto& [mime, name, label] : cases)
    EXPECT_EQ(app::chip_type_label(mime, name), label) << mime << " " << name;
}

TEST(ChipLabels, ByteSizesAndShortenedNames) {
  const std::pair<std::uint64_t, std::string_view> sizes[] = {
      {0, "0 B"},       {1023, "1023 B"}, {1024, "1 KB"},
      {1536, "1.5 KB"}, {10240, "10 KB"}, {5'242'880, "5 MB"},
  };
  for (const auto& [n, text] : sizes) EXPECT_EQ(app::format_byte_size(n), text) << n;
  // 37 characters: its first 18, "…" and its last 9.
  const std::string name = "a-rather-long-report-for-the-team.txt";
  ASSERT_EQ(name.size(), 37u);
  EXPECT_EQ(app::shorten_middle(name, 28), "a-rather-long-repo…-team.txt");
  EXPECT_EQ(app::shorten_middle("short.txt", 28), "short.txt");
  // One of the 10 characters goes to "…", and the other 9 split two to one: 6 in front, 3 behind.
  EXPECT_EQ(app::shorten_middle("ééééééééééééééééééééééééééééééé", 10), "éééééé…ééé")
      << "characters, not bytes";
}

TEST(ChipLabels, PictureChipsKeepTheirShapeInsideTheirBounds) {
  using app::ChipSize;
  using app::PixelSize;
  EXPECT_EQ(app::picture_chip_size(PixelSize{4000, 1000}, true), (ChipSize{240, 60}));
  // A tiny picture is raised to 40 a side.
  EXPECT_EQ(app::picture_chip_size(PixelSize{10, 10}, true), (ChipSize{40, 40}));
  EXPECT_EQ(app::picture_chip_size(std::nullopt, true), (ChipSize{240, 180}));
  // At a height of 56 the width would be 224, so it is capped at 112; the next case would be 5.6
  // wide and is raised to 42.
  EXPECT_EQ(app::picture_chip_size(PixelSize{4000, 1000}, false), (ChipSize{112, 56}));
  EXPECT_EQ(app::picture_chip_size(PixelSize{100, 1000}, false), (ChipSize{42, 56}));
  // A zero side gives no usable ratio, so a square stands in.
  EXPECT_EQ(app::picture_chip_size(PixelSize{0, 10}, false), (ChipSize{56, 56}));
}

TEST(ChipLabels, IconsByKindOfFile) {
  EXPECT_EQ(app::chip_icon_kind("application/pdf", "x"), app::ChipIconKind::Document);
  EXPECT_EQ(app::chip_icon_kind("text/plain", "a.PDF"), app::ChipIconKind::Document);
  EXPECT_EQ(app::chip_icon_kind("text/plain", "main.RS"), app::ChipIconKind::Code);
  EXPECT_EQ(app::chip_icon_kind("text/plain", "notes.txt"), app::ChipIconKind::Neutral);
  EXPECT_EQ(app::chip_icon_kind("image/png", "p.png"), app::ChipIconKind::Picture);
}

}  // namespace
