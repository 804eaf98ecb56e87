// A deleted session takes what it owns with it, against the stand-in engine on the headless
// backend: three sessions, each with a shell, deleted one after another by the row's menu, by
// Ctrl+Backspace and by another client of the engine, leave no shell of theirs; a paste whose
// clipboard's owner answers after the session it was asked for is deleted reaches no shell, and
// the window says why; the permission modes still waiting to be sent for it go with it; its
// browser tabs close, pages and all, and a DevTools client of the session sees them go. A session
// deleted elsewhere while no event is heard leaves by the list read the same way.
#include "app/src/browser/browser_tabs.h"
#include "app/src/core/cdp_state.h"
#include "app/src/core/engine_outage.h"
#include "app/src/core/root.h"
#include "app/src/devtools/cdp_server.h"
#include "app/src/terminal/terminal_state.h"
#include "app/src/views/terminal/terminal_feature.h"
#include "app/src/views/terminal/terminal_root.h"
#include "app/tests/browser_fake_page.h"
#include "app/tests/support/session_shells.h"
#include "app/tests/support/typed_keys.h"
#include "json/src/reader.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A page that tells when its tab closed it.
class ClosingPage : public apptest::FakePageLayer {
 public:
  void close() override { closed = true; }
  bool closed = false;
};

class DeletedSessionShell : public apptest::SessionShellsWindow {
 protected:
  // The browser's pages from now on, by tab, each telling when its tab closed it.
  std::map<std::uint64_t, std::shared_ptr<ClosingPage>>& closing_pages() {
    root().browser->make_page =
        [this](std::uint64_t tab,
               const std::string&) -> std::expected<app::PageHandle, std::string> {
      pages_[tab] = std::make_shared<ClosingPage>();
      return std::make_shared<app::BrowserPage>(pages_[tab]);
    };
    return pages_;
  }
  void SetUp() override {
    ::setenv("SHELL", "/bin/sh", 1);
    ::setenv("PS1", "$ ", 1);
    SessionShellsWindow::SetUp();
  }
  // Opens the session with the terminal pane showing, its shell at its prompt, and returns the
  // shell's process id as the shell tells it.
  pid_t open_with_shell(const std::string& id) {
    EXPECT_TRUE(w().click("session-" + id));
    EXPECT_TRUE(until([&] { return root().model.active_session_id == id; }));
    if (root().model.panes.right != "terminal") {
      w().keystrokes("ctrl-`");
      win_->draw();
    }
    EXPECT_TRUE(until([&] { return shown_text().ends_with("$"); })) << shown_text();
    app::TerminalSession* session = app::active_terminal(root());
    if (session == nullptr) return 0;
    EXPECT_TRUE(session->send_text("echo pid-$$-told\n"));
    std::string text;
    EXPECT_TRUE(until([&] {
      text = shown_text();
      return text.find("-told\n") != std::string::npos;
    })) << text;
    const auto at = text.rfind("\npid-");
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + 5);
  }
  static bool gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }
  bool has_terminal(const std::string& id) { return root().terminal->sessions.contains(id); }
  // The window on two sessions of the project, hearing the engine's events.
  void open_on_two_sessions() {
    kept_ = titled_session("Kept");
    deleted_ = titled_session("Deleted");
    open_window();
    ASSERT_TRUE(until([&] { return listed(kept_) && listed(deleted_); }));
    ASSERT_TRUE(until_stream_connected(deleted_));
    win_->draw();
  }
  // The sidebar takes the keyboard, so Ctrl+Backspace asks about the active session.
  void keyboard_on_window() {
    (void)ui::root_view<app::Root>(w().window())->update(w().app(), [&](app::Root& r, auto&) {
      r.view.composer.root_focus.focus(w().window());
    });
  }

  std::string kept_, deleted_;
  std::map<std::uint64_t, std::shared_ptr<ClosingPage>> pages_;
};

