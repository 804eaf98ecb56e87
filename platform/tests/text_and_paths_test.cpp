// Lossy UTF-8, word splitting at Unicode white space, and the search path.
#include "platform/src/search_path.h"
#include "platform/src/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Utf8Lossy, InvalidSequencesBecomeReplacementCharacters) {
  struct Case { std::string in, out; } cases[] = {
      {"plain", "plain"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"\xE2\x82", "\xEF\xBF\xBD"},                       // truncated sequence: one replacement
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate is not UTF-8
      {"\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80!"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::utf8_lossy(c.in), c.out) << c.in;
}

TEST(ForEachWord, SplitsAtUnicodeWhiteSpace) {
  std::vector<std::string> words;
  platform::for_each_word("  one\ttwo\xC2\xA0three\xE3\x80\x80" "four ", [&](std::string_view w) {
    words.emplace_back(w);
    return true;
  });
  EXPECT_EQ(words, (std::vector<std::string>{"one", "two", "three", "four"}));
}

TEST(SearchPath, SplitsDropsEmptyEntriesAndJoins) {
  auto folders = platform::split_search_path("/usr/bin::/bin:");
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_EQ(folders[0], "/usr/bin");
  EXPECT_EQ(platform::join_search_path({"/opt/q", "/usr/bin"}), "/opt/q:/usr/bin");
  EXPECT_EQ(platform::join_search_path({"/opt/a:b"}), std::nullopt);
}

}  // namespace
