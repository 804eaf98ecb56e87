// The conversation header and the window-wide keys, driven by element id and keystroke on the
// headless backend: the pane toggles and the side-pane slot, the rail toggle, the chapter list,
// the one escape chain (one press closing the composer's menus together), an automation naming
// no pane, the permission-mode and transcript-view cycles, typing from a focused
// toolbar button, the settings row's key, the pointer ending keyboard navigation, the ticker,
// and the theme following the desktop's appearance; against the stand-in, F2 and its focus loss,
// Ctrl+Backspace with Enter, and Enter in the session search. Frames of the header in light and
// dark.
#include "app/src/core/actions.h"
#include "app/src/core/rail_state.h"
#include "app/src/core/root.h"
#include "app/src/messages/app_message.h"
#include "app/src/model/key_labels.h"
#include "app/src/model/keymap.h"
#include "app/src/model/root_command.h"
#include "app/src/settings/theme.h"
#include "app/src/views/header/chapter_list.h"
#include "app/src/views/header/conversation_header.h"
#include "app/src/views/header/pane_resize.h"
#include "app/src/views/header/root_keys.h"
#include "app/src/views/header/side_pane_slot.h"
#include "app/src/views/header/window_observers.h"
#include "app/src/widgets/a11y/a11y_node.h"
#include "app/tests/support/model_window.h"
#include "app/tests/support/standin_window.h"
#include "json/src/reader.h"
#include "quelvarine/tests/support/standin.h"
#include "ui/src/ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ranges>

namespace {

using app::TranscriptMessage;
using quelvarine::blocking::PermissionMode;
namespace part = quelvarine::transcript;
using namespace std::chrono_literals;

// A row that starts no chapter belongs to the nearest chapter above it. With rows m0 to m4, top
// row 3 is m3, which is in no chapter, so the answer is index 1, the chapter that starts at m2.
TEST(ChapterList, CurrentChapterIsTheLastOneAtOrAboveTheTopRow) {
  const std::vector<app::Chapter> chapters = {{"m0", "one"}, {"m2", "two"}, {"m4", "three"}};
  // The length is given because the last key begins with a NUL: built from the bare literal, the
  // string would stop there and be empty. That row starts no chapter, so top row 5 still answers
  // the chapter of m4.
  const std::vector<std::string> keys = {"m0", "m1", "m2", "m3", "m4", std::string("\0tail", 5)};
  struct Case {
    std::size_t top;
    std::optional<std::size_t> current;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{3, 1}, Case{4, 2}, Case{5, 2}})
    EXPECT_EQ(app::current_chapter(chapters, keys, c.top), c.current) << c.top;
  EXPECT_EQ(app::current_chapter(chapters, {"m1"}, 0), std::nullopt) << "no chapter has a row";
  EXPECT_EQ(app::current_chapter({}, keys, 3), std::nullopt);
}

// Names are matched by case, so "Diff" is refused. "none" is refused as well, although it is the
// value the model's right pane holds while no side pane is shown.
TEST(SidePaneSlot, HasEveryPaneAndNoOther) {
  for (const char* pane : {"terminal", "diff", "browser", "tasks", "plan", "file"})
    EXPECT_TRUE(app::is_side_pane(pane)) << pane;
  for (const char* pane : {"none", "", "Diff", "settings"})
    EXPECT_FALSE(app::is_side_pane(pane)) << pane;
  EXPECT_EQ(app::next_transcript_view(app::TranscriptView::Normal), app::TranscriptView::Thinking);
  // The last view wraps round to the first.
  EXPECT_EQ(app::next_transcript_view(app::TranscriptView::Verbose), app::TranscriptView::Normal);
}

