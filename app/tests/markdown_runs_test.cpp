// The styled runs of markdown text and of highlighted code, the column weights of tables, and
// the freezing of a growing paragraph's finished lines.
#include "app/src/settings/theme.h"
#include "app/src/views/markdown/markdown_render.h"
#include "ui/src/platform/headless/headless.h"
#include "ui/src/ui.h"

#include <gtest/gtest.h>

namespace {

// Checks how markdown spans and highlighted code become styled text runs, how table columns are
// weighted, and when a growing paragraph hands over finished lines. The fixture supplies a
// headless app, a light theme with default settings and the colours taken from it, and context()
// packs these for the run builder. The growing tail is tested with real layouts from the app's
// text measurer, and one GrowingState is carried through all its steps, so their order matters.
class MarkdownRuns : public ::testing::Test {
 protected:
  app::MarkdownContext context(bool accent, float weight = 400) {
    app::MarkdownContext cx{.app = app_.app(),
                            .id_prefix = "m",
                            .theme = theme_,
                            .colors = colors_,
                            .handlers = handlers_,
                            .selection_scope = "transcript",
                            .text_color = colors_.text,
                            .font_weight = weight,
                            .accent_style = accent};
    return cx;
  }
  static app::InlineSpan span(std::string text) { return app::InlineSpan{std::move(text)}; }

