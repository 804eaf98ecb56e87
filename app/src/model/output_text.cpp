#include "app/src/model/output_text.h"

#include "app/src/model/text.h"
#include "app/src/text/shown_text.h"
#include "platform/src/utf8.h"
#include "ui/src/text_bidi.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace app {
namespace {

constexpr std::array<std::string_view, 3> kMetadataTags{"bash_metadata", "system-reminder",
                                                        "task_metadata"};

std::string_view without_carriage_return(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

// Only the line the engine writes to say where a command ran is noise; other bracketed lines
// ("[compiling in release mode]") are the command's own output.
bool is_noise_line(std::string_view line) {
  const std::string_view trimmed = trim_unicode(line);
  if (trimmed.starts_with("(an image is attached")) return true;
  return trimmed.starts_with("[cwd in ") && trimmed.ends_with(']');
}

// The byte length of the UTF-8 character at `i` (1 for a stray byte).
std::size_t char_length(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  for (std::size_t k = 1; k < n; ++k)
    if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
  return n;
}

// The code point of the character of `n` bytes at `i`.
char32_t code_point(std::string_view text, std::size_t i, std::size_t n) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  if (n == 1) return byte(0) < 0x80 ? byte(0) : 0xFFFD;  // a stray byte is no control
  char32_t c = byte(0) & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (byte(k) & 0x3F);
  return c;
}

// Where a control string (an operating-system command, a device control, a privacy message, an
// application command) that starts at `from` ends: past its string terminator, or a bell for an
// operating-system command, or the end of the text for one that never ends.
std::size_t control_string_end(std::string_view text, std::size_t from, bool bell_ends) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (bell_ends && text[i] == '\a') return i + 1;
    if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '\\') return i + 2;
    if (text.substr(i).starts_with("\u009c")) return i + 2;
  }
  return text.size();
}

// Where a control sequence whose parameters start at `from` ends: past its final byte.
std::size_t csi_end(std::string_view text, std::size_t from) {
  std::size_t i = from;
  while (i < text.size() && static_cast<unsigned char>(text[i]) >= 0x20 &&
         static_cast<unsigned char>(text[i]) <= 0x3F)
    ++i;  // parameters and intermediates
  while (i < text.size() && static_cast<unsigned char>(text[i]) >= 0x20 &&
         static_cast<unsigned char>(text[i]) <= 0x2F)
    ++i;
  return i < text.size() && static_cast<unsigned char>(text[i]) >= 0x40 &&
                 static_cast<unsigned char>(text[i]) <= 0x7E
             ? i + 1
             : i;
}

// Where the escape at `i` ends: a control sequence, a control string, a character set
// selection or another two-byte escape; a lone escape at the end is dropped.
std::size_t escape_end(std::string_view text, std::size_t i) {
  if (i + 1 >= text.size()) return text.size();
  const char kind = text[i + 1];
  if (kind == '[') return csi_end(text, i + 2);
  if (kind == ']') return control_string_end(text, i + 2, true);
  if (kind == 'P' || kind == 'X' || kind == '^' || kind == '_')
    return control_string_end(text, i + 2, false);
  std::size_t j = i + 1;
  while (j < text.size() && text[j] >= 0x20 && text[j] <= 0x2F) ++j;  // "(", ")", "#", "%"…
  return j < text.size() && text[j] >= 0x30 && text[j] <= 0x7E ? j + 1 : j;
}

// One line of the terminal's screen: a carriage return goes back to its start and a backspace
// one character left, and what is written next overwrites, as a terminal shows it.
struct ScreenLine {
  std::vector<std::string_view> cells;
  std::size_t cursor = 0;
  void put(std::string_view c) {
    if (cursor < cells.size())
      cells[cursor] = c;
    else
      cells.push_back(c);
    ++cursor;
  }
  void flush(std::string& out) {
    for (std::string_view c : cells) out.append(c);
    cells.clear();
    cursor = 0;
  }
};

// The text a terminal would show: escape sequences and control strings (7- and 8-bit), other
// control characters and bidirectional overrides removed; carriage returns, backspaces and
// form and line feeds acted on.
std::string terminal_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  ScreenLine line;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    const std::size_t n = char_length(text, i);
    const char32_t cp = code_point(text, i, n);
    if (c == '\x1b') {
      i = escape_end(text, i);
      continue;
    }
    if (cp == 0x9B) {
      i = csi_end(text, i + n);
      continue;
    }
    if (cp == 0x9D || cp == 0x90 || cp == 0x98 || cp == 0x9E || cp == 0x9F) {
      i = control_string_end(text, i + n, cp == 0x9D);
      continue;
    }
    i += n;
    if (c == '\n' || c == '\v' || c == '\f') {
      line.flush(out);
      out.push_back('\n');
    } else if (c == '\r') {
      line.cursor = 0;
    } else if (c == '\b') {
      if (line.cursor > 0) --line.cursor;
    } else if (c == '\t' || (cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0) &&
                             !ui::is_bidi_control(cp))) {
      line.put(text.substr(i - n, n));
    }
  }
  line.flush(out);
  return out;
}

