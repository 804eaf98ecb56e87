// Every text field of the application, as its creation makes it: the element id, the
// placeholder, the flags, the initial text and where the caret starts.
#include "app/src/widgets/text_field/field_instances.h"
#include "ui/src/platform/headless/headless.h"
#include "ui/src/ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using app::TextField;
using Make = std::function<ui::Entity<TextField>(ui::App&)>;

// One row of the table: how to create a field and what it must look like right after. The name
// appears in failure messages and also singles out the folder path, whose caret differs.
struct Expected {
  const char* name;
  // A std::function, so that creators taking only the app fit as they are, while those that need a
  // further argument are wrapped in a lambda.
  Make make;
  const char* id;
  const char* placeholder;
  // The expected initial text; its length also gives the expected selection, so it must equal what
  // the creator is passed.
  const char* text;
  // The rows fill these by position, in this order. Swapped flags would still compile, so check
  // the order when adding a row.
  bool multiline, plain, masked;
};

TEST(TextFieldInstances, EachFieldHasItsIdPlaceholderAndFlags) {
  // One app holds the fields of all rows, each created and checked in turn.
  ui::headless::TestApp t;
  using app::FieldKind;
  // Some ids are built from the creator's argument: 2 gives "question-2-other-field" and "ardent"
  // gives "provider-key-field-ardent". The argument and the id in such a row must change together.
  const Expected rows[] = {
      {"composer", [](ui::App& a) { return app::new_field(a, FieldKind::Composer); },
       "composer-field", "Describe a task or ask a question", "", true, false, false},
      {"rename", [](ui::App& a) { return app::new_rename_field(a, "Old title"); }, "rename-field",
       "", "Old title", false, false, false},
      {"plan feedback", app::new_plan_feedback_field, "plan-feedback-field",
       "Tell the agent what to change (optional)", "", false, true, false},
      {"provider search", app::new_provider_search_field, "providers-search-field",
       "Search providers", "", false, true, false},
      {"free answer", [](ui::App& a) { return app::new_question_other_field(a, 2); },
       "question-2-other-field", "Other…", "", false, true, false},
      {"commit message", app::new_commit_message_field, "git-commit-message", "Commit message", "",
       false, true, false},
      {"memory search", app::new_memory_search_field, "memory-search-field", "Search memory", "",
       false, true, false},
      {"browser address",
       [](ui::App& a) { return app::new_browser_address_field(a, "https://example.test/"); },
       "browser-url", "Search or type a URL", "https://example.test/", false, true, false},
      {"model search", app::new_model_search_field, "model-picker-query", "Search models", "",
       false, true, false},
      {"palette search", app::new_palette_search_field, "palette-search",
       "Search sessions and actions…", "", false, true, false},
      {"folder path", [](ui::App& a) { return app::new_folder_path_field(a, "/home/ann/"); },
       "open-folder-field", "/path/to/folder", "/home/ann/", false, true, false},
      {"skills filter", app::new_skills_filter_field, "plugins-filter-field", "Filter skills", "",
       false, true, false},
      {"subagent message", app::new_subagent_message_field, "subagent-message",
       "Message the subagent", "", false, true, false},
      {"history search", [](ui::App& a) { return app::new_history_search_field(a, "fix"); },
       "history-search", "Search titles and messages", "fix", false, true, false},
      {"review comment", app::new_diff_comment_field, "diff-comment-field",
       "Leave a comment for the agent…", "", false, false, false},
      {"session search", [](ui::App& a) { return app::new_session_search_field(a, "api"); },
       "sidebar-search-input", "Search sessions", "api", false, true, false},
      {"group name", app::new_group_name_field, "group-name-field", "Group name", "", false, false,
       false},
      {"API key", [](ui::App& a) { return app::new_api_key_field(a, "ardent"); },
       "provider-key-field-ardent", "Paste your API key", "", false, true, true},
      {"schedule time",
       [](ui::App& a) { return app::new_schedule_form_field(a, FieldKind::ScheduleTime); },
       "schedule-when", "When: 2026-12-04T09:00, or cron 0 9 * * 1-5", "", false, false, false},
      {"schedule prompt",
       [](ui::App& a) { return app::new_schedule_form_field(a, FieldKind::SchedulePrompt); },
       "schedule-prompt", "Prompt to run", "", false, false, false},
      {"page dialog answer", [](ui::App& a) { return app::new_page_dialog_field(a, "Ada"); },
       "browser-dialog-field", "", "Ada", false, true, false},
  };
  // Collects the ids over all rows, since a clash shows only between two fields.
  std::set<std::string> ids;
  for (const Expected& e : rows) {
    const ui::Entity<TextField> field = e.make(t.app());
    const TextField& f = field.read(t.app());
    EXPECT_EQ(f.element_id, e.id) << e.name;
    EXPECT_EQ(f.placeholder, e.placeholder) << e.name;
    EXPECT_EQ(f.text, e.text) << e.name;
    EXPECT_EQ(f.multiline, e.multiline) << e.name;
    EXPECT_EQ(f.plain, e.plain) << e.name;
    EXPECT_EQ(f.masked, e.masked) << e.name;
    // The length is in bytes, as selected ranges are. "Old title" gives a selection from 0 to 9,
    // and an empty text gives 0 to 0, where a full selection and a bare caret are the same.
    const std::size_t n = std::string_view(e.text).size();
    // A field made with a text has it wholly selected, but the folder path has its caret at the
    // end, ready to go on typing.
    const bool caret = std::string_view(e.name) == "folder path";
    // For "/home/ann/" the start must equal the end, 10, so typing adds to the path; a selection
    // from 0 would be replaced by the first key.
    EXPECT_EQ(f.selected_range.start, caret ? n : 0) << e.name;
    EXPECT_EQ(f.selected_range.end, n) << e.name;
    // insert reports false in second when the id is already in the set, so a repeated id fails at
    // the later row.
    EXPECT_TRUE(ids.insert(e.id).second) << "one id per field: " << e.id;
  }
  // Ties the table to the application's own list: a field added there without a row here fails.
  // Only the counts are compared, not which fields they are.
  EXPECT_EQ(app::field_instances().size(), std::size(rows));
}

}  // namespace
