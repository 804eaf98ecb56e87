// The sidebar's session controls and the history overlay in the window, driven by element id
// against the stand-in engine: a row's menu pins, groups, splits and deletes; the delete
// confirmation keeps or removes a session's worktree; the history overlay lists and opens past
// sessions. Frames of the row menu, the delete confirmation and the history overlay in light and
// dark.
#include "app/src/model/session_edits.h"
#include "app/tests/support/standin_window.h"
#include "app/tests/support/window_app.h"
#include "quelvarine/tests/support/standin.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Fixture for the tests below. Sessions are made over the engine's HTTP API with session(), before
// the window opens or while it runs, and the window learns of them by itself, so a test waits with
// listed() before it touches a row. The helpers that read the window dereference win_, so open()
// has to come before entry(), listed(), shown() and open_menu(). What a click changes locally is
// read straight after a draw; what passes through the engine is awaited with pump_until.
class WindowSessions : public apptest::StandinWindow {
 protected:
  // Recorded rendering is enough for tests that ask for bounds and model state; the frame test
  // passes Pixels because it captures images.
  void open(ui::headless::Rendering rendering = ui::headless::Rendering::Recorded,
            ui::Appearance appearance = ui::Appearance::Light) {
    open_window(rendering, appearance, false);
  }
  // Works without a window, since it talks to the engine directly. The title is spliced into the
  // JSON body unescaped, so it must hold no quotes or backslashes. A failed rename is reported but
  // the id is still returned, and the test goes on.
  std::string session(const std::string& title) {
    const std::string id =
        qvtest::create_session(engine_->url(), engine_->token(), project_.string());
    EXPECT_EQ(call("PATCH", "/session/" + id, R"({"title":")" + title + R"("})").status, 200);
    return id;
  }
  // Looks the session up in the window's model, not in the engine; null when it is not listed. The
  // pointer goes into the sessions vector, so it must not be kept across a pump that could change
  // the list.
  const app::SessionEntry* entry(const std::string& id) {
    const auto& s = win_->model().sessions;
    auto it = std::ranges::find(s, id, &app::SessionEntry::id);
    return it == s.end() ? nullptr : &*it;
  }
  // False when pump_until gives up before every id is listed. Other sessions in the list do not
  // matter, and the order is not checked.
  bool listed(const std::vector<std::string>& ids) {
    return win_->pump_until(
        [&] { return std::ranges::all_of(ids, [&](const std::string& id) { return entry(id); }); });
  }
  // Draws first because bounds describe the last frame. After a call to it, plain bounds() checks
  // read that same fresh frame, which is why the tests mix the two.
  bool shown(const std::string& element) {
    win_->draw();
    return win_->window().bounds(element).has_value();
  }
  // Opens the row's menu the way a person does: over the row, then its ellipsis button.
  void open_menu(const std::string& id) {
    // An ASSERT here returns from this helper, not from the test, so after a failure the caller
    // still runs on with no menu open.
    ASSERT_TRUE(win_->window().move_to("session-" + id));
    win_->draw();
    // The button toggles: on a row whose menu is already open this click would close it, and the
    // check for row-menu below would fail. Callers close a row's menu before opening it again.
    ASSERT_TRUE(win_->window().click("menu-" + id));
    ASSERT_TRUE(shown("row-menu"));
  }
  void expect_frame(const std::string& name) {
    // Parks the pointer at one fixed point before the redraw, so hover styling left by the click
    // before it does not get into the captured frame.
    win_->window().move_to(ui::Point{ui::px(1000), ui::px(700)});
    win_->draw();
    const std::string path = std::string(QV_TEST_DATA) + "/" + name;
    auto same = ui::headless::match_reference(win_->window().capture(), path, 48, 20000);
    // The message, and with it same.error(), is evaluated when the expectation fails, which is
    // also when there is an error to read.
    EXPECT_TRUE(same.has_value()) << name << ": " << same.error();
  }
};

