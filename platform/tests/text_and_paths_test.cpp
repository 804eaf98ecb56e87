// Lossy UTF-8, word splitting at Unicode white space, and the search path.
#include "platform/src/folders.h"
#include "platform/src/search_path.h"
#include "platform/src/utf8.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// One test row fails as a whole and another byte by byte. In "\xED\xA0\x80" the lead \xED allows
// no second byte above \x9F, so the sequence ends at once and its three bytes are replaced one by
// one. Literals such as "\xFF" "b" are split because a hex escape would take the b as one more
// digit.
TEST(Utf8Lossy, InvalidSequencesBecomeReplacementCharacters) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"\xE2\x82", "\xEF\xBF\xBD"},  // truncated sequence: one replacement
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate is not UTF-8
      {"\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80!"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::utf8_lossy(c.in), c.out) << c.in;
}

// Each lead byte's range of second bytes, at both of its edges; the text is valid exactly when
// nothing in it is replaced.
TEST(Utf8Lossy, SecondByteRangesHoldAtTheirEdges) {
  // The replacement character U+FFFD in UTF-8. The number of r in a row is the number of separate
  // rejections: \xE0\x9F\x80 gives three, since \x9F is below the \xA0 that \xE0 needs, and
  // neither byte after it can start a sequence.
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::string in, out;
  } cases[] = {
      {"\xC0\xAF", r + r},  // an overlong form
      {"\xC1\xBF", r + r},
      {"\xC2\x80", "\xC2\x80"},
      {"\xDF\xBF", "\xDF\xBF"},
      {"\xE0\x9F\x80", r + r + r},
      {"\xE0\xA0\x80", "\xE0\xA0\x80"},
      {"\xED\x9F\xBF", "\xED\x9F\xBF"},
      {"\xEF\xBF\xBF", "\xEF\xBF\xBF"},
      {"\xF0\x8F\x80\x80", r + r + r + r},
      {"\xF0\x90\x80\x80", "\xF0\x90\x80\x80"},
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      {"\xF4\x90\x80\x80", r + r + r + r},  // past the last code point
      {"\xF5\x80", r + r},
      {"\x80", r},
      {"\xF0\x9F\x98x", r + "x"},  // a good start cut short is one replacement
      {"\xE2\x82\xC3\xA9", r + "\xC3\xA9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::utf8_lossy(c.in), c.out) << c.in;
    // The expected validity is worked out from the row, so a new row needs no flag of its own.
    EXPECT_EQ(platform::is_valid_utf8(c.in), c.in == c.out) << c.in;
  }
}

TEST(ForEachWord, SplitsAtUnicodeWhiteSpace) {
  std::vector<std::string> words;
  // Two leading spaces and one trailing space must give no empty words. The no-break space and the
  // ideographic space are multi-byte, so a split on single ASCII bytes would miss them.
  platform::for_each_word(
      "  one\ttwo\xC2\xA0three\xE3\x80\x80"
      "four ",
      [&](std::string_view w) {
        words.emplace_back(w);
        return true;
      });
  EXPECT_EQ(words, (std::vector<std::string>{"one", "two", "three", "four"}));
}

TEST(TrimUnicode, TakesUnicodeWhiteSpaceFromBothEndsOnly) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {" \t\n", ""},
      {"\u3000\u00a0word\u2009", "word"},
      {"  two  words\u2028", "two  words"},
      {"\u200bzero width\u200b", "\u200bzero width\u200b"},  // not white space
      {"é", "é"},
  };
  for (const auto& [text, trimmed] : cases)
    EXPECT_EQ(platform::trim_unicode(text), trimmed) << text;
}

TEST(SearchPath, SplitsDropsEmptyEntriesAndJoins) {
  // Of the four fields between the colons two are empty, one in the middle and one at the end,
  // which leaves two folders.
  auto folders = platform::split_search_path("/usr/bin::/bin:");
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_EQ(folders[0], "/usr/bin");
  EXPECT_EQ(platform::join_search_path({"/opt/q", "/usr/bin"}), "/opt/q:/usr/bin");
  // A folder with a colon in its name would read back as two entries, so the join gives nothing.
  EXPECT_EQ(platform::join_search_path({"/opt/a:b"}), std::nullopt);
}

// Sets or unsets a variable and puts it back afterwards.
class EnvVar {
 public:
  // The old value is copied before the change, because setenv may invalidate what getenv returned.
  // An empty optional means the variable was unset, which differs from set but empty. The name is
  // kept as a pointer and must outlive the guard.
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~EnvVar() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Folders, TheApplicationsFolderFollowsTheConfigurationHome) {
  struct Case {
    std::optional<std::string> config, home;
    std::optional<std::filesystem::path> app, local;
  } cases[] = {
      {"/cfg", "/home/u", "/cfg/quelvarine-desktop", "/home/u/.local/share"},
      {std::nullopt, "/home/u", "/home/u/.config/quelvarine-desktop", "/home/u/.local/share"},
      {"relative", "/home/u", "/home/u/.config/quelvarine-desktop", "/home/u/.local/share"},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    // The guards end with each row, so the next one starts from the process's own environment.
    // XDG_DATA_HOME is unset in every row, which makes the local folder depend on HOME alone.
    EnvVar config("XDG_CONFIG_HOME", c.config), data("XDG_DATA_HOME", std::nullopt),
        home("HOME", c.home);
    EXPECT_EQ(platform::app_data_dir(), c.app);
    EXPECT_EQ(platform::local_app_data_dir(), c.local);
  }
}

}  // namespace
