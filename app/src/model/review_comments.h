#pragma once
// The person's review comments on the diff lines of a session's changes, kept per session, and
// the one prompt they are sent to the agent as.
#include "app/src/model/app_model.h"

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace app {

// Refused with "no active session", "not a changed file: {path}", "line must be 1 or more" or
// "comment is empty"; else appended, its text trimmed.
std::expected<void, std::string> add_review_comment(AppModel& model, const std::string& path,
                                                    const std::string& text, std::uint32_t line,
                                                    bool removed);
// "no active session", or "no comment {index}" when the index is past the list.
std::expected<void, std::string> remove_review_comment(AppModel& model, std::uint64_t index);
// "Please address these review comments on your changes:", a "## {path}" section per file in
// the order of its first comment, each comment with its place, its quoted line and its text.
std::string review_prompt(const std::vector<ReviewComment>& comments,
                          const std::vector<DiffFileEntry>& files);
// The sent comments leave the session's list (those added meanwhile stay).
void drop_sent_review_comments(AppModel& model, const std::string& session_id,
                               const std::vector<ReviewComment>& sent);

}  // namespace app
