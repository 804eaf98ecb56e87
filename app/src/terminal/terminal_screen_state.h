#pragma once
// What the screen does with the parser's output: the cursor and its pending wrap, the pen, the
// scroll region, tab stops, character sets, modes, both screens and the answers to queries.
// Every count and position a program sends is clamped to the screen before it is used.
#include "app/src/terminal/terminal_grid.h"
#include "app/src/terminal/terminal_screen.h"
#include "app/src/terminal/vt_parser.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace app {

// What DECSC keeps: the cursor, its pen, origin mode and the character sets, never autowrap.
struct SavedCursor {
  int row = 0, col = 0;
  Pen pen;
  bool origin = false;
  char charset[2] = {'B', 'B'};
  int shift = 0;
};

struct ScreenState final : VtHandler {
  ScreenState(int rows, int columns, std::size_t scrollback_limit);

  void print_ascii(std::string_view run) override;
  void print(char32_t c) override;
  void control(std::uint8_t c) override;
  void escape(const VtSequence& s) override;
  void csi(const VtSequence& s) override;

  void resize(int rows, int columns);
  void clear_scrollback();

  TerminalGrid grid;
  VtParser parser{*this};
  int row = 0, col = 0;
  bool wrap_pending = false;
  Pen pen;
  int top = 0, bottom = 0;  // the scroll region, inclusive
  bool origin = false, autowrap = true, insert = false, newline = false;
  bool application_cursor = false, bracketed_paste = false, cursor_visible = true;
  char charset[2] = {'B', 'B'};  // G0 and G1: 'B' ASCII, '0' line drawing
  int shift = 0;                 // the set in use: 0 (SI) or 1 (SO)
  std::vector<bool> tabs;
  SavedCursor saved[2];  // one per screen
  std::optional<char32_t> last_printed;
  std::string answers;
  // How far the view is scrolled back into the scrollback (0: the newest rows).
  std::size_t offset = 0;

 private:
  GridCell blank() const;
  void print_one(char32_t c);
  // The cell the last character went into, or none at the start of a row.
  GridCell* previous_cell();
  void combine(char32_t mark);
  // A Hangul vowel or final consonant joins the syllable before it; false when it is no jamo
  // that joins.
  bool join_hangul(char32_t c);
  void wrap();
  void line_feed();
  void reverse_index();
  void scroll_up(int n);
  void move_to(int r, int c);
  void set_col(int c);
  void move_rows(int n);
  void tab(int n);
  void back_tab(int n);
  void erase_in_display(int mode);
  void erase_in_line(int mode);
  void insert_cells(int n);
  void delete_cells(int n);
  void repeat(std::uint32_t n);
  void set_region(const VtParams& p);
  void set_modes(const VtParams& p, bool on, bool dec);
  void set_alternate(bool on, bool save_cursor, bool clear);
  void select_graphic(const VtParams& p);
  void answer(std::string_view text);
  void save_cursor();
  void restore_cursor();
  void reset(bool hard);
  void reset_tabs(int from);
  // Before cells from..to-1 of a row are overwritten, a wide character they cut is blanked.
  void cut_wide(GridCell* line, int from, int to);
};

}  // namespace app
