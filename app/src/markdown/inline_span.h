#pragma once
// Runs of styled text inside markdown blocks, and the targets their links point to: a web
// address (or any destination as written) or a file path with a line.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace app {

namespace target {
struct Path {
  std::string path;        // forward slashes, no trailing slash
  std::uint32_t line = 1;  // counted from 1
  friend bool operator==(const Path&, const Path&) = default;
};
struct Url {
  std::string url;
  friend bool operator==(const Url&, const Url&) = default;
};
}  // namespace target

using LinkTarget = std::variant<target::Path, target::Url>;

struct InlineSpan {
  std::string text;
  std::optional<LinkTarget> link;
  bool bold = false;
  bool italic = false;
  bool code = false;
  friend bool operator==(const InlineSpan&, const InlineSpan&) = default;
};

// Extensions of files that a bare name (no folder) may link to.
extern const std::array<std::string_view, 85> known_file_extensions;

// Whether `s` names a web address or a file path (with an optional ":line" or ":line:column").
// `allow_bare` lets a bare file name with a known extension and no line link.
std::optional<LinkTarget> classify_link_target(std::string_view s, bool allow_bare);

}  // namespace app