// The deleted session's two tabs, each with a page, and one of the kept session's, with a
// DevTools client of the deleted session discovering its targets. The delete by another client
// closes its two tabs as their own close would: out of the browser's tabs (so that they no longer
// count toward the tabs it keeps at most), their pages closed, their targets destroyed for the
// client; the kept session's tab stays.
TEST_F(DeletedSessionShell, ADeletedSessionsBrowserTabsCloseWithIt) {
  ASSERT_NO_FATAL_FAILURE(open_on_two_sessions());
  app::BrowserTabs& browser = *root().browser;
  const auto& pages = closing_pages();
  const auto go = [&](const std::string& address) {
    win_->draw();
    ASSERT_TRUE(w().click("browser-url"));
    w().type_text(address);
    w().keystrokes("enter");
    ASSERT_TRUE(until([&] { return pages.contains(browser.current_tab); })) << address;
  };
  const auto show = [&](const std::string& id) {
    ASSERT_TRUE(w().click("session-" + id));
    ASSERT_TRUE(until([&] { return root().model.active_session_id == id; }));
    win_->draw();
    if (root().model.panes.right != "browser") w().keystrokes("ctrl-shift-b");
  };
  ASSERT_NO_FATAL_FAILURE(show(kept_));
  ASSERT_NO_FATAL_FAILURE(go("http://127.0.0.1:9/kept"));
  const std::uint64_t kept_tab = browser.current_tab;
  ASSERT_NO_FATAL_FAILURE(show(deleted_));
  ASSERT_NO_FATAL_FAILURE(go("http://127.0.0.1:9/first"));
  win_->draw();
  ASSERT_TRUE(w().click("browser-new-tab"));
  ASSERT_NO_FATAL_FAILURE(go("http://127.0.0.1:9/second"));
  const std::vector<std::uint64_t> tabs = app::tabs_of_session(browser, deleted_);
  ASSERT_EQ(tabs.size(), 2u);
  const std::size_t open_before = browser.tab_order.size();

  auto outbox = std::make_shared<app::DevToolsOutbox>();
  const auto listen = [&] { outbox->connections[1] = std::make_shared<app::DevToolsQueue>(); };
  const auto heard = [&] {
    const std::shared_ptr<app::DevToolsQueue> queue = outbox->connections.at(1);
    queue->close();
    std::vector<std::string> out;
    while (auto text = queue->pop()) out.push_back(std::move(*text));
    listen();
    return out;
  };
  root().devtools->outbox = outbox;
  listen();
  app::send_app_message(
      root().sender,
      app::message::Cdp{1, deleted_,
                        *json::parse(R"({"id":1,"method":"Target.setDiscoverTargets",)"
                                     R"("params":{"discover":true}})")});
  ASSERT_TRUE(until([&] { return root().devtools->discovering.contains(1); }));
  (void)heard();

  ASSERT_EQ(call("DELETE", "/session/" + deleted_).status, 200);
  ASSERT_TRUE(until([&] { return !listed(deleted_); }));
  EXPECT_TRUE(app::tabs_of_session(browser, deleted_).empty());
  EXPECT_EQ(browser.tab_order.size(), open_before - 2) << "its tabs still count as open";
  EXPECT_EQ(browser.tab_order, std::vector<std::uint64_t>{kept_tab});
  const std::vector<std::string> events = heard();
  for (const std::uint64_t tab : tabs) {
    SCOPED_TRACE(tab);
    EXPECT_FALSE(browser.tab_sessions.contains(tab));
    EXPECT_FALSE(browser.parked_tabs.contains(tab));
    EXPECT_TRUE(pages.at(tab)->closed) << "its page is still open";
    const std::string destroyed =
        R"({"method":"Target.targetDestroyed","params":{"targetId":"tab-)" + std::to_string(tab) +
        R"("}})";
    EXPECT_NE(std::ranges::find(events, destroyed), events.end()) << testing::PrintToString(events);
  }
  EXPECT_FALSE(pages.at(kept_tab)->closed);
  EXPECT_EQ(root().model.active_session_id, kept_);
}

