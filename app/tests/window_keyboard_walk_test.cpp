// The keyboard alone walks the window. Against the stand-in on the headless backend: every
// control that shows the pointing hand is registered with its node (id, role, label, bounds);
// Tab visits each once in the frame's order and wraps, Shift+Tab goes back, with the ring drawn
// around the control that has the focus; Enter and Space press the focused control; the rows of
// a sidebar longer than the window are all reached, each scrolled into view; and with nothing
// registered a move says that nothing can take focus.
#include "app/src/core/a11y_commands.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/model_picker.h"
#include "app/src/model/session_edits.h"
#include "app/src/views/overlays/history_overlay.h"
#include "app/src/views/overlays/overlay_commands.h"
#include "app/src/views/sidebar/search_card.h"
#include "app/src/widgets/a11y/a11y_node.h"
#include "app/tests/support/overlay_cases.h"
#include "app/tests/support/standin_window.h"
#include "app/tests/support/window_app.h"
#include "quelvarine/tests/support/standin.h"
#include "quelvarine/tests/support/test_env.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ranges>
#include <set>

namespace {

using namespace std::chrono_literals;

class WindowKeyboardWalk : public apptest::StandinWindow {
 protected:
  ui::headless::TestWindow& w() { return win_->window(); }
  app::A11yRegistry& registry() { return *win_->root().view.a11y; }

  std::string session(const std::string& title) {
    const std::string id =
        qvtest::create_session(engine_->url(), engine_->token(), project_.string());
    EXPECT_EQ(call("PATCH", "/session/" + id, R"({"title":")" + title + R"("})").status, 200);
    return id;
  }
  // The window with session `id` listed and every answer of its start in (the model's pill, the
  // rail's figures: the round and the frame hold them), the pointer away from every control.
  void open_listing(const std::string& id,
                    ui::headless::Rendering rendering = ui::headless::Rendering::Recorded,
                    ui::Appearance appearance = ui::Appearance::Light) {
    win_.reset();
    open_window(rendering, appearance);
    ASSERT_TRUE(win_->pump_until([&] {
      win_->draw();
      return w().bounds("session-" + id).has_value() && start_up_answered();
    }));
    w().move_to(ui::Point{ui::px(1270), ui::px(5)});
    win_->draw();
  }
  // Each key as the keyboard sends it. Wherever the keyboard was, after any key the keys go where
  // the person sees them: the element they are on (the composer, a control, a field, an overlay's
  // panel, the window itself) lies in sight, with no overlay drawn over it.
  void press(std::string_view keys) {
    for (const auto key : std::views::split(keys, ' ')) {
      const std::string_view k(key.begin(), key.end());
      w().keystrokes(k);
      win_->draw();
      win_->draw();  // the focus a move asked for lands at the next frame start
      EXPECT_TRUE(w().window().focus_in_sight())
          << "after " << k << " the keys are " << (focused() ? "on " + *focused() : "elsewhere");
    }
  }
  void run(app::RootCommand command) {
    (void)ui::root_view<app::Root>(w().window())
        ->update(win_->test_app().app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
          app::run_root_command(r, std::move(command), w().window(), cx);
        });
    win_->draw();
    win_->draw();
  }
  std::optional<std::string> focused() { return win_->model().focus.id; }
  // The keyboard's round as the last frame placed the controls.
  std::vector<std::string> round() {
    std::vector<std::string> ids;
    for (const app::FocusStop& stop : app::reachable_focus_stops(registry()))
      ids.push_back(stop.id);
    return ids;
  }
  // Whether `inner` lies within `outer`, to a hundredth of a pixel.
  static bool holds(const ui::Bounds& outer, const ui::Bounds& inner) {
    constexpr float kSlack = 0.01f;
    return inner.origin.x.f() >= outer.origin.x.f() - kSlack &&
           inner.origin.y.f() >= outer.origin.y.f() - kSlack &&
           (inner.origin.x + inner.size.width).f() <=
               (outer.origin.x + outer.size.width).f() + kSlack &&
           (inner.origin.y + inner.size.height).f() <=
               (outer.origin.y + outer.size.height).f() + kSlack;
  }
  // The ring around the control's node (its element may have an id of its own), whole: no clip
  // of the element it hangs on, or of one around it, cuts it down to its corners.
  bool ring_around(const std::string& id) {
    const std::vector<app::A11yNode> nodes = app::published_a11y_nodes(registry());
    const auto node = std::ranges::find(nodes, id, &app::A11yNode::id);
    if (node == nodes.end()) return false;
    const ui::Bounds ring = app::focus_ring_bounds(
        {{ui::px(node->x), ui::px(node->y)}, {ui::px(node->width), ui::px(node->height)}},
        w().window().viewport_size());
    std::vector<ui::Bounds> clips;
    for (const ui::headless::PaintOp& op : w().painted()) {
      if (op.kind == ui::headless::PaintOp::PushClip) clips.push_back(op.bounds);
      if (op.kind == ui::headless::PaintOp::PopClip && !clips.empty()) clips.pop_back();
      if (op.kind == ui::headless::PaintOp::Quad && op.bounds == ring)
        return std::ranges::all_of(clips, [&](const ui::Bounds& c) { return holds(c, ring); });
    }
    return false;
  }
  // The ids of the controls under a pointing hand in the last frame, within `region`.
  std::set<std::string> pointing_controls(std::string_view region) {
    std::set<std::string> out;
    std::vector<std::string> leaves;
    for (const auto& [path, b] : w().window().all_element_bounds()) {
      if (b.empty() || path.find(region) == std::string::npos) continue;
      const std::size_t slash = path.rfind('/');
      leaves.push_back(slash == std::string::npos ? path : path.substr(slash + 1));
    }
    for (const std::string& id : leaves) {
      if (!w().move_to(id)) continue;
      win_->draw();
      if (w().platform_window().cursor == ui::CursorStyle::PointingHand) out.insert(id);
    }
    w().move_to(ui::Point{ui::px(1270), ui::px(5)});
    win_->draw();
    return out;
  }
};

