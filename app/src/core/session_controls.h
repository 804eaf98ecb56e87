#pragma once
// What the root keeps for the person's work on sessions beside the model: the open row menu, the
// row asking to confirm a delete, the deletes the engine has not answered yet, the rename and
// group-name edits and the history search. None of it is saved.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace app {

struct SessionControls {
  std::optional<std::string> row_menu;        // the session whose row menu is open
  std::optional<std::string> delete_confirm;  // the session whose row asks "Delete?"
  // Deletes sent to the engine and not answered yet, with whether the worktree goes too. The
  // session stays whole in the model until the engine confirms, so a refused delete loses
  // nothing.
  std::map<std::string, bool> deleting;
  std::optional<std::string> renaming;    // the session whose title is being edited
  std::optional<std::string> group_name;  // the session a new group is being named for
  std::string rename_text;                // what the rename or group-name field holds
  // The newest history search, shared with the search workers so an outdated one stops early.
  std::shared_ptr<std::atomic<std::uint64_t>> history_generation =
      std::make_shared<std::atomic<std::uint64_t>>(0);
  std::uint64_t history_selected = 0;
};

}  // namespace app