// Follows one session through the menu's states: ungrouped, pinned, then in a group, with the rows
// offered changing to match. The menu is closed in three ways: by choosing a row, by the backdrop
// and by its own button.
TEST_F(WindowSessions, TheRowMenuPinsGroupsAndClosesByItsBackdrop) {
  const std::string a = session("Fix the flaky upload test"), b = session("Explain the stream");
  open();
  ASSERT_TRUE(listed({a, b}));
  // Added straight to the model, as nothing here needs the naming field. The group's name becomes
  // part of the menu row's id, so session a gets "move-Later-" followed by its id.
  app::add_group(win_->root().model, "Later");

  open_menu(a);
  // No session has been opened yet, so an active id here could come from the button's click
  // falling through to the row beneath it.
  EXPECT_FALSE(win_->model().active_session_id) << "the menu button does not open the session";
  for (const std::string item : {"rename-", "pin-", "move-Later-", "new-group-", "delete-"})
    EXPECT_TRUE(win_->window().bounds(item + a)) << item;
  // Ungroup is offered to a session that is in a group, and this one is in none yet.
  EXPECT_FALSE(win_->window().bounds("ungroup-" + a));
  EXPECT_FALSE(win_->window().bounds("split-" + a)) << "no active session to split beside";
  ASSERT_TRUE(win_->window().click("pin-" + a));
  EXPECT_EQ(win_->model().pinned, std::vector<std::string>{a});
  EXPECT_FALSE(shown("row-menu"));

  open_menu(a);
  ASSERT_TRUE(win_->window().click("move-Later-" + a));
  EXPECT_EQ(win_->model().groups.at(0).session_ids, std::vector<std::string>{a});
  // The menu is built anew from the model: with a now in Later, the move row for that group gives
  // way to the ungroup row.
  open_menu(a);
  EXPECT_FALSE(win_->window().bounds("move-Later-" + a)) << "not offered the group it is in";
  EXPECT_TRUE(win_->window().bounds("ungroup-" + a));
  ASSERT_TRUE(win_->window().click("row-menu-backdrop"));
  EXPECT_FALSE(shown("row-menu"));
  open_menu(b);
  // open_menu made the first click on this button; this is the second.
  ASSERT_TRUE(win_->window().click("menu-" + b));
  EXPECT_FALSE(shown("row-menu")) << "a second click closes it";
}

// Covers the three answers. No leaves the session alone, keep deletes the session but leaves its
// folder and its saved worktree, and a plain session offers Yes without a keep button. Then come
// the keyboard equivalents.
TEST_F(WindowSessions, TheDeleteConfirmationKeepsOrRemovesTheWorktree) {
  const std::string plain = session("Plain session"), kept = session("Worktree session");
  open();
  ASSERT_TRUE(listed({plain, kept}));
  const fs::path folder = home_.path() / "wt";
  // The folder is really created, so that finding it after the deletion proves it was left in
  // place.
  fs::create_directories(folder);
  // The saved worktree in the model is what makes the confirmation offer to keep it; the session
  // itself was created like the plain one.
  app::apply_worktree(win_->root().model, kept,
                      app::SavedWorktree{project_.string(), folder.string(), "session-kept"});

  open_menu(plain);
  ASSERT_TRUE(win_->window().click("delete-" + plain));
  ASSERT_TRUE(shown("delete-confirm-" + plain));
  EXPECT_FALSE(win_->window().bounds("delete-keep-" + plain)) << "no worktree: Yes and No";
  ASSERT_TRUE(win_->window().click("delete-no-" + plain));
  EXPECT_FALSE(shown("delete-confirm-" + plain));
  // The row is still there after No, and the same session is deleted further down.
  EXPECT_TRUE(entry(plain));

  open_menu(kept);
  ASSERT_TRUE(win_->window().click("delete-" + kept));
  ASSERT_TRUE(shown("delete-keep-" + kept));
  ASSERT_TRUE(win_->window().click("delete-keep-" + kept));
  // The row leaves the list some time after the click, so its absence is awaited, while the
  // closing of the dialog can be checked at once.
  ASSERT_TRUE(win_->pump_until([&] { return !entry(kept); }));
  EXPECT_TRUE(fs::exists(folder));
  // The record outlives its session, so the kept folder is still known to the app after the row is
  // gone.
  EXPECT_TRUE(win_->model().worktrees.contains(kept));

  open_menu(plain);
  ASSERT_TRUE(win_->window().click("delete-" + plain));
  ASSERT_TRUE(shown("delete-yes-" + plain));
  ASSERT_TRUE(win_->window().click("delete-yes-" + plain));
  ASSERT_TRUE(win_->pump_until([&] { return !entry(plain); }));

  // Enter confirms keeping the worktree; Escape closes the confirmation.
  const std::string third = session("Third session");
  // This session is made while the window is already open, so the window has to pick it up as it
  // runs.
  ASSERT_TRUE(listed({third}));
  const fs::path third_folder = home_.path() / "wt3";
  fs::create_directories(third_folder);
  app::apply_worktree(win_->root().model, third,
                      app::SavedWorktree{project_.string(), third_folder.string(), "s3"});
  open_menu(third);
  ASSERT_TRUE(win_->window().click("delete-" + third));
  win_->window().keystrokes("escape");
  // Escape must leave the session in place as well, or open_menu below would find no row to hover.
  EXPECT_FALSE(shown("delete-confirm-" + third));
  open_menu(third);
  ASSERT_TRUE(win_->window().click("delete-" + third));
  // Both the folder and the record must survive, as they do after a click on delete-keep.
  win_->window().keystrokes("enter");
  ASSERT_TRUE(win_->pump_until([&] { return !entry(third); }));
  EXPECT_TRUE(fs::exists(third_folder));
  EXPECT_TRUE(win_->model().worktrees.contains(third));
}