TEST_F(WindowKeyboardWalk, TabReachesEveryControlInOrderWithItsRingAndEnterAndSpacePressIt) {
  const std::string id = session("Walk with the keys");
  open_listing(id);
  const std::vector<std::string> order = round();
  ASSERT_GT(order.size(), 8u) << fmt::format("{}", fmt::join(order, " "));

  // Every control registered its node, and every control the pointer can press is among them.
  const std::vector<app::A11yNode> nodes = app::published_a11y_nodes(registry());
  std::set<std::string> noded;
  for (const app::A11yNode& n : nodes) {
    EXPECT_FALSE(n.label.empty()) << n.id;
    EXPECT_FALSE(n.role.empty()) << n.id;
    EXPECT_GT(n.width * n.height, 0) << n.id;
    noded.insert(n.id);
  }
  const app::A11yNode* log = nullptr;
  for (const app::A11yNode& n : nodes)
    if (n.id == "transcript") log = &n;
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->label, "Conversation");
  EXPECT_EQ(log->role, "log");
  // An element under the pointing hand that lies in a control (a row's status slot) or holds
  // controls (the row of pills) is pressed through them.
  auto through_a_control = [&](const std::string& element) {
    const auto b = w().bounds(element);
    return b && std::ranges::any_of(nodes, [&](const app::A11yNode& n) {
             const ui::Bounds nb{{ui::px(n.x), ui::px(n.y)}, {ui::px(n.width), ui::px(n.height)}};
             return n.role != "log" && (nb.contains(b->center()) || b->contains(nb.center()));
           });
  };
  std::vector<std::string> unreachable;
  for (const std::string& control : pointing_controls(""))
    if (std::ranges::find(order, control) == order.end() && !through_a_control(control))
      unreachable.push_back(control);
  EXPECT_TRUE(unreachable.empty())
      << "the keyboard cannot reach: " << fmt::format("{}", fmt::join(unreachable, ", "));
  for (const std::string& control : order) EXPECT_TRUE(noded.contains(control)) << control;

  // The sidebar comes before the main area, the composer before its buttons.
  auto place = [&](const std::string& c) { return std::ranges::find(order, c) - order.begin(); };
  EXPECT_LT(place("collapse-sidebar"), place("new-session"));
  EXPECT_LT(place("new-session"), place("session-" + id));
  EXPECT_LT(place("session-" + id), place("user-row"));
  EXPECT_LT(place("user-row"), place("composer"));
  EXPECT_LT(place("composer"), place("attach"));

  // Tab walks the order round and wraps; the ring follows it. A control the keyboard shows
  // (a row's menu button while the row has the focus) joins the order while it is shown.
  ASSERT_FALSE(focused());
  std::set<std::string> visited;
  bool wrapped = false;
  for (std::size_t i = 0; i < 2 * order.size() && !wrapped; ++i) {
    const auto expected =
        app::next_focus_stop(app::reachable_focus_stops(registry()), focused(), true);
    ASSERT_TRUE(expected);
    press("tab");
    ASSERT_EQ(focused(), expected) << "tab " << i;
    if (*expected != "composer") {
      EXPECT_EQ(app::a11y_control_id_for_focus(registry(), w().window().focused()->id()), expected);
      EXPECT_TRUE(ring_around(*expected)) << *expected;
    }
    visited.insert(*expected);
    wrapped = i > 0 && *expected == order.front();
  }
  EXPECT_TRUE(wrapped) << "the last control is followed by the first";
  for (const std::string& control : order) EXPECT_TRUE(visited.contains(control)) << control;
  // Shift+Tab on a control goes back: from the first past the end to the last, then one back.
  ASSERT_EQ(focused(), order.front());
  std::vector<std::string> now = round();
  press("shift-tab");
  EXPECT_EQ(focused(), now.back());
  press("shift-tab");
  EXPECT_EQ(focused(), now[now.size() - 2]);

  // A press of the mouse anywhere ends the ring.
  EXPECT_TRUE(*registry().focus_ring_visible);
  w().click(ui::Point{ui::px(1270), ui::px(300)});
  win_->draw();
  EXPECT_FALSE(*registry().focus_ring_visible);

  // Enter presses the focused control: the session row opens its session.
  auto tab_to = [&](const std::string& control) {
    for (std::size_t i = 0; i < 3 * order.size() && focused() != control; ++i) press("tab");
    ASSERT_EQ(focused(), control);
  };
  tab_to("session-" + id);
  press("enter");
  ASSERT_TRUE(win_->pump_until([&] { return win_->model().active_session_id == id; }));
  // Enter on "History" opens the overlay with the keyboard in its search field; Escape closes it
  // and the keyboard is back on "History".
  tab_to("history");
  press("enter");
  ASSERT_TRUE(w().bounds("history-search"));
  EXPECT_TRUE(app::text_field_focused(
      win_->root().view.overlays.history.entity->read(w().app()).field->field, w().window()));
  press("escape");
  EXPECT_FALSE(w().bounds("history-search"));
  EXPECT_EQ(focused(), "history");
  // Space presses it too: "More" opens its menu, whose rows the keyboard then reaches.
  tab_to("more-row");
  press("space");
  ASSERT_TRUE(w().bounds("more-menu"));
  press("tab");
  EXPECT_EQ(focused(), "more-mcp");
}

