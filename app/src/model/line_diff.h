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
  std::string text;  // without marker and newline (a carriage return stays); a hunk header whole
  DiffLineKind kind = DiffLineKind::Context;
  friend bool operator==(const DiffLine&, const DiffLine&) = default;
};

// The pieces between newlines; an empty last piece is dropped, so "" gives no lines.
std::vector<std::string_view> split_text_lines(std::string_view text);

// Two texts with the same lines give no rows. Lines are numbered from `first_line` on both
// sides: a fragment of a file found at line k of it is diffed with k.
std::vector<DiffLine> diff_lines(std::string_view old_text, std::string_view new_text,
                                 std::uint64_t first_line = 1);

}  // namespace app
