/*
 * Decides whether a string is a web address, a file path with an optional line number, or neither.
 * `classify_link_target` settles anything with a scheme first, then cuts a numeric suffix off the
 * end, and only then judges what is left by its bytes, slashes and extension. The helpers keep no
 * state, and the path returned is a copy, so nothing refers back to the input.
 */
#include "app/src/markdown/inline_span.h"

#include "platform/src/utf8.h"

#include <algorithm>
#include <charconv>

namespace app {

const std::array<std::string_view, 85> known_file_extensions{
    "rs",     "ts",      "tsx",        "js",   "jsx",    "mjs",  "cjs",   "json", "jsonc", "md",
    "mdx",    "txt",     "py",         "go",   "java",   "kt",   "swift", "c",    "h",     "cc",
    "cpp",    "hpp",     "cs",         "rb",   "php",    "html", "htm",   "css",  "scss",  "vue",
    "svelte", "toml",    "yaml",       "yml",  "lock",   "sh",   "zsh",   "bash", "fish",  "ps1",
    "sql",    "xml",     "ini",        "cfg",  "conf",   "env",  "log",   "csv",  "tsv",   "pdf",
    "png",    "jpg",     "jpeg",       "gif",  "webp",   "bmp",  "tiff",  "svg",  "ico",   "docx",
    "xlsx",   "pptx",    "zip",        "gz",   "tar",    "mp4",  "mov",   "mp3",  "wav",   "ipynb",
    "proto",  "graphql", "dockerfile", "make", "gradle", "tex",  "rst",   "lua",  "dart",  "scala",
    "zig",    "ex",      "exs",        "erl",  "hs"};

namespace {

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A number too large for 32 bits is no line.
std::optional<std::uint32_t> read_line(std::string_view digits) {
  std::uint32_t n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // On overflow `ec` is set; the `end` test rejects digits followed by anything else.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return n;
}

bool has_unicode_space(std::string_view s) {
  std::size_t pos = 0;
  while (pos < s.size())
    if (platform::is_unicode_space(platform::next_code_point(s, pos))) return true;
  return false;
}

bool is_path_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("%+-./@_~").find(c) != std::string_view::npos;
}

std::string_view without_trailing_slashes(std::string_view s) {
  while (!s.empty() && s.back() == '/') s.remove_suffix(1);
  return s;
}

struct Extension {
  bool counts = false;
  bool known = false;
};

// Looks only at the last path component: "src/Main.CPP/" gives "cpp", which counts and is known.
// An extension needs a letter, so "v1.2" has none, while "mp3" does.
Extension extension_of(std::string_view path) {
  const std::string_view trimmed = without_trailing_slashes(path);
  const std::size_t slash = trimmed.rfind('/');
  const std::string_view name =
      slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string ext(name.substr(dot + 1));
  bool letter = false;
  for (char& c : ext) {
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alpha && !(c >= '0' && c <= '9')) return {};
    letter = letter || alpha;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (ext.empty() || !letter) return {};
  const bool known = std::find(known_file_extensions.begin(), known_file_extensions.end(), ext) !=
                     known_file_extensions.end();
  return {true, known};
}

}  // namespace

std::optional<LinkTarget> classify_link_target(std::string_view s, bool allow_bare) {
  if (s.starts_with("http://") || s.starts_with("https://")) {
    const std::size_t rest = s.find("://") + 3;
    if (s.size() - rest >= 2 && !has_unicode_space(s)) return target::Url{std::string(s)};
    return std::nullopt;
  }
  if (s.find("://") != std::string_view::npos) return std::nullopt;

  std::string_view p = s;
  std::optional<std::uint32_t> line;
  const std::size_t last = s.rfind(':');
  if (last != std::string_view::npos && all_digits(s.substr(last + 1))) {
    // With the colon at offset 0, `last - 1` would wrap around and search the whole string again.
    const std::size_t earlier = last == 0 ? std::string_view::npos : s.rfind(':', last - 1);
    const std::string_view middle = earlier == std::string_view::npos
                                        ? std::string_view()
                                        : s.substr(earlier + 1, last - earlier - 1);
    // For "a.cpp:12:5" the middle is "12", so the line is 12 and the column is dropped. For
    // "a.cpp:12" the middle is empty, and the last number is the line. A number too large still
    // loses its suffix but leaves `line` unset.
    if (all_digits(middle)) {
      line = read_line(middle);
      p = s.substr(0, earlier);
    } else {
      line = read_line(s.substr(last + 1));
      p = s.substr(0, last);
    }
  }

  if (p.empty() || p.starts_with("//") || !std::all_of(p.begin(), p.end(), is_path_byte))
    return std::nullopt;
  const Extension ext = extension_of(p);
  bool is_path = false;
  // An absolute path needs a second component: "/usr/" is refused, "/usr/bin" is taken. A relative
  // one needs an extension, so "and/or" stays text.
  if (p.find('/') != std::string_view::npos) {
    is_path = (p[0] == '/' &&
               without_trailing_slashes(p.substr(1)).find('/') != std::string_view::npos) ||
              (p.starts_with("~/") && p.size() >= 3) || (p[0] != '/' && ext.counts);
  } else {
    // Without a slash, a line number vouches for an unknown extension: "a.xyz:3" passes, "a.xyz"
    // does not.
    is_path = ext.counts && (line || (allow_bare && ext.known));
  }
  if (!is_path) return std::nullopt;
  // Lines count from 1, so a missing line and ":0" both become 1.
  return target::Path{std::string(without_trailing_slashes(p)),
                      std::max<std::uint32_t>(line.value_or(1), 1)};
}

}  // namespace app