// The keyboard reads the window as a person does: the sidebar, the header, the transcript and its
// cards, the composer and its buttons, then the columns to its right: the side pane, the rail.
TEST_F(WindowKeyboardWalk, TheTabOrderFollowsTheWindowAsAPersonReadsIt) {
  const std::string id = session("Reading order");
  open_listing(id);
  ASSERT_TRUE(w().click("session-" + id));
  ASSERT_TRUE(win_->pump_until([&] { return win_->model().active_session_id == id; }));
  ASSERT_TRUE(w().click("composer"));
  w().keystrokes("p e r m i s s i o n enter");
  ASSERT_TRUE(win_->pump_until([&] {
    win_->draw();
    return w().bounds("permission-once").has_value();
  }));
  auto expect_in_order = [&](const std::vector<std::string>& ids) {
    const std::vector<std::string> order = round();
    SCOPED_TRACE(fmt::format("{}", fmt::join(order, " ")));
    std::ptrdiff_t last = -1;
    for (const std::string& control : ids) {
      const auto at = std::ranges::find(order, control);
      ASSERT_NE(at, order.end()) << control;
      EXPECT_GT(at - order.begin(), last) << control;
      last = at - order.begin();
    }
  };
  expect_in_order(
      {"user-row", "rail-toggle", "permission-once", "composer", "attach", "rail-memory"});
  // Without the sidebar both the tasks pane and the rail have room (the rail leaves the
  // transcript 520).
  w().platform_window().resize({ui::px(1400), ui::px(820)});
  win_->draw();
  ASSERT_TRUE(w().click("collapse-sidebar"));
  press("ctrl-shift-t");
  ASSERT_EQ(win_->model().panes.right, "tasks");
  expect_in_order({"expand-sidebar", "rail-toggle", "permission-once", "composer", "attach",
                   "tasks-pane-close", "rail-memory"});
}

// Shift+Tab has two bindings: on a focused control (a button, a row, a switch) it moves the focus
// back; anywhere else, the composer included, it cycles the permission mode. The shortcuts
// overlay says so beside both.
TEST_F(WindowKeyboardWalk, ShiftTabCyclesThePermissionModeInTheComposerAndGoesBackOnAControl) {
  const std::string id = session("Shift and tab");
  open_listing(id);
  auto mode = [&] { return win_->model().active_permission_mode(); };
  auto notice = [&] {
    const auto& n = win_->root().view.notice;
    return n && *n ? **n : std::string();
  };
  ASSERT_TRUE(w().click("composer"));
  for (const char* where : {"the composer", "the window"}) {
    SCOPED_TRACE(where);
    const auto before = mode();
    press("shift-tab");
    EXPECT_NE(mode(), before);
    EXPECT_TRUE(notice().starts_with("Permission mode: ")) << notice();
    if (std::string_view(where) == "the composer") {
      EXPECT_EQ(focused(), "composer") << "the keyboard stays in the composer";
    }
    win_->root().view.composer.root_focus.focus(w().window());
    win_->draw();
  }
  const std::vector<std::string> order = round();
  const auto history = std::ranges::find(order, "history");
  ASSERT_TRUE(history != order.end() && history != order.begin());
  for (int i = 0; i < 40 && focused() != "history"; ++i) press("tab");
  ASSERT_EQ(focused(), "history");
  const auto before = mode();
  press("shift-tab");
  EXPECT_EQ(focused(), history[-1]);
  EXPECT_EQ(mode(), before) << "on a control the mode stays";

  press("ctrl-/");
  for (const char* row : {"shortcut-note-cycle_permission_mode", "shortcut-note-focus_prev"})
    EXPECT_TRUE(w().bounds(row)) << row;
}

