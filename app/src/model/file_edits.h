#pragma once
// What a write or edit call changed, in whatever form the engine reported it (before and after
// texts, a unified diff, a list of edits, one old and new string): its diff lines, its added and
// removed line counts, and the files a list of messages changed.
#include "app/src/model/line_diff.h"
#include "app/src/model/tool_call.h"
#include "app/src/model/transcript.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace app {

struct ChangedFile {
  std::string path;  // relative to the base folder
  std::uint64_t added = 0;
  std::uint64_t removed = 0;
  bool created = false;
  friend bool operator==(const ChangedFile&, const ChangedFile&) = default;
};

struct LineCounts {
  std::uint64_t added = 0;
  std::uint64_t removed = 0;
  friend bool operator==(const LineCounts&, const LineCounts&) = default;
};

std::vector<DiffLine> edit_diff_lines(const ToolCall& call);
std::vector<DiffLine> read_unified_diff(std::string_view diff);
std::optional<std::uint64_t> parse_hunk_start(std::string_view range);
std::optional<LineCounts> edit_line_counts(const ToolCall& call);
// The effective call of a tool part unless it failed.
std::optional<ToolCall> keep_successful_tool_call(const TranscriptPart& part);
std::vector<ChangedFile> changed_files(std::span<const TranscriptMessage> messages,
                                       std::string_view base);
// The paths of the files that changed_files gives as created, in its order, without counting
// the lines of any change.
std::vector<std::string> created_file_paths(const std::vector<TranscriptMessage>& messages,
                                            std::string_view base);

// A successful write or edit of a message, outside the application's own folder: its path, and
// whether it wrote the file anew.
struct FileWrite {
  std::string path;
  bool anew = false;
  friend bool operator==(const FileWrite&, const FileWrite&) = default;
};
std::vector<FileWrite> message_file_writes(const TranscriptMessage& message, std::string_view base);
// The writes of messages taken in transcript order: a file is created when the first change to
// it writes it anew.
struct FirstWrites {
  std::unordered_set<std::string> seen;
  std::vector<std::string> created;
  void add(const std::vector<FileWrite>& writes);
};

}  // namespace app
