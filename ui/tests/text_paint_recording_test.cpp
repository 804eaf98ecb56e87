// Text painted from its recording against the same line painted by Pango itself at the same
// baseline, byte for byte, and the same recordings painted from several threads at once.

#include <cairo.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ui/src/text_paint_recording.h"
#include "ui/src/text_system.h"
#include "ui/src/text_system_layout.h"
#include "ui/src/text_system_pango.h"

namespace ui {
namespace {

const Font kSans{"Segoe UI"};
const Font kMono{"Consolas", FontWeight::Normal, false, true};
const Font kSerif{"Georgia"};
const Font kBold{"Segoe UI", FontWeight::Bold};
const Font kItalic{"Georgia", FontWeight::Normal, true};
const Font kBoldItalic{"Segoe UI", FontWeight::Bold, true};

// A glyph of the private use planes, which no installed face has: Pango draws it as a hex box.
constexpr std::string_view kMissing = "\U000F0042";

// The length stays unset here, because a style says nothing about how much text it covers.
// `Styled` fills it in from the piece the run is paired with.
TextRun style(const Font& font, Rgba color = rgb(0x1f2328), float size = 15) {
  TextRun run;
  run.font = font;
  run.font_size = px(size);
  run.color = color;
  return run;
}
// Takes the run by value and hands back the changed copy, so calls nest as in
// `decorated(with_background(style(...), mark), true, true)` and a style used elsewhere is not
// altered.
TextRun with_background(TextRun run, Rgba background) {
  run.background = background;
  return run;
}
TextRun decorated(TextRun run, bool underline, bool strikethrough) {
  run.underline = underline;
  run.strikethrough = strikethrough;
  return run;
}

// A text written as pieces, each in its own style.
struct Styled {
  std::string text;
  std::vector<TextRun> runs;
  // Run lengths are byte counts, and a run's start is the sum of the lengths before it. "red " and
  // "half green " give lengths 4 and 11, so the second covers bytes 4 to 15. An empty piece still
  // adds a run, of length zero, and the lengths add up to the size of the text.
  Styled(std::initializer_list<std::pair<std::string_view, TextRun>> pieces) {
    for (const auto& [piece, run] : pieces) {
      text.append(piece);
      runs.push_back(run);
      runs.back().length = piece.size();
    }
  }
};

struct Image {
  int width = 0, height = 0;
  // The surface's rows as cairo stores them, stride times height bytes, so equality of two images
  // is equality of every stored byte with no tolerance for rounding or antialiasing.
  std::vector<unsigned char> bytes;
  bool operator==(const Image&) const = default;
};

constexpr double kCallerSource[] = {0.2, 0.3, 0.9};

// Paints into a fresh image of `size` at `scale`, over a light fill, with the caller's source set
// to a blue that a part without a colour of its own would take. A rectangle filled with the
// current source afterwards shows that the paint left the context's source as it found it.
Image paint_image(Size size, float scale, const std::function<void(cairo_t*)>& paint) {
  Image out;
  // Sizes are logical and the surface is in device pixels. Rounding up keeps a fractional last
  // column: a width of 33.2 at scale 2 is 66.4 and makes 67 pixels.
  out.width = int(std::ceil(size.width.f() * scale));
  out.height = int(std::ceil(size.height.f() * scale));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, out.width, out.height);
  cairo_t* cr = cairo_create(surface);
  // The scale goes on the context, so the painters below work in logical units at either scale and
  // are handed the same origins.
  cairo_scale(cr, scale, scale);
  cairo_set_source_rgb(cr, 0.98, 0.97, 0.92);
  // The opaque fill gives translucent text and backgrounds a known colour to blend with, so a
  // wrong alpha changes the bytes.
  cairo_paint(cr);
  cairo_set_source_rgb(cr, kCallerSource[0], kCallerSource[1], kCallerSource[2]);
  paint(cr);
  // Drawn in user space at the origin, so a translation, scale or clip left behind by `paint`
  // would move or cut this square, just as a changed source would recolour it.
  cairo_rectangle(cr, 0, 0, 2, 2);
  cairo_fill(cr);
  cairo_destroy(cr);
  // Cairo asks for a flush before the pixels are read directly. The data belongs to the surface,
  // so it is copied out before the surface is destroyed.
  cairo_surface_flush(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  out.bytes.assign(data, data + size_t(stride) * size_t(out.height));
  cairo_surface_destroy(surface);
  return out;
}

// One visual row, painted both ways with its top-left at an origin.
struct RowPaint {
  std::string what;
  // Both functions take the top-left corner of the row, not its baseline. The Pango side has to
  // work the baseline out itself, which also holds the recorded side to the placement given by
  // `text_baseline`.
  std::function<void(cairo_t*, Point)> recorded;
  std::function<void(cairo_t*, Point)> by_pango;
};

constexpr Pixels kLineHeight = px(21);

// Gives one entry per visual row. The closures hold the shared pointer and the row number by
// value, so they stay valid after the caller's `line` and the loop are gone.
std::vector<RowPaint> rows_of(std::shared_ptr<const WrappedLine> line) {
  std::vector<RowPaint> out;
  for (size_t r = 0; r < line->rows(); ++r) {
    out.push_back({"row " + std::to_string(r),
                   [line, r](cairo_t* cr, Point at) { line->paint_row(cr, r, at, kLineHeight); },
                   [line, r](cairo_t* cr, Point at) {
                     // `paint_row` is given the bare origin, whereas here the row's own x offset
                     // is added by hand. The two match only if `paint_row` applies that offset
                     // itself. The baseline comes from the ascent and descent of the whole line,
                     // shared by its rows.
                     const WrappedRow& row = line->row_info()[r];
                     cairo_move_to(
                         cr, double((at.x + row.x).f()),
                         text_baseline(at.y, kLineHeight, line->ascent(), line->descent()));
                     pango_cairo_show_layout_line(cr, pango_line(*line, r));
                   }});
  }
  return out;
}

// An unwrapped line becomes a list of one, so the test can loop over rows without caring which
// kind of line it was given.
std::vector<RowPaint> rows_of(std::shared_ptr<const ShapedLine> line) {
  return {{"line", [line](cairo_t* cr, Point at) { line->paint(cr, at, kLineHeight); },
           [line](cairo_t* cr, Point at) {
             cairo_move_to(cr, double(at.x.f()),
                           text_baseline(at.y, kLineHeight, line->ascent(), line->descent()));
             pango_cairo_show_layout_line(cr, pango_line(*line));
           }}};
}

// Selects the call that makes the line: `shape_line`, `shape_text` wrapped at 150 px, or
// `truncate_line` at 120 px.
enum class Shape { Line, Wrapped, Ellipsized };

struct Case {
  const char* what;
  Styled text;
  Shape shape = Shape::Line;
  bool through_pango = false;  // Pango alone paints it
};

// Each case is shaped, prepared, then each of its rows is painted at two scales from five origins,
// once by Pango and once from the recording. The fractional origins matter because glyph placement
// and antialiasing depend on where the baseline falls within a pixel.
TEST(TextPaintRecording, RowsPaintAsPangoPaintsThemByteForByte) {
  const Rgba red = rgb(0xcf222e), green_half = rgba(0x1a7f3780), blue_faint = rgba(0x0969da33);
  const Rgba highlight = rgba(0xfff8c5ff), mark = rgba(0x54aeff66);
  const Case cases[] = {
      {"plain text", {{"Survey the project folder, gjpqy fifl", style(kSans)}}},
      {"colours and alphas",
       {{"red ", style(kSans, red)},
        {"half green ", style(kSans, green_half)},
        {"faint blue", style(kSans, blue_faint)},
        {" clear", style(kSans, rgba(0x00000000))}}},
      {"background runs",
       {{"plain ", style(kSans)},
        {"highlighted", with_background(style(kSans), highlight)},
        {" and ", style(kSans)},
        {"see-through", with_background(style(kSans, red), mark)}}},
      {"underline and strike-through",
       {{"under", decorated(style(kSans), true, false)},
        {" struck", decorated(style(kSans, red), false, true)},
        {" both", decorated(style(kSans, green_half), true, true)}}},
      {"decorations over a background",
       {{"under ", decorated(with_background(style(kSans), highlight), true, false)},
        {"struck ", decorated(with_background(style(kSans, red), mark), false, true)},
        {"both", decorated(with_background(style(kSans, blue_faint), mark), true, true)}}},
      {"monospace", {{"fn main() { let x = 42; } // iIlL10Oo", style(kMono)}}},
      {"serif", {{"Georgia: a quick brown fox", style(kSerif, rgb(0x24292f), 17)}}},
      {"bold and italic",
       {{"bold ", style(kBold)}, {"italic ", style(kItalic)}, {"both", style(kBoldItalic)}}},
      {"right to left", {{"\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd", style(kSans)}}},
      {"mixed directions",
       {{"abc \u05e9\u05dc\u05d5\u05dd 123 ", style(kSans)},
        {"\u0645\u0631\u062d\u0628\u0627 def", style(kSans, red)}}},
      {"combining marks",
       {{"e\u0301 a\u0308 n\u0303 a\u0301\u0302\u0303 \u1ec7 x\u0323\u0307", style(kSans)}}},
      {"a tab", {{"name\tvalue\tend", style(kMono)}}},
      {"missing glyphs", {{"abc ", style(kSans)}, {kMissing, style(kSans)}}, Shape::Line, true},
      {"wrapped paragraph",
       {{"The agent read the file, ran the ", style(kSans)},
        {"tests", decorated(with_background(style(kBold, red), highlight), true, false)},
        {" and wrote a short summary of what changed and why, wrapping onto the next rows.",
         style(kSans)}},
       Shape::Wrapped},
      {"ellipsized row",
       {{"A long label that cannot fit ", style(kSans)}, {"its room at all", style(kBold, red)}},
       Shape::Ellipsized},
  };
  // Quarters, and a tenth that cairo's fixed point does not hold exactly.
  const Point origins[] = {{px(0), px(0)},
                           {px(10.25f), px(3.5f)},
                           {px(20.5f), px(7.75f)},
                           {px(3.75f), px(0.25f)},
                           {px(7.1f), px(1.3f)}};
  const float scales[] = {1, 2};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new text system for each case, so no line cached or prepared by an earlier case can answer
    // for this one.
    TextSystem ts;
    std::vector<RowPaint> rows;
    std::function<bool()> prepare;
    Pixels width;
    if (c.shape == Shape::Wrapped) {
      // The text has no newline, so `shape_text` gives a single line and the first element is the
      // whole paragraph.
      auto line = ts.shape_text(c.text.text, c.text.runs, px(150))[0];
      // At least three rows, so there is a middle row as well as a first and a last. A single row
      // would leave the offsets of later rows untested.
      ASSERT_GT(line->rows(), 2u);
      rows = rows_of(line);
      // The comma operator runs `prepare_paint` first and returns what `paints_without_pango` says
      // after it. The function object hides that `line` has a different type in the two branches.
      prepare = [line] { return line->prepare_paint(), line->paints_without_pango(); };
      width = line->width();
    } else {
      auto line = c.shape == Shape::Line ? ts.shape_line(c.text.text, c.text.runs)
                                         : ts.truncate_line(c.text.text, c.text.runs, px(120));
      // If the label happened to fit, the case would quietly repeat the plain one, so the cut is
      // asserted.
      if (c.shape == Shape::Ellipsized) { ASSERT_TRUE(line->text().ends_with("\u2026")); }
      rows = rows_of(line);
      prepare = [line] { return line->prepare_paint(), line->paints_without_pango(); };
      width = line->width();
    }
    // Must come before the painting, since it is what records the rows. For the missing glyph case
    // the expected answer is false, and its pixels still have to match below.
    EXPECT_EQ(prepare(), !c.through_pango);
    // Leaves room for the furthest origin: 20.5 px across stays within the 30 px added, and 7.75
    // px down plus the 21 px line ends at 28.75 of 31.
    const Size size{width + px(30), kLineHeight + px(10)};
    for (const RowPaint& row : rows) {
      for (float scale : scales) {
        for (Point origin : origins) {
          SCOPED_TRACE(row.what + " at scale " + std::to_string(scale) + " from " +
                       std::to_string(origin.x.f()) + "," + std::to_string(origin.y.f()));
          Image expected = paint_image(size, scale, [&](cairo_t* cr) { row.by_pango(cr, origin); });
          Image painted = paint_image(size, scale, [&](cairo_t* cr) { row.recorded(cr, origin); });
          Image blank = paint_image(size, scale, [](cairo_t*) {});
          // Two images that both lack the text would be equal, so Pango's own image must differ
          // from one with nothing painted.
          EXPECT_NE(expected, blank);
          EXPECT_TRUE(painted == expected);
        }
      }
    }
  }
}

// A line of printable ASCII in a face of fixed advances is laid out by adding up its glyphs'
// advances, without Pango; it must come out as Pango shapes the same line: the same size, caret
// positions and hits, and the same pixels.
TEST(TextPaintRecording, ALineLaidOutWithoutPangoMatchesPangosOwnShaping) {
  const Font mono_bold{"Consolas", FontWeight::Bold, false, true};
  const Font mono_italic{"Consolas", FontWeight::Normal, true, true};
  const Rgba red = rgb(0xcf222e), green_half = rgba(0x1a7f3780);
  // The second text has an empty bold piece between its first two visible ones. The zero-length
  // run must not shift what follows: the later pieces still start at bytes 2, 11, 17 and 27, and
  // the text ends at 33.
  const Styled cases[] = {
      {{"fn main() { let x = 42; } // iIlL10Oo -> => == != <= fi ffl www", style(kMono)}},
      {{"ok", style(kMono, red)},
       {"", style(mono_bold)},
       {" test_12 ", style(kMono)},
       {"(8 ms)", style(mono_bold, green_half)},
       {"  italic  ", style(mono_italic)},
       {" clear", style(kMono, rgba(0x00000000))}},
      {{"    ", style(kMono)}},
      {{"src/module_3/file_88.cpp: compiled in 12 ms", style(kMono, red, 13)}},
  };
  const Point origins[] = {{px(0), px(0)}, {px(10.25f), px(3.5f)}, {px(7.1f), px(1.3f)}};
  for (const Styled& c : cases) {
    SCOPED_TRACE(c.text);
    TextSystem ts;
    // The two sides of the comparison: `shape_text` without a width gives the line laid out by
    // adding advances, and `shape_line` gives Pango's shaping of the same bytes and runs.
    auto grid = ts.shape_text(c.text, c.runs, std::nullopt)[0];
    auto pango = ts.shape_line(c.text, c.runs);
    // The x of a position can be compared with the x in an unwrapped line only while there is a
    // single row.
    ASSERT_EQ(grid->rows(), 1u);
    EXPECT_EQ(grid->width(), pango->width());
    EXPECT_EQ(grid->ascent(), pango->ascent());
    EXPECT_EQ(grid->descent(), pango->descent());
    // Runs one past the last byte, because the caret after the end of the text is a position too.
    for (size_t i = 0; i <= c.text.size(); ++i)
      EXPECT_EQ(grid->position_for_index(i, kLineHeight)->x, pango->x_for_index(i)) << i;
    // Starts left of the line and goes past its right end, so clamping is compared as well. Steps
    // of 0.7 px land at differing places within the glyphs, on both sides of their middles. The y
    // of 4 px lies in the one row, which is 21 px high.
    for (float x = -3; x < grid->width().f() + 5; x += 0.7f)
      EXPECT_EQ(grid->closest_index_for_position({px(x), px(4)}, kLineHeight),
                pango->closest_index_for_x(px(x)))
          << x;
    grid->prepare_paint();
    EXPECT_TRUE(grid->paints_without_pango());
    const Size size{grid->width() + px(30), kLineHeight + px(10)};
    for (float scale : {1.0f, 2.0f})
      for (Point origin : origins) {
        Image expected = paint_image(size, scale, [&](cairo_t* cr) {
          // Uses the ascent and descent of the Pango line. They were just found equal to the other
          // line's, so both paints share one baseline.
          cairo_move_to(cr, double(origin.x.f()),
                        text_baseline(origin.y, kLineHeight, pango->ascent(), pango->descent()));
          pango_cairo_show_layout_line(cr, pango_line(*pango));
        });
        Image painted = paint_image(
            size, scale, [&](cairo_t* cr) { grid->paint_row(cr, 0, origin, kLineHeight); });
        EXPECT_TRUE(painted == expected) << "at scale " << scale;
      }
  }
}

// The text system gives every run a colour; Pango's own defaults are held too: a part without a
// colour paints with the caller's source, and an alpha without a colour applies to the caller's
// colour (or to black when the caller's source is not a colour).
TEST(TextPaintRecording, PartsWithoutAColourTakeTheCallersSource) {
  TextSystem ts;  // installs the fonts
  PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
  PangoLayout* layout = pango_layout_new(context);
  const std::string text = "no colour, alpha only, red";
  pango_layout_set_text(layout, text.data(), int(text.size()));
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans 13px");
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  PangoAttrList* attrs = pango_attr_list_new();
  // Start and end are byte offsets, with the end excluded. The list takes ownership of the
  // attribute on insertion, so it is not freed here.
  const auto add = [&](PangoAttribute* attr, size_t start, size_t end) {
    attr->start_index = guint(start);
    attr->end_index = guint(end);
    pango_attr_list_insert(attrs, attr);
  };
  // The ranges overlap on purpose over the 26 bytes. The underline spans everything, the
  // strike-through covers "colour, alp" and so crosses from text without a colour into text with
  // only an alpha, bytes 11 to 21 are "alpha only", and 23 to 26 are "red". Each decoration
  // therefore has to change its paint partway along.
  add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), 0, text.size());
  add(pango_attr_strikethrough_new(TRUE), 3, 14);
  add(pango_attr_foreground_alpha_new(0x6000), 11, 21);
  add(pango_attr_foreground_new(0xcfff, 0x2222, 0x2eee), 23, text.size());
  pango_layout_set_attributes(layout, attrs);
  // The layout holds its own reference to the list, so this one can be dropped.
  pango_attr_list_unref(attrs);
  // The line belongs to the layout and no reference is taken, so the layout must live until the
  // last paint below.
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  TextPaintRecording recording;
  recording.record({&line, 1});
  // `paint` is also handed a function that gives the Pango line. Asserting completeness first
  // makes the matching pixels speak for the recording and not for Pango on both sides.
  ASSERT_TRUE(recording.complete());
  const std::function<void(cairo_t*)> sources[] = {
      [](cairo_t*) {},  // the solid blue every image starts with
      [](cairo_t* cr) {
        // A gradient has no single colour for the alpha-only part to modify, which is the case
        // where black is used. The context keeps its own reference to the pattern, so it can be
        // destroyed once set.
        cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 200, 0);
        cairo_pattern_add_color_stop_rgb(gradient, 0, 0.9, 0.1, 0.1);
        cairo_pattern_add_color_stop_rgb(gradient, 1, 0.1, 0.6, 0.1);
        cairo_set_source(cr, gradient);
        cairo_pattern_destroy(gradient);
      }};
  for (const auto& source : sources) {
    const Size size{px(240), px(30)};
    Image expected = paint_image(size, 1, [&](cairo_t* cr) {
      // Set inside the paint function, after the blue. The square filled at the end then shows
      // that this source, gradient included, was put back.
      source(cr);
      cairo_move_to(cr, 3.5, 20);
      pango_cairo_show_layout_line(cr, line);
    });
    Image painted = paint_image(size, 1, [&](cairo_t* cr) {
      source(cr);
      // Row 0 with its baseline starting at 3.5, 20, the same point that `cairo_move_to` gives
      // Pango above.
      recording.paint(cr, 0, 3.5, 20, [&] { return line; });
    });
    EXPECT_TRUE(painted == expected);
  }
  g_object_unref(layout);
  g_object_unref(context);
}

