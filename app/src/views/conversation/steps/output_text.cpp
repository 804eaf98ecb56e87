/*
 * Cleans and splits the text that tools give back. collect_lines is the base of the rest: it cuts
 * a text into views without copying, so these are valid only as long as the text is.
 * clean_tool_output drops noise lines, then escape sequences, metadata blocks and trailing space.
 * The other functions shorten a text for display, or read numbers, numbered lines and a picture's
 * size from it, and give nothing for input that does not fit.
 */
#include "app/src/views/conversation/steps/output_text.h"

#include "app/src/model/text.h"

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

// Removes sequences that open with ESC and "[", up to their final byte from '@' to '~': ESC
// "[31mred" leaves "red". Before any other character only the ESC itself goes, and the character
// stays.
std::string remove_escape_sequences(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\x1b') {
      out.push_back(text[i]);
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < text.size() && !(text[end] >= '@' && text[end] <= '~')) ++end;
      i = end;  // the final byte, or past the end for a sequence that never ends
    }
  }
  return out;
}

void remove_tag_blocks(std::string& text, std::string_view name) {
  const std::string open = "<" + std::string(name) + ">";
  const std::string close = "</" + std::string(name) + ">";
  // Searches from the start again after each removal, so a tag formed by the joined remains is
  // found as well. Every pass erases at least the opening tag, so the loop ends. A block that is
  // never closed takes the rest of the text with it.
  for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open)) {
    const std::size_t end = text.find(close, at);
    text.erase(at, end == std::string::npos ? std::string::npos : end + close.size() - at);
  }
}

std::optional<float> read_float(std::string_view text) {
  if (text.empty()) return std::nullopt;
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up, so "600px" is refused. from_chars also reads "inf" and "nan",
  // which the finite check turns away.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<std::uint64_t> read_unsigned_decimal(std::string_view text) {
  // from_chars takes no plus sign, so one is removed first. "+12" gives 12, while "++1", "12a" and
  // a number too large for 64 bits give none.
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
  // A final newline opens no further line: "a\n" is one line and "a\n\n" is two, the second empty.
  // An empty text has none.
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

std::string clean_tool_output(std::string_view output) {
  std::string joined;
  joined.reserve(output.size());
  for (std::string_view line : collect_output_lines(output)) {
    joined.append(line);
    joined.push_back('\n');
  }
  // Each kept line added a newline, so the last one is taken off again.
  if (!joined.empty()) joined.pop_back();
  return strip_metadata_tags(joined);
}

std::string strip_metadata_tags(std::string_view text) {
  // Escape sequences go first, since a colour code inside a tag would keep it from being matched.
  // The end is trimmed last, to take the space that stood before a removed block as well. Leading
  // space stays.
  std::string out = remove_escape_sequences(text);
  for (std::string_view name : kMetadataTags) remove_tag_blocks(out, name);
  out.resize(trim_unicode_end(out).size());
  return out;
}

TruncatedOutput truncate_output(std::string_view text) {
  // One line more than the limit is enough to tell whether anything is hidden, without splitting a
  // long text whole.
  std::vector<std::string_view> lines = collect_lines(text, kShownOutputLines + 1);
  if (lines.size() <= kShownOutputLines) {
    while (text.ends_with('\n')) text.remove_suffix(1);
    return {std::string(text), 0};
  }
  std::uint64_t total = kShownOutputLines;
  // The extra line's view points at the first hidden line. For 2500 lines with a limit of 2000,
  // counting from there gives 500, a total of 2500 and 500 hidden lines.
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
    // "12| foo" gives 12 and "foo". Lines without digits directly followed by a bar are skipped,
    // as are numbers that do not fit in 64 bits.
    if (digits == 0 || digits >= line.size() || line[digits] != '|') continue;
    const std::optional<std::uint64_t> number = read_unsigned_decimal(line.substr(0, digits));
    if (!number) continue;
    std::string_view text = line.substr(digits + 1);
    // Only the one space after the bar belongs to the format; any further ones are the line's own
    // indentation.
    if (text.starts_with(' ')) text.remove_prefix(1);
    out.push_back({*number, text});
  }
  return out;
}

std::optional<PictureSize> picture_size_from_output(std::string_view output) {
  std::vector<std::string_view> first = collect_lines(output, 1);
  if (first.empty()) return std::nullopt;
  const std::string_view line = first.front();
  // Brackets and commas count as breaks, so "Image (800x600, png)" yields the word "800x600" and a
  // size of 800 by 600.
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
    // Words that are not two numbers around the first 'x' are passed over, such as "max" or
    // "800x600x3".
    if (x == std::string_view::npos) continue;
    const std::optional<float> width = read_float(word.substr(0, x));
    const std::optional<float> height = read_float(word.substr(x + 1));
    if (!width || !height) continue;
    // The first word that reads as two numbers decides: with a zero or negative side the answer is
    // none, and later words are not tried.
    if (*width > 0 && *height > 0) return PictureSize{*width, *height};
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace app
