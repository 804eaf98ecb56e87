#pragma once
// The cells of a terminal: the normal and the alternate screen and the rows that scrolled off
// the top of the normal one. Every line, on screen or in the scrollback, is a slot of one store
// of equal-width lines, so a row that scrolls off changes hands instead of being copied, and a
// full scrollback recycles its oldest slot: no line is allocated once the store has grown.
// A line keeps the cells past the screen's width when the screen narrows, so a pane made
// smaller for a while shows its lines whole again when it grows back.
#include "app/src/terminal/terminal_cell.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace app {

inline constexpr int kTerminalMaxRows = 300;
inline constexpr int kTerminalMaxColumns = 500;

// Lines of `width()` cells each, handed out by number.
class LineStore {
 public:
  int width() const { return width_; }
  GridCell* line(std::uint32_t slot) { return cells_.data() + std::size_t(slot) * width_; }
  const GridCell* line(std::uint32_t slot) const {
    return cells_.data() + std::size_t(slot) * width_;
  }
  // A slot whose cells are all `blank`.
  std::uint32_t take(const GridCell& blank);
  void give(std::uint32_t slot) { free_.push_back(slot); }
  // Every slot re-laid at a larger width; its cells are kept and the new ones are blank.
  void widen(int width);
  void clear(std::uint32_t slot, const GridCell& blank, int from, int to);

 private:
  int width_ = 1;
  std::uint32_t slots_ = 0;
  std::vector<GridCell> cells_;
  std::vector<std::uint32_t> free_;
};

class TerminalGrid {
 public:
  TerminalGrid(int rows, int columns, std::size_t scrollback_limit);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // Cells stored per line: at least the columns, more after the screen narrowed.
  int width() const { return store_.width(); }
  bool alternate() const { return alternate_; }

  GridCell* row(int r) { return store_.line(active()[std::size_t(r)]); }
  const GridCell* row(int r) const { return store_.line(active_rows()[std::size_t(r)]); }
  // A row of the normal screen, whichever screen is in use.
  const GridCell* normal_row(int r) const { return store_.line(normal_[std::size_t(r)]); }

  std::size_t scrollback_size() const { return kept_; }
  // 0 is the oldest kept line.
  const GridCell* scrollback_line(std::size_t i) const {
    return store_.line(ring_[(first_ + i) % ring_.size()]);
  }
  void clear_scrollback();

  // The alternate screen in use or not; entering it leaves its old cells for the caller to
  // erase.
  void use_alternate(bool on) { alternate_ = on; }

  // Rows top..bottom (inclusive) move up by n; with `keep`, on the normal screen and with the
  // region at the top, the rows that leave go to the scrollback. Returns how many went there.
  int scroll_up(int top, int bottom, int n, const GridCell& blank, bool keep);
  void scroll_down(int top, int bottom, int n, const GridCell& blank);
  // Cells from..to-1 of a row (to may reach past the columns, to the stored width).
  void clear(int row, int from, int to, const GridCell& blank);

  struct Moved {
    int normal = 0;  // rows the normal screen's content moved down (negative: up)
    int alternate = 0;
  };
  // Both screens take the size; the normal screen gives rows to the scrollback when it loses
  // them above the cursor and takes them back when it grows. `normal_cursor` and
  // `alternate_cursor` are the cursor rows of each screen, the rows below them go first.
  Moved resize(int rows, int columns, int normal_cursor, int alternate_cursor,
               const GridCell& blank);

 private:
  std::vector<std::uint32_t>& active() { return alternate_ ? alternate_rows_ : normal_; }
  const std::vector<std::uint32_t>& active_rows() const {
    return alternate_ ? alternate_rows_ : normal_;
  }
  // The slot that leaves the top: kept, and a slot for the new row handed back.
  std::uint32_t keep_line(std::uint32_t slot, const GridCell& blank);
  int resize_rows(std::vector<std::uint32_t>& rows, int count, int cursor, bool keeps,
                  const GridCell& blank);

  int rows_, columns_;
  bool alternate_ = false;
  LineStore store_;
  std::vector<std::uint32_t> normal_, alternate_rows_;
  // The scrollback: a ring of slots, oldest at first_.
  std::size_t limit_;
  std::vector<std::uint32_t> ring_;
  std::size_t first_ = 0, kept_ = 0;
};

}  // namespace app
