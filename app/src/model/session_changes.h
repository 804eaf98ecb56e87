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
  // The texts were let go, or never read: the files before it took the budget.
  bool past_budget = false;
};

// What the texts of one read of a session's changed files may take together: their bytes, and
// for each line the row a diff makes of it. A file past it is listed without its change.
inline constexpr std::uint64_t kChangesTextBudget = std::uint64_t{128} << 20;
inline constexpr std::uint64_t kChangesLineCost = sizeof(DiffLine);

// A NUL among the first 8,000 bytes: how git tells a file that holds no text.
bool looks_binary(std::string_view bytes);
// What a file's texts take of the budget: their bytes, and each line's row unless it is no text.
std::uint64_t texts_charge(std::string_view before, std::string_view after);

// What is left of the budget of one read.
class TextBudget {
 public:
  explicit TextBudget(std::uint64_t bytes) : left_(bytes) {}
  // Takes `charge` when that much is left.
  bool take(std::uint64_t charge) {
    if (charge > left_) return false;
    left_ -= charge;
    return true;
  }
  void give_back(std::uint64_t charge) { left_ += charge; }

 private:
  std::uint64_t left_;
};

// Keeps the record's texts when the budget has room for them, else lets them go and marks it.
void spend_on(FileTexts& record, TextBudget& budget);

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
// when it gave any, else the diff's; its first kDrawnDiffRows rows, the rest counted. A file that
// holds no text has its sizes and no lines; one past the budget has no lines either.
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
