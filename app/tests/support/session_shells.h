#pragma once
// The window on the stand-in's sessions with their terminals' shells, and what its tests ask of
// them: the sessions listed, the shown terminal's text, a session deleted by its row's menu.
#include "app/tests/support/standin_window.h"

#include <functional>
#include <string>

namespace app {
struct Root;
}  // namespace app

namespace apptest {

class SessionShellsWindow : public StandinWindow {
 protected:
  ui::headless::TestWindow& w() { return win_->window(); }
  app::Root& root() { return win_->root(); }
  bool until(const std::function<bool()>& done) { return win_->pump_until(done); }
  bool listed(const std::string& id);
  // The text of the active session's terminal; empty when it has none.
  std::string shown_text();
  // The session opened, then deleted by its row's menu, as a person deletes it.
  void delete_by_menu(const std::string& id);
};

}  // namespace apptest