// A sidebar longer than the window: Tab goes on past the last row in sight, each control it
// reaches in the sidebar's list is scrolled into the list's view whole with its ring, and every
// session is reached, in the list's order; Shift+Tab walks them back.
TEST_F(WindowKeyboardWalk, TabReachesEveryRowOfASidebarLongerThanTheWindowAndShowsEachWhole) {
  std::string last;
  for (int i = 0; i < 40; ++i) last = session(fmt::format("Session {:02}", i));
  open_listing(last);
  ASSERT_TRUE(win_->pump_until([&] { return win_->model().sessions.size() >= 40; }));
  win_->draw();
  std::size_t in_sight = 0;
  for (const app::FocusStop& stop : app::reachable_focus_stops(registry()))
    in_sight += stop.in_sight && stop.id.starts_with("session-");
  ASSERT_LT(in_sight, 40u) << "the list is taller than the window";
  for (int i = 0; i < 40 && !(focused() && focused()->starts_with("section-")); ++i) press("tab");
  ASSERT_TRUE(focused() && focused()->starts_with("section-")) << focused().value_or("none");
  auto in_list = [&](const std::string& id) {
    const auto list = w().bounds("session-list");
    const auto control = w().bounds(id);
    return list && control && control->top() >= list->top() && control->bottom() <= list->bottom();
  };
  std::vector<std::string> rows;
  for (int i = 0; i < 100 && focused() && focused() != "user-row"; ++i) {
    SCOPED_TRACE(*focused());
    EXPECT_TRUE(in_list(*focused()));
    EXPECT_TRUE(ring_around(*focused()));
    if (focused()->starts_with("session-")) rows.push_back(*focused());
    press("tab");
  }
  EXPECT_EQ(focused(), "user-row") << "the footer comes after the last row";
  EXPECT_EQ(std::set<std::string>(rows.begin(), rows.end()).size(), 40u);
  std::vector<std::string> listed;
  for (const app::SidebarItem& item : win_->root().view.sidebar_items)
    if (const auto* row = std::get_if<app::SidebarSessionItem>(&item))
      listed.push_back("session-" + win_->model().sessions[row->index].id);
  EXPECT_EQ(rows, listed);
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    press("shift-tab");
    for (int i = 0; i < 4 && focused() && !focused()->starts_with("session-"); ++i)
      press("shift-tab");
    ASSERT_EQ(focused(), *row);
    EXPECT_TRUE(in_list(*row));
  }
}

// A menu or a picker opened from the keys holds them while it is open, wherever it opens (the
// person's menu above its row, a session's menu over the rows below): Tab goes round its own
// rows and no further, and Escape closes it with the keyboard back where it was before.
TEST_F(WindowKeyboardWalk, AMenuOrPickerOpenedFromTheKeysHoldsThemUntilEscapeClosesIt) {
  const std::string id = session("Menus from the keys");
  open_listing(id);
  struct Case {
    std::string opener, menu, back;
  };
  const Case cases[] = {
      {"more-row", "more-menu", "more-row"},      {"user-row", "account-menu", "user-row"},
      {"menu-" + id, "row-menu", "menu-" + id},   {"mode-pill", "mode-menu", "composer"},
      {"model-pill", "model-picker", "composer"},
  };
  // The control's node lies in the menu.
  auto inside = [&](const std::string& control, const std::string& menu) {
    const std::vector<app::A11yNode> nodes = app::published_a11y_nodes(registry());
    const auto node = std::ranges::find(nodes, control, &app::A11yNode::id);
    const auto m = w().bounds(menu);
    return node != nodes.end() && m &&
           m->contains(
               ui::Point{ui::px(node->x + node->width / 2), ui::px(node->y + node->height / 2)});
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opener);
    ASSERT_TRUE(w().click("composer"));
    win_->draw();
    for (int i = 0; i < 80 && focused() != c.opener; ++i) press("tab");
    ASSERT_EQ(focused(), c.opener);
    press("enter");
    ASSERT_TRUE(w().bounds(c.menu));
    for (int i = 0; i < 12; ++i) {
      press("tab");
      ASSERT_TRUE(focused()) << "tab " << i;
      EXPECT_TRUE(inside(*focused(), c.menu)) << "tab " << i << ": " << *focused();
    }
    press("escape");
    EXPECT_FALSE(w().bounds(c.menu));
    EXPECT_EQ(focused(), c.back);
  }
}