// A row Pango alone can paint keeps being painted through Pango; the line's other rows are
// recorded all the same.
TEST(TextPaintRecording, ARowWithAMissingGlyphLeavesTheOtherRowsRecorded) {
  TextSystem ts;
  std::string text = "first row of words here ";
  text.append(kMissing);
  text.append(" then the last row of words");
  auto line = ts.shape_text(text, single_run(text, kSans, px(15), black()), px(150))[0];
  // Three rows or more leave at least two that can be recorded besides the one holding the missing
  // glyph.
  ASSERT_GE(line->rows(), 3u);
  // False before preparing because nothing is recorded yet, and false after it because one row
  // still needs Pango. The answer for the whole line is true only when it holds for each row.
  EXPECT_FALSE(line->paints_without_pango());
  line->prepare_paint();
  EXPECT_FALSE(line->paints_without_pango());
  size_t through_pango = 0;
  for (size_t r = 0; r < line->rows(); ++r) {
    const WrappedRow& row = line->row_info()[r];
    // Looks for the glyph's UTF-8 bytes within the row's own byte range, which excludes the end,
    // so the expectation follows the actual wrapping and does not assume a row number.
    const bool missing =
        text.substr(row.start, row.end - row.start).find(kMissing) != std::string::npos;
    EXPECT_EQ(line->paints_row_without_pango(r), !missing) << "row " << r;
    through_pango += missing ? 1 : 0;
  }
  // Shows that the search did find the glyph, in exactly one row. With none found, the loop above
  // would have expected every row to be recorded.
  EXPECT_EQ(through_pango, 1u);
}