// Only b has messages, so where they turn up tells whether the split view and the active session
// keep separate transcripts.
TEST_F(WindowSessions, TheRowMenuOpensASessionInTheSplitViewWithItsMessages) {
  const std::string a = session("Fix the flaky upload test"), b = session("Explain the stream");
  // Sent before the window exists, so the split view has to load messages that are already in the
  // session instead of watching them arrive. The call returns the HTTP status.
  ASSERT_EQ(qvtest::send_prompt(engine_->url(), engine_->token(), project_.string(), b,
                                "what does the stream do"),
            204);
  open();
  ASSERT_TRUE(listed({a, b}));
  // The split row is offered beside an active session, so one has to be opened first.
  ASSERT_TRUE(win_->window().click("session-" + a));
  ASSERT_EQ(win_->model().active_session_id, a);

  open_menu(a);
  EXPECT_FALSE(win_->window().bounds("split-" + a)) << "the active session is not offered";
  ASSERT_TRUE(win_->window().click("menu-" + a));
  open_menu(b);
  ASSERT_TRUE(win_->window().click("split-" + b));
  EXPECT_FALSE(shown("row-menu"));
  EXPECT_EQ(win_->model().split.session_id, b);
  EXPECT_FALSE(win_->root().view.notice);
  // Waits for the prompt and at least one more message, and for b to stop being busy; a count of
  // two alone could be met while the reply is still being written.
  ASSERT_TRUE(win_->pump_until([&] {
    const auto& t = win_->model().split.transcript;
    return t.size() >= 2 && t[0].role == "user" && !win_->model().busy_sessions.contains(b);
  }));
  // The active session comes first, then the one opened beside it.
  EXPECT_EQ(win_->model().split.session_ids, (std::vector<std::string>{a, b}));
  // No prompt was sent to a, so any message here would be one of b's in the wrong transcript.
  EXPECT_TRUE(win_->model().transcript.empty()) << "the active session's own stays apart";
  open_menu(b);
  EXPECT_FALSE(win_->window().bounds("split-" + b)) << "already in the split view";
}

