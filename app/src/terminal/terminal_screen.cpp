#include "app/src/terminal/terminal_screen.h"

#include <vterm.h>

#include <utf8proc.h>
#include <algorithm>
#include <deque>
#include <utility>

namespace app {

namespace {

using Line = std::vector<VTermScreenCell>;

// The query answers this terminal gives: primary device attributes, the status report and the
// cursor position report. The parser answers more (secondary attributes, mode and setting
// reports); those stay unanswered.
bool is_kept_answer(std::string_view out) {
  if (out == "\x1b[?1;2c" || out == "\x1b[0n") return true;
  if (out.size() < 6 || out.substr(0, 2) != "\x1b[" || out.back() != 'R') return false;
  const std::string_view body = out.substr(2, out.size() - 3);
  const auto semi = body.find(';');
  if (semi == std::string_view::npos || semi == 0 || semi + 1 == body.size()) return false;
  auto digits = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return digits(body.substr(0, semi)) && digits(body.substr(semi + 1));
}

CellColor cell_color(const VTermColor& c, bool foreground) {
  CellColor out;
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return out;
  if (VTERM_COLOR_IS_INDEXED(&c)) {
    out.kind = CellColor::Kind::Index;
    out.index = c.indexed.idx;
  } else {
    out.kind = CellColor::Kind::Rgb;
    out.red = c.rgb.red;
    out.green = c.rgb.green;
    out.blue = c.rgb.blue;
  }
  return out;
}

TerminalCell to_cell(const VTermScreenCell& c) {
  TerminalCell out;
  if (c.chars[0] == static_cast<std::uint32_t>(-1)) {
    out.wide_right = true;
    return out;
  }
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] != 0; ++i) {
    utf8proc_uint8_t buf[4];
    const auto n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c.chars[i]), buf);
    out.text.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
  }
  out.fg = cell_color(c.fg, true);
  out.bg = cell_color(c.bg, false);
  out.bold = c.attrs.bold;
  out.italic = c.attrs.italic;
  out.underline = c.attrs.underline != VTERM_UNDERLINE_OFF;
  out.inverse = c.attrs.reverse;
  return out;
}

VTermScreenCell blank_cell() {
  VTermScreenCell c{};
  c.width = 1;
  vterm_color_indexed(&c.fg, 7);
  c.fg.type |= VTERM_COLOR_DEFAULT_FG;
  vterm_color_indexed(&c.bg, 0);
  c.bg.type |= VTERM_COLOR_DEFAULT_BG;
  return c;
}

std::string line_text(const std::vector<TerminalCell>& cells) {
  std::string text;
  for (const TerminalCell& c : cells) {
    if (c.wide_right) continue;
    text += c.text.empty() ? " " : c.text;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

struct TerminalScreen::Impl {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  VTermState* state = nullptr;
  std::size_t limit = 0;
  std::deque<Line> scrollback;
  std::size_t offset = 0;
  std::string answers;
  // While the modes are read back through the key encoder, its output is caught here instead.
  bool probing = false;
  std::string probe;
  bool cursor_visible = true;
  bool alternate = false;

  static void on_output(const char* s, std::size_t len, void* user) {
    auto* self = static_cast<Impl*>(user);
    const std::string_view out(s, len);
    if (self->probing)
      self->probe += out;
    else if (is_kept_answer(out))
      self->answers += out;
  }
  static int on_prop(VTermProp prop, VTermValue* val, void* user) {
    auto* self = static_cast<Impl*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible = val->boolean;
    if (prop == VTERM_PROP_ALTSCREEN) {
      self->alternate = val->boolean;
      self->offset = 0;
    }
    return 1;
  }
  static int on_push(int cols, const VTermScreenCell* cells, void* user) {
    auto* self = static_cast<Impl*>(user);
    if (self->alternate || self->limit == 0) return 1;
    if (self->scrollback.size() == self->limit) self->scrollback.pop_front();
    self->scrollback.emplace_back(cells, cells + cols);
    // A view scrolled back stays on the rows it shows while new ones arrive.
    if (self->offset > 0) self->offset = std::min(self->offset + 1, self->scrollback.size());
    return 1;
  }
  static int on_pop(int cols, VTermScreenCell* cells, void* user) {
    auto* self = static_cast<Impl*>(user);
    if (self->scrollback.empty()) return 0;
    const Line& line = self->scrollback.back();
    for (int i = 0; i < cols; ++i)
      cells[i] = i < static_cast<int>(line.size()) ? line[i] : blank_cell();
    self->scrollback.pop_back();
    self->offset = std::min(self->offset, self->scrollback.size());
    return 1;
  }

  std::string probe_output(auto&& act) {
    probing = true;
    probe.clear();
    act();
    probing = false;
    return std::exchange(probe, {});
  }
};

TerminalScreen::TerminalScreen(int rows, int columns, std::size_t scrollback_limit)
    : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.limit = scrollback_limit;
  m.vt = vterm_new(rows, columns);
  vterm_set_utf8(m.vt, 1);
  vterm_output_set_callback(m.vt, &Impl::on_output, &m);
  m.screen = vterm_obtain_screen(m.vt);
  m.state = vterm_obtain_state(m.vt);
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks cb{};
    cb.settermprop = &Impl::on_prop;
    cb.sb_pushline = &Impl::on_push;
    cb.sb_popline = &Impl::on_pop;
    return cb;
  }();
  vterm_screen_set_callbacks(m.screen, &callbacks, &m);
  vterm_screen_enable_altscreen(m.screen, 1);
  vterm_screen_reset(m.screen, 1);
}

