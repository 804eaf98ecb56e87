// The layouts a window showed lately, kept past the text system's two frames: found again by
// what they lay out, the least recent let go past the bounds.
#include "ui/src/text_recent_layouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ui/src/text_system.h"

namespace ui {
namespace {

// A kept layout stands for itself: these tests only ask which ones are still there.
std::shared_ptr<const TextLayout> a_layout(std::string_view text) {
  static auto measurer = make_fixed_advance_measurer();
  TextRun run;
  run.length = text.size();
  TextRequest request;
  request.text = text;
  // The span points at the local `run`, so the request is good only within this call.
  request.runs = std::span<const TextRun>(&run, 1);
  return measurer->layout(request);
}

// Each step list is played on a new store, then the store is asked for every key the table uses,
// so a wrongly kept layout is caught as well as a lost one.
TEST(RecentTextLayouts, TheLeastRecentGoesPastTheBounds) {
  struct Case {
    const char* name;
    size_t max_layouts, max_bytes;
    std::vector<std::string> steps;  // "+key" keeps a layout under the key, "?key" finds it
    std::vector<std::string> remain;
  };
  // In the second case finding "a" leaves "b" as the least recent, so "c" pushes out "b". In the
  // third the keys make the count: four of 2 bytes are 8, over the bound of 6, and dropping "aa"
  // brings it to exactly 6. In the fourth the 7-byte key exceeds 4 by itself and is refused
  // without pushing out "a".
  const Case cases[] = {
      {"the oldest past the count", 2, 100, {"+a", "+b", "+c"}, {"b", "c"}},
      {"a find makes it recent", 2, 100, {"+a", "+b", "?a", "+c"}, {"a", "c"}},
      {"the oldest past the bytes", 10, 6, {"+aa", "+bb", "+cc", "+dd"}, {"bb", "cc", "dd"}},
      {"a key longer than the bytes is not kept", 10, 4, {"+a", "+toolong"}, {"a"}},
      {"the same key kept again is one layout", 2, 100, {"+a", "+b", "+a", "+c"}, {"a", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecentTextLayouts recent(c.max_layouts, c.max_bytes);
    for (const std::string& step : c.steps) {
      const std::string key = step.substr(1);
      if (step[0] == '+')
        recent.keep(key, a_layout(key));
      else
        EXPECT_TRUE(recent.find(key)) << key;
    }
    EXPECT_EQ(recent.size(), c.remain.size());
    // A find also changes which layout is recent, but nothing is kept after this point, so asking
    // in any order gives the same answers.
    for (const std::string_view key : {"a", "b", "c", "aa", "bb", "cc", "dd", "toolong"}) {
      const bool remains = std::find(c.remain.begin(), c.remain.end(), key) != c.remain.end();
      EXPECT_EQ(bool(recent.find(key)), remains) << key;
    }
  }
}

// A layout that says it holds `bytes`, as a shaped one holds its glyphs.
struct HeavyLayout final : TextLayout {
  explicit HeavyLayout(size_t bytes) : bytes(bytes) {}
  Size size() const override { return {}; }
  std::span<const LineInfo> lines() const override { return {}; }
  size_t index_for_point(Point) const override { return 0; }
  Point point_for_index(size_t) const override { return {}; }
  bool truncated() const override { return false; }
  // The figure the store adds to the key's length. The other overrides return empty answers, as
  // the store's bounds do not depend on them.
  size_t held_bytes() const override { return bytes; }
  size_t bytes;
};

// The sums include the one-byte keys. "a" is 60 and "b" 40, which is exactly 100 and still
// allowed. "c" adds 10, so "a" goes and 50 remain. Keeping "b" again replaces its 40 with 96,
// making 106, so "c" goes and 96 remain. "huge" is 204 alone and is refused, leaving "b" in place.
TEST(RecentTextLayouts, WhatALayoutHoldsCountsTowardTheBytes) {
  RecentTextLayouts recent(10, 100);
  recent.keep("a", std::make_shared<HeavyLayout>(59));
  recent.keep("b", std::make_shared<HeavyLayout>(39));
  EXPECT_EQ(recent.bytes(), 100u) << "the keys' bytes and the layouts' together";
  recent.keep("c", std::make_shared<HeavyLayout>(9));
  EXPECT_FALSE(recent.find("a")) << "the least recent went past the bytes";
  EXPECT_TRUE(recent.find("b") && recent.find("c"));
  recent.keep("b", std::make_shared<HeavyLayout>(95));
  EXPECT_FALSE(recent.find("c")) << "a layout kept again under its key is counted anew";
  EXPECT_EQ(recent.bytes(), 96u);
  recent.keep("huge", std::make_shared<HeavyLayout>(200));
  EXPECT_FALSE(recent.find("huge")) << "more than the bound alone is not kept";
  EXPECT_TRUE(recent.find("b"));
}

TEST(RecentTextLayouts, AKeyIsEqualOnlyForWhatLaysOutTheSame) {
  TextRun run;
  run.length = 5;
  run.font = Font{"Segoe UI"};
  TextRequest base;
  base.text = "hello";
  base.runs = std::span<const TextRun>(&run, 1);
  base.wrap_width = px(100);
  const std::string key = text_request_key(base);
  // The same request has to give the same key twice, or the store would never find anything again.
  EXPECT_EQ(text_request_key(base), key);

  // The copies differ from `run` in one field each. The cases put spans to them into requests, so
  // they have to live as long as the loop.
  TextRun red = run;
  red.color = rgb(0xff0000);
  TextRun bold = run;
  bold.font.weight = FontWeight::Bold;
  struct Case {
    const char* name;
    std::function<void(TextRequest&)> change;
  };
  const Case cases[] = {
      {"another text", [](TextRequest& r) { r.text = "hellp"; }},
      {"another width", [](TextRequest& r) { r.wrap_width = px(101); }},
      {"no width", [](TextRequest& r) { r.wrap_width.reset(); }},
      {"another line height", [](TextRequest& r) { r.line_height = px(20); }},
      {"a line limit", [](TextRequest& r) { r.max_lines = 1; }},
      {"an ellipsis", [](TextRequest& r) { r.overflow = TextOverflow::Ellipsis; }},
      {"another colour", [&](TextRequest& r) { r.runs = std::span<const TextRun>(&red, 1); }},
      {"another weight", [&](TextRequest& r) { r.runs = std::span<const TextRun>(&bold, 1); }},
  };
  for (const Case& c : cases) {
    // Starts again from the base each time, so a differing key can be put down to the one change.
    TextRequest changed = base;
    c.change(changed);
    EXPECT_NE(text_request_key(changed), key) << c.name;
  }
}

// A window's measurer answers a text it laid out frames ago without shaping it again, and the
// layout it answers is the one the text system makes for the request.
TEST(RecentTextLayouts, AWindowsMeasurerKeepsLayoutsPastTheTextSystemsFrames) {
  auto measurer = make_text_system_measurer();
  TextSystem& ts = TextSystem::shared();
  const std::string text = "a paragraph shown, scrolled away and shown again";
  std::vector<TextRun> runs = single_run(text, Font{"Segoe UI"}, px(15), black());
  TextRequest request;
  request.text = text;
  request.runs = runs;
  request.wrap_width = px(120);
  const auto first = measurer->layout(request);
  // More frames than the text system keeps a layout for, so the answer below has to come from the
  // measurer's own store.
  for (int frame = 0; frame < 4; ++frame) ts.finish_frame();
  const size_t misses = ts.cache_stats().misses;
  // Compares pointers: the very same layout object comes back, and the unchanged count of misses
  // shows that no shaping took place on the way.
  EXPECT_EQ(measurer->layout(request), first);
  EXPECT_EQ(ts.cache_stats().misses, misses) << "shaped again";

  // A text system with an empty cache lays the request out independently, to show the kept layout
  // is also the right one and not merely the same one.
  TextSystem fresh;
  const auto made = fresh.layout(request);
  ASSERT_EQ(made->lines().size(), first->lines().size());
  for (size_t i = 0; i < made->lines().size(); ++i) {
    EXPECT_EQ(made->lines()[i].start, first->lines()[i].start);
    EXPECT_EQ(made->lines()[i].end, first->lines()[i].end);
  }
  EXPECT_EQ(made->size(), first->size());

  // Half the width needs more lines, so an answer kept under the old width would show by its line
  // count.
  request.wrap_width = px(60);
  EXPECT_NE(measurer->layout(request)->lines().size(), first->lines().size())
      << "another width lays out anew";
}

}  // namespace
}  // namespace ui
