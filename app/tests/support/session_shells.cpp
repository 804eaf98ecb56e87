#include "app/tests/support/session_shells.h"

#include "app/src/core/root.h"
#include "app/src/views/terminal/terminal_root.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace apptest {

bool SessionShellsWindow::listed(const std::string& id) {
  return std::ranges::find(root().model.sessions, id, &app::SessionEntry::id) !=
         root().model.sessions.end();
}

std::string SessionShellsWindow::shown_text() {
  app::TerminalSession* session = app::active_terminal(root());
  return session != nullptr ? session->screen_text() : std::string();
}

void SessionShellsWindow::delete_by_menu(const std::string& id) {
  ASSERT_TRUE(w().click("session-" + id));
  ASSERT_TRUE(until([&] { return root().model.active_session_id == id; }));
  win_->draw();
  ASSERT_TRUE(w().click("menu-" + id));
  win_->draw();
  ASSERT_TRUE(w().click("delete-" + id));
  win_->draw();
  ASSERT_TRUE(w().click("delete-yes-" + id));
}

}  // namespace apptest