  ui::headless::TestApp app_;
  app::Theme theme_ = app::make_theme(app::AppSettings{}, app::Appearance::Light);
  // Must stay below theme_: members are initialised in the order they are declared, and this one
  // reads the theme.
  app::ViewColors colors_ = app::view_colors(theme_);
  app::MarkdownHandlers handlers_;
};

TEST_F(MarkdownRuns, InlineCodeIsPaddedWithThinSpacesOnTheCodeBackground) {
  auto code = span("x");
  code.code = true;
  const auto built = app::build_text_runs(context(true), {code});
  EXPECT_EQ(built.text, "\u2009x\u2009");
  // One run for each thin space and one for the code. The spaces use the text font, and all three
  // share the background so that the box has no gaps.
  ASSERT_EQ(built.runs.size(), 3u);
  for (const auto& r : built.runs) EXPECT_EQ(r.background, colors_.code_background);
  EXPECT_EQ(built.runs[0].font.family, "Segoe UI");
  EXPECT_EQ(built.runs[1].font.family, "Consolas");
  EXPECT_EQ(built.runs[1].color, colors_.syntax_function);
  EXPECT_EQ(built.runs[2].font.family, "Segoe UI");
}

TEST_F(MarkdownRuns, BoldTakesTheStrongAccentOnlyInAccentTextOutsideHeadings) {
  auto bold = span("b");
  bold.bold = true;
  struct Case {
    bool accent;
    float weight;
    ui::Rgba color;
  };
  // Weight 600 stands for a heading, where bold text keeps the normal colour even when accents are
  // on.
  for (const Case& c : {Case{true, 400, colors_.accent_strong}, Case{true, 600, colors_.text},
                        Case{false, 400, colors_.text}}) {
    const auto built = app::build_text_runs(context(c.accent, c.weight), {bold});
    EXPECT_EQ(built.runs[0].color, c.color) << c.accent << " " << c.weight;
    EXPECT_EQ(built.runs[0].font.weight, ui::FontWeight::Semibold);
  }
}

TEST_F(MarkdownRuns, ALinkOfInlineCodeCoversOnlyTheCode) {
  auto before = span("see ");
  auto link = span("f()");
  link.code = true;
  link.link = app::target::Url{"https://example.com"};
  const auto built = app::build_text_runs(context(true), {before, link});
  ASSERT_EQ(built.links.size(), 1u);
  // The range leaves out the padding: "see " takes 4 bytes and the thin space 3, so the link runs
  // from 7 to 10.
  EXPECT_EQ(built.text.substr(built.links[0].start, built.links[0].end - built.links[0].start),
            "f()");
  // Run 0 is "see " and run 1 the leading thin space, so the code is run 2. Its link colour
  // replaces the usual colour of inline code.
  const auto& run = built.runs[2];
  EXPECT_TRUE(run.underline);
  EXPECT_EQ(run.color, colors_.accent);
  EXPECT_EQ(run.background, colors_.code_background);
}

TEST_F(MarkdownRuns, CodeRunsCoverTheTextAroundItsSpans) {
  using K = app::TokenKind;
  struct Case {
    std::size_t length;
    std::vector<app::HighlightSpan> spans;
    std::vector<std::size_t> lengths;
  };
  // A span gives its start and end, so 2 to 4 in a text of 10 leaves runs of 2, 2 and 6. No run is
  // added for a missing gap before or after a span, but an empty span and an empty text each still
  // give a run of length 0.
  const std::vector<Case> cases = {
      {10, {{2, 4, K::Keyword}}, {2, 2, 6}},
      {4, {{0, 4, K::Comment}}, {4}},
      {3, {{1, 1, K::Number}}, {1, 0, 2}},
      {0, {}, {0}},
  };
  for (const Case& c : cases) {
    const auto runs = app::code_text_runs(c.length, c.spans, theme_, colors_);
    std::vector<std::size_t> lengths;
    for (const auto& r : runs) lengths.push_back(r.length);
    EXPECT_EQ(lengths, c.lengths) << c.length;
  }
  const auto comment = app::code_text_runs(6, {{2, 6, K::Comment}}, theme_, colors_);
  EXPECT_FALSE(comment[0].font.italic);
  EXPECT_EQ(comment[0].color, colors_.text);
  EXPECT_TRUE(comment[1].font.italic);
  EXPECT_EQ(comment[1].color, colors_.syntax_comment);
}

TEST_F(MarkdownRuns, TableColumnsWeighEightPlusTheirLongestCell) {
  auto cell = [](std::string s) { return app::InlineSpans{app::InlineSpan{std::move(s)}}; };
  // The longest cells have 3, 4 and 1 characters, which gives 11, 12 and 9. The é counts once
  // although it takes two bytes, and rows with fewer cells than columns are accepted.
  const std::vector<std::vector<app::InlineSpans>> rows = {
      {cell("a"), cell("bbbb")}, {cell("ccc"), cell("d"), cell("\u00e9")}, {{}, {}}};
  EXPECT_EQ(app::table_column_weights(rows, 3), (std::vector<float>{11, 12, 9}));
  EXPECT_EQ(app::table_column_weights({{{}}}, 2), (std::vector<float>{8, 8}));
}

TEST_F(MarkdownRuns, AGrowingTailFreezesBeforeItsLastVisualLineFromSixLines) {
  // Lays the text out as one run at 10 px. The request only points at the run and the text, so the
  // layout is made while both still exist.
  auto layout = [&](std::string_view text, float width) {
    ui::TextRun run;
    run.length = text.size();
    run.font_size = ui::px(10);
    ui::TextRequest req;
    req.text = text;
    req.runs = std::span<const ui::TextRun>(&run, 1);
    req.wrap_width = ui::px(width);
    return app_.app().text_measurer().layout(req);
  };
  app::GrowingState g;
  // Words of 4 characters at 5 px each: a width of 25 px holds one word per line.
  const std::string five = "aaaa bbbb cccc dddd eeee";
  const std::string six = five + " ffff";
  EXPECT_FALSE(app::measure_growing_tail(g, layout(six, 25), six, 0, 25, 10));
  EXPECT_TRUE(g.measured);
  EXPECT_FALSE(g.pending) << "the first layout only records the measurement";
  app::measure_growing_tail(g, layout(five, 25), five, 0, 25, 10);
  EXPECT_FALSE(g.pending) << "five lines stay live";
  app::measure_growing_tail(g, layout(six, 25), six, 0, 25, 10);
  ASSERT_TRUE(g.pending);
  // The sixth line is left out because more text may still change it; the space before it goes
  // with the frozen part.
  EXPECT_EQ(*g.pending, five + " ");
  const std::string lines = "a\nb\nc\nd\ne\nf";
  g.pending.reset();
  app::measure_growing_tail(g, layout(lines, 25), lines, 0, 25, 10);
  EXPECT_FALSE(g.pending) << "lines that are not wrapped never freeze";
  // Puts a frozen chunk in place by hand, so that the change from 25 to 40 px has something to
  // drop.
  g.boundaries = {10};
  EXPECT_TRUE(app::measure_growing_tail(g, layout(six, 40), six, 0, 40, 10))
      << "a new width drops the frozen chunks and asks for a frame";
  EXPECT_TRUE(g.boundaries.empty());
}

}  // namespace