// Opens the overlay three times, once for each way of leaving it: choosing a session, pressing the
// backdrop and pressing its close button.
TEST_F(WindowSessions, TheHistoryOverlayListsAndOpensPastSessions) {
  const std::string a = session("Fix the flaky upload test"), b = session("Explain the stream");
  open();
  ASSERT_TRUE(listed({a, b}));
  ASSERT_TRUE(win_->window().click("history"));
  // The panel shares its id with the sidebar's History row, so the list stands for it.
  ASSERT_TRUE(shown("history-items"));
  EXPECT_TRUE(win_->window().bounds("history-item-" + a));
  EXPECT_TRUE(win_->window().bounds("history-item-" + b));
  ASSERT_TRUE(win_->window().click("history-item-" + a));
  EXPECT_FALSE(shown("history-items"));
  EXPECT_EQ(win_->model().active_session_id, a);

  ASSERT_TRUE(win_->window().click("history"));
  ASSERT_TRUE(shown("history-backdrop"));
  // Pressed by coordinates because the point has to lie outside the panel for the press to reach
  // the backdrop.
  win_->window().click(ui::Point{ui::px(1200), ui::px(780)});
  EXPECT_FALSE(shown("history-items")) << "a press on the backdrop closes it";
  ASSERT_TRUE(win_->window().click("history"));
  ASSERT_TRUE(shown("history-close"));
  ASSERT_TRUE(win_->window().click("history-close"));
  EXPECT_FALSE(shown("history-items"));
}

// Both fields trim what is typed, but they treat a blank entry differently: a rename ends quietly
// with the old title, while a new group is refused with a notice.
TEST_F(WindowSessions, RenameAndNewGroupAreTypedInPlace) {
  const std::string a = session("Fix the flaky upload test"), b = session("Explain the stream");
  open();
  ASSERT_TRUE(listed({a, b}));
  auto& w = win_->window();

  open_menu(a);
  ASSERT_TRUE(w.click("rename-" + a));
  ASSERT_TRUE(shown("rename-field"));
  // The field starts with the old title; selecting it all makes the typed text replace it instead
  // of adding to it.
  w.keystrokes("ctrl-a");
  w.type_text("  Flaky upload  ");
  w.keystrokes("enter");
  EXPECT_FALSE(shown("rename-field"));
  // The model shows the new title straight away; the engine gets it on its own time, so the next
  // check polls with a fresh GET on each try.
  EXPECT_EQ(entry(a)->title, "Flaky upload");
  ASSERT_TRUE(win_->pump_until([&] {
    auto reply = call("GET", "/session/" + a);
    // The quotes are part of the search, so a title saved with its outer spaces would not match.
    return reply.body.find("\"Flaky upload\"") != std::string::npos;
  }));
  // The rename touched the session, so its row moves to the top when the engine's event comes
  // in; wait for it, or the next presses could land while the rows trade places.
  ASSERT_TRUE(win_->pump_until([&] { return win_->model().sessions.front().id == a; }));

  open_menu(b);
  ASSERT_TRUE(w.click("rename-" + b));
  // One call sends several keys, parted by spaces: select all, erase, confirm.
  w.keystrokes("ctrl-a backspace enter");
  EXPECT_FALSE(shown("rename-field")) << "a blank title ends the rename silently";
  EXPECT_EQ(entry(b)->title, "Explain the stream");
  open_menu(b);
  ASSERT_TRUE(w.click("rename-" + b));
  w.type_text("Gone");
  w.keystrokes("escape");
  EXPECT_FALSE(shown("rename-field"));
  EXPECT_EQ(entry(b)->title, "Explain the stream") << "cancelled";

  open_menu(b);
  ASSERT_TRUE(w.click("new-group-" + b));
  ASSERT_TRUE(shown("group-name-field"));
  w.type_text(" Review ");
  w.keystrokes("enter");
  EXPECT_FALSE(shown("group-name-field"));
  // Asserted, not just expected, because the lines below index the first group.
  ASSERT_EQ(win_->model().groups.size(), 1u);
  EXPECT_EQ(win_->model().groups[0].name, "Review");
  EXPECT_EQ(win_->model().groups[0].session_ids, std::vector<std::string>{b});

  open_menu(a);
  ASSERT_TRUE(w.click("new-group-" + a));
  // Three spaces trim to nothing, so no group is added and the count below stays at one.
  w.type_text("   ");
  w.keystrokes("enter");
  // Has to hold before the next line, which dereferences the notice.
  ASSERT_TRUE(win_->root().view.notice);
  EXPECT_EQ(**win_->root().view.notice, "group name is empty");
  EXPECT_EQ(win_->model().groups.size(), 1u);
}

