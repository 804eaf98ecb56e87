/*
 * Carries out terminal operations on a grid of cells: printing, control bytes, escape and CSI
 * sequences, and resizing. Everything works from one shared cursor, pen, scroll region and set of
 * modes, and writes go through the current grid row. A wrap at the last column is only noted in
 * wrap_pending and happens when the next character comes, so each cursor move has to decide
 * whether to drop it. Wide characters take two cells, the second marked kWideRight, and code that
 * overwrites or shifts cells must not leave one half behind. Replies to queries collect in a
 * bounded buffer.
 */
#include "app/src/terminal/terminal_screen_state.h"

#include <fmt/format.h>
#include <utf8proc.h>

#include <algorithm>

namespace app {

namespace {

// The line-drawing set for the bytes 0x5f to 0x7e.
constexpr char32_t kLineDrawing[32] = {
    0x00a0, 0x25c6, 0x2592, 0x2409, 0x240c, 0x240d, 0x240a, 0x00b0, 0x00b1, 0x2424, 0x240b,
    0x2518, 0x2510, 0x250c, 0x2514, 0x253c, 0x23ba, 0x23bb, 0x2500, 0x23bc, 0x23bd, 0x251c,
    0x2524, 0x2534, 0x252c, 0x2502, 0x2264, 0x2265, 0x03c0, 0x2260, 0x00a3, 0x00b7,
};

// The answer to a secondary device attributes request: a VT220-class terminal, firmware 1.0,
// which programs that ask (vim among them) take as no terminal they know better.
constexpr std::string_view kSecondaryDeviceAttributes = "\x1b[>1;10;0c";

int char_width(char32_t c) { return utf8proc_charwidth(static_cast<utf8proc_int32_t>(c)); }

// Saturates instead of truncating: 300 becomes 255, where a bare cast would give 44.
std::uint8_t color_byte(std::uint32_t v) { return static_cast<std::uint8_t>(std::min(v, 255u)); }

// SGR 4's sub-parameter: 0 none, 1 single, 2 double, 3 curly, 4 dotted, 5 dashed; another number
// is a single line.
Underline underline_style(std::uint32_t v) {
  return v <= 5 ? static_cast<Underline>(v) : Underline::Single;
}

}  // namespace

// The bottom row is read from the grid, not from the argument, so it matches the size the grid
// really has. This needs grid to be declared before bottom, since members are initialised in
// declaration order.
ScreenState::ScreenState(int rows, int columns, std::size_t scrollback_limit)
    : grid(rows, columns, scrollback_limit), bottom(grid.rows() - 1) {
  reset_tabs(0);
}

// Erased and scrolled-in cells take the pen's background but none of its other attributes, so a
// clear after a background change paints that colour.
GridCell ScreenState::blank() const {
  GridCell cell;
  cell.pen.bg = pen.bg;
  return cell;
}

// Prepares columns from up to but not including to for overwriting. With a wide character in
// columns 4 and 5, a write starting at 5 blanks column 4, and a write ending before 5 blanks
// column 5. It reads the old cells, so it must run before they are replaced.
void ScreenState::cut_wide(GridCell* line, int from, int to) {
  const int width = grid.width();
  if (from > 0 && from < width && line[from].ch == kWideRight) line[from - 1] = blank();
  if (to > 0 && to < width && line[to].ch == kWideRight) line[to] = blank();
}

// The quick path for runs of plain ASCII, one cell a byte. Line drawing and insert mode need work
// for each character, so they go through print_one().
void ScreenState::print_ascii(std::string_view run) {
  if (charset[shift] != 'B' || insert) {
    for (char c : run) print_one(static_cast<unsigned char>(c));
    return;
  }
  while (!run.empty()) {
    if (wrap_pending) wrap();
    const int cols = grid.columns();
    // At least one cell is free here because col never passes the last column, so the loop always
    // advances. On 80 columns at column 78, a run of 5 writes 2 cells, wraps, then writes 3. With
    // autowrap off, the remaining characters overwrite the last column one after another.
    const int n = static_cast<int>(std::min<std::size_t>(std::size_t(cols - col), run.size()));
    GridCell* line = grid.row(row);
    cut_wide(line, col, col + n);
    for (int k = 0; k < n; ++k)
      line[col + k] = GridCell{static_cast<unsigned char>(run[std::size_t(k)]), {0, 0}, pen};
    last_printed = static_cast<unsigned char>(run[std::size_t(n - 1)]);
    run.remove_prefix(std::size_t(n));
    col += n;
    // The cursor stays on the last column with the wrap waiting. Wrapping at once would make a
    // full line followed by a line feed skip a row.
    if (col >= cols) {
      col = cols - 1;
      wrap_pending = autowrap;
    }
  }
}

void ScreenState::print(char32_t c) { print_one(c); }

void ScreenState::print_one(char32_t c) {
  if (charset[shift] == '0' && c >= 0x5f && c < 0x7f) c = kLineDrawing[c - 0x5f];
  if (join_hangul(c)) return;
  int w = char_width(c);
  // Zero-width characters join the cell before the cursor and must do so before the waiting wrap
  // is carried out, or they would land on the wrong row.
  if (w <= 0) return combine(c);
  const int cols = grid.columns();
  // A one-column grid has no room for a second half, so everything there is one cell wide and the
  // write to col + 1 stays inside the row.
  w = cols < 2 ? 1 : std::min(w, 2);
  if (wrap_pending) wrap();
  // A wide character never straddles two rows: with one column left it moves to the next row, or,
  // with autowrap off, steps back to fill the last two columns.
  if (w == 2 && col == cols - 1) {
    if (autowrap)
      wrap();
    else
      col = cols - 2;
  }
  if (insert) insert_cells(w);
  GridCell* line = grid.row(row);
  cut_wide(line, col, col + w);
  line[col] = GridCell{c, {0, 0}, pen};
  if (w == 2) line[col + 1] = GridCell{kWideRight, {0, 0}, pen};
  last_printed = c;
  col += w;
  if (col >= cols) {
    col = cols - 1;
    wrap_pending = autowrap;
  }
}

// Finds the cell a combining mark belongs to. While a wrap waits, the cursor still stands on the
// character just written, so that column is used and not the one before. From a right half it
// steps to the left half, which holds the character. Null means there is nothing to attach to.
GridCell* ScreenState::previous_cell() {
  int c = wrap_pending ? col : col - 1;
  if (c < 0) return nullptr;
  GridCell* line = grid.row(row);
  if (line[c].ch == kWideRight && c > 0) --c;
  GridCell& cell = line[c];
  return cell.ch == 0 || cell.ch == kWideRight ? nullptr : &cell;
}

void ScreenState::combine(char32_t mark) {
  GridCell* cell = previous_cell();
  if (cell == nullptr) return;
  // Marks past the two a cell keeps are dropped.
  for (char32_t& slot : cell->marks)
    if (slot == 0) {
      slot = mark;
      return;
    }
}

// Returns true for every conjoining vowel or final, even when it had no cell to join, so the
// caller never gives one a column of its own. A cell that already carries a mark is not composed
// further, since the mark would then sit on a different syllable.
bool ScreenState::join_hangul(char32_t c) {
  // Conjoining vowels and final consonants (and their extended block) take no cell of their own.
  const bool vowel_or_final = (c >= 0x1160 && c <= 0x11ff) || (c >= 0xd7b0 && c <= 0xd7ff);
  if (!vowel_or_final) return false;
  GridCell* cell = previous_cell();
  if (cell != nullptr && cell->marks[0] == 0) {
    constexpr char32_t kSyllables = 0xac00, kLastSyllable = 0xd7a3;
    const char32_t before = cell->ch;
    // A modern leading consonant and vowel make a syllable; a syllable without a final consonant
    // takes a modern one.
    if (before >= 0x1100 && before <= 0x1112 && c >= 0x1161 && c <= 0x1175) {
      // Syllables are laid out by leading consonant, then 21 vowels, then 28 finals including
      // none. For 0x1112 and 0x1161 this gives 0xac00 + (18 * 21 + 0) * 28 = 0xd558.
      cell->ch = kSyllables + ((before - 0x1100) * 21 + (c - 0x1161)) * 28;
      return true;
    }
    // A remainder of 0 means the syllable has no final yet. Adding 0x11ab to 0xd558 adds 4 and
    // gives 0xd55c.
    if (before >= kSyllables && before <= kLastSyllable && (before - kSyllables) % 28 == 0 &&
        c >= 0x11a8 && c <= 0x11c2) {
      cell->ch = before + (c - 0x11a7);
      return true;
    }
  }
  combine(c);
  return true;
}

void ScreenState::wrap() {
  wrap_pending = false;
  col = 0;
  line_feed();
}

// An offset of 0 is left alone, so a view at the newest rows keeps following the output.
void ScreenState::scroll_up(int n) {
  const int kept = grid.scroll_up(top, bottom, n, blank(), true);
  // A view scrolled back stays on the rows it shows while new ones arrive.
  if (kept > 0 && offset > 0) offset = std::min(offset + std::size_t(kept), grid.scrollback_size());
}

// Only the bottom row of the region scrolls. A cursor below the region moves down to the last row
// of the screen and then stays there. The column is kept.
void ScreenState::line_feed() {
  wrap_pending = false;
  if (row == bottom)
    scroll_up(1);
  else if (row < grid.rows() - 1)
    ++row;
}

void ScreenState::reverse_index() {
  wrap_pending = false;
  if (row == top)
    grid.scroll_down(top, bottom, 1, blank());
  else if (row > 0)
    --row;
}

// In origin mode the row counts from the top of the region and cannot leave it: with top 4 and
// bottom 9, row 0 lands on 4 and row 20 on 9.
void ScreenState::move_to(int r, int c) {
  wrap_pending = false;
  row = origin ? std::clamp(r + top, top, bottom) : std::clamp(r, 0, grid.rows() - 1);
  col = std::clamp(c, 0, grid.columns() - 1);
}

void ScreenState::set_col(int c) {
  wrap_pending = false;
  col = std::clamp(c, 0, grid.columns() - 1);
}

void ScreenState::move_rows(int n) {
  wrap_pending = false;
  // Moves stop at the region's edge when they start inside it.
  const int low = row >= top ? top : 0;
  // The two limits are chosen separately. With a region of rows 5 to 10, a cursor on row 12 moving
  // up still stops at 5, and one on row 2 moving down stops at 10.
  const int high = row <= bottom ? bottom : grid.rows() - 1;
  row = std::clamp(row + n, low, high);
}

void ScreenState::tab(int n) {
  // A tab at the last column moves nothing, so the wrap waiting there still comes.
  const int last = grid.columns() - 1;
  for (; n > 0 && col < last; --n) {
    ++col;
    while (col < last && !tabs[std::size_t(col)]) ++col;
  }
}

// Unlike tab(), this drops a waiting wrap, because the cursor really leaves the last column.
void ScreenState::back_tab(int n) {
  wrap_pending = false;
  for (; n > 0 && col > 0; --n) {
    --col;
    while (col > 0 && !tabs[std::size_t(col)]) --col;
  }
}

// Sets default stops every 8 columns from the given column on and leaves earlier ones as they are.
// Growing from 80 to 100 columns adds stops at 80, 88 and 96 and keeps those the program set. When
// the width shrinks, the loop has nothing to do.
void ScreenState::reset_tabs(int from) {
  tabs.resize(std::size_t(grid.columns()));
  for (std::size_t c = std::size_t(std::max(from, 0)); c < tabs.size(); ++c)
    tabs[c] = c > 0 && c % 8 == 0;
}

void ScreenState::control(std::uint8_t c) {
  switch (c) {
    case 0x08:
      wrap_pending = false;
      if (col > 0) --col;
      break;
    case 0x09: tab(1); break;
    case 0x0a:
    case 0x0b:
    case 0x0c:
      line_feed();
      // The column returns to 0 only in newline mode; otherwise a line feed moves straight down.
      if (newline) col = 0;
      break;
    case 0x0d:
      wrap_pending = false;
      col = 0;
      break;
    case 0x0e: shift = 1; break;
    case 0x0f: shift = 0; break;
    default: break;
  }
}

void ScreenState::escape(const VtSequence& s) {
  if (s.intermediates == 0) {
    switch (s.final) {
      case '7': save_cursor(); break;
      case '8': restore_cursor(); break;
      case 'D': line_feed(); break;
      case 'E':
        col = 0;
        line_feed();
        break;
      case 'H': tabs[std::size_t(col)] = true; break;
      case 'M': reverse_index(); break;
      case 'c': reset(true); break;
      default: break;
    }
    return;
  }
  if (s.intermediates != 1) return;
  const char i = s.intermediate[0];
  if (i == '(' || i == ')') {
    // '(' sets the first charset slot and ')' the second, while shift picks the one in use. Any
    // final byte but '0' selects plain ASCII.
    charset[i == ')' ? 1 : 0] = s.final == '0' ? '0' : 'B';
  } else if (i == '#' && s.final == '8') {
    // The alignment test: the whole screen filled with E.
    for (int r = 0; r < grid.rows(); ++r)
      std::fill_n(grid.row(r), grid.width(), GridCell{'E', {0, 0}, Pen{}});
    top = 0, bottom = grid.rows() - 1;
    move_to(0, 0);
  }
}

// An erase leaves the cursor where it is, a wrap waiting at the last column included.
void ScreenState::erase_in_line(int mode) {
  GridCell* line = grid.row(row);
  const int width = grid.width();
  if (mode == 0) {
    cut_wide(line, col, width);
    grid.clear(row, col, width, blank());
  } else if (mode == 1) {
    // Mode 1 includes the cursor's own cell, hence col + 1 as the exclusive end.
    cut_wide(line, 0, col + 1);
    grid.clear(row, 0, col + 1, blank());
  } else if (mode == 2) {
    grid.clear(row, 0, width, blank());
  }
}

// Modes 0 and 1 leave the cursor's row to erase_in_line(), which handles a wide character cut at
// the cursor; the other rows are cleared whole and need no such care. Mode 3 drops the scrollback
// and leaves the screen alone.
void ScreenState::erase_in_display(int mode) {
  const int width = grid.width();
  if (mode == 0) {
    erase_in_line(0);
    for (int r = row + 1; r < grid.rows(); ++r) grid.clear(r, 0, width, blank());
  } else if (mode == 1) {
    for (int r = 0; r < row; ++r) grid.clear(r, 0, width, blank());
    erase_in_line(1);
  } else if (mode == 2) {
    for (int r = 0; r < grid.rows(); ++r) grid.clear(r, 0, width, blank());
  } else if (mode == 3) {
    clear_scrollback();
  }
}

namespace {

// After cells moved sideways, a half of a wide character that lost its other half goes.
void mend_wide(GridCell* line, int width, const GridCell& blank) {
  // A right half reached by this loop is an orphan, because the left half of a whole pair skips
  // over it.
  for (int c = 0; c < width; ++c) {
    if (line[c].ch == kWideRight) {
      line[c] = blank;  // a whole pair is stepped over below
    } else if (line[c].ch != 0 && char_width(line[c].ch) == 2) {
      if (c + 1 < width && line[c + 1].ch == kWideRight)
        ++c;
      else
        line[c] = blank;
    }
  }
}

}  // namespace

void ScreenState::insert_cells(int n) {
  wrap_pending = false;
  const int cols = grid.columns();
  n = std::clamp(n, 0, cols - col);
  GridCell* line = grid.row(row);
  // Source and target overlap, so the copy runs from the right. On 80 columns at column 10 with n
  // = 3, cells 10 to 76 move to 13 to 79 and the last three are lost.
  std::move_backward(line + col, line + cols - n, line + cols);
  std::fill(line + col, line + col + n, blank());
  mend_wide(line, grid.width(), blank());
}

void ScreenState::delete_cells(int n) {
  wrap_pending = false;
  const int cols = grid.columns();
  // A count beyond the end of the row clears everything from the cursor on, and the clamp keeps
  // the pointers below inside the row.
  n = std::clamp(n, 0, cols - col);
  GridCell* line = grid.row(row);
  std::move(line + col + n, line + cols, line + col);
  std::fill(line + cols - n, line + cols, blank());
  mend_wide(line, grid.width(), blank());
}

void ScreenState::repeat(std::uint32_t n) {
  if (!last_printed) return;
  // At most a screenful: more would only write the same cells again.
  const std::size_t times =
      std::min<std::size_t>(n, std::size_t(grid.rows()) * std::size_t(grid.columns()));
  // This is a copy because printing overwrites last_printed. It holds the character after
  // line-drawing translation, so a drawn line repeats as a line.
  const char32_t c = *last_printed;
  if (c < 0x7f && charset[shift] == 'B' && !insert) {
    print_ascii(std::string(times, static_cast<char>(c)));
    return;
  }
  for (std::size_t k = 0; k < times; ++k) print_one(c);
}

// Parameters count from 1 and the bottom is inclusive: 5 and 20 on 24 rows give top 4 and bottom
// 19. A bottom of 0 or past the screen means the last row. A region of fewer than two rows is
// ignored, and the cursor then stays where it is.
void ScreenState::set_region(const VtParams& p) {
  const int rows = grid.rows();
  const int t = static_cast<int>(p.count_at(0, 1));
  int b = static_cast<int>(p.at(1, 0));
  if (b == 0 || b > rows) b = rows;
  if (t >= b) return;
  top = t - 1;
  bottom = b - 1;
  move_to(0, 0);
}

// The order matters. Each screen has its own saved cursor, picked by grid.alternate(), so saving
// comes before the switch to the alternate screen and restoring after the switch back. Clearing on
// the way out runs before the switch, so it hits the alternate cells and not the normal ones.
void ScreenState::set_alternate(bool on, bool save_cursor_too, bool clear) {
  if (on == grid.alternate()) return;
  auto clear_screen = [&] {
    for (int r = 0; r < grid.rows(); ++r) grid.clear(r, 0, grid.width(), blank());
  };
  if (on) {
    if (save_cursor_too) save_cursor();
    grid.use_alternate(true);
    // The alternate screen shows no scrollback, so the view is back at the newest rows when the
    // normal screen returns.
    offset = 0;
    if (clear) clear_screen();
  } else {
    if (clear) clear_screen();
    grid.use_alternate(false);
    if (save_cursor_too) restore_cursor();
  }
  wrap_pending = false;
}

void ScreenState::set_modes(const VtParams& p, bool on, bool dec) {
  for (int i = 0; i < std::max(p.count, 1); ++i) {
    const std::uint32_t mode = p.at(i);
    if (!dec) {
      if (mode == 4) insert = on;
      if (mode == 20) newline = on;
      continue;
    }
    switch (mode) {
      case 1: application_cursor = on; break;
      case 6:
        origin = on;
        // The origin flag must already be set, since move_to() uses it to decide whether home is
        // the top of the region or of the screen.
        move_to(0, 0);
        break;
      case 7:
        autowrap = on;
        if (!on) wrap_pending = false;
        break;
      case 25: cursor_visible = on; break;
      case 47: set_alternate(on, false, false); break;
      // Entering keeps the alternate screen's cells; leaving clears them.
      case 1047: set_alternate(on, false, !on); break;
      case 1048: on ? save_cursor() : restore_cursor(); break;
      case 1049:
        // Leaving restores the cursor even on the normal screen already.
        if (!on && !grid.alternate())
          restore_cursor();
        else
          set_alternate(on, true, on);
        break;
      case 2004: bracketed_paste = on; break;
      default: break;
    }
  }
}

// Walks the parameters in groups: next ends up past the ':' sub-parameters that belong to the one
// at i. Attributes add up on the pen, and an empty list resets it.
void ScreenState::select_graphic(const VtParams& p) {
  if (p.count == 0) {
    pen = Pen{};
    return;
  }
  int i = 0;
  while (i < p.count) {
    const std::uint32_t v = p.at(i);
    int next = i + 1;
    while (next < p.count && p.sub[next]) ++next;
    const bool colon = next > i + 1;
    // With ':' the colour's parts are its sub-parameters and nothing past them.
    auto part = [&](int k) { return !colon || k < next ? p.at(k) : 0u; };
    auto set_attr = [&](std::uint8_t attr, bool on) {
      pen.attrs = on ? pen.attrs | attr : pen.attrs & ~attr;
    };
    // 58 is parsed like the other colours but sets nothing. Skipping its parts matters: in 58;5;4
    // the 4 would otherwise turn on underlining.
    if (v == 38 || v == 48 || v == 58) {
      CellColor color;
      bool got = false;
      const std::uint32_t kind = part(i + 1);
      // A colour short of its parameters sets nothing.
      const int end = colon ? next : p.count;
      if (kind == 5) {
        got = i + 2 < end;
        if (got) color = CellColor{CellColor::Kind::Index, color_byte(part(i + 2))};
        if (!colon) next = i + 3;
      } else if (kind == 2) {
        // With ':' a colour space may stand before the three components.
        const int first = colon && next - i >= 6 ? i + 3 : i + 2;
        // 38:2:10:20:30 has five parts, so the components start at i + 2; 38:2::10:20:30 has six
        // and starts at i + 3. In both, the last component must lie before end.
        got = first + 2 < end;
        if (got)
          color = CellColor{CellColor::Kind::Rgb, 0, color_byte(part(first)),
                            color_byte(part(first + 1)), color_byte(part(first + 2))};
        if (!colon) next = i + 5;
      } else if (!colon) {
        next = i + 2;
      }
      if (got && v == 38) pen.fg = color;
      if (got && v == 48) pen.bg = color;
      // next may run past the count when a colour is cut short, which simply ends the loop.
      i = std::max(next, i + 1);
      continue;
    }
    switch (v) {
      case 0: pen = Pen{}; break;
      case 1: set_attr(kPenBold, true); break;
      case 2: set_attr(kPenDim, true); break;
      case 3: set_attr(kPenItalic, true); break;
      case 4: pen.underline = colon ? underline_style(part(i + 1)) : Underline::Single; break;
      case 7: set_attr(kPenInverse, true); break;
      case 8: set_attr(kPenConceal, true); break;
      case 9: set_attr(kPenStrike, true); break;
      case 21: pen.underline = Underline::Double; break;
      case 22:
        set_attr(kPenBold, false);
        set_attr(kPenDim, false);
        break;
      case 23: set_attr(kPenItalic, false); break;
      case 24: pen.underline = Underline::None; break;
      case 27: set_attr(kPenInverse, false); break;
      case 28: set_attr(kPenConceal, false); break;
      case 29: set_attr(kPenStrike, false); break;
      case 53: set_attr(kPenOverline, true); break;
      case 55: set_attr(kPenOverline, false); break;
      case 39: pen.fg = CellColor{}; break;
      case 49: pen.bg = CellColor{}; break;
      default:
        if (v >= 30 && v <= 37) pen.fg = CellColor{CellColor::Kind::Index, color_byte(v - 30)};
        if (v >= 40 && v <= 47) pen.bg = CellColor{CellColor::Kind::Index, color_byte(v - 40)};
        // Bright colours are palette entries 8 to 15: 90 - 82 = 8 and 97 - 82 = 15.
        if (v >= 90 && v <= 97) pen.fg = CellColor{CellColor::Kind::Index, color_byte(v - 82)};
        if (v >= 100 && v <= 107) pen.bg = CellColor{CellColor::Kind::Index, color_byte(v - 92)};
        break;
    }
    i = next;
  }
}

// An answer is kept whole or dropped whole, so the program never gets half a sequence. With 4090
// bytes waiting, a 7-byte answer is dropped but a 4-byte one still fits.
void ScreenState::answer(std::string_view text) {
  if (answers.size() + text.size() <= kTerminalAnswerLimit) answers += text;
}

void ScreenState::save_cursor() {
  saved[grid.alternate()] = SavedCursor{row, col, pen, origin, {charset[0], charset[1]}, shift};
}

void ScreenState::restore_cursor() {
  const SavedCursor& s = saved[grid.alternate()];
  // The size may differ from the one at the time of saving, so the position is clamped again.
  row = std::clamp(s.row, 0, grid.rows() - 1);
  col = std::clamp(s.col, 0, grid.columns() - 1);
  pen = s.pen;
  origin = s.origin;
  charset[0] = s.charset[0];
  charset[1] = s.charset[1];
  shift = s.shift;
  wrap_pending = false;
}

// A soft reset leaves the cells, the cursor position, the tab stops and the choice of screen
// alone. A hard one also returns to the normal screen and clears it, but keeps the scrollback. The
// pen is reset first so that blank() clears to the default background.
void ScreenState::reset(bool hard) {
  pen = Pen{};
  top = 0, bottom = grid.rows() - 1;
  origin = insert = newline = application_cursor = wrap_pending = false;
  autowrap = cursor_visible = true;
  charset[0] = charset[1] = 'B';
  shift = 0;
  saved[0] = saved[1] = SavedCursor{};
  if (!hard) return;
  bracketed_paste = false;
  last_printed.reset();
  set_alternate(false, false, true);
  for (int r = 0; r < grid.rows(); ++r) grid.clear(r, 0, grid.width(), blank());
  row = col = 0;
  reset_tabs(0);
}

void ScreenState::csi(const VtSequence& s) {
  const VtParams& p = s.params;
  const int n = static_cast<int>(p.count_at(0));
  if (s.marker == '?' && s.intermediates == 0) {
    if (s.final == 'h' || s.final == 'l') set_modes(p, s.final == 'h', true);
    if (s.final == 'J') erase_in_display(static_cast<int>(p.at(0)));
    if (s.final == 'K') erase_in_line(static_cast<int>(p.at(0)));
    return;
  }
  if (s.marker == '>' && s.intermediates == 0 && s.final == 'c' && p.at(0) == 0)
    answer(kSecondaryDeviceAttributes);
  // Sequences with a private marker not handled above stop here, so they are not mistaken for the
  // plain ones with the same final byte.
  if (s.marker != 0) return;
  if (s.intermediates != 0) {
    if (s.intermediates == 1 && s.intermediate[0] == '!' && s.final == 'p') reset(false);
    return;
  }
  const int rows = grid.rows(), cols = grid.columns();
  switch (s.final) {
    case '@': insert_cells(n); break;
    case 'A': move_rows(-n); break;
    case 'B': move_rows(n); break;
    case 'C': set_col(col + n); break;
    case 'D': set_col(col - n); break;
    case 'E':
      move_rows(n);
      // move_rows() has already dropped any waiting wrap, so the column can be set directly.
      col = 0;
      break;
    case 'F':
      move_rows(-n);
      col = 0;
      break;
    case 'G':
    case '`': set_col(n - 1); break;
    case 'H':
    case 'f':
      move_to(static_cast<int>(p.count_at(0)) - 1, static_cast<int>(p.count_at(1)) - 1);
      break;
    case 'I': tab(n); break;
    case 'J': erase_in_display(static_cast<int>(p.at(0))); break;
    case 'K': erase_in_line(static_cast<int>(p.at(0))); break;
    case 'L':
    case 'M':
      // Lines are inserted and deleted only with the cursor inside the region, and the rows from
      // the cursor to the region's bottom move. Deleting calls the grid directly, so the view's
      // offset is not adjusted as in scroll_up().
      if (row < top || row > bottom) break;
      if (s.final == 'L')
        grid.scroll_down(row, bottom, n, blank());
      else
        grid.scroll_up(row, bottom, n, blank(), false);
      set_col(0);
      break;
    case 'P': delete_cells(n); break;
    case 'S': scroll_up(std::min(n, rows)); break;
    case 'T':
      // With more parameters this is a mouse-tracking request, not a scroll.
      if (p.count <= 1) grid.scroll_down(top, bottom, n, blank());
      break;
    case 'X': {
      // Erases in place without shifting the rest of the row: at column 75 of 80 with n = 10,
      // columns 75 to 79 are cleared.
      const int end = std::min(cols, col + n);
      cut_wide(grid.row(row), col, end);
      grid.clear(row, col, end, blank());
      break;
    }
    case 'Z': back_tab(n); break;
    case 'a': set_col(col + n); break;
    case 'b': repeat(p.count_at(0)); break;
    case 'c':
      if (p.at(0) == 0) answer("\x1b[?1;2c");
      break;
    case 'd': move_to(n - 1, col); break;
    // move_to() adds top in origin mode, so it is taken off first. With top 4, row 6 and n = 2, it
    // passes 4 and lands on row 8.
    case 'e': move_to((origin ? row - top : row) + n, col); break;
    case 'g':
      if (p.at(0) == 0) tabs[std::size_t(col)] = false;
      if (p.at(0) == 3) std::fill(tabs.begin(), tabs.end(), false);
      break;
    case 'h':
    case 'l': set_modes(p, s.final == 'h', false); break;
    case 'm': select_graphic(p); break;
    case 'n':
      if (p.at(0) == 5) answer("\x1b[0n");
      if (p.at(0) == 6) answer(fmt::format("\x1b[{};{}R", row + 1, col + 1));
      break;
    case 'r': set_region(p); break;
    case 's': save_cursor(); break;
    case 'u': restore_cursor(); break;
    default: break;
  }
}

void ScreenState::resize(int rows, int columns) {
  rows = std::clamp(rows, 1, kTerminalMaxRows);
  columns = std::clamp(columns, 1, kTerminalMaxColumns);
  if (rows == grid.rows() && columns == grid.columns()) return;
  const bool alt = grid.alternate();
  const int old_columns = grid.columns();
  // While the alternate screen is up, row belongs to it and the normal screen's cursor is the one
  // in saved[0]. The grid gets both rows and reports how far each screen's rows moved, so each
  // cursor can follow its text.
  const TerminalGrid::Moved moved =
      grid.resize(rows, columns, alt ? saved[0].row : row, alt ? row : 0, blank());
  if (alt) {
    row += moved.alternate;
    saved[0].row += moved.normal;
  } else {
    row += moved.normal;
  }
  auto clamp_cursor = [&](int& r, int& c) {
    r = std::clamp(r, 0, rows - 1);
    c = std::clamp(c, 0, columns - 1);
  };
  // A wrap waiting at the last column: a wider row has room for what comes next, so the row goes
  // on; a narrower one puts the cursor on its last column, to be written over. Nothing is
  // re-wrapped, and a change of height alone leaves the wrap waiting.
  if (wrap_pending && columns != old_columns) {
    wrap_pending = false;
    // From 80 to 100 columns the cursor goes from 79 to 80, just after the last character; from 80
    // to 60 the clamp below puts it on 59.
    if (columns > old_columns) ++col;
  }
  clamp_cursor(row, col);
  for (SavedCursor& s : saved) clamp_cursor(s.row, s.col);
  // The scroll region does not survive a resize, since its old edges might lie outside the new
  // screen.
  top = 0, bottom = rows - 1;
  reset_tabs(old_columns);
  offset = std::min(offset, grid.scrollback_size());
}

void ScreenState::clear_scrollback() {
  grid.clear_scrollback();
  // A leftover offset would exceed the now empty scrollback and make the subtraction in
  // visible_row() wrap around.
  offset = 0;
}

}  // namespace app