// The search card's rows take the arrows as the palette's do: the mark, with its "↵", moves over
// the hits and the actions, wrapping; on a row the ring has, the mark is there and the ring moves
// with it; Enter opens the marked row.
TEST_F(WindowKeyboardWalk, TheSearchCardsArrowsMoveItsMarkAndEnterOpensTheMarkedRow) {
  session("Alpha one");
  session("Alpha two");
  const std::string last = session("Alpha three");
  open_listing(last);
  ASSERT_TRUE(win_->pump_until([&] { return win_->model().sessions.size() >= 3; }));
  auto open_card = [&] {
    for (int i = 0; i < 80 && focused() != "sidebar-search"; ++i) press("tab");
    ASSERT_EQ(focused(), "sidebar-search");
    press("enter");
    ASSERT_EQ(focused(), "search-field");
    w().type_text("alpha");
    win_->draw();
  };
  // The row whose "↵" is drawn.
  auto marked = [&]() -> std::string {
    const auto mark = w().bounds("search-mark");
    if (!mark) return "none";
    for (const auto& [path, b] : w().window().all_element_bounds()) {
      const std::string leaf = path.substr(path.rfind('/') + 1);
      if ((leaf.starts_with("search-hit-") || leaf.starts_with("search-new") ||
           leaf.starts_with("search-open-folder") || leaf.starts_with("search-history")) &&
          b.contains(mark->center()))
        return leaf;
    }
    return "elsewhere";
  };
  ASSERT_NO_FATAL_FAILURE(open_card());
  std::vector<std::string> hits;
  for (const app::SessionEntry& hit : app::search_card_sessions(win_->model()))
    hits.push_back("search-hit-" + hit.id);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(marked(), hits[0]) << "the first hit is marked as the card opens";
  press("down");
  EXPECT_EQ(marked(), hits[1]);
  EXPECT_EQ(focused(), "search-field") << "the keyboard stays in the field";
  press("up");
  press("up");
  EXPECT_EQ(marked(), "search-history") << "up from the first row wraps to the last";
  press("down");
  press("down");
  press("enter");
  ASSERT_TRUE(win_->pump_until([&] { return win_->model().active_session_id.has_value(); }));
  EXPECT_EQ("search-hit-" + *win_->model().active_session_id, hits[1]);
  EXPECT_FALSE(w().bounds("search-card"));

  // On a row the ring has, the mark is that row's, and the arrows take the ring along.
  ASSERT_NO_FATAL_FAILURE(open_card());
  for (int i = 0; i < 6 && focused() != hits[0]; ++i) press("tab");
  ASSERT_EQ(focused(), hits[0]);
  press("tab");
  EXPECT_EQ(focused(), hits[1]);
  EXPECT_EQ(marked(), hits[1]);
  EXPECT_TRUE(ring_around(hits[1]));
  press("down");
  EXPECT_EQ(focused(), hits[2]);
  EXPECT_EQ(marked(), hits[2]);
  press("enter");
  ASSERT_TRUE(win_->pump_until([&] {
    return win_->model().active_session_id &&
           "search-hit-" + *win_->model().active_session_id == hits[2];
  }));
  EXPECT_FALSE(w().bounds("search-card"));
}

// The model picker's rows take the arrows too: the mark starts on the session's model, moves over
// the models (not their providers' headers) and Enter chooses the marked one; once a query is
// typed it starts on the first match.
TEST_F(WindowKeyboardWalk, TheModelPickersArrowsMoveItsMarkAndEnterChoosesTheMarkedModel) {
  open_listing(session("Models from the keys"));
  auto open_picker = [&] {
    ASSERT_TRUE(w().click("composer"));
    win_->draw();
    for (int i = 0; i < 80 && focused() != "model-pill"; ++i) press("tab");
    ASSERT_EQ(focused(), "model-pill");
    press("enter");
    ASSERT_TRUE(w().bounds("model-picker"));
    ASSERT_EQ(focused(), "model-search");
  };
  auto model = [&] { return win_->model().settings.model.value_or("none"); };
  std::vector<std::string> models;
  for (const app::ModelPickerRow& row :
       app::model_picker_rows(win_->model().settings.models, "", std::nullopt))
    if (row.model) models.push_back(row.model->id);
  ASSERT_GE(models.size(), 3u);
  const auto at = std::ranges::find(models, model());
  ASSERT_NE(at, models.end());
  const std::size_t start = static_cast<std::size_t>(at - models.begin());
  const std::size_t n = models.size();
  struct Case {
    std::string typed, keys;
    int moved;  // rows on from where the mark starts
  };
  const Case cases[] = {{"", "enter", 0}, {"", "down enter", 1}, {"", "up up enter", -2}};
  std::size_t from = start;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_NO_FATAL_FAILURE(open_picker());
    for (const std::string_view k :
         std::views::split(std::string_view(c.keys), ' ') |
             std::views::transform([](auto r) { return std::string_view(r); }))
      press(k);
    const std::string expected = models[(from + n + c.moved % static_cast<int>(n)) % n];
    ASSERT_TRUE(win_->pump_until([&] { return model() == expected; })) << model();
    EXPECT_FALSE(w().bounds("model-picker"));
    from = (from + n + c.moved % static_cast<int>(n)) % n;
  }
  // Tab reaches the model rows, each with its ring whole.
  ASSERT_NO_FATAL_FAILURE(open_picker());
  for (int i = 0; i < 3; ++i) {
    press("tab");
    ASSERT_TRUE(focused() && focused()->starts_with("model-")) << focused().value_or("nowhere");
    if (*focused() != "model-search") { EXPECT_TRUE(ring_around(*focused())) << *focused(); }
  }
  press("escape");
  // A query marks its first match, and the arrows go on from there.
  ASSERT_NO_FATAL_FAILURE(open_picker());
  const std::string typed = "a";
  std::vector<std::string> matches;
  for (const app::ModelPickerRow& row :
       app::model_picker_rows(win_->model().settings.models, typed, std::nullopt))
    if (row.model) matches.push_back(row.model->id);
  ASSERT_GE(matches.size(), 2u);
  w().type_text(typed);
  win_->draw();
  press("down");
  press("enter");
  ASSERT_TRUE(win_->pump_until([&] { return model() == matches[1]; })) << model();
}

