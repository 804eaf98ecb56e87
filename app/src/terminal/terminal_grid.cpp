/*
 * Scrolls and resizes by passing slot numbers between the two screens, the scrollback ring and the
 * store's free list, so no cells are copied when a row moves. A slot belongs to one of these at a
 * time; given back while still listed elsewhere, it would be handed out twice. Taking a slot may
 * grow the store and widening re-lays it, so a pointer to a line must not be held across either.
 */
#include "app/src/terminal/terminal_grid.h"

#include <algorithm>

namespace app {

std::uint32_t LineStore::take(const GridCell& blank) {
  if (free_.empty()) {
    // Grown by doubling: a full scrollback is reached in a few steps, then nothing grows.
    const std::uint32_t more = std::max<std::uint32_t>(16, slots_);
    cells_.resize(std::size_t(slots_ + more) * width_);
    // Pushed highest first so that the lowest is handed out first: an empty store pushes 15 down
    // to 0, and slot 0 comes out.
    for (std::uint32_t s = slots_ + more; s > slots_; --s) free_.push_back(s - 1);
    slots_ += more;
  }
  const std::uint32_t slot = free_.back();
  free_.pop_back();
  clear(slot, blank, 0, width_);
  return slot;
}

void LineStore::widen(int width) {
  if (width <= width_) return;
  std::vector<GridCell> cells(std::size_t(slots_) * width);
  // A line starts at slot times width, so a new width moves the lines: from 80 to 100 cells, slot
  // 2 goes from cell 160 to 200.
  for (std::uint32_t s = 0; s < slots_; ++s)
    std::copy_n(cells_.data() + std::size_t(s) * width_, width_,
                cells.data() + std::size_t(s) * width);
  cells_ = std::move(cells);
  width_ = width;
}

void LineStore::clear(std::uint32_t slot, const GridCell& blank, int from, int to) {
  from = std::clamp(from, 0, width_);
  to = std::clamp(to, from, width_);
  std::fill(line(slot) + from, line(slot) + to, blank);
}

TerminalGrid::TerminalGrid(int rows, int columns, std::size_t scrollback_limit)
    : rows_(std::clamp(rows, 1, kTerminalMaxRows)),
      columns_(std::clamp(columns, 1, kTerminalMaxColumns)),
      limit_(scrollback_limit) {
  store_.widen(columns_);
  for (int r = 0; r < rows_; ++r) {
    normal_.push_back(store_.take(GridCell{}));
    alternate_rows_.push_back(store_.take(GridCell{}));
  }
}

void TerminalGrid::clear_scrollback() {
  for (std::size_t i = 0; i < kept_; ++i) store_.give(ring_[(first_ + i) % ring_.size()]);
  first_ = kept_ = 0;
}

// Needs limit_ above zero, which scroll_up checks. In a full ring the new line takes the oldest
// one's place and first_ steps past it: with a limit of 3 and first_ at 0, the line lands at 0,
// now the newest, and 1 becomes the oldest.
std::uint32_t TerminalGrid::keep_line(std::uint32_t slot, const GridCell& blank) {
  if (ring_.empty()) ring_.resize(limit_);
  if (kept_ < limit_) {
    ring_[(first_ + kept_++) % limit_] = slot;
    return store_.take(blank);
  }
  const std::uint32_t oldest = ring_[first_];
  ring_[first_] = slot;
  first_ = (first_ + 1) % limit_;
  store_.clear(oldest, blank, 0, store_.width());
  return oldest;
}

int TerminalGrid::scroll_up(int top, int bottom, int n, const GridCell& blank, bool keep) {
  top = std::clamp(top, 0, rows_ - 1);
  bottom = std::clamp(bottom, top, rows_ - 1);
  n = std::clamp(n, 0, bottom - top + 1);
  if (n == 0) return 0;
  std::vector<std::uint32_t>& rows = active();
  // The leaving rows end up at the bottom in their old order (0 1 2 3 4 by 2 gives 2 3 4 0 1), so
  // the loop below keeps the older line first.
  std::rotate(rows.begin() + top, rows.begin() + top + n, rows.begin() + bottom + 1);
  const bool keeps = keep && !alternate_ && top == 0 && limit_ > 0;
  for (int r = bottom - n + 1; r <= bottom; ++r) {
    if (keeps)
      rows[std::size_t(r)] = keep_line(rows[std::size_t(r)], blank);
    else
      store_.clear(rows[std::size_t(r)], blank, 0, store_.width());
  }
  return keeps ? n : 0;
}

void TerminalGrid::scroll_down(int top, int bottom, int n, const GridCell& blank) {
  top = std::clamp(top, 0, rows_ - 1);
  bottom = std::clamp(bottom, top, rows_ - 1);
  n = std::clamp(n, 0, bottom - top + 1);
  if (n == 0) return;
  std::vector<std::uint32_t>& rows = active();
  std::rotate(rows.begin() + top, rows.begin() + bottom + 1 - n, rows.begin() + bottom + 1);
  for (int r = top; r < top + n; ++r) store_.clear(rows[std::size_t(r)], blank, 0, store_.width());
}

void TerminalGrid::clear(int row, int from, int to, const GridCell& blank) {
  if (row < 0 || row >= rows_) return;
  store_.clear(active()[std::size_t(row)], blank, from, to);
}

// Shrinking discards rows below the cursor first, then takes the rest from the top. From 24 rows
// to 20 with the cursor on row 21, two go from below and two from the top, and the result is -2.
int TerminalGrid::resize_rows(std::vector<std::uint32_t>& rows, int count, int cursor, bool keeps,
                              const GridCell& blank) {
  const int have = static_cast<int>(rows.size());
  keeps = keeps && limit_ > 0;
  if (count < have) {
    const int drop = have - count;
    const int below = std::max(0, have - 1 - std::clamp(cursor, 0, have - 1));
    const int from_bottom = std::min(drop, below);
    for (int k = 0; k < from_bottom; ++k) {
      store_.give(rows.back());
      rows.pop_back();
    }
    const int from_top = drop - from_bottom;
    for (int k = 0; k < from_top; ++k) {
      const std::uint32_t slot = rows[std::size_t(k)];
      if (!keeps) {
        store_.give(slot);
        continue;
      }
      if (ring_.empty()) ring_.resize(limit_);
      if (kept_ < limit_) {
        ring_[(first_ + kept_++) % limit_] = slot;
      } else {
        // Unlike keep_line, no new row is wanted here, so the oldest slot goes back to the store.
        store_.give(ring_[first_]);
        ring_[first_] = slot;
        first_ = (first_ + 1) % limit_;
      }
    }
    rows.erase(rows.begin(), rows.begin() + from_top);
    return -from_top;
  }
  int pulled = 0;
  // The newest kept line returns first, each older one above it, which restores their order; blank
  // rows then fill the bottom.
  if (keeps)
    for (; pulled < count - have && kept_ > 0; ++pulled)
      rows.insert(rows.begin(), ring_[(first_ + --kept_) % limit_]);
  while (static_cast<int>(rows.size()) < count) rows.push_back(store_.take(blank));
  return pulled;
}

TerminalGrid::Moved TerminalGrid::resize(int rows, int columns, int normal_cursor,
                                         int alternate_cursor, const GridCell& blank) {
  rows = std::clamp(rows, 1, kTerminalMaxRows);
  columns = std::clamp(columns, 1, kTerminalMaxColumns);
  store_.widen(columns);
  columns_ = columns;
  Moved moved;
  moved.normal = resize_rows(normal_, rows, normal_cursor, true, blank);
  moved.alternate = resize_rows(alternate_rows_, rows, alternate_cursor, false, blank);
  rows_ = rows;
  return moved;
}

}  // namespace app
