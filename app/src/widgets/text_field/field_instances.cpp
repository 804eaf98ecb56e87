/*
 * Builds text fields from a constant table with one row per FieldKind, found by the kind's number.
 * The rows must therefore stay in the order of the enumerators, and a new kind needs its row at
 * the matching place. The makers all end in new_field, which turns the row's id, placeholder and
 * flags into the options for new_text_field. They differ only in the kind, the starting text and,
 * for question answers and API keys, an id built from the argument.
 */
#include "app/src/widgets/text_field/field_instances.h"

#include "ui/src/ui.h"

namespace app {

namespace {

using K = FieldKind;

// clang-format off
constexpr FieldInstance kFields[] = {
    {K::Composer, "composer-field", "Describe a task or ask a question", true},
    {K::Rename, "rename-field", ""},
    {K::PlanFeedback, "plan-feedback-field", "Tell the agent what to change (optional)", false, true},
    {K::ProviderSearch, "providers-search-field", "Search providers", false, true},
    {K::FreeAnswer, "question-other-field", "Other…", false, true},
    {K::CommitMessage, "git-commit-message", "Commit message", false, true},
    {K::MemorySearch, "memory-search-field", "Search memory", false, true},
    {K::BrowserAddress, "browser-url", "Search or type a URL", false, true},
    {K::ModelSearch, "model-picker-query", "Search models", false, true},
    {K::PaletteSearch, "palette-search", "Search sessions and actions…", false, true},
    {K::FolderPath, "open-folder-field", "/path/to/folder", false, true},
    {K::SkillsFilter, "plugins-filter-field", "Filter skills", false, true},
    {K::SubagentMessage, "subagent-message", "Message the subagent", false, true},
    {K::HistorySearch, "history-search", "Search titles and messages", false, true},
    {K::ReviewComment, "diff-comment-field", "Leave a comment for the agent…"},
    {K::SessionSearch, "sidebar-search-input", "Search sessions", false, true},
    {K::GroupName, "group-name-field", "Group name"},
    {K::ApiKey, "provider-key-field", "Paste your API key", false, true, true},
    {K::ScheduleTime, "schedule-when", "When: 2026-12-04T09:00, or cron 0 9 * * 1-5"},
    {K::SchedulePrompt, "schedule-prompt", "Prompt to run"},
    {K::PageDialogAnswer, "browser-dialog-field", "", false, true},
};
// clang-format on

}  // namespace

// The span views the constant table, so it stays valid for the whole run of the program.
std::span<const FieldInstance> field_instances() { return kFields; }

// Kinds count from 1 and rows from 0: Rename is 2 and reads row 1. There is no range check, so
// `kind` must be one of the enumerators.
const FieldInstance& field_instance(FieldKind kind) {
  return kFields[static_cast<std::size_t>(kind) - 1];
}

// An empty `id` means the row's own id. Pass one when several fields of a kind can exist together,
// or they would share it.
ui::Entity<TextField> new_field(ui::App& app, FieldKind kind, std::string text, std::string id) {
  const FieldInstance& f = field_instance(kind);
  const bool caret_at_end = kind == K::FolderPath;
  // `text` is copied here and not moved, because a folder path still needs it after the field is
  // built.
  ui::Entity<TextField> field =
      new_text_field(app, {.id = id.empty() ? std::string(f.id) : std::move(id),
                           .multiline = f.multiline,
                           .placeholder = std::string(f.placeholder),
                           .text = caret_at_end ? std::string() : text,
                           .masked = f.masked,
                           .plain = f.plain});
  // A folder path is left out of the construction, which would select it whole, and set afterwards
  // to leave the caret at its end. An empty path needs no second step.
  if (caret_at_end && !text.empty()) set_text_field_text(field, app, std::move(text));
  return field;
}

ui::Entity<TextField> new_rename_field(ui::App& app, std::string title) {
  return new_field(app, K::Rename, std::move(title));
}
ui::Entity<TextField> new_plan_feedback_field(ui::App& app) {
  return new_field(app, K::PlanFeedback);
}
ui::Entity<TextField> new_provider_search_field(ui::App& app) {
  return new_field(app, K::ProviderSearch);
}
// The question's number replaces the table's id: question 2 gets "question-2-other-field". The
// empty second argument is the starting text.
ui::Entity<TextField> new_question_other_field(ui::App& app, std::size_t question) {
  return new_field(app, K::FreeAnswer, {}, "question-" + std::to_string(question) + "-other-field");
}
ui::Entity<TextField> new_commit_message_field(ui::App& app) {
  return new_field(app, K::CommitMessage);
}
ui::Entity<TextField> new_memory_search_field(ui::App& app) {
  return new_field(app, K::MemorySearch);
}
ui::Entity<TextField> new_browser_address_field(ui::App& app, std::string url) {
  return new_field(app, K::BrowserAddress, std::move(url));
}
ui::Entity<TextField> new_page_dialog_field(ui::App& app, std::string text) {
  return new_field(app, K::PageDialogAnswer, std::move(text));
}
ui::Entity<TextField> new_model_search_field(ui::App& app) {
  return new_field(app, K::ModelSearch);
}
ui::Entity<TextField> new_palette_search_field(ui::App& app) {
  return new_field(app, K::PaletteSearch);
}
ui::Entity<TextField> new_folder_path_field(ui::App& app, std::string path) {
  return new_field(app, K::FolderPath, std::move(path));
}
ui::Entity<TextField> new_skills_filter_field(ui::App& app) {
  return new_field(app, K::SkillsFilter);
}
ui::Entity<TextField> new_subagent_message_field(ui::App& app) {
  return new_field(app, K::SubagentMessage);
}
// An earlier query comes back wholly selected, so typing replaces it at once.
ui::Entity<TextField> new_history_search_field(ui::App& app, std::string query) {
  return new_field(app, K::HistorySearch, std::move(query));
}
ui::Entity<TextField> new_diff_comment_field(ui::App& app) {
  return new_field(app, K::ReviewComment);
}
ui::Entity<TextField> new_session_search_field(ui::App& app, std::string search) {
  return new_field(app, K::SessionSearch, std::move(search));
}
ui::Entity<TextField> new_group_name_field(ui::App& app) { return new_field(app, K::GroupName); }
// The provider's name is appended to the table's id, which keeps the key fields of different
// providers apart. This row is the only one with the masked flag.
ui::Entity<TextField> new_api_key_field(ui::App& app, std::string_view provider) {
  return new_field(app, K::ApiKey, {}, "provider-key-field-" + std::string(provider));
}
// The caller picks the row, ScheduleTime or SchedulePrompt; the kind is passed on unchecked.
ui::Entity<TextField> new_schedule_form_field(ui::App& app, FieldKind kind) {
  return new_field(app, kind);
}

}  // namespace app