// "Delete?" holds the keyboard while it shows: Tab and Shift+Tab go round its buttons, the first of
// them (drawn as the default) is the one Enter presses, and Escape cancels it, the keyboard back
// on the window, where typing composes again. For a session with its own worktree the first
// button keeps the worktree.
TEST_F(WindowKeyboardWalk, TheDeleteConfirmationHoldsTheKeyboardAndEnterPressesItsFirstButton) {
  const std::string plain = session("Plain to delete"), kept = session("Worktree to delete");
  open_listing(plain);
  ASSERT_TRUE(win_->pump_until([&] { return w().bounds("session-" + kept).has_value(); }));
  const std::filesystem::path folder = home_.path() / "wt-kept";
  std::filesystem::create_directories(folder);
  app::apply_worktree(win_->root().model, kept,
                      app::SavedWorktree{project_.string(), folder.string(), "session-kept"});
  auto listed = [&](const std::string& id) {
    return std::ranges::find(win_->model().sessions, id, &app::SessionEntry::id) !=
           win_->model().sessions.end();
  };
  auto ask = [&](const std::string& id) {
    ASSERT_TRUE(w().click("session-" + id));
    ASSERT_TRUE(win_->pump_until([&] { return win_->model().active_session_id == id; }));
    win_->root().view.composer.root_focus.focus(w().window());
    press("ctrl-backspace");
    ASSERT_TRUE(w().bounds("delete-confirm-" + id));
  };
  struct Case {
    std::string id;
    std::vector<std::string> buttons;  // in the order Tab reaches them
  };
  const Case cases[] = {
      {plain, {"delete-yes-" + plain, "delete-no-" + plain}},
      {kept, {"delete-keep-" + kept, "delete-yes-" + kept, "delete-no-" + kept}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_NO_FATAL_FAILURE(ask(c.id));
    for (std::size_t i = 0; i < c.buttons.size() + 1; ++i) {
      press("tab");
      EXPECT_EQ(focused(), c.buttons[i % c.buttons.size()]) << "tab " << i;
      EXPECT_TRUE(ring_around(c.buttons[i % c.buttons.size()])) << "tab " << i;
    }
    press("shift-tab");
    EXPECT_EQ(focused(), c.buttons.back()) << "shift-tab goes back round";
    const std::string composed = win_->model().composer.text;
    press("x");
    EXPECT_TRUE(w().bounds("delete-confirm-" + c.id)) << "a typed key leaves it showing";
    press("escape");
    EXPECT_FALSE(w().bounds("delete-confirm-" + c.id));
    EXPECT_TRUE(listed(c.id));
    press("y");
    EXPECT_EQ(win_->model().composer.text, composed + "y") << "the keyboard is back on the window";
  }
  // Enter presses the first button: "Yes", or for the worktree "Keep worktree".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_NO_FATAL_FAILURE(ask(c.id));
    const std::vector<app::A11yNode> shown = app::published_a11y_nodes(registry());
    const auto first = std::ranges::find(shown, c.buttons.front(), &app::A11yNode::id);
    ASSERT_NE(first, shown.end());
    EXPECT_EQ(first->label, c.id == kept ? "Keep worktree" : "Yes");
    press("enter");
    ASSERT_TRUE(win_->pump_until([&] { return !listed(c.id); }));
    win_->draw();
    EXPECT_TRUE(w().window().focused() && w().window().focus_drawn(w().window().focused()->id()))
        << "the keyboard is somewhere drawn";
  }
  EXPECT_TRUE(std::filesystem::exists(folder)) << "Enter keeps the worktree";
}

// A field that takes the keys as its card opens (the folder field, the session search) is where
// Tab goes on from, though the frame that drew it first did not know it yet.
TEST_F(WindowKeyboardWalk, TabGoesOnFromTheFieldACardOpenedWithTheKeysGaveThemTo) {
  open_listing(session("Fields from the keys"));
  const std::pair<const char*, const char*> cases[] = {{"open-folder", "open-folder-field"},
                                                       {"sidebar-search", "search-field"}};
  for (const auto& [opener, field] : cases) {
    SCOPED_TRACE(opener);
    for (int i = 0; i < 80 && focused() != opener; ++i) press("tab");
    ASSERT_EQ(focused(), opener);
    press("enter");
    EXPECT_EQ(focused(), field);
    const auto after = app::next_focus_stop(app::keyboard_focus_stops(registry(), w().window()),
                                            std::string(field), true);
    ASSERT_TRUE(after);
    press("tab");
    EXPECT_EQ(focused(), after);
    press("escape");
  }
}

// In an overlay too, each control the keys reach shows its ring whole.
TEST_F(WindowKeyboardWalk, EveryControlAnOverlayTakesTheKeysToShowsItsWholeRing) {
  open_listing(session("Rings in the overlays"));
  for (const std::string_view opener : {"ctrl-shift-l", "ctrl-shift-s", "ctrl-shift-m", "ctrl-,"}) {
    SCOPED_TRACE(opener);
    press(opener);
    const std::size_t controls = round().size();
    ASSERT_GT(controls, 0u);
    for (std::size_t i = 0; i < controls; ++i) {
      press("tab");
      const std::optional<std::string> at = focused();
      ASSERT_TRUE(at);
      if (*at != "composer") { EXPECT_TRUE(ring_around(*at)) << *at; }
    }
    press("escape");
  }
}

