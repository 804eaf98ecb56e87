/*
 * Turns tool steps into before and after texts per file, and those texts into diff rows. Messages
 * pass through `FileChangesCollector`, which chains steps into `FileTexts` records;
 * `file_changes_from_session_diff` then merges the records by relative path into entries. That
 * last step reads `first_line` and empties the texts, so anchoring fragments and spending the
 * budget have to come before it.
 */
#include "app/src/model/session_changes.h"

#include "app/src/model/line_diff.h"
#include "app/src/model/paths.h"
#include "platform/src/utf8.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace app {
namespace {

const std::string* string_at(const json::Value& base, std::string_view pointer) {
  const json::Value* v = base.pointer(pointer);
  return v && v->is_string() ? &v->as_string() : nullptr;
}

std::string string_or_empty(const json::Value& base, std::string_view pointer) {
  const std::string* s = string_at(base, pointer);
  return s ? *s : std::string();
}

// The texts of one completed tool step, none when it changed no file this way.
std::optional<FileTexts> texts_of_part(const json::Value& part) {
  const std::string* type = string_at(part, "/type");
  const std::string* status = string_at(part, "/state/status");
  if (!type || *type != "tool" || !status || *status != "completed") return std::nullopt;
  static const json::Value kNull;
  const json::Value* found = part.find("state");
  const json::Value& state = found ? *found : kNull;
  const json::Value* meta = state.pointer("/metadata/filediff");
  // All three strings must be present; a partial `filediff` is ignored and the step's input is
  // used instead.
  const bool has_meta = meta && string_at(*meta, "/file") && string_at(*meta, "/before") &&
                        string_at(*meta, "/after");
  FileTexts texts;
  // The input's path wins over the metadata's name, even when the texts come from the metadata.
  if (const std::string* path = string_at(state, "/input/filePath")) {
    texts.file = *path;
  } else if (has_meta) {
    texts.file = *string_at(*meta, "/file");
  } else {
    return std::nullopt;
  }
  // With full metadata the tool's name does not matter; without it only "edit" and "write" are
  // understood.
  if (has_meta) {
    texts.before = *string_at(*meta, "/before");
    texts.after = *string_at(*meta, "/after");
    return texts;
  }
  const std::string tool = string_or_empty(part, "/tool");
  if (tool == "edit") {
    texts.before = string_or_empty(state, "/input/oldString");
    texts.after = string_or_empty(state, "/input/newString");
    texts.fragment = true;
  } else if (tool == "write") {
    // `before` stays empty, so the diff shows the whole content as added.
    texts.after = string_or_empty(state, "/input/content");
  } else {
    return std::nullopt;
  }
  return texts;
}

}  // namespace

std::vector<FileTexts> file_changes_from_messages(const json::Value& messages,
                                                  const std::optional<std::string>& rewind_point) {
  FileChangesCollector collector(rewind_point);
  if (messages.is_array())
    for (const json::Value& message : messages.as_array()) collector.add(message);
  return std::move(collector).finish();
}

void FileChangesCollector::add(const json::Value& message) {
  if (rewound_) return;
  if (rewind_point_) {
    const std::string* id = string_at(message, "/info/id");
    if (id && *id == *rewind_point_) {
      // The flag stays set, so later messages are dropped without looking at their ids.
      rewound_ = true;
      return;
    }
  }
  const json::Value* parts = message.is_object() ? message.find("parts") : nullptr;
  if (!parts || !parts->is_array()) return;
  for (const json::Value& part : parts->as_array()) {
    std::optional<FileTexts> texts = texts_of_part(part);
    if (!texts) continue;
    // Searching from the back finds the file's newest record, the only one a further step can
    // continue. After "a" to "b", a step "b" to "c" gives one record "a" to "c", while a step "x"
    // to "y" starts a second record for the same file.
    auto newest = std::find_if(records_.rbegin(), records_.rend(),
                               [&](const FileTexts& r) { return r.file == texts->file; });
    if (newest != records_.rend() && newest->after == texts->before) {
      newest->after = std::move(texts->after);
      // One fragment in the chain makes the record a fragment, since its texts can no longer be
      // taken for the whole file.
      newest->fragment = newest->fragment || texts->fragment;
    } else {
      records_.push_back(std::move(*texts));
    }
  }
}

std::vector<FileTexts> FileChangesCollector::finish() && {
  // Done only at the end: a record that is back at its first text can still be continued by a
  // later step.
  std::erase_if(records_, [](const FileTexts& r) { return r.before == r.after; });
  return std::move(records_);
}

