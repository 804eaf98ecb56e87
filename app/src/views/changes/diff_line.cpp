/*
 * Draws a diff row as one element that shapes and places its four pieces of text itself. Layout
 * moves the cells into a heap-allocated state and fixes the row's height, prepaint works out where
 * each piece stands and whether the line's text must be cut, and paint draws what prepaint stored.
 * The three passes run in that order, as each reads what the one before it left in the shared
 * state.
 */
#include "app/src/views/changes/diff_line.h"

#include "ui/src/app.h"
#include "ui/src/paint.h"
#include "ui/src/window.h"

#include <array>
#include <memory>
#include <optional>

namespace app {

namespace {

class DiffLine final : public ui::Element {
 public:
  explicit DiffLine(DiffLineCells cells) : cells_(std::move(cells)) {}

  ui::layout::NodeId request_layout(ui::Window& window, ui::App& app) override {
    const ui::TextStyle& style = window.text_style();
    shared_ = std::make_shared<Shared>();
    Shared& s = *shared_;
    // The cells are moved out of the element, so it can be laid out only once. The text views
    // taken later point into this copy, which lives as long as the shared state.
    s.cells = std::move(cells_);
    s.measurer = &app.text_measurer();
    s.line_height = style.line_height_px(window.rem_size());
    s.end_padding = kDiffTextEndPaddingRems * window.rem_size().f();
    s.runs[kOld] = run_in(style, s.cells.number_color, s.cells.old_number);
    s.runs[kNew] = run_in(style, s.cells.number_color, s.cells.new_number);
    s.runs[kMark] = run_in(style, s.cells.mark_color, s.cells.mark);
    s.runs[kText] = style.run(s.cells.text->size());
    // The row is one line high, whatever its width: the text's own line, uncut.
    const float height = s.shape(kText, std::nullopt)->size().height.f();
    // The engine gets the address of `layout_style`, which stays put on the heap even if the
    // element is moved. The callback holds only the height: a known size wins, then the available
    // width, then 0.
    return window.layout_engine().add_measured(
        &s.layout_style,
        [height](std::optional<ui::Pixels> kw, std::optional<ui::Pixels> kh,
                 std::optional<ui::Pixels> aw, std::optional<ui::Pixels>) {
          return ui::Size{kw ? *kw : aw.value_or(ui::px(0)), kh ? *kh : ui::px(height)};
        },
        ui::layout::HeightRoom::Ignored);
  }

  void prepaint(const ui::Bounds& bounds, ui::Window&, ui::App&) override {
    Shared& s = *shared_;
    const float gutter = s.cells.gutter;
    const float x = bounds.origin.x.f(), y = bounds.origin.y.f();
    // Each number ends its gutter's padding; the mark stands in the middle of its cell.
    auto at_end = [&](std::size_t piece, float cell_start) {
      auto shaped = s.shape(piece, std::nullopt);
      const float w = shaped->size().width.f();
      // With a gutter of 32.5, a cell starting at 20 and a number 22 px wide, x is 20 + 32.5 − 6 −
      // 22 = 24.5. Wider numbers start further left and end at the same place.
      s.placed[piece] = {shaped, cell_start + gutter - kDiffNumberEndPadding - w};
    };
    at_end(kOld, x + kDiffAddCellWidth);
    at_end(kNew, x + kDiffAddCellWidth + gutter);
    const float mark_cell = x + kDiffAddCellWidth + 2 * gutter;
    auto mark = s.shape(kMark, std::nullopt);
    s.placed[kMark] = {mark, mark_cell + (kDiffMarkCellWidth - mark->size().width.f()) / 2};
    // The text fills what is left of the row, clipped there; a line longer than its room ends
    // in "…".
    const float text_x = mark_cell + kDiffMarkCellWidth;
    // In a row 500 px wide at x 0 with gutters of 32.5, the text starts at 20 + 65 + 14 = 99 and
    // its cell is 401 wide. A row narrower than 99 gives a negative width, which paint tests for.
    s.text_cell = ui::Bounds{{ui::px(text_x), ui::px(y)},
                             {ui::px(x + bounds.size.width.f() - text_x), bounds.size.height}};
    const float room = std::max(0.0f, s.text_cell.size.width.f() - s.end_padding);
    // Sums of float sizes may come out a hair short of the width the text was measured at.
    constexpr float kSlack = 0.5f;
    auto whole = s.shape(kText, std::nullopt);
    s.placed[kText] = {
        whole->size().width.f() <= room + kSlack ? whole : s.shape(kText, ui::px(room)), text_x};
    s.top = y;
  }

  void paint(const ui::Bounds&, ui::Window& window, ui::App&) override {
    if (!window.painting()) return;
    const Shared& s = *shared_;
    for (std::size_t piece : {kOld, kNew, kMark})
      if (s.placed[piece].layout && !s.text_of(piece).empty())
        window.painter().text(*s.placed[piece].layout, {ui::px(s.placed[piece].x), ui::px(s.top)});
    // Leaving before the mask is pushed keeps every push matched by its pop.
    if (s.text_cell.size.width.f() <= 0 || !s.placed[kText].layout) return;
    window.push_content_mask(s.text_cell);
    window.painter().text(*s.placed[kText].layout, {ui::px(s.placed[kText].x), ui::px(s.top)});
    window.pop_content_mask();
  }

 private:
  static constexpr std::size_t kOld = 0, kNew = 1, kMark = 2, kText = 3;

  // The style is taken by value, so the piece's colour does not reach the window's own text style.
  static ui::TextRun run_in(ui::TextStyle style, ui::Rgba color, std::string_view text) {
    style.color = color;
    return style.run(text.size());
  }

  struct Shared {
    ui::LayoutStyle layout_style;
    DiffLineCells cells;
    ui::TextMeasurer* measurer = nullptr;
    ui::Pixels line_height;
    float end_padding = 0;
    std::array<ui::TextRun, 4> runs;
    struct Placed {
      std::shared_ptr<const ui::TextLayout> layout;
      float x = 0;
    };
    std::array<Placed, 4> placed;
    ui::Bounds text_cell;
    float top = 0;

    std::string_view text_of(std::size_t piece) const {
      switch (piece) {
        case kOld: return cells.old_number;
        case kNew: return cells.new_number;
        case kMark: return cells.mark;
        default: return *cells.text;
      }
    }
    // One line of the piece; cut with "…" at `width` when one is given.
    std::shared_ptr<const ui::TextLayout> shape(std::size_t piece,
                                                std::optional<ui::Pixels> width) {
      ui::TextRequest request;
      request.text = text_of(piece);
      // One run covers the whole piece, so the length it was given in `request_layout` has to be
      // that of the text returned by `text_of`.
      request.runs = std::span<const ui::TextRun>(&runs[piece], 1);
      request.line_height = line_height;
      request.wrap_width = width;
      request.overflow = ui::TextOverflow::Ellipsis;
      request.max_lines = 1;
      return measurer->layout(request);
    }
  };
  DiffLineCells cells_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace

ui::AnyElement diff_line(DiffLineCells cells) { return DiffLine(std::move(cells)); }

}  // namespace app