// Whichever overlay is open, Ctrl+K opens the palette over it, and what the person sees on top
// takes the keys: the letters typed filter the palette, not the overlay beneath; Escape gives the
// keys back where they were in the overlay, still open, and a second Escape closes that. From the
// MCP servers, Enter then opens the session the person saw chosen.
TEST_F(WindowKeyboardWalk, ThePaletteOpensOverEveryOverlayAndGivesItsKeysBack) {
  const std::string walked = session("Keyboard walk");
  open_listing(session("Overlays beneath"));
  ASSERT_TRUE(win_->pump_until([&] { return w().bounds("session-" + walked).has_value(); }));
  using app::Overlay;

  auto open = [&](const apptest::OverlayCase& c) {
    if (c.keys)
      press(c.keys);
    else
      run(c.open);
    ASSERT_TRUE(app::overlay_open(win_->root(), c.overlay));
  };
  const app::PaletteState& palette = win_->model().palette;
  for (const apptest::OverlayCase& c : apptest::kOverlays) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(open(c));
    ASSERT_TRUE(w().window().focus_in_sight());
    const std::optional<ui::FocusHandle> in_overlay = w().window().focused();
    press("ctrl-k");
    ASSERT_TRUE(app::overlay_open(win_->root(), Overlay::Palette));
    EXPECT_TRUE(app::overlay_open(win_->root(), c.overlay)) << "it stays open beneath";
    press("k e y");
    EXPECT_EQ(palette.query, "key") << "the palette on top takes the letters";
    press("escape");
    EXPECT_FALSE(app::overlay_open(win_->root(), Overlay::Palette));
    ASSERT_TRUE(app::overlay_open(win_->root(), c.overlay));
    EXPECT_EQ(w().window().focused(), in_overlay) << "the keys are back where they were";
    press("escape");
    EXPECT_FALSE(app::overlay_open(win_->root(), c.overlay));
  }
  ASSERT_NO_FATAL_FAILURE(
      open(*std::ranges::find(apptest::kOverlays, Overlay::Mcp, &apptest::OverlayCase::overlay)));
  press("ctrl-k");
  press("k e y b o a r d space w a l k");
  ASSERT_FALSE(palette.items.empty());
  EXPECT_EQ(palette.items.front().id, "session:" + walked) << "the row the person sees chosen";
  press("enter");
  ASSERT_TRUE(win_->pump_until([&] { return win_->model().active_session_id == walked; }));
}

// A key pressed in the palette that gives the keys to something it would cover (an overlay's
// opener, F2's rename field in the sidebar) closes the palette first: the keys are then where
// the person sees them.
TEST_F(WindowKeyboardWalk, AKeyThatMovesTheKeysFromThePaletteClosesIt) {
  const std::string id = session("Keys away from the palette");
  open_listing(id);
  ASSERT_TRUE(w().click("session-" + id));
  ASSERT_TRUE(win_->pump_until([&] { return win_->model().active_session_id == id; }));
  const std::pair<const char*, std::function<bool()>> cases[] = {
      {"ctrl-shift-h", [&] { return app::overlay_open(win_->root(), app::Overlay::History); }},
      {"f2", [&] { return win_->root().sessions.renaming.has_value(); }},
  };
  for (const auto& [keys, took_them] : cases) {
    SCOPED_TRACE(keys);
    press("ctrl-k");
    ASSERT_TRUE(app::overlay_open(win_->root(), app::Overlay::Palette));
    press(keys);
    EXPECT_TRUE(took_them());
    EXPECT_FALSE(app::overlay_open(win_->root(), app::Overlay::Palette));
    press("escape");
  }
}