std::optional<std::uint64_t> fragment_line(std::string_view file_text, std::string_view fragment) {
  const std::size_t at = file_text.find(fragment);
  // An empty fragment would be found at offset 0, so it is ruled out by name.
  if (at == std::string_view::npos || fragment.empty()) return std::nullopt;
  // The second search starts one byte on, so overlapping matches count too: "aa" stands twice in
  // "aaa" and gives no line.
  if (file_text.find(fragment, at + 1) != std::string_view::npos) return std::nullopt;
  return 1 + static_cast<std::uint64_t>(std::count(
                 file_text.begin(), file_text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

bool looks_binary(std::string_view bytes) {
  return bytes.substr(0, 8000).find('\0') != std::string_view::npos;
}

std::uint64_t texts_charge(std::string_view before, std::string_view after) {
  const std::uint64_t bytes = before.size() + after.size();
  // Binary texts get no diff rows, so only their bytes are charged.
  if (looks_binary(before) || looks_binary(after)) return bytes;
  auto lines = [](std::string_view text) {
    return static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  };
  // A text counts one line more than its newlines: "a\nb" against an empty text costs 3 bytes plus
  // 2 + 1 lines.
  return bytes + kChangesLineCost * (lines(before) + lines(after));
}

void spend_on(FileTexts& record, TextBudget& budget) {
  // A charge that does not fit leaves the budget untouched, so a smaller file after this one may
  // still get its texts.
  if (record.past_budget || budget.take(texts_charge(record.before, record.after))) return;
  record.past_budget = true;
  // Assigning a new string lets the memory go, where `clear()` would usually keep the capacity.
  record.before = std::string();
  record.after = std::string();
}

std::vector<DiffFileEntry> file_changes_from_session_diff(std::vector<FileTexts> records,
                                                          std::string_view folder) {
  // A file changed many times joins its hunks in one list of its own, so that a long session's
  // diff takes time in step with its lines, not with its lines times its changes.
  std::vector<DiffFileEntry> out;
  // Runs parallel to `out`: `lines_of[i]` holds the rows of `out[i]`, so both must grow together.
  std::vector<std::vector<DiffLine>> lines_of;
  std::unordered_map<std::string, std::size_t> index_of;
  for (FileTexts& r : records) {
    std::optional<BinarySizes> binary;
    if (looks_binary(r.before) || looks_binary(r.after))
      binary = BinarySizes{r.before.size(), r.after.size()};
    // Texts read from the disk or from git can hold any bytes; the rows hold text.
    auto text = [](std::string& bytes) {
      // Repaired only after the binary check, so `BinarySizes` counts the original bytes.
      if (!platform::is_valid_utf8(bytes)) bytes = platform::utf8_lossy(bytes);
      return std::string_view(bytes);
    };
    std::vector<DiffLine> lines;
    if (!binary && !r.past_budget) lines = diff_lines(text(r.before), text(r.after), r.first_line);
    // The views given to `diff_lines` point into these strings, so they are freed only after it;
    // swapping returns their memory before the next record is diffed.
    std::string().swap(r.before);
    std::string().swap(r.after);
    std::uint64_t additions = r.additions, deletions = r.deletions;
    // The rows are counted only when both numbers are zero; a given 0 and 3 is kept as it is.
    if (additions == 0 && deletions == 0) {
      for (const DiffLine& line : lines) {
        additions += line.kind == DiffLineKind::Added;
        deletions += line.kind == DiffLineKind::Removed;
      }
    }
    std::string path = relative_path(r.file, folder);
    // `out.size()` is the index the new entry will have if the path is new; otherwise the stored
    // index is kept.
    const auto [at, added] = index_of.try_emplace(path, out.size());
    if (added) {
      out.push_back({std::move(path), additions, deletions, nullptr, binary, r.past_budget});
      lines_of.push_back(std::move(lines));
      continue;
    }
    DiffFileEntry& same = out[at->second];
    same.additions += additions;
    same.deletions += deletions;
    same.past_budget = same.past_budget || r.past_budget;
    // Keeps the first size before and takes the newest size after: 10 to 20 and then 20 to 30
    // becomes 10 to 30.
    if (binary) same.binary = BinarySizes{same.binary ? same.binary->before : 0, binary->after};
    std::vector<DiffLine>& joined = lines_of[at->second];
    joined.insert(joined.end(), std::make_move_iterator(lines.begin()),
                  std::make_move_iterator(lines.end()));
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Rows past the drawn ones are counted and let go: a file rewritten whole holds a row per
    // line, most of which no frame draws.
    std::vector<DiffLine>& lines = lines_of[i];
    // The limit applies to all rows of a file joined together; `additions` and `deletions` still
    // cover the rows cut off.
    if (lines.size() > kDrawnDiffRows) {
      out[i].rows_left_out = lines.size() - kDrawnDiffRows;
      lines.resize(kDrawnDiffRows);
      lines.shrink_to_fit();
    }
    // Every entry gets a list here, an empty one for binary or past-budget files, so the null
    // pointer set above never reaches the caller.
    out[i].lines = std::make_shared<const std::vector<DiffLine>>(std::move(lines));
  }
  return out;
}

}  // namespace app