// The width asked for is the start width plus the travel, with the sign turned for the panes that
// grow leftwards. It is then held between the pane's own least and greatest widths and what the
// window leaves beside the other panes.
TEST(PaneResize, WidthFollowsThePointerWithinItsLimitsAndWhatTheWindowLeaves) {
  app::AppModel m;
  m.layout.sidebar = 284;
  m.panes.rail = true;
  m.layout.rail = 320;
  m.panes.right = "terminal";
  struct Case {
    std::string_view target;
    bool sidebar_shown;
    float start, travel;  // the pointer's travel to the right
    // With no window width, or a width of 0, the window sets no limit and only the pane's own
    // greatest width holds: 560 + 2000 stops at 1200.
    std::optional<float> window;
    float width;
  };
  // The limits follow from the widths set above. At 2000 the terminal may take 2000 - 284 - 320 -
  // 520 = 876. At 1600 that sum would leave 476, less than the pane already has, so the rail has
  // given way and the limit is 1600 - 284 - 380 = 936. At 1000 the sidebar still fits (1000 - 284
  // - 380 = 336, above the least width of 320); at 960 only 296 would be left, so the sidebar
  // gives way and the limit is 960 - 380 = 580.
  const Case cases[] = {
      // A side pane grows leftwards; beside the drawn rail it stops where the rail would give
      // way (520 for the transcript), beside a rail that gave way at 380 for the transcript.
      {"terminal", true, 560, -100, 2000, 660},
      {"terminal", true, 560, -1000, 2000, 876},
      {"terminal", true, 560, -1000, 1800, 676},
      {"terminal", true, 560, 1000, 2000, 320},
      {"terminal", true, 560, -400, 1600, 936},
      // The sidebar hidden, or given way to the pane, takes none of the pane's room; one that
      // stays beside the pane at its least width counts.
      {"terminal", false, 560, -1000, 1280, 900},
      {"terminal", true, 560, -100, 960, 580},
      {"terminal", true, 560, -100, 1000, 336},
      {"terminal", true, 560, -2000, 0, 1200},
      {"terminal", true, 560, -2000, std::nullopt, 1200},
      // The rail stops where it would give way itself.
      {"rail", true, 320, -100, 2000, 420},
      {"rail", true, 320, -500, 2000, 480},
      {"rail", true, 320, -500, 1800, 436},
      // The sidebar grows with the pointer, within what the side pane and a drawn rail leave.
      {"sidebar", true, 284, 100, 2000, 384},
      {"sidebar", true, 284, 1000, 2000, 440},
      {"sidebar", true, 284, 1000, 1800, 400},
      {"sidebar", true, 284, 1000, 1280, 340},
      {"sidebar", true, 284, -1000, 1280, 200},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::pane_drag_width(m, c.sidebar_shown, c.target, c.start, c.travel, c.window),
              c.width)
        << c.target << " " << c.travel << " " << c.window.value_or(-1);
}

// A window over a model the test fills itself, with no engine behind it. A test that wants another
// model changes the two fields at the end and calls open() again, since fill() reads them only
// when it runs.
class WindowHeader : public apptest::ModelWindow {
 protected:
  // Leaving early keeps the model without an active session, the state in which the header reads
  // "New session" and the permission mode is the default one.
  void fill(app::AppModel& m) override {
    if (!with_session_) return;
    m.sessions = {app::SessionEntry{
        .id = "ses_1", .title = "Tidy the parser", .directory = project_.string()}};
    m.active_session_id = "ses_1";
    // Each round adds a prompt and its answer, and each prompt makes one chapter. The ids carry
    // the round's number, so chapter-1 leads to msg_u1, which the jump tests rely on.
    for (int n = 0; n < prompts_; ++n) {
      const std::string k = std::to_string(n);
      m.transcript.push_back(TranscriptMessage{
          "msg_u" + k, "user", {part::TextPart{"Prompt " + k}}, {"prt_u" + k}, 1000.0 + n});
      m.transcript.push_back(TranscriptMessage{
          "msg_a" + k, "assistant", {part::TextPart{"Answer " + k}}, {"prt_a" + k}, 1500.0 + n});
    }
    // The chapters are derived from the transcript, so they are rebuilt once the last message is
    // in; before that the list would lack the messages just added.
    m.rebuild_chapters();
  }
  // Changes state that no click or key reaches directly. The change is made inside an update of
  // the root, with its context at hand, and the redraw after it lets the next bounds, clicks and
  // checks see the result.
  template <class F>
  void with_root(F f) {
    auto root = ui::root_view<app::Root>(w().window());
    (void)root->update(w().app(), [&](app::Root& r, ui::Context<app::Root>& cx) { f(r, cx); });
    redraw();
  }
  void keys(std::string_view k) {
    w().keystrokes(k);
    redraw();
  }
  // Whether the press found the element is settled before the redraw, so a control that its own
  // press removes still counts as hit.
  bool click(const std::string& id) {
    const bool hit = w().click(id);
    redraw();
    return hit;
  }
  // The notice is wrapped twice, and either level may be empty; both cases read as "", so a test
  // can compare plain text.
  std::string notice() {
    const auto& n = win_->root().view.notice;
    return n && *n ? **n : "";
  }
  app::Root& root() { return win_->root(); }

  // Read by fill(); a change shows only in a window opened afterwards.
  bool with_session_ = true;
  int prompts_ = 2;
};