// Two of the three titles begin with "Explain", so the search leaves a list of two, short enough
// to show the highlight wrapping at both ends.
TEST_F(WindowSessions, TheHistoryFieldSearchesAsItIsTypedAndEnterOpensTheHighlight) {
  const std::string a = session("Fix the flaky upload test"), b = session("Explain the stream"),
                    c = session("Explain the parser");
  open();
  ASSERT_TRUE(listed({a, b, c}));
  auto& w = win_->window();
  ASSERT_TRUE(w.click("history"));
  ASSERT_TRUE(shown("history-search"));
  // No click on the field comes first: opening the overlay puts the keyboard in it. The lower-case
  // query finds the capitalised titles.
  w.type_text("explain");
  ASSERT_TRUE(win_->pump_until([&] {
    const auto& h = win_->model().history;
    // All three are needed: while the word is being typed, the results may still belong to a
    // shorter query or be on their way.
    return h.query == "explain" && !h.loading && h.results.size() == 2;
  }));
  EXPECT_EQ(win_->model().history.selected, 0u);
  w.keystrokes("up");
  EXPECT_EQ(win_->model().history.selected, 1u) << "up from the first wraps to the last";
  // With two results, the first press wraps from 1 to 0 and the second goes back to 1.
  w.keystrokes("down down");
  EXPECT_EQ(win_->model().history.selected, 1u);
  // Read before Enter and taken from the results, so the test does not depend on which of the two
  // matches is listed first.
  const std::string chosen = win_->model().history.results[1].session_id;
  w.keystrokes("enter");
  EXPECT_FALSE(shown("history-items"));
  EXPECT_EQ(win_->model().active_session_id, chosen);

  ASSERT_TRUE(w.click("history"));
  ASSERT_TRUE(shown("history-search"));
  w.keystrokes("escape");
  EXPECT_FALSE(shown("history-items"));
  EXPECT_EQ(win_->model().history.query, "explain") << "kept for the next opening";
}

// One pass for each theme, each with its own window and its own three sessions. Within a pass the
// frames build on each other: the menu stays open for its frame, then leads to the confirmation.
TEST_F(WindowSessions, CapturedFramesOfTheMenuTheConfirmationAndTheHistory) {
  for (auto [appearance, suffix] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    // Closes the window of the pass before, if there is one, before new sessions are made.
    win_.reset();
    std::vector<std::string> ids;
    for (const char* title :
         {"Fix the flaky upload test", "Explain the event stream", "Rename the config keys"})
      ids.push_back(session(title));
    open(ui::headless::Rendering::Pixels, appearance);
    ASSERT_TRUE(listed(ids));
    // listed() proves that the ids are there, but the titles are drawn in the frames too, so they
    // are awaited as well. entry() is dereferenced unchecked on the strength of the assertion
    // above.
    ASSERT_TRUE(win_->pump_until([&] {
      return std::ranges::all_of(ids, [&](const std::string& id) {
        return entry(id)->title.starts_with("Fix") || entry(id)->title.starts_with("Explain") ||
               entry(id)->title.starts_with("Rename");
      });
    }));
    open_menu(ids[1]);
    expect_frame(std::string("sessions_row_menu_") + suffix + ".png");
    ASSERT_TRUE(win_->window().click("delete-" + ids[1]));
    expect_frame(std::string("sessions_delete_confirm_") + suffix + ".png");
    // Answering No takes the dialog away and keeps the session, so the history frame still shows
    // all three.
    ASSERT_TRUE(win_->window().click("delete-no-" + ids[1]));
    ASSERT_TRUE(win_->window().click("history"));
    expect_frame(std::string("sessions_history_") + suffix + ".png");
    // The engine outlives the window, so without this the dark pass would list six sessions and
    // its frames would not match.
    for (const auto& id : ids) call("DELETE", "/session/" + id);
  }
}

}  // namespace
