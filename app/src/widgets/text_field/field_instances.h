#pragma once
// Every text field of the application, made at one place each: its element id, placeholder and
// flags come from one table, so two views cannot make the same field two ways. A field its view
// frames (the overlays' search, filter and key fields) is plain: it draws no frame of its own.
#include "app/src/widgets/text_field/text_field.h"
#include "ui/src/entity.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ui {
class App;
}  // namespace ui

namespace app {

enum class FieldKind : std::uint8_t {
  Composer = 1,
  Rename,
  PlanFeedback,
  ProviderSearch,
  FreeAnswer,
  CommitMessage,
  MemorySearch,
  BrowserAddress,
  ModelSearch,
  PaletteSearch,
  FolderPath,
  SkillsFilter,
  SubagentMessage,
  HistorySearch,
  ReviewComment,
  SessionSearch,
  GroupName,
  ApiKey,
  ScheduleTime,
  SchedulePrompt,
  PageDialogAnswer,
};

struct FieldInstance {
  FieldKind kind;
  std::string_view id;  // the element id ("question-{q}-other-field" adds the question's number)
  std::string_view placeholder;
  bool multiline = false;
  bool plain = false;
  bool masked = false;
};

// The fields, in the order of their numbers.
std::span<const FieldInstance> field_instances();
const FieldInstance& field_instance(FieldKind kind);

// A field of the kind holding `text` (wholly selected; the folder path has its caret at the end
// instead), with the kind's id (or `id` where a view makes several of one kind).
ui::Entity<TextField> new_field(ui::App& app, FieldKind kind, std::string text = {},
                                std::string id = {});

ui::Entity<TextField> new_rename_field(ui::App& app, std::string title);
ui::Entity<TextField> new_plan_feedback_field(ui::App& app);
ui::Entity<TextField> new_provider_search_field(ui::App& app);
ui::Entity<TextField> new_question_other_field(ui::App& app, std::size_t question);
ui::Entity<TextField> new_commit_message_field(ui::App& app);
ui::Entity<TextField> new_memory_search_field(ui::App& app);
ui::Entity<TextField> new_browser_address_field(ui::App& app, std::string url);
// The answer to a page's prompt() dialog, holding the page's default answer.
ui::Entity<TextField> new_page_dialog_field(ui::App& app, std::string text);
ui::Entity<TextField> new_model_search_field(ui::App& app);
ui::Entity<TextField> new_palette_search_field(ui::App& app);
ui::Entity<TextField> new_folder_path_field(ui::App& app, std::string path);
ui::Entity<TextField> new_skills_filter_field(ui::App& app);
ui::Entity<TextField> new_subagent_message_field(ui::App& app);
ui::Entity<TextField> new_history_search_field(ui::App& app, std::string query);
ui::Entity<TextField> new_diff_comment_field(ui::App& app);
ui::Entity<TextField> new_session_search_field(ui::App& app, std::string search);
ui::Entity<TextField> new_group_name_field(ui::App& app);
// One per provider whose key is entered ("provider-key-field-{provider}").
ui::Entity<TextField> new_api_key_field(ui::App& app, std::string_view provider);
// The schedule form's two fields differ only in their placeholders.
ui::Entity<TextField> new_schedule_form_field(ui::App& app, FieldKind kind);

}  // namespace app
