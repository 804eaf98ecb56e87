/*
 * Brings three sources into one list of CodeLine: lines read with their own numbers, plain written
 * content, and the display lines of a diff. The other functions derive what the view draws or
 * copies from that list or from the path. The texts are owned by the list, so it may outlive the
 * source it was built from.
 */
#include "app/src/views/conversation/steps/code_lines.h"

#include "app/src/model/list_filters.h"
#include "app/src/model/tool_call.h"

#include <algorithm>

namespace app {
namespace {

// By the display line's kind: 0 kept, 1 removed, 2 added, 3 separator.
constexpr CodeLineKind kCodeKinds[] = {CodeLineKind::Context, CodeLineKind::Removed,
                                       CodeLineKind::Added, CodeLineKind::Gap};

}  // namespace

std::vector<CodeLine> read_code_lines(const std::vector<NumberedLine>& lines) {
  std::vector<CodeLine> out;
  out.reserve(lines.size());
  for (const NumberedLine& line : lines) {
    out.push_back({true, line.number, std::string(line.text), CodeLineKind::Context});
  }
  return out;
}

std::vector<CodeLine> written_code_lines(std::string_view content) {
  std::vector<CodeLine> out;
  if (!is_non_blank(content)) return out;
  std::uint64_t number = 0;
  for (std::string_view line : collect_lines(content)) {
    out.push_back({true, ++number, std::string(line), CodeLineKind::Added});
  }
  return out;
}

// Display kinds count removed as 1 and added as 2, the reverse of CodeLineKind, so the table maps
// them where a cast would swap the two. The mask keeps the index within the table's four entries.
std::vector<CodeLine> code_lines_from_diff(const std::vector<DiffLine>& diff) {
  std::vector<CodeLine> out;
  for (DisplayLine& line : diff_display_lines(diff))
    out.push_back(
        CodeLine{line.numbered, line.number, std::move(line.text), kCodeKinds[line.kind & 3]});
  return out;
}

std::string_view code_language(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  return dot == std::string_view::npos ? path : path.substr(dot + 1);
}

float number_column_width(const std::vector<CodeLine>& lines) {
  std::uint64_t largest = 0;
  const std::size_t shown = std::min(lines.size(), kShownCodeLines);
  for (std::size_t i = 0; i < shown; ++i) {
    if (lines[i].has_number) largest = std::max(largest, lines[i].number);
  }
  // A largest shown number of 2000 is divided three times, which makes four digits and a column of
  // 30 + 8 * 4 = 62 px.
  int digits = 1;
  for (std::uint64_t n = largest; n >= 10; n /= 10) ++digits;
  return 30.0f + 8.0f * static_cast<float>(digits);
}

std::string number_label(const CodeLine& line) {
  if (line.kind == CodeLineKind::Gap) return "\u22EF";
  return line.has_number ? std::to_string(line.number) : std::string();
}

std::string code_copy_text(const std::vector<CodeLine>& lines) {
  std::string text;
  for (const CodeLine& line : lines) {
    // The first line is told by its address, not by an empty result so far, so a leading empty
    // line keeps its newline.
    if (&line != &lines.front()) text.push_back('\n');
    text.append(line.text);
  }
  return text;
}

}  // namespace app
