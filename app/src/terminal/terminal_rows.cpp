/*
 * Turns rows of terminal cells into text with styled runs, and those into the UI's text runs. Each
 * cell is reduced to its look, given colours by RunStyler and merged into the run before it when
 * the style is equal; the row's blank tail is then cut. Colours are held as HSLA so that contrast
 * can be mended by moving lightness alone. Run lengths count UTF-8 bytes and must add up to the
 * row's text, so the two have to change together.
 */
#include "app/src/terminal/terminal_rows.h"

#include "app/src/terminal/terminal_session.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

constexpr std::uint32_t kLightPalette[16] = {
    0x1f1e1d, 0xa33b2a, 0x2f8a5b, 0x8a6d1f, 0x2f5fa8, 0x7a3fa8, 0x1f7a8a, 0xf5f4ee,
    0x6b6a65, 0xc0392b, 0x3fa86f, 0xa8862a, 0x3f74c4, 0x9455c4, 0x2a94a8, 0xffffff,
};
constexpr std::uint32_t kDarkPalette[16] = {
    0x1b1b1a, 0xef8a7c, 0x8ad3a4, 0xe5c07b, 0x7aa2f7, 0xc792ea, 0x7dcfff, 0xf5f4ee,
    0x7c7a72, 0xff9f8e, 0xa4e6b8, 0xf0d08f, 0x9ab8ff, 0xd9b0f5, 0x9ae6f5, 0xffffff,
};
// On the scale of contrast_ratio, which goes from 1 for equal colours to 21 for black on white.
constexpr float kMinContrast = 3;

// Undoes the sRGB curve, because luminance is a weighted sum that holds only for linear light.
float linear(float c) {
  c = std::clamp(c, 0.f, 1.f);
  return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float luminance(const Hsla& c) {
  const ui::Rgba rgb = to_rgba(c);
  return 0.2126f * linear(rgb.r) + 0.7152f * linear(rgb.g) + 0.0722f * linear(rgb.b);
}

Hsla side_color(const CellColor& c, const Hsla& fallback, bool dark) {
  switch (c.kind) {
    case CellColor::Kind::Default: return fallback;
    case CellColor::Kind::Index: return hsla_of(palette_rgb(c.index, dark));
    case CellColor::Kind::Rgb: return hsla_of(Rgb8{c.red, c.green, c.blue});
  }
  return fallback;
}

// Compares everything but the length. A style field left out here would be lost in merging, as the
// later cell would take on the earlier one's value.
bool same_style(const TerminalRowRun& a, const TerminalRowRun& b) {
  return a.font == b.font && a.color == b.color && a.background == b.background &&
         a.underline == b.underline && a.strikethrough == b.strikethrough &&
         a.overline == b.overline;
}

}  // namespace

Hsla hsla_of(Rgb8 rgb) {
  const float r = rgb.r / 255.f, g = rgb.g / 255.f, b = rgb.b / 255.f;
  const float max = std::max({r, g, b}), min = std::min({r, g, b});
  Hsla out;
  out.l = (max + min) / 2;
  const float d = max - min;
  // A grey has no hue, and the divisions by d below would be by zero.
  if (d == 0) return out;
  if (out.l > 0 && out.l < 1) out.s = out.l < 0.5f ? d / (2 * out.l) : d / (2 - 2 * out.l);
  float h = 0;
  if (max == r)
    h = std::fmod((g - b) / d, 6.f);
  else if (max == g)
    h = (b - r) / d + 2;
  else
    h = (r - g) / d + 4;
  // fmod keeps the sign, so a red with more blue than green comes out negative: (255, 0, 128)
  // gives about -0.5, which becomes 5.5.
  if (h < 0) h += 6;
  out.h = h / 6;
  return out;
}

ui::Rgba to_rgba(const Hsla& c) {
  const float chroma = (1 - std::fabs(2 * c.l - 1)) * c.s;
  const float hp = c.h * 6;
  const float x = chroma * (1 - std::fabs(std::fmod(hp, 2.f) - 1));
  const float m = c.l - chroma / 2;
  int sector = static_cast<int>(std::floor(hp));
  // A hue of exactly 1 gives sector 6, the same red as sector 0, where x is 0 as well.
  if (sector >= 6 || sector < 0) sector = 0;
  float r = 0, g = 0, b = 0;
  switch (sector) {
    case 0: r = chroma, g = x; break;
    case 1: r = x, g = chroma; break;
    case 2: g = chroma, b = x; break;
    case 3: g = x, b = chroma; break;
    case 4: r = x, b = chroma; break;
    default: r = chroma, b = x; break;
  }
  return ui::Rgba{std::clamp(r + m, 0.f, 1.f), std::clamp(g + m, 0.f, 1.f),
                  std::clamp(b + m, 0.f, 1.f), c.a};
}

// Goes through whole bytes, so each channel is rounded to the nearest 1/255; alpha is carried over
// unrounded.
Hsla hsla_of(ui::Rgba c) {
  auto byte = [](float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
  };
  Hsla out = hsla_of(Rgb8{byte(c.r), byte(c.g), byte(c.b)});
  out.a = c.a;
  return out;
}