TerminalScreen::~TerminalScreen() { vterm_free(impl_->vt); }

void TerminalScreen::feed(std::string_view bytes) {
  vterm_input_write(impl_->vt, bytes.data(), bytes.size());
}

std::string TerminalScreen::take_answers() { return std::exchange(impl_->answers, {}); }

int TerminalScreen::rows() const {
  int r = 0, c = 0;
  vterm_get_size(impl_->vt, &r, &c);
  return r;
}

int TerminalScreen::columns() const {
  int r = 0, c = 0;
  vterm_get_size(impl_->vt, &r, &c);
  return c;
}

void TerminalScreen::set_size(int rows, int columns) {
  vterm_set_size(impl_->vt, rows, columns);
  impl_->offset = std::min(impl_->offset, scrollback_rows());
}

TerminalCell TerminalScreen::cell(int row, int column) const {
  const Impl& m = *impl_;
  const std::size_t offset = m.alternate ? 0 : m.offset;
  const long line = static_cast<long>(row) - static_cast<long>(offset);
  if (line < 0) {
    const Line& kept = m.scrollback[m.scrollback.size() + static_cast<std::size_t>(line)];
    if (column < static_cast<int>(kept.size()))
      return to_cell(kept[static_cast<std::size_t>(column)]);
    return to_cell(blank_cell());
  }
  VTermScreenCell c{};
  if (!vterm_screen_get_cell(m.screen, VTermPos{static_cast<int>(line), column}, &c))
    return to_cell(blank_cell());
  return to_cell(c);
}

CellPos TerminalScreen::cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(impl_->state, &pos);
  return {pos.row, pos.col};
}

bool TerminalScreen::application_cursor() const {
  const std::string out =
      impl_->probe_output([&] { vterm_keyboard_key(impl_->vt, VTERM_KEY_UP, VTERM_MOD_NONE); });
  return out == "\x1bOA";
}

bool TerminalScreen::bracketed_paste() const {
  const std::string out = impl_->probe_output([&] {
    vterm_keyboard_start_paste(impl_->vt);
    vterm_keyboard_end_paste(impl_->vt);
  });
  return !out.empty();
}

bool TerminalScreen::cursor_hidden() const { return !impl_->cursor_visible; }
bool TerminalScreen::alternate() const { return impl_->alternate; }

std::size_t TerminalScreen::scrollback_rows() const {
  return impl_->alternate ? 0 : impl_->scrollback.size();
}
std::size_t TerminalScreen::scroll_offset() const { return impl_->alternate ? 0 : impl_->offset; }
void TerminalScreen::set_scroll_offset(std::size_t offset) {
  impl_->offset = std::min(offset, scrollback_rows());
}
void TerminalScreen::clear_scrollback() {
  if (impl_->alternate) return;
  impl_->scrollback.clear();
  impl_->offset = 0;
}

std::vector<std::string> TerminalScreen::text_rows() const {
  const Impl& m = *impl_;
  std::vector<std::string> out;
  std::vector<TerminalCell> cells;
  if (!m.alternate)
    for (const Line& line : m.scrollback) {
      cells.clear();
      for (const VTermScreenCell& c : line) cells.push_back(to_cell(c));
      out.push_back(line_text(cells));
    }
  const int r = rows(), cols = columns();
  for (int row = 0; row < r; ++row) {
    cells.clear();
    for (int col = 0; col < cols; ++col) {
      VTermScreenCell c{};
      vterm_screen_get_cell(m.screen, VTermPos{row, col}, &c);
      cells.push_back(to_cell(c));
    }
    out.push_back(line_text(cells));
  }
  return out;
}

}  // namespace app