// A layout's rows and its cut last row are recorded ahead; each thread paints the same layouts
// into its own image, and every image is the single-threaded paint.
TEST(TextPaintRecording, PreparedTextPaintsTheSameFromSeveralThreadsAtOnce) {
  TextSystem ts;
  const Styled paragraph{
      {"Rows of ", style(kSans)},
      {"styled",
       decorated(with_background(style(kBold, rgb(0xcf222e)), rgba(0x54aeff66)), true, true)},
      {" text: \u05e9\u05dc\u05d5\u05dd e\u0301 and more words that wrap onto rows, ",
       style(kSans, rgba(0x1a7f37cc))},
      {"in monospace\tat the end of a long paragraph cut short", style(kMono)}};
  // The request refers to the paragraph's runs through a span, so `paragraph` has to outlive both
  // requests.
  TextRequest wrapped{paragraph.text, paragraph.runs, px(20), px(170)};
  TextRequest cut = wrapped;
  cut.max_lines = 3;
  cut.overflow = TextOverflow::Ellipsis;
  std::vector<std::shared_ptr<const ShapedTextLayout>> layouts;
  for (const TextRequest& request : {wrapped, cut}) {
    // `layout` returns the general layout type, while preparing and painting ahead belong to the
    // shaped one, hence the cast and the check for null.
    auto layout = std::dynamic_pointer_cast<const ShapedTextLayout>(ts.layout(request));
    ASSERT_NE(layout, nullptr);
    EXPECT_FALSE(layout->paints_without_pango());
    layout->prepare_paint();
    EXPECT_TRUE(layout->paints_without_pango());
    layouts.push_back(layout);
  }
  // Without a real cut the second layout would have no ellipsis row, and the two would exercise
  // the same thing.
  ASSERT_TRUE(layouts[1]->truncated());
  const Size size{px(200), px(200)};
  // Each call makes its own surfaces and contexts, so the threads share nothing but the prepared
  // layouts and the list holding them, which is no longer changed.
  const auto paint_all = [&](float scale) {
    std::vector<Image> out;
    for (const auto& layout : layouts) {
      out.push_back(paint_image(size, scale, [&](cairo_t* cr) {
        layout->paint(cr, {px(4.5f), px(3)});
      }));
    }
    return out;
  };
  // The reference is painted before any thread starts.
  const std::vector<Image> alone = paint_all(2);
  constexpr int kThreads = 4, kRounds = 6;
  // Sized for all threads up front. Each thread appends only to its own element, so the outer
  // vector never moves its contents and needs no lock.
  std::vector<std::vector<std::vector<Image>>> painted(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value because the loop goes on changing it. Everything else
    // is captured by reference, so the threads must be joined before this scope ends.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) painted[size_t(t)].push_back(paint_all(2));
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kRounds; ++i) {
      EXPECT_TRUE(painted[size_t(t)][size_t(i)] == alone) << "thread " << t << " round " << i;
    }
  }
}

}  // namespace
}  // namespace ui