Rgb8 palette_rgb(std::uint8_t index, bool dark) {
  if (index < 16) {
    const std::uint32_t v = (dark ? kDarkPalette : kLightPalette)[index];
    return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v)};
  }
  // A cube of six levels a side, with red changing slowest. Index 196 gives n = 180, so levels 5,
  // 0, 0 and the colour (255, 0, 0).
  if (index < 232) {
    const int n = index - 16;
    auto level = [](int c) { return static_cast<std::uint8_t>(c == 0 ? 0 : 55 + 40 * c); };
    return {level(n / 36), level((n / 6) % 6), level(n % 6)};
  }
  // The grey ramp stops short of both ends: 232 gives 8 and 255 gives 238.
  const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
  return {grey, grey, grey};
}

float contrast_ratio(const Hsla& a, const Hsla& b) {
  const float ya = luminance(a), yb = luminance(b);
  // The added 0.05 keeps the divisor above zero for black, and the max and min make the order of
  // the arguments irrelevant.
  return (std::max(ya, yb) + 0.05f) / (std::min(ya, yb) + 0.05f);
}

Hsla readable_on(Hsla text, const Hsla& background) {
  if (contrast_ratio(text, background) >= kMinContrast) return text;
  // Black and white contrast about equally with a luminance of 0.18, so the end picked here can
  // reach a ratio of about 4.5 on any background, above the minimum.
  const float target = luminance(background) > 0.18f ? 0.f : 1.f;
  // Each step closes a fifth of the distance left, stopping at the first lightness that reads
  // well, so the text keeps as much of its colour as it can. After 24 steps under one percent of
  // the distance is left, so the bound is enough.
  for (int i = 0; i < 24; ++i) {
    text.l += (target - text.l) * 0.2f;
    if (contrast_ratio(text, background) >= kMinContrast) break;
  }
  return text;
}

namespace {

// What a row's cell tells the run builder, from a stored cell or from the pane's cell.
struct CellLook {
  bool wide_right;
  CellColor fg, bg;
  std::uint8_t attrs;
  Underline underline;
};

CellLook look_of(const GridCell& c) {
  return {c.ch == kWideRight, c.pen.fg, c.pen.bg, c.pen.attrs, c.pen.underline};
}

// Packs the flags back into pen bits, so that both cell types go through the same run builder.
CellLook look_of(const TerminalCell& c) {
  const std::uint8_t attrs = (c.bold ? kPenBold : 0) | (c.dim ? kPenDim : 0) |
                             (c.italic ? kPenItalic : 0) | (c.inverse ? kPenInverse : 0) |
                             (c.conceal ? kPenConceal : 0) | (c.strike ? kPenStrike : 0) |
                             (c.overline ? kPenOverline : 0);
  return {c.wide_right, c.fg, c.bg, static_cast<std::uint8_t>(attrs), c.underline};
}

void append_text(std::string& out, const GridCell& c) { append_cell_text(out, c); }
void append_text(std::string& out, const TerminalCell& c) { out += c.text.empty() ? " " : c.text; }

// Concealed text is drawn as the blanks of its cells, so it neither shows nor selects.
template <class Cell>
void append_shown_text(std::string& out, const Cell* cells, std::size_t count, std::size_t col,
                       const CellLook& look) {
  if (!(look.attrs & kPenConceal)) return append_text(out, cells[col]);
  // The right half is skipped by row_runs, so a concealed wide character has to supply the blanks
  // of both its columns here.
  const bool wide = col + 1 < count && look_of(cells[col + 1]).wide_right;
  out.append(wide ? 2 : 1, ' ');
}

// The run of one cell but its length; the colours of the cell before are reused when its sides
// are the same, which they are along most of a row.
struct RunStyler {
  explicit RunStyler(const TerminalStyle& s) : style(s) {}

  // Held by reference, so the style must outlive the styler.
  const TerminalStyle& style;
  std::optional<std::pair<CellColor, CellColor>> last_sides;
  bool last_inverse = false;
  Hsla last_fg;
  std::optional<Hsla> last_background;

