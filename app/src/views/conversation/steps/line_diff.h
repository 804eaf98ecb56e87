#pragma once
// The lines of a displayed diff, and the line diff of two texts in hunks with three lines of
// context, as a unified diff shows them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

enum class DiffLineKind : std::uint8_t { Hunk = 0, Context = 1, Added = 2, Removed = 3 };

struct DiffLine {
  std::optional<std::uint64_t> old_line;  // from 1
  std::optional<std::uint64_t> new_line;
  std::string text;  // without marker and line ending; a hunk header whole
  DiffLineKind kind = DiffLineKind::Context;
  friend bool operator==(const DiffLine&, const DiffLine&) = default;
};

// Two equal texts give no lines.
std::vector<DiffLine> diff_lines(std::string_view old_text, std::string_view new_text);

}  // namespace app