// The settings' choices of theme and size are controls of the round too: Tab reaches each with
// its ring, and Enter or Space picks it.
TEST_F(WindowKeyboardWalk, TheSettingsChoicesAreReachedAndPickedFromTheKeys) {
  open_listing(session("Choices from the keys"));
  press("ctrl-,");
  ASSERT_TRUE(w().bounds("settings"));
  struct Case {
    std::string control, key;
    std::function<bool()> picked;
  };
  const app::AppSettings& settings = win_->root().model.settings;
  const Case cases[] = {
      {"settings-theme-Dark", "enter", [&] { return settings.theme == app::ThemeMode::Dark; }},
      {"settings-font-L", "space", [&] { return settings.font_size == 16; }},
      {"settings-theme-Light", "space", [&] { return settings.theme == app::ThemeMode::Light; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    const std::vector<std::string> controls = round();
    ASSERT_NE(std::ranges::find(controls, c.control), controls.end());
    for (std::size_t i = 0; i < controls.size() && focused() != c.control; ++i) press("tab");
    ASSERT_EQ(focused(), c.control);
    EXPECT_TRUE(ring_around(c.control));
    EXPECT_FALSE(c.picked());
    press(c.key);
    EXPECT_TRUE(c.picked());
    EXPECT_TRUE(w().bounds("settings")) << "the panel stays open";
  }
}

// The browser pane's controls, its address field among them, show their rings whole.
TEST_F(WindowKeyboardWalk, EveryControlOfTheBrowserPaneShowsItsWholeRing) {
  open_listing(session("Rings in the browser"));
  press("ctrl-shift-b");
  ASSERT_TRUE(w().bounds("browser-pane"));
  const std::vector<std::string> controls = round();
  std::set<std::string> pane;
  for (const std::string& id : controls)
    if (id.starts_with("browser-") && id != "browser-toggle") pane.insert(id);
  ASSERT_TRUE(pane.contains("browser-url")) << fmt::format("{}", fmt::join(controls, " "));
  // Up to two rounds: a row's own buttons join the round while the row has the keys.
  std::set<std::string> reached;
  for (std::size_t i = 0; i < 2 * controls.size() && reached.size() < pane.size(); ++i) {
    press("tab");
    const std::optional<std::string> at = focused();
    ASSERT_TRUE(at);
    if (!pane.contains(*at)) continue;
    reached.insert(*at);
    EXPECT_TRUE(ring_around(*at)) << *at;
  }
  EXPECT_EQ(reached, pane);
}

// The changes pane's controls are in the round: its close button, Push, the commit message (the
// keys typed there are its own) and Commit; Enter on the close button hides the pane.
TEST_F(WindowKeyboardWalk, TheChangesPaneIsWalkedAndClosedFromTheKeys) {
  open_listing(session("Changes from the keys"));
  press("ctrl-shift-d");
  ASSERT_EQ(win_->model().panes.right, "diff");
  const std::vector<std::string> controls = round();
  SCOPED_TRACE(fmt::format("{}", fmt::join(controls, " ")));
  for (const std::string_view id :
       {"diff-pane-close", "git-push", "git-commit-message", "git-commit"})
    EXPECT_NE(std::ranges::find(controls, id), controls.end()) << id;
  auto tab_to = [&](std::string_view id) {
    // A row the keys reach shows its own buttons, which join the round.
    for (std::size_t i = 0; i < 2 * controls.size() && focused() != id; ++i) press("tab");
    ASSERT_EQ(focused(), id);
  };
  ASSERT_NO_FATAL_FAILURE(tab_to("git-commit-message"));
  const std::string composed = win_->model().composer.text;
  press("f i x");
  EXPECT_EQ(win_->model().composer.text, composed) << "the message takes the keys";
  ASSERT_NO_FATAL_FAILURE(tab_to("diff-pane-close"));
  EXPECT_TRUE(ring_around("diff-pane-close"));
  press("enter");
  EXPECT_EQ(win_->model().panes.right, "none");
}

// The split view's header stands at the window's top and right edges; its ring stays inside the
// window, whole.
TEST_F(WindowKeyboardWalk, TheRingOfAControlAtTheWindowsEdgeStaysInsideIt) {
  const std::string beside = session("Beside"), id = session("In front");
  open_listing(id);
  ASSERT_TRUE(win_->pump_until([&] { return w().bounds("session-" + beside).has_value(); }));
  ASSERT_TRUE(w().click("session-" + id));
  ASSERT_TRUE(win_->pump_until([&] { return win_->model().active_session_id == id; }));
  press("ctrl-k");
  press("s p l i t");
  press("enter");
  ASSERT_TRUE(win_->pump_until([&] {
    win_->draw();
    return w().bounds("split-header").has_value();
  }));
  const std::vector<std::string> controls = round();
  for (std::size_t i = 0; i < 2 * controls.size() && focused() != "split-header"; ++i) press("tab");
  ASSERT_EQ(focused(), "split-header");
  const ui::Bounds header = *w().bounds("split-header");
  const ui::Size window = w().window().viewport_size();
  ASSERT_EQ(header.top(), ui::px(0));
  ASSERT_EQ(header.right(), window.width);
  EXPECT_TRUE(ring_around("split-header")) << "the ring is drawn inside the window";
}

TEST_F(WindowKeyboardWalk, TheRingInLightAndDark) {
  const std::string id = session("The ring");
  for (auto [appearance, suffix] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    open_listing(id, ui::headless::Rendering::Pixels, appearance);
    for (int i = 0; i < 20 && focused() != "new-session"; ++i) press("tab");
    ASSERT_EQ(focused(), "new-session");
    w().move_to(ui::Point{ui::px(5), ui::px(590)});
    win_->draw();
    const std::string path = std::string(QV_TEST_DATA) + "/keyboard_ring_" + suffix + ".png";
    auto matched = ui::headless::match_reference(w().capture(), path, 32, 600);
    EXPECT_TRUE(matched.has_value()) << path << ": " << matched.error();
  }
}

TEST(KeyboardFocusMove, WithNothingRegisteredItSaysSoAndStillShowsTheRing) {
  qvtest::TempDir project;
  apptest::WindowApp win(project.path(), ui::headless::Rendering::Recorded);
  win.draw();
  app::Root& root = win.root();
  root.view.a11y->order.clear();
  ui::Window& window = win.window().window();
  const json::Value answer =
      ui::root_view<app::Root>(window)->update(win.test_app().app(), [&](app::Root& r, auto& cx) {
        *r.view.a11y->focus_ring_visible = false;
        return app::dispatch_command(r, app::command::FocusNext{}, window, cx);
      });
  EXPECT_EQ(app::result_error(answer), "nothing can take focus");
  EXPECT_TRUE(*root.view.a11y->focus_ring_visible);
  EXPECT_FALSE(root.view.pending_focus);
}

}  // namespace
