/*
 * Exercises shaping, wrapping, truncating and caching of text through the public calls of the text
 * system. Many tests go both ways, from a byte index to a position and back, so the two mappings
 * check each other. Others compare with a slower or independent answer, such as a cut found glyph
 * by glyph or a text system that has seen nothing yet. Widths are often given in columns of the
 * monospace advance, which lets wrap points be counted by hand. Most tests use the shared text
 * system, while those that depend on what is cached make their own.
 */
#include "ui/src/text_system.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace ui {
namespace {

const Font kSans{"Segoe UI"};
const Font kMono{"Consolas"};

// One run over the whole text, with its length in bytes, for tests where the style does not vary.
std::vector<TextRun> runs(std::string_view text, const Font& font = kSans, Pixels size = px(16)) {
  return single_run(text, font, size, black());
}

TEST(TextSystem, NamedFamiliesResolveToInstalledFaces) {
  struct Case {
    const char* asked;
    const char* installed;
  } cases[] = {
      {"Segoe UI", "DejaVu Sans"},
      {"Georgia", "DejaVu Serif"},
      {"Consolas", "DejaVu Sans Mono"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextSystem::shared().resolve_family(Font{c.asked}), c.installed) << c.asked;
  }
}

// Every glyph is found again at its own middle, and the nearest boundary is always the start of
// a cluster (never inside a base character and its marks).
TEST(TextSystem, IndexAndXRoundTripOnMixedScripts) {
  const char* texts[] = {
      "hello, world",
      "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac "
      "\u043a\u0438\u0440\u0438\u043b\u043b\u0438\u0446\u0430",
      "e\u0301le\u0300ve na\u0308ive",
      "abc \u05e9\u05dc\u05d5\u05dd def",
      "\u0645\u0631\u062d\u0628\u0627 123",
  };
  for (const char* text : texts) {
    auto line = TextSystem::shared().shape_line(text, runs(text, kSans, px(16)));
    ASSERT_FALSE(line->glyphs().empty()) << text;
    // The end of the text is a valid nearest boundary although no glyph starts there, so it is
    // added by hand.
    std::set<size_t> starts{line->len()};
    for (const ShapedGlyph& g : line->glyphs()) {
      starts.insert(g.index);
      // Glyph x runs along the line as drawn, so this also holds for right-to-left text, where a
      // glyph further right can have a smaller byte index.
      EXPECT_EQ(line->index_for_x(g.x + g.width / 2), g.index) << text;
    }
    for (float x = -4; x < line->width().f() + 4; x += 0.5f) {
      EXPECT_TRUE(starts.contains(line->closest_index_for_x(px(x)))) << text << " at " << x;
    }
    // `index_for_x` answers only for points on the line, from zero up to but not including the
    // width. `closest_index_for_x` answers for points outside it too, as the sweep above shows.
    EXPECT_FALSE(line->index_for_x(px(-1)).has_value());
    EXPECT_FALSE(line->index_for_x(line->width()).has_value());
  }
}

TEST(TextSystem, LeftToRightBoundariesRoundTripThroughX) {
  const char* texts[] = {"hello, world", "e\u0301le\u0300ve na\u0308ive", "\u043a\u0438\u0440 abc"};
  for (const char* text : texts) {
    auto line = TextSystem::shared().shape_line(text, runs(text, kSans, px(14)));
    // Starts below zero so that the first glyph, at x of zero, passes the strict comparison.
    // Strict growth holds only for left-to-right text, which is why this test has its own list of
    // texts.
    Pixels last = px(-1);
    for (const ShapedGlyph& g : line->glyphs()) {
      Pixels x = line->x_for_index(g.index);
      EXPECT_GT(x, last) << text;
      last = x;
      // A tenth of a pixel past the leading edge is still far nearer to that edge than to the next
      // one.
      EXPECT_EQ(line->closest_index_for_x(x + px(0.1f)), g.index) << text;
    }
    EXPECT_EQ(line->x_for_index(line->len()), line->width());
    EXPECT_EQ(line->closest_index_for_x(line->width() + px(10)), line->len());
    EXPECT_EQ(line->closest_index_for_x(px(-10)), 0u);
  }
  // Inside "e" + combining acute the caret stays before the pair or after it.
  auto line = TextSystem::shared().shape_line("e\u0301x", runs("e\u0301x", kSans, px(14)));
  // The accent takes bytes 1 and 2, so the caret may stand at 0 or 3, and index 1 would split the
  // pair.
  for (float x = 0; x < line->width().f(); x += 0.25f) {
    EXPECT_NE(line->closest_index_for_x(px(x)), 1u);
  }
}

// The half column of slack keeps rounding from deciding the wrap. In the first text the rows start
// at 0, 10, 20, 31 and 40. The row "jumps over " has 11 bytes, because the space where a line
// breaks may hang past the width. The alphabet has no place to break, so it is cut within the word
// after every ten letters.
TEST(TextSystem, WrapsAtWordsAndReportsWrapPoints) {
  auto& ts = TextSystem::shared();
  Pixels advance = ts.metrics(kMono, px(10)).em_advance;
  ASSERT_GT(advance, px(0));
  struct Case {
    const char* text;
    float columns;
    std::vector<size_t> boundaries;
  } cases[] = {
      {"the quick brown fox jumps over the lazy dog", 10.5f, {10, 20, 31, 40}},
      {"abcdefghijklmnopqrstuvwxyz", 10.5f, {10, 20}},
      {"short", 10.5f, {}},
      {"", 10.5f, {}},
  };
  for (const Case& c : cases) {
    auto lines = ts.shape_text(c.text, runs(c.text, kMono, px(10)), advance * c.columns);
    ASSERT_EQ(lines.size(), 1u) << c.text;
    const WrappedLine& line = *lines[0];
    EXPECT_EQ(line.wrap_boundaries(), c.boundaries) << c.text;
    EXPECT_EQ(line.rows(), c.boundaries.size() + 1);
    // One column more than the wrap width, to allow for that hanging space.
    EXPECT_LE(line.width(), advance * (c.columns + 1));
  }

  auto lines =
      ts.shape_text("one\ntwo three\n", runs("one\ntwo three\n", kMono, px(10)), std::nullopt);
  // The newline at the end opens a third, empty line. Newlines separate lines and are not part of
  // their text.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]->text(), "one");
  EXPECT_EQ(lines[1]->text(), "two three");
  EXPECT_EQ(lines[2]->text(), "");
  // The last argument limits how many lines are returned, so "c" is dropped.
  EXPECT_EQ(ts.shape_text("a\nb\nc", runs("a\nb\nc"), std::nullopt, 2).size(), 2u);
}

TEST(TextSystem, PositionsInWrappedLinesRoundTrip) {
  auto& ts = TextSystem::shared();
  Pixels advance = ts.metrics(kMono, px(10)).em_advance;
  const char* text = "the quick brown fox jumps over the lazy dog";
  auto line = ts.shape_text(text, runs(text, kMono, px(10)), advance * 10.5f)[0];
  Pixels lh = px(14);
  for (size_t i = 0; i <= line->len(); ++i) {
    auto pos = line->position_for_index(i, lh);
    ASSERT_TRUE(pos.has_value()) << i;
    // Nudged slightly into the glyph and the row, since the exact corner lies on the border
    // between two answers.
    EXPECT_EQ(line->closest_index_for_position(*pos + Point{px(0.1f), px(1)}, lh), i) << i;
  }
  // Byte 20 is a wrap point. Its caret goes to the start of the third row, at twice the line
  // height, and not to the end of the second.
  EXPECT_EQ(line->position_for_index(20, lh)->y, lh * 2);
  EXPECT_EQ(line->position_for_index(20, lh)->x, px(0));
  // An index past the end has no position, whereas a point far outside is clamped to the end of
  // the text.
  EXPECT_FALSE(line->position_for_index(line->len() + 1, lh).has_value());
  EXPECT_EQ(line->closest_index_for_position({px(1000), px(1000)}, lh), line->len());
}

std::string repeat(std::string_view s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// A paragraph of megabytes wraps into the rows that a short one of the same words does: every
// row holds as many words as fit, rows follow each other without a gap, and none reaches past the
// width, across the places where the text is shaped in pieces too.
TEST(TextSystem, ParagraphsOfAnyLengthWrapEvenly) {
  auto& ts = TextSystem::shared();
  const Pixels advance = ts.metrics(kMono, px(10)).em_advance;
  const Pixels width = advance * 60.5f;  // twelve words of five columns a row
  // The texts are 5,000 and 2,000,000 bytes long, one short enough to compare with and one long
  // enough to be shaped in pieces.
  for (size_t words : {size_t(1000), size_t(400000)}) {
    const std::string text = repeat("word ", words);
    auto lines = ts.shape_text(text, runs(text, kMono, px(10)), width);
    ASSERT_EQ(lines.size(), 1u);
    const WrappedLine& line = *lines[0];
    // Rounds up for the partly filled last row: 1000 words make 83 full rows and one of four
    // words, 84 in all.
    ASSERT_EQ(line.rows(), words / 12 + (words % 12 ? 1 : 0)) << words;
    size_t at = 0;
    for (const WrappedRow& row : line.row_info()) {
      ASSERT_EQ(row.start, at);
      ASSERT_LE(row.width, width);
      // A full row is twelve words of five bytes, so the next must start 60 bytes on. The last row
      // is shorter, and its end is checked separately below.
      at = row.start + 60;
    }
    EXPECT_EQ(line.row_info().back().end, text.size());
    // Rounds half the length down to the start of a row, then moves three bytes in, to stay clear
    // of a wrap point. For 5,000 bytes that is 2460 + 3 = 2463.
    const size_t middle = text.size() / 2 / 60 * 60 + 3;
    auto pos = line.position_for_index(middle, px(14));
    ASSERT_TRUE(pos);
    EXPECT_EQ(line.closest_index_for_position(*pos + Point{px(0.1f), px(1)}, px(14)), middle);
  }
}

// A line that is not wrapped is cut where no window could show more, and says so.
TEST(TextSystem, LongUnwrappedLinesAreCutWithAnEllipsis) {
  auto& ts = TextSystem::shared();
  // Each repeat is 6 bytes, as the accented letters take two each, so the text is 6,000,000 bytes.
  const std::string text = repeat("\u00e9t\u00e9 ", 1000000);
  auto lines = ts.shape_text(text, runs(text, kSans, px(14)), std::nullopt);
  ASSERT_EQ(lines.size(), 1u);
  const WrappedLine& line = *lines[0];
  EXPECT_EQ(line.rows(), 1u);
  EXPECT_LE(line.row_info()[0].end, kMaxUnwrappedBytes);
  EXPECT_GT(line.width(), px(1000));
  EXPECT_LT(line.width(), px(kMaxUnwrappedBytes * 20.f));
  // Bytes beyond the cut still have a position: the one at the right end of the line, after the
  // ellipsis.
  const Pixels end_x = line.position_for_index(text.size(), px(16))->x;
  EXPECT_EQ(end_x, line.width());
  EXPECT_GT(end_x, line.position_for_index(line.row_info()[0].end - 1, px(16))->x)
      << "the ellipsis is drawn after the last byte shown";

  auto cut = ts.truncate_line(text, runs(text, kSans, px(14)), px(300));
  EXPECT_TRUE(cut->text().ends_with("\u2026"));
  EXPECT_LE(cut->width(), px(300));
  // A lower bound as well, so that cutting far too early does not pass.
  EXPECT_GT(cut->width(), px(250));
}

// The ellipsis takes one column. At 5.5 columns 4.5 are left, giving "abcd" in the first text. In
// "abc defghij" the fourth column is a space, which is dropped before the ellipsis. At 3.5 columns
// two accented letters remain, each kept whole. At 0.5 not even the ellipsis fits, yet it is still
// shown.
TEST(TextSystem, TruncatesWithEllipsis) {
  auto& ts = TextSystem::shared();
  Pixels advance = ts.metrics(kMono, px(10)).em_advance;
  struct Case {
    const char* text;
    float columns;
    const char* shown;
  } cases[] = {
      {"abcdefghij", 20, "abcdefghij"},
      {"abcdefghij", 10, "abcdefghij"},
      {"abcdefghij", 5.5f, "abcd\u2026"},
      {"abc defghij", 5.5f, "abc\u2026"},
      {"e\u0301e\u0301e\u0301e\u0301", 3.5f, "e\u0301e\u0301\u2026"},
      {"abcdefghij", 0.5f, "\u2026"},
  };
  for (const Case& c : cases) {
    auto line = ts.truncate_line(c.text, runs(c.text, kMono, px(10)), advance * c.columns);
    EXPECT_EQ(line->text(), c.shown) << c.text << " in " << c.columns;
  }
  auto sans = ts.truncate_line("a long title that cannot fit",
                               runs("a long title that cannot fit", kSans, px(13)), px(80));
  EXPECT_LE(sans->width(), px(80));
  EXPECT_TRUE(sans->text().ends_with("\u2026"));
}

// Where a line is cut measured glyph by glyph from its start: the furthest cluster start whose
// leading edge is within the room left beside the ellipsis, then back over trailing blanks.
std::string cut_measuring_every_glyph(std::string_view text, Pixels width) {
  auto& ts = TextSystem::shared();
  auto full = ts.shape_line(text, runs(text, kSans, px(14)));
  if (full->width() <= width) return std::string(text);
  // Negative when the ellipsis alone is wider than the width. No glyph then qualifies, the cut
  // stays at 0 and the result is just the ellipsis.
  const Pixels room = width - ts.shape_line("\u2026", runs("\u2026", kSans, px(14)))->width();
  size_t cut = 0;
  // Keeps the largest qualifying index without relying on the order of the glyphs, because in
  // right-to-left text byte order and order along the line differ.
  for (const ShapedGlyph& glyph : full->glyphs())
    if (glyph.index > cut && full->x_for_index(glyph.index) <= room) cut = glyph.index;
  while (cut > 0 && (text[cut - 1] == ' ' || text[cut - 1] == '\t')) --cut;
  return std::string(text.substr(0, cut)) + "\u2026";
}

TEST(TextSystem, TruncatesAtTheCutEveryGlyphMeasuredGives) {
  auto& ts = TextSystem::shared();
  // 14 bytes repeated 120 times make 1,680, far more than the widest width shows, so the cut lies
  // near the start of a long text.
  const std::string long_line = repeat("a word or two ", 120);
  const std::string texts[] = {
      "plain words that run past the edge",
      "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd \u05d5\u05e2\u05d5\u05d3",
      "left \u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd right again",
      "e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301",
      long_line,
  };
  for (const std::string& text : texts) {
    for (float width : {12.f, 40.f, 75.f, 130.f, 400.f}) {
      auto cut = ts.truncate_line(text, runs(text, kSans, px(14)), px(width));
      EXPECT_EQ(cut->text(), cut_measuring_every_glyph(text, px(width)))
          << text.substr(0, 40) << " in " << width;
    }
  }
}

TEST(TextSystem, MetricsAndStyledRuns) {
  auto& ts = TextSystem::shared();
  for (const Font& font : {kSans, Font{"Georgia"}, kMono}) {
    FontMetrics m = ts.metrics(font, px(16));
    EXPECT_GT(m.ascent, px(8)) << font.family;
    EXPECT_GT(m.descent, px(1)) << font.family;
    // Half a pixel of tolerance, so a line height that is rounded a little below the sum of ascent
    // and descent still passes.
    EXPECT_GE(m.line_height + px(0.5f), m.ascent + m.descent) << font.family;
    EXPECT_GT(m.em_advance, px(6)) << font.family;
  }
  auto mono = ts.shape_line("iiii", runs("iiii", kMono));
  EXPECT_NEAR(mono->width().f(), 4 * ts.metrics(kMono, px(16)).em_advance.f(), 0.01);

  Font bold = kSans;
  bold.weight = FontWeight::Bold;
  std::vector<TextRun> mixed = runs("mmmm");
  // The single run covered four bytes. Shortening it to two makes room for the bold run, so the
  // lengths still add up to the text.
  mixed[0].length = 2;
  mixed.push_back(single_run("mm", bold, px(16), black())[0]);
  float plain = ts.shape_line("mmmm", runs("mmmm", kSans, px(16)))->width().f();
  float half = ts.shape_line("mmmm", mixed)->width().f();
  float heavy = ts.shape_line("mmmm", single_run("mmmm", bold, px(16), black()))->width().f();
  // Two bold letters of four must land strictly between none and all, which shows that each run's
  // weight applies to its own bytes and no further.
  EXPECT_LT(plain, half);
  EXPECT_LT(half, heavy);
}

TEST(TextSystem, InvalidBytesKeepTheirOffsets) {
  // Six bytes: an invalid one at 2, a zero at 3, and at 5 the first byte of a sequence that never
  // finishes. The zero is added as its own string because a literal would end there.
  std::string text = std::string("ab\xff") + std::string(1, '\0') + "c\xc3";
  auto line = TextSystem::shared().shape_line(text, runs(text, kMono, px(10)));
  EXPECT_EQ(line->len(), text.size());
  Pixels advance = TextSystem::shared().metrics(kMono, px(10)).em_advance;
  // Byte 4 stands four columns in, so the invalid byte and the zero each take up one column and
  // the offsets after them do not move.
  EXPECT_NEAR(line->x_for_index(4).f(), 4 * advance.f(), 0.05);
  EXPECT_EQ(line->closest_index_for_x(advance * 5.1f), 5u);
}

// What one text system answers for a text wrapped at a width.
struct Wrapped {
  std::vector<std::string> texts;
  std::vector<std::vector<size_t>> boundaries;
  std::vector<std::vector<std::tuple<size_t, size_t, float, float>>> rows;
  // A byte without a position is stored as -1, -1. Floats are compared exactly here, so a
  // difference of one Pango unit is enough to fail.
  std::vector<std::vector<std::pair<float, float>>> carets;  // for every byte
  std::vector<std::vector<size_t>> hits;                     // for points along each row
  bool operator==(const Wrapped&) const = default;
};

// Collects the answers for one text into plain values, so that two text systems can be compared
// with a single equality.
Wrapped wrapped(TextSystem& ts, std::string_view text, std::optional<Pixels> width,
                std::optional<size_t> clamp = std::nullopt) {
  Wrapped out;
  const Pixels lh = px(20);
  for (const auto& line : ts.shape_text(text, runs(text), width, clamp)) {
    out.texts.push_back(line->text());
    out.boundaries.push_back(line->wrap_boundaries());
    auto& rows = out.rows.emplace_back();
    for (const WrappedRow& r : line->row_info())
      rows.emplace_back(r.start, r.end, r.x.f(), r.width.f());
    auto& carets = out.carets.emplace_back();
    for (size_t i = 0; i <= line->len(); ++i) {
      const auto at = line->position_for_index(i, lh);
      carets.emplace_back(at ? at->x.f() : -1, at ? at->y.f() : -1);
    }
    auto& hits = out.hits.emplace_back();
    // Probes the middle of each row, at y of 10, 30, 50 and so on for a 20 px line height, from
    // left of the text to past the widest row.
    for (size_t row = 0; row < line->rows(); ++row)
      for (float x = -5; x < line->width().f() + 5; x += 3)
        hits.push_back(line->closest_index_for_position({px(x), lh * (float(row) + 0.5f)}, lh));
  }
  return out;
}

// A text measured at one width and wrapped again at another is wrapped as a text system that
// never saw it wraps it there: the same rows, carets and hits whether or not it still fits, to
// the last Pango unit, right to left, with trailing spaces, several lines or fewer of them.
TEST(TextSystem, WrappingAgainAtAnotherWidthMatchesAFreshShaping) {
  constexpr float kUnit = 1.0f / 1024;  // one Pango unit
  struct Case {
    const char* name;
    const char* text;
    std::optional<float> first;  // the width it is measured at first (none: unwrapped)
    // The second width from the widest line the first shaping gave.
    float (*second)(float widest);
    std::optional<size_t> clamp = std::nullopt;
  } cases[] = {
      {"exactly its width", "Outputs", std::nullopt, [](float w) { return w; }},
      {"a unit too narrow", "Outputs", std::nullopt, [](float w) { return w - kUnit; }},
      {"wider room first", "Survey the project folder", 600.0f, [](float w) { return w; }},
      {"narrower than a word", "Survey the project folder", 600.0f, [](float w) { return w / 2; }},
      {"unwrapped after a wrap", "Survey the project folder", 600.0f, [](float) { return -1.0f; }},
      {"several lines", "one\ntwo three\n", 600.0f, [](float w) { return w + 3; }},
      {"clamped after whole", "a\nbb\nccc", std::nullopt, [](float w) { return w; }, 2},
      {"trailing spaces", "abc    ", 600.0f, [](float w) { return w - 10; }},
      {"right to left", "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd", 600.0f,
       [](float w) { return w; }},
      {"already wrapped", "the quick brown fox jumps over the lazy dog", 120.0f,
       [](float w) { return w + 1; }},
      {"empty", "", 50.0f, [](float w) { return w; }},
  };
  for (const Case& c : cases) {
    TextSystem seen;
    const std::optional<Pixels> first =
        c.first ? std::optional(px(*c.first)) : std::optional<Pixels>();
    float widest = 0;
    // This first shaping is always without a line limit, and it fills the cache of `seen`. The
    // second call may then draw on it, which is what the comparison is about.
    for (const auto& line : seen.shape_text(c.text, runs(c.text), first))
      widest = std::max(widest, line->width().f());
    // The second width is derived from the measured one, so a case can hit the exact fit or miss
    // it by one unit. A negative result stands for no width at all.
    const float second_f = c.second(widest);
    const std::optional<Pixels> second =
        second_f < 0 ? std::optional<Pixels>() : std::optional(px(second_f));
    TextSystem fresh;
    EXPECT_EQ(wrapped(seen, c.text, second, c.clamp), wrapped(fresh, c.text, second, c.clamp))
        << c.name;
  }
}

TEST(TextSystem, CachesShapedTextAcrossFrames) {
  TextSystem ts;
  auto a = ts.shape_line("cached", runs("cached", kSans, px(12)));
  // Equal pointers mean the cached line was returned. Another size is another entry.
  EXPECT_EQ(ts.shape_line("cached", runs("cached", kSans, px(12))), a);
  EXPECT_NE(ts.shape_line("cached", runs("cached", kSans, px(13))), a);
  auto wrapped = ts.shape_text("wrapped text", runs("wrapped text", kSans, px(12)), px(40));
  ts.finish_frame();
  // Still held after one frame has ended, and asking for it here counts as a use in the new frame.
  EXPECT_EQ(ts.shape_line("cached", runs("cached", kSans, px(12))), a);
  EXPECT_EQ(ts.shape_text("wrapped text", runs("wrapped text", kSans, px(12)), px(40)), wrapped);
  ts.finish_frame();
  ts.finish_frame();
  ts.finish_frame();
  // Three frames ended without a use, so nothing is left.
  EXPECT_EQ(ts.cache_stats().entries, 0u);
  size_t misses = ts.cache_stats().misses;
  // `a` still holds the old line, so its address cannot be taken again and a different pointer
  // proves a new shaping. The count of misses confirms it.
  EXPECT_NE(ts.shape_line("cached", runs("cached", kSans, px(12))), a);
  EXPECT_EQ(ts.cache_stats().misses, misses + 1);
}

// The first paragraph takes five rows and "second" a sixth. Clipped at two rows, the text ends at
// 20 with its trailing space, while with an ellipsis it ends at 19, after "fox". At five rows
// "dog" is shown in full up to 43, but the layout still counts as truncated because a paragraph is
// left out.
TEST(TextSystem, LayoutsForTextElements) {
  auto& ts = TextSystem::shared();
  Pixels advance = ts.metrics(kMono, px(10)).em_advance;
  std::string text = "the quick brown fox jumps over the lazy dog\nsecond";
  auto styled = runs(text, kMono, px(10));
  struct Case {
    std::optional<size_t> max_lines;
    TextOverflow overflow;
    size_t rows;
    bool truncated;
    size_t last_end;
  } cases[] = {
      {std::nullopt, TextOverflow::Clip, 6, false, text.size()},
      {2, TextOverflow::Clip, 2, true, 20},
      {2, TextOverflow::Ellipsis, 2, true, 19},
      {5, TextOverflow::Ellipsis, 5, true, 43},
  };
  for (const Case& c : cases) {
    TextRequest request{text, styled, px(14), advance * 10.5f, c.overflow, c.max_lines};
    auto layout = ts.layout(request);
    ASSERT_EQ(layout->lines().size(), c.rows);
    EXPECT_EQ(layout->truncated(), c.truncated);
    EXPECT_EQ(layout->lines().back().end, c.last_end);
    EXPECT_EQ(layout->size().height, px(14) * float(c.rows));
    EXPECT_LE(layout->size().width, advance * 11.5f);
    for (const LineInfo& line : layout->lines()) {
      Point at = layout->point_for_index(line.start);
      EXPECT_EQ(at.y, line.y);
      // The start of each row has to map back to itself, and not to the end of the row above,
      // which has the same index at a wrap.
      EXPECT_EQ(layout->index_for_point(at + Point{px(0.1f), px(1)}), line.start);
    }
  }
  // Two requests built separately but equal in content share one layout object.
  EXPECT_EQ(ts.layout(TextRequest{text, styled, px(14), advance * 10.5f}),
            ts.layout(TextRequest{text, styled, px(14), advance * 10.5f}));
  // With no text, no runs and a line height of zero, the layout is still one line high, using the
  // default font at 14 px.
  EXPECT_EQ(ts.layout(TextRequest{"", {}, px(0)})->size().height,
            ts.metrics(Font{}, px(14)).line_height);
}

}  // namespace
}  // namespace ui
