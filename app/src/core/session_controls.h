#pragma once
// What the root keeps for the person's work on sessions beside the model: the open row menu, the
// row asking to confirm a delete, the deletes the engine has not answered yet, the rename and
// group-name edits. None of it is saved.
#include "app/src/model/transcript_load_tracker.h"
#include "app/src/widgets/text_field/text_field.h"
#include "quelvarine/src/blocking/records/session.h"
#include "ui/src/entity.h"
#include "ui/src/focus.h"
#include "ui/src/subscription.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

// A field typed into in place for one session; dropping it ends its subscriptions.
struct SessionFieldEdit {
  std::string session_id;
  ui::Entity<TextField> field;
  std::vector<ui::Subscription> subscriptions;
};

// A permission mode chosen for a session, on its way to the engine, and the mode it replaced.
struct ModeSend {
  quelvarine::blocking::PermissionMode mode = quelvarine::blocking::PermissionMode::Default;
  quelvarine::blocking::PermissionMode previous = quelvarine::blocking::PermissionMode::Default;
};

struct SessionControls {
  std::optional<std::string> row_menu;                         // the session whose row menu is open
  ui::FocusHandle row_menu_focus = ui::FocusHandle::create();  // the open menu's, holding the keys
  std::optional<std::string> delete_confirm;                 // the session whose row asks "Delete?"
  ui::FocusHandle delete_focus = ui::FocusHandle::create();  // gives the confirmation its keys
  // Deletes sent to the engine and not answered yet, with whether the worktree goes too. The
  // session stays whole in the model until the engine confirms, so a refused delete loses
  // nothing.
  std::map<std::string, bool> deleting;
  // The modes chosen for each session and not yet answered by the engine, in the order chosen:
  // the first is on its way, the next goes once the engine has answered it, so that an earlier
  // choice never reaches the engine after a later one.
  std::map<std::string, std::deque<ModeSend>> mode_sends;
  std::optional<SessionFieldEdit> renaming;    // the title being edited in its row
  std::optional<SessionFieldEdit> group_name;  // the name of a new group for a session
  // The split session's load under way, so that a burst of its events reloads it once more
  // rather than once per event.
  TranscriptLoadTracker split_load;
};

}  // namespace app