// Walks the default key bindings and asks the window whether each action that applies with only
// the root focused has a listener.
TEST_F(WindowHeader, EveryKeyBoundWithTheKeyboardOnTheWindowHasItsListener) {
  // A binding whose action no listener takes would swallow its key and do nothing.
  w().window().focus(root().view.composer.root_focus);
  redraw();
  // The stack holds just the root's context, so a binding meant for a field, a menu or the palette
  // evaluates false below and is passed over. A binding without a context applies everywhere and
  // is checked.
  const std::vector<ui::KeyContext> stack = {ui::KeyContext::parse("Root")};
  std::size_t checked = 0;
  for (const auto& batch : app::default_key_binding_batches())
    for (const ui::KeyBinding& b : batch) {
      // A binding that names no action, or the explicit no-action, has no listener to look for.
      if (!b.action || b.is_no_action()) continue;
      if (b.context && !b.context->eval(stack.data(), stack.size())) continue;
      ++checked;
      EXPECT_TRUE(w().window().action_available(b.action->type_id()))
          << b.action->name() << " (" << (b.context ? b.context->to_string() : "everywhere") << ")";
    }
  // Without this count the test would also pass if the contexts stopped matching and every binding
  // were skipped.
  EXPECT_GT(checked, 20u) << "the window-wide bindings were read";
  // The opposite case shows that the question can be answered with no, so the answers in the loop
  // mean something.
  EXPECT_FALSE(w().window().action_available(app::palette::PaletteUp{}.type_id()))
      << "the palette's keys have no listener while it is closed";
}

TEST_F(WindowHeader, PaneTogglesShowOnePaneAtATime) {
  EXPECT_EQ(model().panes.right, "none");
  EXPECT_FALSE(shown("side-pane"));
  ASSERT_TRUE(click("terminal-toggle"));
  EXPECT_EQ(model().panes.right, "terminal");
  EXPECT_TRUE(shown("terminal-screen"));
  ASSERT_TRUE(click("tasks-toggle"));
  EXPECT_TRUE(shown("tasks-pane-body"));
  ASSERT_TRUE(click("diff-toggle"));
  EXPECT_EQ(model().panes.right, "diff") << "another pane's toggle switches to it";
  ASSERT_TRUE(click("diff-toggle"));
  EXPECT_EQ(model().panes.right, "none") << "the shown pane's toggle hides the side pane";
  EXPECT_FALSE(shown("side-pane"));
  ASSERT_TRUE(click("tasks-toggle"));
  ASSERT_TRUE(click("tasks-pane-close"));
  EXPECT_EQ(model().panes.right, "none");

  struct Key {
    std::string_view keys, pane;
  };
  // The keys build on one another: each of the first four switches from the pane before it, and
  // the second press of the browser's key finds its own pane shown and hides it. The order of the
  // cases therefore matters.
  for (const Key& k :
       {Key{"ctrl-shift-d", "diff"}, Key{"ctrl-`", "terminal"}, Key{"ctrl-shift-t", "tasks"},
        Key{"ctrl-shift-b", "browser"}, Key{"ctrl-shift-b", "none"}}) {
    keys(k.keys);
    EXPECT_EQ(model().panes.right, k.pane) << k.keys;
  }

  ASSERT_TRUE(click("terminal-toggle"));
  // The drag handle is looked up only after the pane is open, and its centre is kept, since the
  // handle moves along with the edge during the drag.
  const auto edge = w().bounds("resize-terminal");
  ASSERT_TRUE(edge);
  const float before = app::pane_width(model().layout, "terminal");
  w().mouse_down(edge->center());
  // The terminal lies on the right, so a pull of 40 to the left asks for a wider pane. The drag
  // state has to be there while the button is held and gone after the release.
  w().drag_to({edge->center().x - ui::px(40), edge->center().y});
  EXPECT_TRUE(root().view.pane_resize_drag);
  w().mouse_up({edge->center().x - ui::px(40), edge->center().y});
  redraw();
  EXPECT_FALSE(root().view.pane_resize_drag) << "the release ends the drag";
  // Only a change is asked for, not an exact 40, because the width is also limited by what the
  // window leaves.
  EXPECT_NE(app::pane_width(model().layout, "terminal"), before);
  ASSERT_TRUE(click("terminal-toggle"));

  // The rail's state is read first rather than assumed, so the two presses are checked as a change
  // and its undoing whichever way the rail starts.
  const bool rail = model().panes.rail;
  ASSERT_TRUE(click("rail-toggle"));
  EXPECT_EQ(model().panes.rail, !rail);
  ASSERT_TRUE(click("rail-toggle"));
  EXPECT_EQ(model().panes.rail, rail);
}

