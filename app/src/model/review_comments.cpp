/*
 * Keeps review comments per session in model.review_comments and turns them into one text for the
 * agent. Adding and removing act on the active session and rebuild its view, while a refusal
 * returns early without a rebuild. review_prompt works only from its arguments, and
 * drop_sent_review_comments takes sent comments out by value rather than by index, since the list
 * may have changed in between.
 */
#include "app/src/model/review_comments.h"

#include "platform/src/utf8.h"

#include <fmt/format.h>

#include <algorithm>

namespace app {
namespace {

// The diff row a comment is about: the first removed row with its old number for a comment on
// a removed line, else the first context or added row with its new number.
const DiffLine* commented_row(const ReviewComment& c, const std::vector<DiffFileEntry>& files) {
  auto file = std::ranges::find(files, c.path, &DiffFileEntry::path);
  // A file without line data gives no row, and the prompt then leaves out the quote.
  if (file == files.end() || !file->lines) return nullptr;
  for (const DiffLine& row : *file->lines) {
    if (c.removed && row.kind == DiffLineKind::Removed && row.old_line == c.line) return &row;
    if (!c.removed && (row.kind == DiffLineKind::Context || row.kind == DiffLineKind::Added) &&
        row.new_line == c.line)
      return &row;
  }
  return nullptr;
}

}  // namespace

std::expected<void, std::string> add_review_comment(AppModel& model, const std::string& path,
                                                    const std::string& text, std::uint32_t line,
                                                    bool removed) {
  if (!model.active_session_id) return std::unexpected("no active session");
  auto files = model.session_diffs.find(*model.active_session_id);
  if (files == model.session_diffs.end() ||
      std::ranges::find(files->second, path, &DiffFileEntry::path) == files->second.end())
    return std::unexpected(fmt::format("not a changed file: {}", path));
  // Only zero is refused. A number that matches no diff row is accepted, and its comment is later
  // sent without a quoted line.
  if (line == 0) return std::unexpected("line must be 1 or more");
  std::string trimmed = platform::trim_ascii_space(text);
  if (trimmed.empty()) return std::unexpected("comment is empty");
  model.review_comments[*model.active_session_id].push_back(
      {path, std::move(trimmed), line, removed});
  model.rebuild_active_session_view();
  return {};
}

std::expected<void, std::string> remove_review_comment(AppModel& model, std::uint64_t index) {
  if (!model.active_session_id) return std::unexpected("no active session");
  // Indexing creates an empty list for a session without comments, and the bounds check then
  // refuses every index.
  auto& list = model.review_comments[*model.active_session_id];
  if (index >= list.size()) return std::unexpected(fmt::format("no comment {}", index));
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  model.rebuild_active_session_view();
  return {};
}

std::string review_prompt(const std::vector<ReviewComment>& comments,
                          const std::vector<DiffFileEntry>& files) {
  std::string prompt = "Please address these review comments on your changes:\n";
  // Each path once, in order of first appearance: comments on a, b, a give the sections a and b,
  // with both comments on a under the first.
  std::vector<std::string> paths;
  for (const ReviewComment& c : comments)
    if (std::ranges::find(paths, c.path) == paths.end()) paths.push_back(c.path);
  for (const std::string& path : paths) {
    prompt += fmt::format("\n## {}\n", path);
    for (const ReviewComment& c : comments) {
      if (c.path != path) continue;
      prompt += fmt::format("\n{}:{}{}\n", path, c.line, c.removed ? " (removed line)" : "");
      if (const DiffLine* row = commented_row(c, files)) {
        const char* mark = row->kind == DiffLineKind::Removed ? "-"
                           : row->kind == DiffLineKind::Added ? "+"
                                                              : " ";
        prompt += fmt::format("> {}{}\n", mark, row->text);
      }
      std::string_view text = c.text;
      while (!text.empty()) {
        const std::size_t feed = text.find('\n');
        std::string_view line = text.substr(0, feed);
        // Drops the carriage return of a CRLF ending, so "a\r\nb" gives the lines "a" and "b". One
        // at the end of the text with no feed after it is kept.
        if (feed != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        prompt += fmt::format("{}\n", line);
        if (feed == std::string_view::npos) break;
        text.remove_prefix(feed + 1);
      }
    }
  }
  return prompt;
}

void drop_sent_review_comments(AppModel& model, const std::string& session_id,
                               const std::vector<ReviewComment>& sent) {
  auto it = model.review_comments.find(session_id);
  if (it == model.review_comments.end()) return;
  // Each sent comment removes one equal entry, so of two identical comments one stays if only one
  // was sent. One already removed is skipped.
  for (const ReviewComment& c : sent)
    if (auto at = std::ranges::find(it->second, c); at != it->second.end()) it->second.erase(at);
  model.rebuild_active_session_view();
}

}  // namespace app
