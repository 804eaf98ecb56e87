// Thousands of mutated and truncated texts: the reader always gives a value or a message, never a
// crash, and every value it gives writes back to text that reads as the same value.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "json/src/json.h"
#include "json/tests/support/rng.h"

namespace {

using json::testing::Rng;

const std::vector<std::string> kSeeds = {
    R"({"id":"s1","projectID":"p","directory":"/w","title":"t","version":"1","time":{"created":1,"updated":2}})",
    R"([{"type":"text","text":"h\u00e9llo \ud83d\ude00","n":-12.5e-3},[1,2,[3,{"a":null}]],true,false])",
    R"({"a":{"b":{"c":[18446744073709551615,-9223372036854775808,1e308,0.0,-0]}},"\"k\\":"\/\b\f\n\r\t"})",
    "  [ 1 , 2 ]  ",
    R"("\u0000\u001f")",
};

// A rejected text must carry a message and a line counted from 1. An accepted one must survive
// write and parse as an equal value whose text no longer changes, and skip_value must take
// whatever parse takes; the reverse is not asked.
void check(const std::string& text) {
  auto v = json::parse(text);
  if (!v) {
    EXPECT_FALSE(v.error().message.empty());
    EXPECT_GE(v.error().line, 1u);
    return;
  }
  std::string written = json::write(*v);
  auto again = json::parse(written);
  ASSERT_TRUE(again) << text << " -> " << written;
  EXPECT_EQ(*again, *v) << text;
  EXPECT_EQ(json::write(*again), written);
  json::Reader skipper(text);
  EXPECT_TRUE(skipper.skip_value()) << text;
}

TEST(Robustness, MutatedAndTruncatedTexts) {
  static constexpr char kBytes[] = "[]{}\",:\\0123456789-+.eEtrufalsn \n\x01\x80\xff";
  // The state must not start at 0: the shifts and xors in next would then give 0 for ever.
  Rng rng{0x9e3779b97f4a7c15ull};
  for (const std::string& seed : kSeeds) {
    // Runs up to the full size, so the empty text and the whole seed are both tried.
    for (std::size_t cut = 0; cut <= seed.size(); ++cut) check(seed.substr(0, cut));
    for (int round = 0; round < 1500; ++round) {
      std::string text = seed;
      int edits = 1 + static_cast<int>(rng.below(4));
      // An erase can empty the text, which leaves no byte to replace.
      for (int e = 0; e < edits && !text.empty(); ++e) {
        std::size_t at = rng.below(text.size());
        // The - 1 keeps the terminating zero byte out of the draw.
        char byte = kBytes[rng.below(sizeof kBytes - 1)];
        switch (rng.below(4)) {
          case 0: text[at] = byte; break;
          case 1: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), byte); break;
          case 2: text.erase(at, 1 + rng.below(3)); break;
          // Repeats up to 7 bytes from a random place; substr takes fewer near the end of the
          // text.
          case 3: text.insert(at, text.substr(rng.below(text.size()), rng.below(8))); break;
        }
      }
      check(text);
    }
  }
}

// parse stops at its depth limit, whereas skip_value has none and fails because the openings are
// never closed. The third opening adds two levels a round.
TEST(Robustness, NestingFarPastTheLimit) {
  for (std::string_view open : {"[", "{\"a\":", "[{\"a\":"}) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += open;
    auto v = json::parse(text);
    ASSERT_FALSE(v);
    EXPECT_EQ(v.error().message, "recursion limit exceeded");
    json::Reader skipper(text);
    EXPECT_FALSE(skipper.skip_value());
  }
}

}  // namespace
