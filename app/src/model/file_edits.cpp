/*
 * Works out from the transcript's tool calls which files were changed, by how many lines, and what
 * the changed lines were. A call passes `keep_successful_tool_call`, is classified, and has its
 * path read relative to a base folder; paths in the ".quelvarine" folder are dropped.
 * `edit_diff_lines` picks the best record of a change, and `edit_line_counts` falls back on it
 * when no counts were recorded. `created_file_paths` and `changed_files` both depend on transcript
 * order, since a file's first change decides whether it counts as created.
 */
#include "app/src/model/file_edits.h"

#include "app/src/model/output_text.h"

#include <algorithm>
#include <unordered_set>

namespace app {
namespace {

// A missing value and an empty string look the same here, so callers that must tell them apart ask
// `is_string_at` first. The view points into `value`.
std::string_view string_at(const json::Value& value, std::string_view pointer) {
  const json::Value* found = value.pointer(pointer);
  return found != nullptr && found->is_string() ? std::string_view(found->as_string())
                                                : std::string_view();
}

// The first of the pointers that holds a string, else the empty text.
std::string_view first_string_at(const json::Value& value, std::string_view camel,
                                 std::string_view snake) {
  const json::Value* found = value.pointer(camel);
  if (found == nullptr || !found->is_string()) found = value.pointer(snake);
  return found != nullptr && found->is_string() ? std::string_view(found->as_string())
                                                : std::string_view();
}

std::vector<DiffLine> old_new_diff(const json::Value& edit) {
  return diff_lines(first_string_at(edit, "/oldString", "/old_string"),
                    first_string_at(edit, "/newString", "/new_string"));
}

bool is_string_at(const json::Value& value, std::string_view pointer) {
  const json::Value* found = value.pointer(pointer);
  return found != nullptr && found->is_string();
}

std::optional<std::uint64_t> count_at(const json::Value& value, std::string_view pointer) {
  const json::Value* found = value.pointer(pointer);
  if (found == nullptr || !found->is_u64()) return std::nullopt;
  return found->as_u64();
}

// Lines of a written content: a blank content has none; a final line feed starts no further line.
std::uint64_t content_lines(const json::Value& input) {
  const json::Value* content = input.find("content");
  if (content == nullptr || !content->is_string() || !is_non_blank(content->as_string())) return 0;
  return collect_lines(content->as_string()).size();
}

// The leading slash in the search keeps names that merely end in ".quelvarine", such as
// "my.quelvarine/x", from matching.
bool in_app_folder(std::string_view path) {
  return path.starts_with(".quelvarine/") || path.find("/.quelvarine/") != std::string_view::npos;
}

}  // namespace

// The first character, the range's sign, is dropped without being checked: "-12,7" gives 12, and
// "+8", with no comma, gives 8.
std::optional<std::uint64_t> parse_hunk_start(std::string_view range) {
  if (range.empty()) return std::nullopt;
  std::string_view number = range.substr(1);
  return read_unsigned_decimal(number.substr(0, number.find(',')));
}

std::vector<DiffLine> read_unified_diff(std::string_view diff) {
  std::vector<DiffLine> out;
  std::optional<std::uint64_t> old_line, new_line;
  for (std::string_view line : collect_lines(diff)) {
    // A header restarts both counters and is itself kept as a `Hunk` line without numbers. From
    // "@@ -12,7 +15,8 @@" the first two pieces are "-12,7" and "+15,8".
    if (line.size() >= 2 && line.starts_with("@@")) {
      std::vector<std::string_view> pieces;
      std::size_t at = 2;
      constexpr std::string_view kBlanks = " \t\n\v\f\r";
      while ((at = line.find_first_not_of(kBlanks, at)) != std::string_view::npos &&
             pieces.size() < 2) {
        const std::size_t end = std::min(line.find_first_of(kBlanks, at), line.size());
        pieces.push_back(line.substr(at, end - at));
        at = end;
      }
      // If either start cannot be read, its counter is empty and the lines below are skipped until
      // a readable header. The same test skips the file names above the first hunk.
      old_line = pieces.size() > 0 ? parse_hunk_start(pieces[0]) : std::nullopt;
      new_line = pieces.size() > 1 ? parse_hunk_start(pieces[1]) : std::nullopt;
      out.push_back({std::nullopt, std::nullopt, std::string(line), DiffLineKind::Hunk});
      continue;
    }
    if (!old_line || !new_line || line.empty()) continue;
    const std::string text(line.substr(1));
    switch (line.front()) {
      case ' ': out.push_back({(*old_line)++, (*new_line)++, text, DiffLineKind::Context}); break;
      case '+': out.push_back({std::nullopt, (*new_line)++, text, DiffLineKind::Added}); break;
      case '-': out.push_back({(*old_line)++, std::nullopt, text, DiffLineKind::Removed}); break;
      default: break;
    }
  }
  return out;
}

std::vector<DiffLine> edit_diff_lines(const ToolCall& call) {
  const json::Value& metadata = call.metadata_value();
  // Both texts must be strings, but either may be empty, so an edit that starts from an empty file
  // still uses this most complete source.
  if (is_string_at(metadata, "/filediff/before") && is_string_at(metadata, "/filediff/after")) {
    return diff_lines(string_at(metadata, "/filediff/before"),
                      string_at(metadata, "/filediff/after"));
  }
  // A recorded diff without a hunk header would yield no lines, so it is passed over in favour of
  // the call's input.
  if (is_string_at(metadata, "/diff") &&
      string_at(metadata, "/diff").find("@@") != std::string_view::npos) {
    return read_unified_diff(string_at(metadata, "/diff"));
  }
  const json::Value& input = call.input_value();
  const json::Value* edits = input.find("edits");
  // Each edit is diffed by itself and the results are joined in array order. An empty array gives
  // no lines and does not fall through to the single old and new strings.
  if (edits != nullptr && edits->is_array()) {
    std::vector<DiffLine> out;
    for (const json::Value& edit : edits->as_array()) {
      std::ranges::move(old_new_diff(edit), std::back_inserter(out));
    }
    return out;
  }
  return old_new_diff(input);
}

// No value means the call is not a file change, which differs from a change that counts zero
// lines.
std::optional<LineCounts> edit_line_counts(const ToolCall& call) {
  const StepKind kind = classify_tool(call);
  if (kind != StepKind::Write && kind != StepKind::Edit) return std::nullopt;
  // A call named "write" is counted by its content even when it classifies as an edit: every line
  // is added and none removed.
  if (kind == StepKind::Write || call.name == "write") {
    return LineCounts{content_lines(call.input_value()), 0};
  }
  const auto additions = count_at(call.metadata_value(), "/filediff/additions");
  const auto deletions = count_at(call.metadata_value(), "/filediff/deletions");
  // Recorded counts are used only as a pair; with one missing, both are counted from the diff
  // lines.
  if (additions && deletions) return LineCounts{*additions, *deletions};
  LineCounts counts;
  for (const DiffLine& line : edit_diff_lines(call)) {
    if (line.kind == DiffLineKind::Added) ++counts.added;
    if (line.kind == DiffLineKind::Removed) ++counts.removed;
  }
  return counts;
}

std::optional<ToolCall> keep_successful_tool_call(const TranscriptPart& part) {
  std::optional<ToolCall> call = effective_tool_call(part);
  if (call && call_failed(*call)) return std::nullopt;
  return call;
}

std::vector<FileWrite> message_file_writes(const TranscriptMessage& message,
                                           std::string_view base) {
  std::vector<FileWrite> writes;
  for (const TranscriptPart& part : message.parts) {
    if (!std::holds_alternative<ToolPart>(part)) continue;
    const std::optional<ToolCall> call = keep_successful_tool_call(part);
    if (!call) continue;
    const StepKind kind = classify_tool(*call);
    if (kind != StepKind::Write && kind != StepKind::Edit) continue;
    std::optional<std::string> path = tool_input_path(*call, base);
    if (!path || in_app_folder(*path)) continue;
    writes.push_back({std::move(*path), kind == StepKind::Write});
  }
  return writes;
}

void FirstWrites::add(const std::vector<FileWrite>& writes) {
  for (const FileWrite& w : writes) {
    // The path is marked as seen whether or not this write is anew, so a file edited first and
    // rewritten later is not listed as created. `seen` lasts between calls, so messages must be
    // added in transcript order.
    if (!seen.insert(w.path).second) continue;
    if (w.anew) created.push_back(w.path);
  }
}

std::vector<std::string> created_file_paths(const std::vector<TranscriptMessage>& messages,
                                            std::string_view base) {
  // A file is created when the first change to it, in transcript order, writes it anew.
  FirstWrites first;
  for (const TranscriptMessage& message : messages) first.add(message_file_writes(message, base));
  // `created` is a member of a local, which a plain return would copy, hence the explicit move.
  return std::move(first.created);
}

std::vector<ChangedFile> changed_files(std::span<const TranscriptMessage> messages,
                                       std::string_view base) {
  std::vector<ChangedFile> files;
  for (const TranscriptMessage& message : messages) {
    for (const TranscriptPart& part : message.parts) {
      const std::optional<ToolCall> call = keep_successful_tool_call(part);
      if (!call) continue;
      const std::optional<LineCounts> counts = edit_line_counts(*call);
      std::optional<std::string> path = tool_input_path(*call, base);
      if (!counts || !path || in_app_folder(*path)) continue;
      // Files stay in the order of their first change, and later changes add to that entry. Its
      // `created` flag comes from the first change alone.
      auto file = std::ranges::find(files, *path, &ChangedFile::path);
      if (file != files.end()) {
        file->added += counts->added;
        file->removed += counts->removed;
      } else {
        files.push_back({std::move(*path), counts->added, counts->removed,
                         classify_tool(*call) == StepKind::Write});
      }
    }
  }
  for (ChangedFile& file : files) {
    if (!file.created) continue;
    // A created file shows its net size: 40 lines written, then an edit of +5 and -3, give 45 - 3
    // = 42 added and none removed. The comparison stops the unsigned subtraction from wrapping.
    file.added = file.added > file.removed ? file.added - file.removed : 0;
    file.removed = 0;
  }
  return files;
}

}  // namespace app
