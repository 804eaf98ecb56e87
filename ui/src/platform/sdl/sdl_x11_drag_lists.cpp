/*
 * Tells from a property's raw items whether a drag offers a wanted type, and turns a dropped URI
 * list into local paths. The list is cut into lines, each line passes the scheme and host checks,
 * and the path left over is percent-decoded. A line that fails at one of these steps is skipped
 * and the others still count. No state is kept between calls.
 */
#include "ui/src/platform/sdl/sdl_x11_drag_lists.h"

#include <algorithm>
#include <optional>
#include <string>

namespace ui::sdl {

namespace {

std::optional<int> hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// The path with its escapes decoded; none for a bad escape or a NUL.
std::optional<std::string> decoded(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    if (c == '%') {
      // Both digits must lie within the path: "/a%4" has its % at 2 and size 4, so it is refused,
      // while "/a%41" gives "/aA".
      if (i + 2 >= path.size()) return std::nullopt;
      const auto high = hex_digit(path[i + 1]), low = hex_digit(path[i + 2]);
      if (!high || !low) return std::nullopt;
      c = static_cast<char>(*high * 16 + *low);
      i += 2;
    }
    // Tested after decoding, so "%00" is refused like a raw NUL, which would cut the name short as
    // a C string.
    if (c == '\0') return std::nullopt;
    out += c;
  }
  return out;
}

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char lower, char c) {
           return (c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) == lower;
         });
}

// The local path a `file:` URI names, if it names one of this machine.
std::optional<std::string> local_path(std::string_view uri, std::string_view host) {
  if (!starts_with_nocase(uri, "file:")) return std::nullopt;
  uri.remove_prefix(5);
  if (uri.starts_with("//")) {
    uri.remove_prefix(2);
    const std::size_t slash = uri.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view authority = uri.substr(0, slash);
    // With an empty `host`, only an empty authority or "localhost" passes.
    if (!authority.empty() && authority != "localhost" && (host.empty() || authority != host))
      return std::nullopt;
    uri.remove_prefix(slash);
  }
  if (!uri.starts_with('/')) return std::nullopt;
  return decoded(uri);
}

}  // namespace

bool lists_type(int format, const unsigned char* data, unsigned long count, unsigned long wanted) {
  if (format != 32 || data == nullptr) return false;
  const auto* items = reinterpret_cast<const long*>(data);
  const unsigned long read = std::min<unsigned long>(count, kDragTypesRead);
  return std::any_of(items, items + read,
                     [&](long item) { return static_cast<unsigned long>(item) == wanted; });
}

std::vector<std::filesystem::path> files_of_uri_list(std::string_view list, std::string_view host) {
  std::vector<std::filesystem::path> files;
  while (!list.empty()) {
    const std::size_t end = list.find('\n');
    std::string_view line = list.substr(0, end);
    // With no newline left, `end + 1` would wrap to 0 and the loop would never finish.
    list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty() || line.starts_with('#')) continue;
    if (auto path = local_path(line, host)) files.emplace_back(std::move(*path));
  }
  return files;
}

}  // namespace ui::sdl
