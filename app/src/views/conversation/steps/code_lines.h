#pragma once
// The lines of a code view: a file read with its own line numbers, a written file numbered from
// 1, the change of an edit with gaps between its hunks; and the few values the view takes from
// them (language, number column, number label, copy text).
#include "app/src/model/line_diff.h"
#include "app/src/model/output_text.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace app {

enum class CodeLineKind : std::uint8_t { Context = 0, Added = 1, Removed = 2, Gap = 3 };

struct CodeLine {
  bool has_number = false;
  std::uint64_t number = 0;
  std::string text;
  CodeLineKind kind = CodeLineKind::Context;
  friend bool operator==(const CodeLine&, const CodeLine&) = default;
};

inline constexpr std::size_t kShownCodeLines = 2000;

std::vector<CodeLine> read_code_lines(const std::vector<NumberedLine>& lines);
// The content's lines numbered from 1; a blank content has none.
std::vector<CodeLine> written_code_lines(std::string_view content);
std::vector<CodeLine> code_lines_from_diff(const std::vector<DiffLine>& diff);

// The text after the last "." of the path, the whole path without one.
std::string_view code_language(std::string_view path);
// 30 px and 8 px per digit of the largest number among the shown lines (one digit without any).
float number_column_width(const std::vector<CodeLine>& lines);
std::string number_label(const CodeLine& line);
std::string code_copy_text(const std::vector<CodeLine>& lines);

}  // namespace app
