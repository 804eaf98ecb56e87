#pragma once
// Which session is active, which one the split view shows beside it, and what a deleted session
// leaves behind. Switching sessions parks the composer's text and attachments per session and
// puts them back on return.
#include "app/src/model/app_model.h"

#include <expected>
#include <optional>
#include <string>

namespace app {

void activate_session(AppModel& model, std::optional<std::string> id);
void clear_transcript(AppModel& model);

struct ForgetResult {
  bool was_active = false;
  std::optional<std::string> successor;  // the session now active, when `was_active`
  friend bool operator==(const ForgetResult&, const ForgetResult&) = default;
};
// Every trace of the session leaves the model; when it was the active one the first top-level
// session (else the first) takes its place. Its saved worktree record is the caller's to keep or
// drop. `AppModel::forget_session` is this same road.
ForgetResult forget_session(AppModel& model, const std::string& id);

// The most recently updated top-level session that is neither active nor already split.
std::optional<SessionEntry> split_candidate(const AppModel& model);
// Whether the split view changed; an error text when the session cannot be shown there.
std::expected<bool, std::string> show_in_split(AppModel& model, const std::string& id);
void close_split_view(AppModel& model);
void refresh_split_ids(AppModel& model);

}  // namespace app