TEST_F(DeletedSessionShell, EachWayOfDeletingASessionEndsItsShell) {
  const std::string by_menu = titled_session("By the menu");
  const std::string by_key = titled_session("By the key");
  const std::string elsewhere = titled_session("Elsewhere");
  open_window();
  ASSERT_TRUE(until([&] { return listed(by_menu) && listed(by_key) && listed(elsewhere); }));
  ASSERT_TRUE(until_stream_connected(elsewhere));
  win_->draw();
  std::map<std::string, pid_t> shells;
  for (const std::string& id : {by_menu, by_key, elsewhere}) {
    shells[id] = open_with_shell(id);
    ASSERT_GT(shells[id], 0) << id;
  }

  struct Case {
    const char* how;
    std::string id;
    std::function<void()> remove;
  };
  const Case cases[] = {
      {"the row's menu", by_menu, [&] { delete_by_menu(by_menu); }},
      {"Ctrl+Backspace", by_key,
       [&] {
         ASSERT_TRUE(w().click("session-" + by_key));
         ASSERT_TRUE(until([&] { return root().model.active_session_id == by_key; }));
         keyboard_on_window();
         w().keystrokes("ctrl-backspace");
         win_->draw();
         ASSERT_EQ(root().sessions.delete_confirm, by_key);
         w().keystrokes("enter");
       }},
      {"another client", elsewhere,
       [&] { ASSERT_EQ(call("DELETE", "/session/" + elsewhere).status, 200); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    ASSERT_NO_FATAL_FAILURE(c.remove());
    ASSERT_TRUE(until([&] { return !listed(c.id); }));
    ASSERT_FALSE(has_terminal(c.id)) << "the session's terminal is still kept";
    EXPECT_TRUE(until([&] { return gone(shells[c.id]); })) << "its shell still runs";
  }
  for (const auto& [id, pid] : shells) EXPECT_TRUE(gone(pid)) << id;
}

// Two sessions deleted by another client while the engine serves the window without its events,
// each open with its shell and a tab with a page: no event tells the window, which learns of it
// by a read of the list, made for a rename of another session or once the stream is heard again
// at the banner's Reconnect (a new stream, which tells nothing of what went before). Either way it
// goes as a deleted session goes: its shell ends, its tab closes with its page, and the session
// that takes its place is opened.
TEST_F(DeletedSessionShell, ASessionDeletedWhileNoEventIsHeardLeavesByTheListRead) {
  kept_ = titled_session("Kept");
  const std::string by_rename = titled_session("Gone before a rename");
  const std::string by_reconnect = titled_session("Gone before the stream came back");
  hold("events", 1);
  open_window();
  ASSERT_TRUE(until([&] { return held("events") == 1; }));
  win_->test_app().advance_clock(app::kEngineEventsWait);
  win_->draw();
  ASSERT_TRUE(until([&] { return listed(kept_) && listed(by_rename) && listed(by_reconnect); }));
  ASSERT_TRUE(root().model.banner && root().model.banner->about_events);

  app::BrowserTabs& browser = *root().browser;
  const auto& pages = closing_pages();
  const auto rename_kept = [&] {
    ASSERT_TRUE(w().move_to("session-" + kept_));
    win_->draw();
    ASSERT_TRUE(w().click("menu-" + kept_));
    win_->draw();
    ASSERT_TRUE(w().click("rename-" + kept_));
    win_->draw();
    w().keystrokes("ctrl-a " + apptest::keys_typing("Kept still") + " enter");
  };
  const struct {
    const char* how;
    std::string id;
    std::function<void()> read_list;
  } cases[] = {
      {"a rename of another session", by_rename, rename_kept},
      {"the stream heard again", by_reconnect,
       [&] {
         win_->draw();
         ASSERT_TRUE(w().click("banner-reconnect"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const pid_t shell = open_with_shell(c.id);
    ASSERT_GT(shell, 0);
    w().keystrokes("ctrl-shift-b");
    win_->draw();
    ASSERT_TRUE(w().click("browser-url"));
    w().type_text("http://127.0.0.1:9/page");
    w().keystrokes("enter");
    ASSERT_TRUE(until([&] { return pages.contains(browser.current_tab); }));
    const std::uint64_t tab = browser.current_tab;
    ASSERT_EQ(app::tabs_of_session(browser, c.id), std::vector<std::uint64_t>{tab});

    ASSERT_EQ(call("DELETE", "/session/" + c.id).status, 200);
    ASSERT_NO_FATAL_FAILURE(c.read_list());
    ASSERT_TRUE(until([&] { return !listed(c.id); }));
    EXPECT_FALSE(has_terminal(c.id)) << "the session's terminal is still kept";
    EXPECT_TRUE(until([&] { return gone(shell); })) << "its shell still runs";
    EXPECT_TRUE(app::tabs_of_session(browser, c.id).empty());
    EXPECT_TRUE(pages.at(tab)->closed) << "its page is still open";
    ASSERT_TRUE(root().model.active_session_id);
    EXPECT_NE(root().model.active_session_id, c.id) << "the window still shows it";
  }
}

// Ctrl+Shift+V with the clipboard's owner holding its answer; the session is deleted by another
// client meanwhile. When the owner answers, the text has no shell to go to: the window says so,
// and neither the shell now shown nor any other reads it.
TEST_F(DeletedSessionShell, APasteWaitingForTheClipboardWhenItsSessionIsDeletedIsDropped) {
  ASSERT_NO_FATAL_FAILURE(open_on_two_sessions());
  ASSERT_GT(open_with_shell(kept_), 0);
  const pid_t shell = open_with_shell(deleted_);
  ASSERT_GT(shell, 0);
  ASSERT_TRUE(w().click("terminal-screen"));
  win_->draw();
  ASSERT_TRUE(root().terminal->focus.is_focused(w().window()));

  ui::headless::HeadlessPlatform& platform = win_->test_app().platform();
  platform.hold_clipboard_reads = true;
  w().app().write_clipboard(ui::ClipboardItem{"echo gone-$((6*7))\n", std::nullopt});
  w().keystrokes("ctrl-shift-v");
  win_->draw();
  ASSERT_EQ(call("DELETE", "/session/" + deleted_).status, 200);
  ASSERT_TRUE(until([&] { return !listed(deleted_); }));
  platform.answer_held_clipboard_reads();
  platform.hold_clipboard_reads = false;
  win_->draw();
  const auto& notice = root().view.notice;
  EXPECT_EQ(notice ? **notice : std::string(), app::kPasteTargetClosed);
  EXPECT_TRUE(root().view.notice_is_error);
  EXPECT_FALSE(has_terminal(deleted_));

  // What a shell reads after the answer comes after anything the answer sent it.
  for (auto& [key, session] : root().terminal->sessions) {
    SCOPED_TRACE(key);
    if (!session->running()) continue;
    ASSERT_TRUE(session->send_text("echo after-$((6*7))\n"));
    EXPECT_TRUE(until([&] {
      return session->screen_text().find("\nafter-42") != std::string::npos;
    })) << session->screen_text();
    EXPECT_EQ(session->screen_text().find("gone"), std::string::npos) << session->screen_text();
  }
  EXPECT_TRUE(until([&] { return gone(shell); })) << "the deleted session's shell still runs";
}

// Shift+Tab twice while the engine holds the first mode's update: the second waits for its
// answer. The session is deleted by another client meanwhile; the mode waiting for it goes with
// it, so that once the first is answered nothing more is sent for a session the engine no longer
// has.
TEST_F(DeletedSessionShell, AModeWaitingToBeSentGoesWithItsDeletedSession) {
  ASSERT_NO_FATAL_FAILURE(open_on_two_sessions());
  ASSERT_TRUE(w().click("session-" + deleted_));
  ASSERT_TRUE(until([&] { return root().model.active_session_id == deleted_; }));
  hold("update", 2);
  keyboard_on_window();
  w().keystrokes("shift-tab");
  ASSERT_TRUE(until([&] { return held("update") == 1; }));
  w().keystrokes("shift-tab");
  win_->draw();
  ASSERT_EQ(root().sessions.mode_sends.at(deleted_).size(), 2u) << "the second waits";
  ASSERT_EQ(call("DELETE", "/session/" + deleted_).status, 200);
  ASSERT_TRUE(until([&] { return !listed(deleted_); }));
  EXPECT_FALSE(root().sessions.mode_sends.contains(deleted_)) << "its waiting mode would be sent";
  release("update");
}

}  // namespace
