// The model built from the settings, the session list's order and the sidebar's sections.
#include "app/src/model/app_model.h"
#include "app/src/model/build_model.h"
#include "app/src/values/app_version.h"

#include <gtest/gtest.h>

namespace {

// Folder and update time are set because sections are formed from the first and the order from the
// second.
app::SessionEntry session(std::string id, std::string title, std::string directory,
                          double updated) {
  return app::SessionEntry{.id = std::move(id),
                           .title = std::move(title),
                           .directory = std::move(directory),
                           .updated = updated};
}

// Takes the section ids in order, which lets one comparison cover both which sections exist and
// how they are arranged.
std::vector<std::string> ids(const std::vector<app::SessionSection>& sections) {
  std::vector<std::string> out;
  for (const auto& s : sections) out.push_back(s.id);
  return out;
}

TEST(BuildModel, ProjectsKeyBindingsAndStartingValues) {
  app::SettingsFile settings;
  // Four entries give two projects: the blank one and the second "A" are left out, and the first
  // occurrence fixes the position.
  settings.projects = {"A", "", "B", "A"};
  settings.intro_seen = true;
  app::AppModel model = app::build_model(settings);
  ASSERT_EQ(model.projects.size(), 2u);
  EXPECT_EQ(model.projects[0].path, "A");
  // "B" is moved, not added again, and becomes the active project in the same step.
  model.put_project_first("B");
  EXPECT_EQ(model.projects[0].path, "B");
  EXPECT_EQ(model.projects[1].path, "A");
  EXPECT_EQ(model.active_project, "B");
  EXPECT_TRUE(model.intro.seen);
  // The count and the positions are fixed here, so adding or reordering a key binding means
  // changing these checks too.
  ASSERT_EQ(model.keybindings.size(), 30u);
  EXPECT_EQ(model.keybindings[2].action, "open_palette");
  EXPECT_EQ(model.keybindings[2].keys, "ctrl-k");
  EXPECT_EQ(model.keybindings[29].keys, "enter");
  EXPECT_EQ(model.update.current, app::kAppVersion);
  EXPECT_EQ(model.settings.agent, "build");
  EXPECT_EQ(model.panes.right, "none");
  EXPECT_EQ(model.remote.status, app::RemoteStatus::SignedOut);
  // Paths are compared as written. "A" is refused as known, while "a" and "A/" count as different
  // projects.
  EXPECT_FALSE(model.add_project("A"));
  EXPECT_TRUE(model.add_project("a"));
  EXPECT_TRUE(model.add_project("A/"));
}

TEST(RefreshSessionList, PinnedFirstThenNewestAndEqualTimesKeepTheirOrder) {
  app::AppModel model = app::build_model({});
  // The pinned session is the oldest and still comes first. The two with time 50 must keep the
  // order they have here, or rows would swap on a refresh.
  model.sessions = {session("old-pinned", "a", "/p", 1), session("new", "b", "/p", 100),
                    session("tie1", "c", "/p", 50), session("tie2", "d", "/p", 50)};
  model.pinned = {"old-pinned"};
  model.refresh_session_list();
  std::vector<std::string> order;
  for (const auto& s : model.sessions) order.push_back(s.id);
  EXPECT_EQ(order, (std::vector<std::string>{"old-pinned", "new", "tie1", "tie2"}));
  EXPECT_TRUE(model.sessions[0].pinned);
  // The ids shown in the sidebar are rebuilt by the same call, so they need a refresh after a
  // change to sessions, pins or search.
  EXPECT_EQ(model.sidebar.visible_ids, order);
}

TEST(SessionSections, PinsGroupsFoldersAndTheSearch) {
  app::AppModel model = app::build_model({});
  model.projects = {{"/p"}, {"/empty"}};
  model.sessions = {
      session("pin", "Pinned one", "/p", 5), session("grouped", "Grouped fix", "/p", 4),
      session("twice", "In two", "/q", 3),   session("plain", "Plain FIXES", "/p/", 2),
      session("nofolder", "x", "", 1),       session("child", "fix child", "/p", 0)};
  // A session with a parent gets no row of its own: it is absent from the sections below and from
  // the search, though its title contains "fix".
  model.sessions.back().parent_id = "plain";
  // "grouped" is pinned and in a group, and the group wins. "twice" is in two groups and goes to
  // the first, so a session is listed once and "more" stays empty.
  model.pinned = {"pin", "grouped"};
  model.groups = {app::Group{"work", {"grouped", "twice"}}, app::Group{"more", {"twice"}},
                  app::Group{"idle", {}}};
  model.refresh_session_list();
  const auto sections = model.session_sections();
  // Folders with loose sessions come before project folders that have none. "/p/" and "/p" are
  // separate sections because the paths are not normalised, and "/q" has none, as its one session
  // sits in a group.
  EXPECT_EQ(ids(sections),
            (std::vector<std::string>{"pinned", "group:work", "group:more", "group:idle",
                                      "folder:/p/", "folder:", "folder:/p", "folder:/empty"}));
  EXPECT_EQ(sections[0].session_ids, std::vector<std::string>{"pin"});
  EXPECT_EQ(sections[1].session_ids, (std::vector<std::string>{"grouped", "twice"}));
  EXPECT_TRUE(sections[2].session_ids.empty());
  EXPECT_EQ(sections[5].title, "No folder");
  EXPECT_EQ(sections[6].title, "p");
  EXPECT_TRUE(sections[6].session_ids.empty());

  // The search ignores outer blanks and case. Sections without a match disappear, even the empty
  // ones that show when nothing is searched.
  model.sidebar.search = "  FIX ";
  model.refresh_session_list();
  const auto found = model.session_sections();
  EXPECT_EQ(ids(found), (std::vector<std::string>{"group:work", "folder:/p/"}));
  EXPECT_EQ(model.sidebar.visible_ids, (std::vector<std::string>{"grouped", "plain"}));
  model.sidebar.search = "empty";
  EXPECT_TRUE(model.session_sections().empty()) << "folder names are not searched";
}

TEST(ApplySessionList, KeepsRunningFlagsAndPendingTitlesAndDropsForgottenSessions) {
  app::AppModel model = app::build_model({});
  model.sessions = {session("a", "A", "/p", 1)};
  // This state comes from events and not from the engine's list, so applying a list has to carry
  // it over from the old entry.
  model.sessions[0].running = true;
  // "Renamed" differs from the listed "A" and stays in force, while "Same" matches the listed
  // title, so its pending entry is dropped.
  model.pending_titles = {{"a", "Renamed"}, {"b", "Same"}};
  model.forgotten_sessions = {"gone"};
  // The folder of a worktree is kept by session id, so it can be filled in for "b" although that
  // session first appears with this list.
  model.worktrees["b"] = app::SavedWorktree{"/p", "/wt/b", "branch"};
  std::vector<quelvarine::blocking::Session> listed(3);
  listed[0].id = "a";
  listed[0].title = "A";
  listed[1].id = "b";
  listed[1].title = "Same";
  // The mode arrives as text and is stored as a value of the enum under the session's id.
  listed[1].permission_mode = "plan";
  listed[2].id = "gone";
  model.apply_session_list(listed);
  // Three sessions are listed but two remain, because "gone" was forgotten earlier and a list must
  // not bring it back.
  ASSERT_EQ(model.sessions.size(), 2u);
  EXPECT_EQ(model.sessions[0].title, "Renamed");
  EXPECT_TRUE(model.sessions[0].running);
  EXPECT_EQ(model.sessions[1].title, "Same");
  EXPECT_EQ(model.sessions[1].worktree, "/wt/b");
  EXPECT_FALSE(model.pending_titles.contains("b"));
  EXPECT_EQ(model.permission_modes.at("b"), quelvarine::blocking::PermissionMode::Plan);

  // A list that may be older than sessions made since leaves those it does not name; any other
  // list is the whole of them.
  listed.resize(1);
  model.apply_session_list(listed, {}, app::AppModel::Unlisted::stay);
  EXPECT_EQ(model.sessions.size(), 2u);
  model.apply_session_list(listed);
  ASSERT_EQ(model.sessions.size(), 1u);
  EXPECT_EQ(model.sessions[0].id, "a");
}

}  // namespace
