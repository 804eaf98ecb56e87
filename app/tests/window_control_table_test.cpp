// The controls of the sidebar, the conversation header and the composer in the window against
// the stand-in: each carries its table's control id, role, accessible label and focus-order
// group, and the folder field's controls are reached by Tab from the button that opened it.
#include "app/src/core/changes_state.h"
#include "app/src/core/root.h"
#include "app/src/model/permission_mode_label.h"
#include "app/src/widgets/a11y/a11y_registry.h"
#include "app/tests/support/standin_window.h"
#include "quelvarine/tests/support/standin.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// Checks the window's published accessibility nodes and focus order against expected rows written
// out in the test. The test brings the window into a state, then hands rows to expect_rows, which
// redraws and looks each one up by id, first among the nodes and then in the focus order. The
// state carries over from one step to the next: a session is opened, then the search card, then
// the folder field, and last the sidebar is hidden. Each set of rows therefore holds only at its
// own point in the sequence.
struct Row {
  std::string id;
  std::string role;
  std::string label;
  std::optional<std::uint32_t> group;  // none: a node the keyboard does not focus
};

class WindowControlTable : public apptest::StandinWindow {
 protected:
  ui::headless::TestWindow& w() { return win_->window(); }
  app::Root& root() { return win_->root(); }
  // Refreshes before drawing so that state the test writes straight into root(), such as
  // no_folder_dialog or pending_focus, is taken up by the new frame.
  void draw() {
    w().window().refresh();
    win_->draw();
  }
  // Rows are matched by id, so their sequence is free and nodes without a row go unnoticed. A
  // failed ASSERT leaves only this helper: the remaining rows are skipped, but the calling test
  // goes on.
  void expect_rows(const std::vector<Row>& rows) {
    draw();
    const std::vector<app::A11yNode> nodes = app::published_a11y_nodes(*root().view.a11y);
    for (const Row& row : rows) {
      SCOPED_TRACE(row.id);
      const auto node = std::ranges::find(nodes, row.id, &app::A11yNode::id);
      ASSERT_NE(node, nodes.end()) << "no node";
      EXPECT_EQ(node->role, row.role);
      EXPECT_EQ(node->label, row.label);
      const auto& order = root().view.a11y->order;
      const auto entry = std::ranges::find(order, row.id, &app::FocusOrderEntry::id);
      // A row without a group is a check too: "brand" fails if it turns up in the focus order at
      // all.
      if (!row.group) {
        EXPECT_EQ(entry, order.end()) << "takes no focus";
        continue;
      }
      ASSERT_NE(entry, order.end()) << "not registered";
      EXPECT_EQ(entry->group, *row.group);
    }
  }
};

TEST_F(WindowControlTable, TheSidebarHeaderAndComposerCarryTheirTablesIdsRolesLabelsAndGroups) {
  const std::string id =
      qvtest::create_session(engine_->url(), engine_->token(), project_.string());
  // The title is set before the window opens, since both the session's row ("Tables, Just now")
  // and the heading are compared with it.
  call("PATCH", "/session/" + id, R"({"title":"Tables"})");
  open_window();
  ASSERT_TRUE(win_->pump_until([&] { return w().bounds("session-" + id).has_value(); }));
  ASSERT_TRUE(w().click("session-" + id));
  ASSERT_TRUE(win_->pump_until([&] { return win_->model().active_session_id == id; }));
  const std::string name = root().view.user_label;
  expect_rows({
      {"collapse-sidebar", "button", "Hide sidebar", 100},
      {"brand", "img", "Quelvarine", std::nullopt},
      {"new-session", "button", "New session", 101},
      {"new-worktree-session", "button", "New session in its own git worktree", 101},
      {"open-folder", "button", "Open folder", 102},
      {"sidebar-search", "button", "Search sessions", 103},
      {"history", "button", "Search history", 104},
      {"plugins-row", "button", "Plugins and skills", 105},
      {"schedules", "button", "Scheduled tasks", 106},
      {"more-row", "button", "More: MCP servers, providers, remote control, shortcuts, updates",
       107},
      {"session-" + id, "row", "Tables, Just now", 200},
      {"user-row", "button", name + ", account and theme", 300},
      {"session-title", "heading", "Tables", std::nullopt},
      {"rail-toggle", "button", "Show or hide the session rail", 400},
      {"terminal-toggle", "button", "Show or hide terminal", 400},
      {"diff-toggle", "button", "Show or hide changes", 400},
      {"browser-toggle", "button", "Show or hide the browser", 400},
      {"tasks-toggle", "button", "Show or hide background tasks", 400},
      {"composer", "input", "Message", 500},
      {"attach", "button", "Add files or photos", 600},
      {"dictation", "button", "Dictate", 600},
      {"mode-pill", "button",
       "Permission mode: " +
           std::string(app::permission_mode_label(win_->model().active_permission_mode())),
       600},
  });
  EXPECT_TRUE(w().bounds("search")) << "the Search row keeps its element id";
  // The click below uses the element id "search", while the node for that row is published as
  // "sidebar-search".
  EXPECT_FALSE(std::ranges::any_of(app::published_a11y_nodes(*root().view.a11y),
                                   [](const app::A11yNode& n) { return n.id == "search"; }));

  // The search card's field, by the Search row.
  ASSERT_TRUE(w().click("search"));
  expect_rows({{"search-field", "input", "Search sessions", 103}});
  w().keystrokes("escape");

  // The folder field and its Browse… button (drawn while the system has a folder dialog), after
  // the Open folder button in the keyboard order.
  ASSERT_TRUE(w().click("open-folder"));
  ASSERT_TRUE(win_->pump_until([&] { return root().changes->folder_field.has_value(); }));
  // Set before expect_rows draws, so the Browse button's row does not depend on the value the
  // window had.
  root().changes->no_folder_dialog = false;
  expect_rows({{"open-folder-field", "input", "Folder to open", 102},
               {"open-folder-browse", "button", "Choose a folder in the system's dialog", 102}});
  std::vector<std::string> order;
  for (const app::FocusStop& stop : app::reachable_focus_stops(*root().view.a11y))
    order.push_back(stop.id);
  const auto open_folder = std::ranges::find(order, "open-folder");
  // The distance to the end counts open-folder itself, so more than 2 means at least two stops
  // follow and indexes 1 and 2 are valid. With ten stops, position 7 leaves 3 and passes; position
  // 8 leaves 2 and stops the test.
  ASSERT_TRUE(open_folder != order.end() && order.end() - open_folder > 2)
      << fmt::format("{}", fmt::join(order, " "));
  SCOPED_TRACE(fmt::format("{}", fmt::join(order, " ")));
  EXPECT_EQ(open_folder[1], "open-folder-field");
  EXPECT_EQ(open_folder[2], "open-folder-browse");
  // The list above shows only the registered order; from here real Tab presses must follow it,
  // starting at the button.
  root().view.pending_focus = "open-folder";
  draw();
  // Each Tab starts where the previous one left the focus, so these ids must stay in order.
  for (const char* next : {"open-folder-field", "open-folder-browse"}) {
    w().keystrokes("tab");
    draw();
    draw();
    EXPECT_EQ(win_->model().focus.id, next);
  }

  // With the sidebar hidden, the header's own button shows it again.
  ASSERT_TRUE(w().click("collapse-sidebar"));
  expect_rows({{"expand-sidebar", "button", "Show sidebar", 400}});
}

}  // namespace
