// UTF-16 counts of UTF-8 text, as platform text input speaks them.
#include <gtest/gtest.h>

#include <string_view>

#include "platform/src/utf8.h"

namespace {

TEST(Utf16, LengthsAndOffsets) {
  struct Case {
    const char* text;
    size_t units;
  } cases[] = {{"", 0}, {"abc", 3}, {"\u00e9t\u00e9", 3}, {"a\U0001F600b", 4}, {"\u4e2d\u6587", 2}};
  for (const Case& c : cases) EXPECT_EQ(platform::utf16_length(c.text), c.units) << c.text;
  std::string_view emoji = "a\U0001F600b";
  EXPECT_EQ(platform::utf8_offset_for_utf16(emoji, 1), 1u);
  EXPECT_EQ(platform::utf8_offset_for_utf16(emoji, 3), 5u);
  EXPECT_EQ(platform::utf8_offset_for_utf16(emoji, 2), 5u);  // inside the pair: after it
  EXPECT_EQ(platform::utf8_offset_for_utf16(emoji, 99), emoji.size());
  EXPECT_EQ(platform::utf16_units_for_code_points(emoji, 2), 3u);
  EXPECT_EQ(platform::utf16_units_for_code_points("\u304b\u306a", 1), 1u);
}

TEST(Utf16, TruncatedTextStaysInRange) {
  std::string_view cut = "a\xF0\x9F";  // a four-byte sequence cut short
  EXPECT_EQ(platform::utf8_offset_for_utf16(cut, 99), cut.size());
  EXPECT_EQ(platform::utf16_length("\x80\x80"), 2u);  // stray continuation bytes count one each
}

TEST(Utf16, PreviousCodePointStart) {
  struct Case {
    std::string_view text;
    size_t offset, start;
  } cases[] = {
      {"", 0, 0},       {"ab", 2, 1}, {"h\u00e9", 3, 1}, {"a\U0001F600", 5, 1},
      {"\u4e2d", 3, 0}, {"ab", 9, 1},  // past the end: the last character
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::previous_code_point_start(c.text, c.offset), c.start) << c.text;
}

}  // namespace
