/*
 * Works out what an attachment chip shows: its type label, size text, shortened name, icon kind
 * and picture size. The functions are independent and keep no state; the label and the icon share
 * the extension helper, which takes the text after the last dot. Lengths in shorten_middle are
 * counted in UTF-8 characters, not bytes, so a cut never splits one.
 */
#include "app/src/media/chip_labels.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

std::string upper_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}
std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// A leading dot counts here, so ".env" gives "env". The view points into `name` and must not
// outlive it.
std::string_view extension(std::string_view name) {
  const auto dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

// The characters of UTF-8 text, as byte offsets of each start.
std::vector<std::size_t> char_starts(std::string_view text) {
  std::vector<std::size_t> starts;
  // Bytes of the form 10xxxxxx continue a character and are skipped: "é.txt" has 6 bytes but 5
  // starts, 0, 2, 3, 4 and 5.
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((std::uint8_t(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  return starts;
}

}  // namespace

std::string chip_type_label(std::string_view mime, std::string_view name) {
  const std::string_view ext = extension(name);
  // A long or odd ending is more likely part of the name than a type, so it falls back to the
  // MIME. The check below 0x80 keeps out bytes that a locale may count as letters.
  if (name.find('.') != std::string_view::npos && !ext.empty() && ext.size() <= 6 &&
      std::ranges::all_of(
          ext, [](char c) { return std::isalnum(std::uint8_t(c)) && std::uint8_t(c) < 0x80; }))
    return upper_ascii(ext);
  const auto slash = mime.find('/');
  if (slash == std::string_view::npos) return "File";
  if (mime == "text/plain") return "Text";
  std::string_view sub = mime.substr(slash + 1);
  if (sub.empty()) return "File";
  while (sub.starts_with("x-")) sub.remove_prefix(2);
  // Cuts suffixes and parameters: "svg+xml" becomes "svg", and "x-sh", its prefix already gone,
  // stays "sh".
  sub = sub.substr(0, sub.find_first_of(".+;"));
  return upper_ascii(sub);
}

std::string format_byte_size(std::uint64_t n) {
  if (n <= 1023) return fmt::format("{} B", n);
  static constexpr std::string_view kUnits[] = {"KB", "MB", "GB", "TB"};
  double x = double(n) / 1024;
  std::size_t unit = 0;
  while (x >= 1024 && unit + 1 < std::size(kUnits)) {
    x /= 1024;
    ++unit;
  }
  // From 9.95 up one decimal would round to "10.0", so whole numbers take over there. 1536 bytes
  // give "1.5 KB"; 5 MB gives "5.0", which loses its ".0".
  std::string number = x < 9.95 ? fmt::format("{:.1f}", x) : fmt::format("{:.0f}", x);
  if (number.ends_with(".0")) number.resize(number.size() - 2);
  return fmt::format("{} {}", number, kUnits[unit]);
}

std::string shorten_middle(std::string_view text, std::size_t max) {
  const std::vector<std::size_t> starts = char_starts(text);
  const std::size_t count = starts.size();
  // A max under 5 leaves no useful room for both ends, so the text is returned whole.
  if (max < 5 || count <= max) return std::string(text);
  const auto dot = text.rfind('.');
  const std::size_t n =
      dot == std::string_view::npos ? 0 : char_starts(text.substr(dot + 1)).size();
  std::size_t tail = (max - 1) / 3;
  // Keeps the extension, its dot and two characters before it, if the extension has 1 to 8
  // characters. With max 20 and a long name ending ".pdf", the tail is 3 + 3 = 6 and the head 20 -
  // 6 - 1 = 13, the 1 being the ellipsis.
  if (n >= 1 && n <= 8 && n + 3 >= tail) tail = n + 3;
  // Half of max at most goes to the tail, so a long extension cannot crowd out the head.
  tail = std::min(tail, max / 2);
  const std::size_t head = max - tail - 1;
  return fmt::format("{}…{}", text.substr(0, starts[head]), text.substr(starts[count - tail]));
}

ChipIconKind chip_icon_kind(std::string_view mime, std::string_view name) {
  const std::string ext = lower_ascii(extension(name));
  // Tested before the picture and code cases, so a name ending .pdf wins over whatever the MIME
  // says.
  if (mime == "application/pdf" || ext == "pdf") return ChipIconKind::Document;
  if (mime.starts_with("image/")) return ChipIconKind::Picture;
  static constexpr std::string_view kCode[] = {
      "rs",    "ts",   "tsx", "js",     "jsx",  "mjs",  "cjs",  "py",    "go",   "java", "kt",
      "swift", "c",    "h",   "cc",     "cpp",  "hpp",  "cs",   "rb",    "php",  "sh",   "bash",
      "zsh",   "fish", "ps1", "lua",    "zig",  "m",    "mm",   "scala", "dart", "sql",  "html",
      "css",   "scss", "vue", "svelte", "json", "toml", "yaml", "yml",   "xml"};
  return std::ranges::find(kCode, ext) != std::end(kCode) ? ChipIconKind::Code
                                                          : ChipIconKind::Neutral;
}

ChipSize picture_chip_size(const std::optional<PixelSize>& pixels, bool large) {
  if (large) {
    if (!pixels || pixels->width == 0 || pixels->height == 0) return {240, 180};
    const float w = float(pixels->width), h = float(pixels->height);
    // The 1 keeps small pictures from being enlarged: 1000 × 500 scales by 0.24 to 240 × 120.
    const float scale = std::min({240 / w, 180 / h, 1.0f});
    ChipSize s{w * scale, h * scale};
    const float longer = std::max(s.width, s.height);
    // Both sides grow by the same factor, so the shape is kept: 20 × 10 becomes 40 × 20.
    if (longer < 40) {
      s.width *= 40 / longer;
      s.height *= 40 / longer;
    }
    return s;
  }
  if (!pixels || pixels->width == 0 || pixels->height == 0) return {56, 56};
  // Width follows the picture's shape at height 56, within bounds: 100 × 400 would be 14 wide and
  // gets 42.
  return {std::clamp(float(pixels->width) * 56 / float(pixels->height), 42.0f, 112.0f), 56};
}

}  // namespace app