void remove_tag_blocks(std::string& text, std::string_view name) {
  const std::string open = "<" + std::string(name) + ">";
  const std::string close = "</" + std::string(name) + ">";
  std::string kept;
  std::size_t from = 0;
  for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, from)) {
    kept.append(text, from, at - from);
    const std::size_t end = text.find(close, at);
    if (end == std::string::npos) {
      from = text.size();
      break;
    }
    from = end + close.size();
  }
  if (from == 0) return;
  kept.append(text, from, std::string::npos);
  text = std::move(kept);
}

std::optional<float> read_float(std::string_view text) {
  if (text.empty()) return std::nullopt;
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<std::uint64_t> read_unsigned_decimal(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::vector<std::string_view> collect_lines(std::string_view text, std::size_t limit) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size() && lines.size() < limit) {
    const std::size_t feed = text.find('\n', start);
    const std::size_t end = feed == std::string_view::npos ? text.size() : feed;
    lines.push_back(without_carriage_return(text.substr(start, end - start)));
    start = end + 1;
  }
  return lines;
}

std::vector<std::string_view> collect_output_lines(std::string_view text) {
  std::vector<std::string_view> lines = collect_lines(text);
  std::erase_if(lines, is_noise_line);
  return lines;
}

std::string shown_file_name(std::string_view name) {
  std::string text;
  if (!platform::is_valid_utf8(name)) {
    text = platform::utf8_lossy(name);
    name = text;
  }
  ShownText out;
  append_written_out(out, name, WrittenOut::AllControls);
  return std::move(out.text);
}

std::string clean_tool_output(std::string_view output) {
  std::string joined;
  joined.reserve(output.size());
  for (std::string_view line : collect_output_lines(output)) {
    joined.append(line);
    joined.push_back('\n');
  }
  if (!joined.empty()) joined.pop_back();
  return strip_metadata_tags(joined);
}

std::string strip_metadata_tags(std::string_view text) {
  std::string out = terminal_text(text);
  for (std::string_view name : kMetadataTags) remove_tag_blocks(out, name);
  out.resize(trim_unicode_end(out).size());
  return out;
}

TruncatedOutput truncate_output(std::string_view text) {
  std::vector<std::string_view> lines = collect_lines(text, kShownOutputLines + 1);
  if (lines.size() <= kShownOutputLines) {
    while (text.ends_with('\n')) text.remove_suffix(1);
    return {std::string(text), 0};
  }
  std::uint64_t total = kShownOutputLines;
  const std::size_t rest = static_cast<std::size_t>(lines.back().data() - text.data());
  total += collect_lines(text.substr(rest)).size();
  lines.pop_back();
  TruncatedOutput out;
  for (std::string_view line : lines) {
    out.text.append(line);
    out.text.push_back('\n');
  }
  out.text.pop_back();
  out.hidden_lines = total - kShownOutputLines;
  return out;
}

std::vector<NumberedLine> numbered_lines(std::string_view output) {
  std::vector<NumberedLine> out;
  for (std::string_view line : collect_lines(output)) {
    std::size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    if (digits == 0 || digits >= line.size() || line[digits] != '|') continue;
    const std::optional<std::uint64_t> number = read_unsigned_decimal(line.substr(0, digits));
    if (!number) continue;
    std::string_view text = line.substr(digits + 1);
    if (text.starts_with(' ')) text.remove_prefix(1);
    out.push_back({*number, text});
  }
  return out;
}

std::optional<PictureSize> picture_size_from_output(std::string_view output) {
  std::vector<std::string_view> first = collect_lines(output, 1);
  if (first.empty()) return std::nullopt;
  const std::string_view line = first.front();
  constexpr std::string_view kBreaks = " \t\n\v\f\r(),";
  std::size_t start = 0;
  while (start < line.size()) {
    start = line.find_first_not_of(kBreaks, start);
    if (start == std::string_view::npos) break;
    std::size_t end = line.find_first_of(kBreaks, start);
    if (end == std::string_view::npos) end = line.size();
    const std::string_view word = line.substr(start, end - start);
    start = end;
    const std::size_t x = word.find('x');
    if (x == std::string_view::npos) continue;
    const std::optional<float> width = read_float(word.substr(0, x));
    const std::optional<float> height = read_float(word.substr(x + 1));
    if (!width || !height) continue;
    if (*width > 0 && *height > 0) return PictureSize{*width, *height};
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace app