TEST_F(WindowHeader, TitleReadsNewSessionWithoutOneAndTheSidebarComesBack) {
  EXPECT_FALSE(shown("expand-sidebar")) << "the sidebar shows";
  // The button that brings the sidebar back is there only while the sidebar is hidden, so the
  // state is set directly to make it appear.
  with_root([](app::Root& r, auto&) { r.view.sidebar_shown = false; });
  ASSERT_TRUE(click("expand-sidebar"));
  EXPECT_TRUE(root().view.sidebar_shown);
  EXPECT_FALSE(shown("expand-sidebar"));
  EXPECT_EQ(app::active_session_title(model()), "Tidy the parser");
  EXPECT_FALSE(app::active_session_empty(model()));
  // The field must change before the window opens again, because the model is filled anew for that
  // window.
  with_session_ = false;
  open(ui::headless::Rendering::Recorded, ui::Appearance::Light);
  EXPECT_EQ(app::active_session_title(model()), "New session");
  EXPECT_TRUE(app::active_session_empty(model()));
}

TEST_F(WindowHeader, ChapterListOpensFromItsToggleAndKeyAndJumps) {
  ASSERT_TRUE(shown("chapters-toggle")) << "two prompts make two chapters";
  ASSERT_TRUE(click("chapters-toggle"));
  ASSERT_TRUE(shown("chapters"));
  EXPECT_TRUE(shown("chapter-0"));
  ASSERT_TRUE(click("chapter-1"));
  // A jump is recorded as the id of the chapter's prompt, not as a row number.
  EXPECT_EQ(model().scroll.message_id, "msg_u1");
  EXPECT_EQ(notice(), "");
  EXPECT_FALSE(root().view.chapter_list_open) << "the jump closes the list";

  keys("ctrl-shift-j");
  EXPECT_TRUE(root().view.chapter_list_open);
  keys("ctrl-shift-j");
  EXPECT_FALSE(root().view.chapter_list_open) << "the key closes the open list";
  keys("ctrl-shift-j");
  EXPECT_TRUE(root().view.chapter_list_open);
  keys("escape");
  EXPECT_FALSE(root().view.chapter_list_open) << "escape closes the list first";
  // Opened once more so that the press on the title, which lies outside the list, has something to
  // close.
  keys("ctrl-shift-j");
  const auto title = w().bounds("session-title");
  ASSERT_TRUE(title);
  w().mouse_down(title->center());
  w().mouse_up(title->center());
  redraw();
  EXPECT_FALSE(root().view.chapter_list_open) << "a press outside closes it";

  prompts_ = 1;
  open(ui::headless::Rendering::Recorded, ui::Appearance::Light);
  EXPECT_FALSE(shown("chapters-toggle")) << "one chapter shows no toggle";
  // With no chapters the key leaves the list closed and says why in a notice, rather than opening
  // an empty list.
  prompts_ = 0;
  open(ui::headless::Rendering::Recorded, ui::Appearance::Light);
  keys("ctrl-shift-j");
  EXPECT_FALSE(root().view.chapter_list_open);
  EXPECT_EQ(notice(), "this session has no prompts yet");
}