  TerminalRowRun run(const CellLook& cell, bool cursor) {
    TerminalRowRun run;
    run.font = style.font;
    if (cursor) {
      // The cursor's cell ignores its own colours and leaves the remembered ones alone, so the
      // cell after it can still reuse them.
      run.color = style.background;
      run.background = style.cursor;
    } else {
      const bool inverse = cell.attrs & kPenInverse;
      if (!last_sides || last_sides->first != cell.fg || last_sides->second != cell.bg ||
          last_inverse != inverse) {
        Hsla fg = side_color(cell.fg, style.foreground, style.dark);
        Hsla bg = side_color(cell.bg, style.background, style.dark);
        // Swapped once the defaults are resolved, so inverse default text becomes the theme's
        // background colour on its foreground colour.
        if (inverse) std::swap(fg, bg);
        const bool fg_default = cell.fg.kind == CellColor::Kind::Default;
        const bool bg_default = cell.bg.kind == CellColor::Kind::Default;
        last_background.reset();
        // A plain default background stays unset, which lets row_runs tell an empty tail from
        // painted blanks.
        if (inverse || !bg_default) last_background = bg;
        // Default text on the default background keeps the theme's exact colour; other pairs are
        // chosen by programs and may be unreadable.
        if (!fg_default || !bg_default || inverse) fg = readable_on(fg, bg);
        last_fg = fg;
        last_sides = std::pair(cell.fg, cell.bg);
        last_inverse = inverse;
      }
      run.color = last_fg;
      run.background = last_background;
    }
    // Dims the run's copy only; last_fg stays at full strength for a following cell that is not
    // dim.
    if (cell.attrs & kPenDim) run.color.a *= 0.6f;
    if (cell.attrs & kPenBold) run.font.weight = ui::FontWeight::Bold;
    if (cell.attrs & kPenItalic) run.font.italic = true;
    run.underline = cell.underline;
    run.strikethrough = cell.attrs & kPenStrike;
    run.overline = cell.attrs & kPenOverline;
    return run;
  }
};

template <class Cell>
TerminalRow row_runs(const Cell* cells, std::size_t count, std::optional<int> cursor_column,
                     const TerminalStyle& style) {
  TerminalRow row;
  RunStyler styler(style);
  std::size_t content_end = 0;
  for (std::size_t col = 0; col < count; ++col) {
    const CellLook look = look_of(cells[col]);
    // The left half has already added the character, so a right half adds neither text nor a run.
    if (look.wide_right) continue;
    TerminalRowRun run = styler.run(look, cursor_column && *cursor_column == static_cast<int>(col));
    const std::size_t before = row.text.size();
    append_shown_text(row.text, cells, count, col, look);
    const std::size_t length = row.text.size() - before;
    if (!row.runs.empty() && same_style(row.runs.back(), run)) {
      row.runs.back().length += length;
    } else {
      run.length = length;
      row.runs.push_back(std::move(run));
    }
    const bool blank = row.text.find_first_not_of(' ', before) == std::string::npos;
    // Blanks with a background, the cursor's included, count as content, or a coloured bar or a
    // cursor after the last word would be cut off.
    if (!blank || row.runs.back().background) content_end = row.text.size();
  }
  row.text.resize(content_end);
  std::size_t covered = 0;
  std::size_t kept = 0;
  // Cuts the runs to the shortened text: "ab" and three plain blanks in one run of 5 become a run
  // of 2. Runs past the end are dropped, and a wholly blank row keeps none.
  for (; kept < row.runs.size() && covered < content_end; ++kept) {
    TerminalRowRun& run = row.runs[kept];
    run.length = std::min(run.length, content_end - covered);
    covered += run.length;
  }
  row.runs.resize(kept);
  return row;
}

}  // namespace

TerminalRow terminal_row_runs(const std::vector<TerminalCell>& cells,
                              std::optional<int> cursor_column, const TerminalStyle& style) {
  return row_runs(cells.data(), cells.size(), cursor_column, style);
}

std::vector<TerminalRow> terminal_screen_rows(const TerminalSession& session,
                                              const TerminalStyle& style, bool show_cursor) {
  const TerminalScreen& screen = session.screen();
  const bool cursor_shown =
      show_cursor && !screen.cursor_hidden() && screen.scroll_offset() == 0 && session.running();
  const CellPos cursor = screen.cursor();
  std::vector<TerminalRow> rows;
  const int count = screen.rows(), columns = screen.columns();
  rows.reserve(static_cast<std::size_t>(count));
  for (int r = 0; r < count; ++r) {
    // Stays empty except on the cursor's row, and row_runs then draws no cursor.
    std::optional<int> cursor_column;
    if (cursor_shown && cursor.row == r) cursor_column = cursor.column;
    rows.push_back(
        row_runs(screen.visible_row(r), static_cast<std::size_t>(columns), cursor_column, style));
  }
  return rows;
}

std::vector<ui::TextRun> terminal_text_runs(const TerminalRow& row, ui::Pixels font_size) {
  std::vector<ui::TextRun> out;
  out.reserve(row.runs.size());
  for (const TerminalRowRun& r : row.runs) {
    ui::TextRun run;
    run.length = r.length;
    run.font = r.font;
    run.font_size = font_size;
    run.color = to_rgba(r.color);
    if (r.background) run.background = to_rgba(*r.background);
    run.underline = r.underline != Underline::None;
    // Dotted and dashed fall back to a single line. None lands there too, which is harmless
    // because run.underline is false for it.
    run.underline_style = r.underline == Underline::Double  ? ui::UnderlineStyle::Double
                          : r.underline == Underline::Curly ? ui::UnderlineStyle::Wavy
                                                            : ui::UnderlineStyle::Single;
    run.strikethrough = r.strikethrough;
    run.overline = r.overline;
    out.push_back(run);
  }
  return out;
}

}  // namespace app
