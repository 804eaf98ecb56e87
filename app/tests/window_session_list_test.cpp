// The sidebar's session list against the stand-in engine on the headless backend: a folder with
// no sessions still lists (and the pinned session of a folder not open is fetched by id), and a
// list the engine answers late never drops a session a newer list already showed, nor undoes a
// rename made meanwhile, nor a session a new session's late list did not know of; nor does a new
// session's own list undo a rename made while it was on its way.
#include "app/src/core/engine_events.h"
#include "app/src/core/root.h"
#include "app/src/core/session_list_messages.h"
#include "app/src/core/turn_messages.h"
#include "app/src/model/session_edits.h"
#include "app/tests/support/standin_window.h"
#include "app/tests/support/window_app.h"
#include "json/src/reader.h"
#include "quelvarine/tests/support/standin.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class WindowSessionList : public apptest::StandinWindow {
 protected:
  bool listed(const std::string& id) {
    return std::ranges::any_of(win_->model().sessions,
                               [&](const app::SessionEntry& e) { return e.id == id; });
  }
  std::string session_in(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    return qvtest::create_session(engine_->url(), engine_->token(), folder.string());
  }
};

TEST_F(WindowSessionList, AFolderWithoutSessionsStillListsAndThePinnedSessionOfAnotherIsFetched) {
  const std::string elsewhere = session_in(home_.path() / "other-project");
  ASSERT_FALSE(elsewhere.empty());
  open_window();
  // Pinned in an earlier run, in a folder that is not open now.
  win_->root().model.pinned = {elsewhere};
  ASSERT_TRUE(win_->pump_until([&] { return listed(elsewhere); }))
      << "the open folder answered an empty list, and the pinned session was never asked for";
  win_->draw();
  EXPECT_TRUE(win_->window().bounds("session-" + elsewhere));
}

TEST_F(WindowSessionList, AListAnsweredLateNeverDropsASessionANewerListShowed) {
  const std::string first = session_in(project_);
  open_window();
  ASSERT_TRUE(win_->pump_until([&] { return listed(first); }));
  ASSERT_TRUE(until_stream_connected(first));

  // The list asked for on the next new session is made at once and answered only once the
  // window has asked for another, on the session made after it.
  hold("list", 1);
  const std::string second = session_in(project_);
  ASSERT_TRUE(win_->pump_until([&] { return held("list") == 1; }));
  const std::string third = session_in(project_);
  const app::Root& root = win_->root();
  ASSERT_TRUE(win_->pump_until([&] { return root.session_list_again; }));
  release("list");

  bool shown = false, dropped = false;
  ASSERT_TRUE(win_->pump_until([&] {
    if (listed(third))
      shown = true;
    else if (shown)
      dropped = true;
    return shown && !root.session_list_loading && !root.session_list_again;
  }));
  EXPECT_FALSE(dropped) << "the older list landed last and took the new session away";
  EXPECT_TRUE(listed(second));
  EXPECT_TRUE(listed(third));
}

// A title another client gave a session while a list was on its way stays: the list, read
// before the change and answered after its event, does not put the old title back.
TEST_F(WindowSessionList, AListReadBeforeARenameElsewhereNeverUndoesIt) {
  const std::string first = session_in(project_);
  open_window();
  ASSERT_TRUE(win_->pump_until([&] { return listed(first); }));
  ASSERT_TRUE(until_stream_connected(first));
  const auto title_of = [&](const std::string& id) {
    const auto& s = win_->model().sessions;
    const auto it = std::ranges::find(s, id, &app::SessionEntry::id);
    return it == s.end() ? std::string() : it->title;
  };

  // The list asked for on the next new session is read at once and held.
  hold("list", 1);
  const std::string second = session_in(project_);
  ASSERT_TRUE(win_->pump_until([&] { return held("list") == 1; }));
  ASSERT_EQ(call("PATCH", "/session/" + first, R"({"title":"Renamed elsewhere"})").status, 200);
  ASSERT_TRUE(win_->pump_until([&] { return title_of(first) == "Renamed elsewhere"; }));
  release("list");

  const app::Root& root = win_->root();
  ASSERT_TRUE(win_->pump_until(
      [&] { return listed(second) && !root.session_list_loading && !root.session_list_again; }));
  EXPECT_EQ(title_of(first), "Renamed elsewhere");
}

// The list a new session's starter reads after making it may land after the next session is
// made: that one stays in the sidebar, so it can still be opened.
TEST(SessionStarterList, AListReadBeforeTheNextSessionWasMadeLeavesThatSession) {
  auto channel = ui::channel<app::AppMessage>();
  app::Root root{app::AppModel{}, channel.first};
  namespace b = quelvarine::blocking;
  const b::Session first{.id = "first", .title = "First", .directory = "/p"};
  const b::Session next{.id = "next", .title = "Next", .directory = "/p"};
  app::message::SessionMade made_first{first}, made_next{next};
  app::handle_message(root, made_first);
  app::handle_message(root, made_next);
  app::message::Sessions late{std::vector{first}};
  app::handle_message(root, late);
  EXPECT_TRUE(app::has_session(root.model, "next")) << "the late list took the newer session away";
  EXPECT_TRUE(app::has_session(root.model, "first"));
}

// The list a new session's starter reads once the session is made may be read before another
// client renames a session and land after the rename's event: the title the event brought stays,
// as it does against the window's own list, and once no list is on its way a list is taken whole.
TEST(SessionStarterList, AListReadBeforeARenameElsewhereNeverUndoesIt) {
  auto channel = ui::channel<app::AppMessage>();
  app::Root root{app::AppModel{}, channel.first};
  namespace b = quelvarine::blocking;
  const b::Session first{.id = "first", .title = "First", .directory = "/p"};
  const b::Session made{.id = "made", .title = "Made", .directory = "/p"};
  const auto title_of = [&](const std::string& id) {
    const auto& s = root.model.sessions;
    const auto it = std::ranges::find(s, id, &app::SessionEntry::id);
    return it == s.end() ? std::string() : it->title;
  };
  app::message::Sessions listed{std::vector{first}};
  app::handle_message(root, listed);
  app::message::SessionMade made_message{made};
  app::handle_message(root, made_message);
  auto renamed = json::parse(
      R"({"type":"session.updated","properties":{"info":{"id":"first","title":"Renamed elsewhere",)"
      R"("directory":"/p","time":{"created":1,"updated":9}}}})");
  ASSERT_TRUE(renamed);
  app::handle_engine_event(root, std::move(*renamed));
  ASSERT_EQ(title_of("first"), "Renamed elsewhere");

  app::message::Sessions late{std::vector{first, made}};
  app::handle_message(root, late);
  EXPECT_EQ(title_of("first"), "Renamed elsewhere") << "the new session's list put the old back";
  EXPECT_TRUE(app::has_session(root.model, "made"));

  const b::Session retitled{.id = "first", .title = "Listed later", .directory = "/p"};
  app::message::SessionsListed next{std::vector{retitled, made}};
  app::handle_message(root, next);
  EXPECT_EQ(title_of("first"), "Listed later") << "with no list on its way, none is held back";
}

}  // namespace