// The list opened with the keys holds them: the arrows move its mark, wrapping, Enter goes to the
// marked chapter and closes it, Escape closes it; either way the keyboard is back in the
// composer. A click on a chapter closes it too.
TEST_F(WindowHeader, TheChapterListOpenedWithTheKeysTakesTheArrowsEnterAndEscape) {
  // Three chapters let the wrapping show in both directions and keep one step down apart from one
  // step up; with two, both would land on the same chapter.
  prompts_ = 3;
  open(ui::headless::Rendering::Recorded, ui::Appearance::Light);
  auto composer_has_keyboard = [&] { return model().focus.id == "composer"; };
  // The composer gets the keyboard first, as each case later checks that it has it again.
  ASSERT_TRUE(click("composer"));
  struct Case {
    std::string keys;
    std::optional<int> moved;  // how far from the chapter in view Enter jumps, none for Escape
  };
  const Case cases[] = {
      {"down enter", 1},
      {"up enter", -1},
      {"down down enter", 2},
      {"up up up up enter", -4},
      {"down escape", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // The jump of the case before is cleared; otherwise the Escape case, which expects no jump,
    // would still find the old target.
    with_root([](app::Root& r, auto&) { r.model.scroll.message_id.reset(); });
    keys("ctrl-shift-j");
    ASSERT_TRUE(shown("chapters"));
    EXPECT_FALSE(composer_has_keyboard()) << "the list has the keyboard";
    // It opens marking the chapter at the top of the view.
    const std::optional<std::size_t> in_view = app::chapter_at_top(root());
    ASSERT_TRUE(in_view);
    EXPECT_EQ(root().view.chapter_mark, in_view);
    // The keys are pressed one at a time with a redraw between them, so that each acts on the list
    // as the one before left it.
    for (std::string_view k : std::views::split(std::string_view(c.keys), ' ') |
                                  std::views::transform([](auto r) { return std::string_view(r); }))
      keys(k);
    EXPECT_FALSE(root().view.chapter_list_open);
    EXPECT_FALSE(shown("chapters"));
    std::optional<std::string> jumped;
    // Adding 12, a multiple of the three chapters, keeps the sum from going below zero, where %
    // would give a negative remainder. From chapter 0, four steps up give (0 - 4 + 12) % 3 = 2,
    // the same as walking 0, 2, 1, 0, 2.
    if (c.moved)
      jumped = "msg_u" + std::to_string((static_cast<int>(*in_view) + *c.moved + 12) % 3);
    // After Escape the expected value is empty, so this also checks that moving the mark alone
    // scrolls nowhere.
    EXPECT_EQ(model().scroll.message_id, jumped);
    EXPECT_EQ(notice(), "") << "nothing went to the composer";
    EXPECT_EQ(model().composer.text, "");
    EXPECT_TRUE(composer_has_keyboard()) << model().focus.id.value_or("nowhere");
  }
  // Tab goes round its rows, each with its ring drawn whole inside the list.
  keys("ctrl-shift-j");
  // Four presses over three rows, so that at least one of them has to wrap round and still land on
  // a row.
  for (int i = 0; i < 4; ++i) {
    keys("tab");
    const std::optional<std::string> at = model().focus.id;
    ASSERT_TRUE(at && at->starts_with("chapter-")) << at.value_or("nowhere");
    const auto row = w().bounds(*at);
    ASSERT_TRUE(row);
    const ui::Bounds ring = app::focus_ring_bounds(*row);
    // The clips in force at each point of the painting, kept as a stack while the recorded
    // operations are read in order.
    std::vector<ui::Bounds> clips;
    bool whole = false;
    for (const ui::headless::PaintOp& op : w().painted()) {
      if (op.kind == ui::headless::PaintOp::PushClip) clips.push_back(op.bounds);
      if (op.kind == ui::headless::PaintOp::PopClip && !clips.empty()) clips.pop_back();
      // The ring is recognised by its exact bounds. It counts as whole only if every clip open at
      // that moment contains it; if no such quad is painted, the flag stays false and the check
      // below fails.
      if (op.kind == ui::headless::PaintOp::Quad && op.bounds == ring)
        whole = std::ranges::all_of(clips, [&](const ui::Bounds& c) {
          return c.left() <= ring.left() && c.top() <= ring.top() && c.right() >= ring.right() &&
                 c.bottom() >= ring.bottom();
        });
    }
    EXPECT_TRUE(whole) << *at;
  }
  // The list is still open from the Tab presses. It is closed first, because the key would
  // otherwise close it instead of opening it.
  keys("escape");
  keys("ctrl-shift-j");
  ASSERT_TRUE(click("chapter-2"));
  EXPECT_EQ(model().scroll.message_id, "msg_u2");
  EXPECT_FALSE(root().view.chapter_list_open) << "the chapter clicked closes the list";
}

TEST_F(WindowHeader, EscapeClosesOneThingAtATimeInTheTablesOrder) {
  // Everything is opened at once through the state, so that each press of Escape has several
  // candidates and the order alone decides. The expected order is the confirmation with the row
  // menu, the model picker, the agent picker, then the side pane.
  with_root([&](app::Root& r, auto&) {
    r.sessions.delete_confirm = "ses_1";
    r.sessions.row_menu = "ses_1";
    r.view.pickers.model_picker.emplace(
        app::ModelPickerState{app::new_text_field(w().app(), {.id = "model-query"}), {}, {}});
    // The picker counts as open because it holds a value at all, even though that value is 0.
    r.view.pickers.agent_picker = 0;
    // The terminal would take the keyboard, and Escape with it, for its shell.
    r.model.panes.right = "diff";
  });
  keys("escape");
  EXPECT_FALSE(root().sessions.delete_confirm);
  EXPECT_FALSE(root().sessions.row_menu) << "the confirmation and the row menu go together";
  EXPECT_TRUE(root().view.pickers.model_picker);
  keys("escape");
  EXPECT_FALSE(root().view.pickers.model_picker);
  EXPECT_TRUE(root().view.pickers.agent_picker);
  keys("escape");
  EXPECT_FALSE(root().view.pickers.agent_picker);
  // Three presses have gone by and the pane is untouched; it gives way only when nothing lies
  // above it.
  EXPECT_EQ(model().panes.right, "diff");
  keys("escape");
  EXPECT_EQ(model().panes.right, "none") << "the side pane goes last";
  const std::string before = model().panes.right;
  keys("escape");
  EXPECT_EQ(model().panes.right, before) << "with nothing open escape changes nothing";
}

TEST_F(WindowHeader, AnAutomationNamingNoPaneIsToldSoAndThePaneStays) {
  ASSERT_TRUE(click("diff-toggle"));
  ASSERT_EQ(model().panes.right, "diff");
  // The command carries the sending end of a channel, and its answer comes back through the
  // receiving end once the window has handled the message.
  auto [slot, answer] = ui::channel<json::Value>();
  win_->post(app::message::Automation{app::command::ShowSidePane{"settings"}, std::move(slot)});
  std::optional<json::Value> got;
  // Receiving takes the answer out of the channel, so the condition stores it as it tests; a
  // second receive after the loop would not find it.
  ASSERT_TRUE(win_->pump_until([&] { return (got = answer.try_recv()).has_value(); }));
  EXPECT_EQ(app::result_error(*got), "no such pane: settings");
  EXPECT_EQ(model().panes.right, "diff");
  EXPECT_TRUE(shown("side-pane"));
}

TEST_F(WindowHeader, OneEscapeClosesTheUsagePopoverTheModeMenuAndTheChapterListTogether) {
  // The mode menu is opened by a press and the other two through the state afterwards, because a
  // press outside the chapter list would close it again.
  ASSERT_TRUE(click("mode-pill"));
  ASSERT_TRUE(root().view.pickers.mode_menu_open);
  with_root([](app::Root& r, auto&) {
    r.rail->usage_open = true;
    r.view.chapter_list_open = true;
  });
  ASSERT_TRUE(shown("usage-popover"));
  // Unlike the pickers above, which go one per press, these three share a single step of the
  // escape chain.
  keys("escape");
  EXPECT_FALSE(root().rail->usage_open);
  EXPECT_FALSE(root().view.pickers.mode_menu_open);
  EXPECT_FALSE(root().view.chapter_list_open);
  EXPECT_FALSE(shown("usage-popover"));
}

TEST_F(WindowHeader, ShiftTabAndCtrlOCycleWithANotice) {
  // Without a session the key changes the default mode, which needs no engine; the test after this
  // one covers a session that cannot take the change.
  with_session_ = false;
  open(ui::headless::Rendering::Recorded, ui::Appearance::Light);
  struct Case {
    PermissionMode from;
    std::string_view notice;
    PermissionMode to;
  };
  // Each case sets its own start, so their order is free. Together they show Plan to Bypass
  // permissions, then Auto, then Manual, with DontAsk going to Manual as well. "Manual" is the
  // notice's word for the Default mode.
  for (const Case& c :
       {Case{PermissionMode::DontAsk, "Permission mode: Manual", PermissionMode::Default},
        Case{PermissionMode::BypassPermissions, "Permission mode: Auto", PermissionMode::Auto},
        Case{PermissionMode::Plan, "Permission mode: Bypass permissions",
             PermissionMode::BypassPermissions},
        Case{PermissionMode::Auto, "Permission mode: Manual", PermissionMode::Default}}) {
    with_root([&](app::Root& r, auto&) { r.model.default_permission_mode = c.from; });
    keys("shift-tab");
    EXPECT_EQ(notice(), c.notice);
    EXPECT_EQ(model().active_permission_mode(), c.to);
  }
  // Here each press goes on from the view the last one left, and the third returns to normal.
  for (std::string_view view : {"thinking", "verbose", "normal"}) {
    keys("ctrl-o");
    EXPECT_EQ(app::transcript_view_word(model().settings.transcript_view), view);
    EXPECT_EQ(notice(), "Transcript view: " + std::string(view));
  }
}

TEST_F(WindowHeader, ShiftTabThatTheSessionCannotTakeSaysWhyAndNamesNoMode) {
  // No engine is there to give the session its new mode.
  const PermissionMode before = model().active_permission_mode();
  // The refusal has to replace the usual notice: naming a mode would tell the user of a change
  // that did not happen.
  keys("shift-tab");
  EXPECT_EQ(notice(), "server not ready");
  EXPECT_EQ(model().active_permission_mode(), before);
}

TEST_F(WindowHeader, TypingWhileAToggleHasTheKeyboardComposesAndSpacePressesIt) {
  // The toggle is focused through its accessibility handle, not by a click, which would already
  // press it. It is focused anew before each key, so that where one key leaves the keyboard cannot
  // affect the next check.
  auto focus_toggle = [&] {
    with_root([&](app::Root& r, auto&) {
      r.view.a11y->handles.at("terminal-toggle").handle.focus(w().window());
    });
  };
  focus_toggle();
  keys("a");
  EXPECT_EQ(model().composer.text, "a") << "a letter goes to the composer";
  focus_toggle();
  keys("space");
  EXPECT_EQ(model().panes.right, "terminal") << "space presses the focused toggle";
  EXPECT_EQ(model().composer.text, "a");
  focus_toggle();
  keys("enter");
  EXPECT_EQ(model().panes.right, "none") << "enter presses it too";
  // The composer still holds "a" from the first step, so an unchanged text shows that the "b" went
  // nowhere while the menu was open.
  with_root([](app::Root& r, auto&) { r.view.pickers.mode_menu_open = true; });
  root().view.composer.root_focus.focus(w().window());
  keys("b");
  EXPECT_EQ(model().composer.text, "a") << "an open menu keeps typed text";
}

TEST_F(WindowHeader, SettingsRowShowsItsKeyAndThemeChoicesSetTheTheme) {
  EXPECT_EQ(app::keystroke_for_command("open_settings"), "Ctrl+,");
  ASSERT_TRUE(click("user-row"));
  EXPECT_TRUE(shown("settings-row-keys"));
  ASSERT_TRUE(click("theme-dark"));
  EXPECT_EQ(model().settings.theme, app::ThemeMode::Dark) << "a press on a menu row is the row's";
  // The menu must outlive the choice, since the next theme is picked from the same open menu.
  ASSERT_TRUE(root().view.account_menu_open);
  EXPECT_TRUE(app::current_theme(w().app()).dark);
  // Going back to the system theme drops the dark one at once, as it takes the appearance the
  // window has now.
  ASSERT_TRUE(click("theme-system"));
  EXPECT_FALSE(app::current_theme(w().app()).dark) << "the window is light";
}

TEST_F(WindowHeader, APointerPressEndsKeyboardNavigation) {
  *root().view.a11y->focus_ring_visible = true;
  const auto title = w().bounds("session-title");
  ASSERT_TRUE(title);
  w().click(title->center());
  redraw();
  EXPECT_FALSE(*root().view.a11y->focus_ring_visible);
}

// Both conditions are needed: a running task with its pane closed asks for no repaint, and neither
// does a finished task in the open pane. The tick is called directly, so nothing waits for a
// second to pass.
TEST_F(WindowHeader, TickerRepaintsOnlyForRunningTasksInTheirPane) {
  struct Case {
    std::string pane;
    app::TaskStatus status;
    bool repaint;
  };
  for (const Case& c : {Case{"tasks", app::TaskStatus::Running, true},
                        Case{"tasks", app::TaskStatus::Completed, false},
                        Case{"none", app::TaskStatus::Running, false}}) {
    with_root([&](app::Root& r, ui::Context<app::Root>& cx) {
      r.model.panes.right = c.pane;
      r.model.tasks = {app::TaskEntry{.id = "t", .status = c.status}};
      EXPECT_EQ(app::tick_every_second(r, cx), c.repaint) << c.pane;
    });
  }
}

TEST_F(WindowHeader, TheThemeFollowsTheDesktopAppearanceAndTheHeaderIsDrawnInBoth) {
  // The other tests only record what is painted; this one writes images, so it opens the window
  // with pixels.
  open(ui::headless::Rendering::Pixels, ui::Appearance::Light);
  ASSERT_EQ(model().settings.theme, app::ThemeMode::System);
  ASSERT_TRUE(click("chapters-toggle"));
  // The toolbar must be laid out before the image is written, so that a frame without the header
  // is not taken for a good one.
  const auto write = [&](const char* name) {
    const auto bar = w().bounds("toolbar");
    ASSERT_TRUE(bar);
    EXPECT_TRUE(w().write_png(std::string(QV_BUILD_DIR) + "/" + name));
  };
  write("header-light.png");
  EXPECT_FALSE(app::current_theme(w().app()).dark);
  // The desktop's change is played in two steps: the platform window gets its new appearance, then
  // the window is told to read it again.
  w().platform_window().set_appearance(ui::Appearance::Dark);
  w().window().refresh_appearance();
  redraw();
  EXPECT_EQ(root().view.window_appearance, app::Appearance::Dark);
  EXPECT_TRUE(app::current_theme(w().app()).dark) << "no other input than the desktop's change";
  write("header-dark.png");
  // Closes the chapter list, open since the start of the test, so that it does not cover the side
  // pane in the last frame.
  keys("escape");
  ASSERT_TRUE(click("terminal-toggle"));
  write("side-pane-dark.png");

  // A theme chosen after the window opened stays when the desktop changes again.
  ASSERT_TRUE(click("user-row"));
  ASSERT_TRUE(click("theme-light"));
  // The desktop is already dark here, so it goes to light first; setting dark straight away would
  // be no change, and the chosen theme would not be put to the test.
  w().platform_window().set_appearance(ui::Appearance::Light);
  w().window().refresh_appearance();
  w().platform_window().set_appearance(ui::Appearance::Dark);
  w().window().refresh_appearance();
  redraw();
  EXPECT_FALSE(app::current_theme(w().app()).dark) << "the light theme chosen holds";
}

class WindowHeaderSessions : public apptest::StandinWindow {
 protected:
  ui::headless::TestWindow& w() { return win_->window(); }
  std::string session(const std::string& title) { return titled_session(title); }
  // Asks the engine itself rather than the window's model, so that a rename shown but never sent
  // does not pass. A reply that cannot be parsed, or whose title is absent or not a string, reads
  // as "".
  std::string engine_title(const std::string& id) {
    const auto s = json::parse(call("GET", "/session/" + id).body);
    const json::Value* t = s ? s->find("title") : nullptr;
    return t && t->is_string() ? t->as_string() : "";
  }
  bool listed(const std::string& id) {
    return std::ranges::any_of(win_->model().sessions,
                               [&](const app::SessionEntry& s) { return s.id == id; });
  }
  // The row appears only once the window has the session list, and the session becomes active some
  // time after the click, so both are waited for.
  void open_and_activate(const std::string& id) {
    open_window();
    ASSERT_TRUE(win_->pump_until([&] { return w().bounds("session-" + id).has_value(); }));
    ASSERT_TRUE(w().click("session-" + id));
    ASSERT_TRUE(win_->pump_until([&] { return win_->model().active_session_id == id; }));
  }
};

TEST_F(WindowHeaderSessions, F2RenamesTheActiveSessionAndLeavingTheFieldSavesIt) {
  const std::string id = session("Old title");
  open_and_activate(id);
  w().keystrokes("f2");
  win_->draw();
  ASSERT_TRUE(win_->root().sessions.renaming);
  // Selects the old title, so that the typed text replaces it instead of being added to it.
  w().keystrokes("ctrl-a");
  w().type_text("New title");
  win_->draw();
  const auto composer = w().bounds("composer-field");
  ASSERT_TRUE(composer);
  // No Enter is pressed: the click that takes the keyboard to the composer is the only thing that
  // can save the name.
  w().click(composer->center());
  EXPECT_TRUE(win_->pump_until([&] { return engine_title(id) == "New title"; }))
      << "the focus leaving the field commits it";
  EXPECT_FALSE(win_->root().sessions.renaming);
}

TEST_F(WindowHeaderSessions, CtrlBackspaceAsksAndEnterDeletes) {
  // A second session is there to show that the deletion takes the active one alone.
  const std::string keep = session("Keep me");
  const std::string gone = session("Delete me");
  open_and_activate(gone);
  // In the composer the key deletes a word; with the keyboard on the window it asks.
  (void)ui::root_view<app::Root>(w().window())->update(w().app(), [&](app::Root& r, auto&) {
    r.view.composer.root_focus.focus(w().window());
  });
  w().keystrokes("ctrl-backspace");
  win_->draw();
  // The key only asks: the id waits here for the answer, and the Enter below is what deletes the
  // session.
  ASSERT_EQ(win_->root().sessions.delete_confirm, gone);
  w().keystrokes("enter");
  EXPECT_TRUE(win_->pump_until([&] { return !listed(gone); }));
  EXPECT_TRUE(listed(keep));
}

TEST_F(WindowHeaderSessions, EnterInTheSessionSearchOpensTheFirstListed) {
  const std::string other = session("Other work");
  const std::string wanted = session("Parser fixes");
  open_window();
  ASSERT_TRUE(win_->pump_until([&] { return w().bounds("session-" + wanted).has_value(); }));
  ASSERT_TRUE(w().click("search"));
  win_->draw();
  // Typed in lower case against "Parser fixes", so the search has to match without regard to case.
  w().type_text("parser");
  win_->draw();
  w().keystrokes("enter");
  EXPECT_TRUE(win_->pump_until([&] { return win_->model().active_session_id == wanted; }));
  EXPECT_FALSE(win_->root().view.session_search) << "the search closes";
  // The search narrows only what it lists; the session it left out is still in the model.
  EXPECT_TRUE(listed(other));
}

}  // namespace
