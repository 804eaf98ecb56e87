// Embeddings, overrides and isolates nested past what the system's bidi library survives: the
// text system lays out such a text with the controls past `kMaxBidiDepth` left out, its bytes
// and offsets as they were, and the controls within the depth acting as written.

#include <cairo.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/src/text_bidi.h"
#include "ui/src/text_system.h"
#include "ui/src/text_system_layout.h"

namespace ui {
namespace {

constexpr std::string_view kLri = "\u2066", kRli = "\u2067", kPdi = "\u2069";
constexpr std::string_view kLre = "\u202A", kPdf = "\u202C", kRlo = "\u202E";

std::string times(std::size_t n, std::string_view piece) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += piece;
  return out;
}

// Isolates nested past the library's own limit, closed, then brackets: it crashed on three and
// ran for minutes on two.
std::string nested_isolates(std::string_view brackets) {
  return times(63, kLri) + std::string(kRli) + times(64, kPdi) + std::string(brackets);
}

std::vector<TextRun> plain_then_bold(std::string_view text, std::size_t bold_from) {
  std::vector<TextRun> runs = single_run(text, Font{"Segoe UI"}, px(15), black());
  TextRun bold = runs[0];
  bold.font.weight = FontWeight::Bold;
  bold.length = text.size() - bold_from;
  runs[0].length = bold_from;
  runs.push_back(bold);
  return runs;
}

TEST(TextBidi, IsolatesNestedPastTheLibrarysLimitAreShapedMeasuredAndPainted) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 200);
  cairo_t* cr = cairo_create(surface);
  for (const std::string_view brackets : {"(((", "(("}) {
    const std::string text = nested_isolates(brackets);
    const auto runs = plain_then_bold(text, text.size() - brackets.size());
    TextSystem ts;
    const auto line = ts.shape_line(text, runs);
    EXPECT_EQ(line->text(), text);
    line->paint(cr, {px(0), px(0)}, px(20));
    for (const std::optional<Pixels> width : {std::optional(px(120)), std::optional<Pixels>()}) {
      const auto lines = ts.shape_text(text, runs, width);
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0]->text(), text);
      lines[0]->paint(cr, {px(0), px(20)}, px(20));
    }
    ts.truncate_line(text, runs, px(6))->paint(cr, {px(0), px(40)}, px(20));
    const auto layout = std::dynamic_pointer_cast<const ShapedTextLayout>(
        ts.layout(TextRequest{text, runs, px(20), px(120)}));
    ASSERT_TRUE(layout);
    layout->paint(cr, {px(0), px(60)});
    EXPECT_EQ(layout->lines().back().end, text.size());
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

// Every byte keeps its place: the letters stand left to right whatever controls lie between
// them, and each letter is found again at its own caret.
TEST(TextBidi, CaretsOfATextNestedTooDeepStayOnItsOwnBytes) {
  const std::string text = "ab" + times(40, kLri) + "cd" + times(20, kLre) + "ef" +
                           times(20, kPdf) + times(40, kPdi) + "gh";
  TextSystem ts;
  const Pixels lh = px(20);
  const auto line = ts.shape_text(text, single_run(text, Font{}, px(15), black()), px(400))[0];
  ASSERT_EQ(line->len(), text.size());
  float last = -1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] < 'a' || text[i] > 'h') continue;
    const auto at = line->position_for_index(i, lh);
    ASSERT_TRUE(at) << i;
    EXPECT_GT(at->x.f(), last) << "\"" << text[i] << "\" stands left of the letter before it";
    last = at->x.f();
    EXPECT_EQ(line->closest_index_for_position({at->x + px(0.5f), px(lh.f() / 2)}, lh), i);
  }
}

// Whether "abc" reads turned around, laid out as a wrapped text.
bool reads_turned(const std::string& text) {
  TextSystem ts;
  const Pixels lh = px(20);
  const auto line = ts.shape_text(text, single_run(text, Font{}, px(15), black()), px(400))[0];
  const auto a = line->position_for_index(text.find('a'), lh);
  const auto c = line->position_for_index(text.find('c'), lh);
  return a && c && a->x > c->x;
}

TEST(TextBidi, ControlsWithinTheDepthActAndThosePastItAreLeftOut) {
  const std::size_t kept = kMaxBidiDepth - 1;
  struct Case {
    const char* name;
    std::string text;
    bool turned;
  } cases[] = {
      {"the override at the depth", times(kept, kLri) + std::string(kRlo) + "abc", true},
      {"the override past the depth", times(kept + 1, kLri) + std::string(kRlo) + "abc", false},
      {"the depth a closer frees",
       times(kept, kLri) + std::string(kRli) + std::string(kRlo) + "x" + std::string(kPdf) +
           std::string(kPdi) + std::string(kRlo) + "abc",
       true},
      // The closer of an isolate past the depth is left out with it: kept, it would close the
      // isolate within the depth and the override inside that.
      {"an isolate past the depth closed",
       times(kept, kLri) + std::string(kRlo) + std::string(kLri) + std::string(kPdi) + "abc", true},
      // A PDF past the depth, with an isolate innermost, closes nothing.
      {"a closer past the depth that closes nothing",
       times(kept, kLri) + std::string(kRlo) + std::string(kLri) + std::string(kPdf) + "abc", true},
      {"a new paragraph", times(kept + 1, kLri) + "\r" + std::string(kRlo) + "abc", true},
      {"after a paragraph separator", times(kept + 1, kLri) + "\u2029" + std::string(kRlo) + "abc",
       true},
  };
  for (const Case& c : cases) EXPECT_EQ(reads_turned(c.text), c.turned) << c.name;
}

// Which controls are left out: each becomes a word joiner of as many bytes.
TEST(TextBidi, ControlsPastTheDepthBecomeWordJoiners) {
  const std::string deep = times(kMaxBidiDepth, kLri);
  const std::string wj = "\u2060";
  struct Case {
    std::string text;
    Paragraphs paragraphs;
    std::optional<std::string> laid_out;
  } cases[] = {
      {"plain text \u2014 with a dash", Paragraphs::Split, std::nullopt},
      {deep + "x", Paragraphs::Split, std::nullopt},
      {deep + std::string(kRli) + "x" + std::string(kPdi) + std::string(kPdi), Paragraphs::Split,
       deep + wj + "x" + wj + std::string(kPdi)},
      {deep + "\n" + std::string(kLri), Paragraphs::Split, std::nullopt},
      {deep + "\n" + std::string(kLri), Paragraphs::One, deep + "\n" + wj},
      // Unmatched closers within the depth do nothing and stay.
      {std::string(kPdf) + std::string(kPdi) + deep, Paragraphs::Split, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(within_bidi_depth(c.text, c.paragraphs), c.laid_out) << c.text.size();
}

}  // namespace
}  // namespace ui
