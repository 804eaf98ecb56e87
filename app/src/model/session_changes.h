#pragma once
// A session's changed files: from the engine's per-file texts, or collected from the edit and
// write steps of its messages, each turned into a line diff.
#include "app/src/model/model_records.h"
#include "json/src/value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

// One file's text before and after, whole or (from an edit step) the edit's fragments.
struct FileTexts {
  std::string file;
  std::string before;
  std::string after;
  std::uint64_t additions = 0;
  std::uint64_t deletions = 0;
  // The texts are an edit's fragments, not the whole file.
  bool fragment = false;
  // The line of the file the texts start at.
  std::uint64_t first_line = 1;
};

// The completed edit and write steps of `messages` (the engine's message-with-parts objects),
// in order, up to the message `rewind_point` (not included); successive edits of one file chain
// into one record, and records whose texts came back to where they began are dropped.
std::vector<FileTexts> file_changes_from_messages(const json::Value& messages,
                                                  const std::optional<std::string>& rewind_point);

// The same collected a message at a time, for an answer read a message at a time.
class FileChangesCollector {
 public:
  explicit FileChangesCollector(std::optional<std::string> rewind_point)
      : rewind_point_(std::move(rewind_point)) {}
  // Takes one message, unless the rewind point was reached: it and every later one are left out.
  void add(const json::Value& message);
  std::vector<FileTexts> finish() &&;

 private:
  std::optional<std::string> rewind_point_;
  bool rewound_ = false;
  std::vector<FileTexts> records_;
};

// Moves each fragment to where its new text stands in the file now, when it stands there exactly
// once; `read_file` gives a file's text by the path the record names, none when it cannot.
template <class ReadFile>
void anchor_fragments(std::vector<FileTexts>& records, ReadFile read_file);
std::optional<std::uint64_t> fragment_line(std::string_view file_text, std::string_view fragment);

// One entry per file relative to `folder`, in the order paths first appear; the engine's counts
// when it gave any, else the diff's.
std::vector<DiffFileEntry> file_changes_from_session_diff(std::vector<FileTexts> records,
                                                          std::string_view folder);

template <class ReadFile>
void anchor_fragments(std::vector<FileTexts>& records, ReadFile read_file) {
  for (FileTexts& r : records) {
    if (!r.fragment || r.after.empty()) continue;
    const std::optional<std::string> text = read_file(r.file);
    if (!text) continue;
    if (auto line = fragment_line(*text, r.after)) r.first_line = *line;
  }
}

}  // namespace app
