// The person's edits of the session list and the results of made or stopped sessions.
#include "app/src/model/session_edits.h"

#include <gtest/gtest.h>

namespace {

// A single listed session, "a", is enough for these tests: "a" stands for the known session and
// ids such as "zz" for unknown ones. The edits change the entry and also side tables keyed by
// session id (pending titles, worktrees, folders, requested modes), which decide what survives
// when a later engine list replaces the entries.
class Edits : public ::testing::Test {
 protected:
  Edits() { model.sessions = {app::SessionEntry{.id = "a", .title = "A", .directory = "/p"}}; }
  app::AppModel model;
};

TEST_F(Edits, RenamePinAndGroups) {
  EXPECT_FALSE(app::rename_session_entry(model, "zz", "x"));
  EXPECT_TRUE(app::rename_session_entry(model, "a", "New"));
  EXPECT_EQ(model.sessions[0].title, "New");
  // A rename writes the title twice, into the entry and into pending_titles under the session's
  // id. drop_pending_title removes the second record.
  EXPECT_EQ(model.pending_titles.at("a"), "New");
  app::drop_pending_title(model, "a");
  EXPECT_FALSE(model.pending_titles.contains("a"));

  model.pinned = {"a", "other"};
  // Pinning a session that is already pinned moves it to the end and adds no second copy: {"a",
  // "other"} becomes {"other", "a"}, and repeating the call leaves that as it is. "other" is not
  // in the session list, yet its pin stays.
  EXPECT_TRUE(app::set_session_pinned(model, "a", true));
  EXPECT_TRUE(app::set_session_pinned(model, "a", true));
  EXPECT_EQ(model.pinned, (std::vector<std::string>{"other", "a"}));
  EXPECT_TRUE(app::set_session_pinned(model, "a", false));
  // The result says whether the session exists, not whether the pin changed, so a repeated unpin
  // still returns true.
  EXPECT_TRUE(app::set_session_pinned(model, "a", false));
  EXPECT_FALSE(app::set_session_pinned(model, "zz", true));

  EXPECT_TRUE(app::add_group(model, "Work"));
  EXPECT_FALSE(app::add_group(model, "Work"));
  EXPECT_TRUE(app::add_group(model, "work"));  // letter case makes another group
  // Moving to a group that does not exist creates it. "Later" follows "Work" and "work", which
  // puts it at index 2.
  EXPECT_TRUE(app::move_session_to_group(model, "a", "Later"));
  // This has to be an ASSERT: with fewer groups, the accesses to groups[2] below would run past
  // the end.
  ASSERT_EQ(model.groups.size(), 3u);
  EXPECT_EQ(model.groups[2].session_ids, std::vector<std::string>{"a"});
  EXPECT_TRUE(app::move_session_to_group(model, "a", ""));
  // A group that loses its last session stays in the list.
  EXPECT_TRUE(model.groups[2].session_ids.empty());
  EXPECT_FALSE(app::move_session_to_group(model, "zz", "Work"));
}

TEST_F(Edits, MadeSessionsWorktreesAndStops) {
  quelvarine::blocking::Session made{.id = "a", .title = "Made", .directory = "/p"};
  // The fixture already lists "a", so this covers a made session whose id is known before its
  // record is added.
  app::add_made_session(model, made);
  ASSERT_EQ(model.sessions.size(), 1u);  // replaced, not added twice
  EXPECT_EQ(model.pending_titles.at("a"), "Made");
  EXPECT_GT(model.sessions[0].updated, 1.6e12);
  EXPECT_TRUE(app::has_session(model, "a"));
  EXPECT_FALSE(app::has_session(model, "b"));

  app::apply_worktree(model, "a", {.project = "/p", .directory = "/wt/a", .branch = "b"});
  // No session "later" is listed. The worktree is kept all the same, so that an entry built
  // afterwards under that id can pick it up.
  app::apply_worktree(model, "later", {.project = "/q", .directory = "/wt/l", .branch = "c"});
  EXPECT_EQ(model.sessions[0].worktree, "/wt/a");
  EXPECT_TRUE(model.worktrees.contains("later"));
  // The removed record is handed back because the model no longer holds it, and the caller may
  // still need its branch and folder. A second call finds nothing and returns no value.
  auto removed = app::forget_session_worktree(model, "a");
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->branch, "b");
  EXPECT_FALSE(model.sessions[0].worktree);
  EXPECT_EQ(model.sessions[0].directory, "/p");
  EXPECT_FALSE(app::forget_session_worktree(model, "a"));

  model.sessions[0].running = true;
  model.busy_sessions["a"] = 1;
  model.queue_marks["a"] = "m";
  // Running state lives in two places, the entry's flag and busy_sessions, and either one alone
  // makes a session count as running. A stop must therefore clear both, and the queue mark of the
  // ended turn as well.
  app::mark_turn_stopped(model, "a");
  EXPECT_FALSE(model.sessions[0].running);
  EXPECT_FALSE(model.busy_sessions.contains("a"));
  EXPECT_FALSE(model.queue_marks.contains("a"));

  // The result reports a change, so setting the same project again returns false. The path need
  // not be a known project: this test never adds "/new" to the projects.
  EXPECT_TRUE(app::set_active_project(model, "/new"));
  EXPECT_FALSE(app::set_active_project(model, "/new"));
  EXPECT_EQ(model.active_project, "/new");
}

// A folder taken as the active session's working folder stands in for the engine's folder and
// the session's worktree in every list and record that comes later.
TEST_F(Edits, AFolderTakenAsTheSessionsWorkingFolderOutlastsTheEnginesLists) {
  namespace b = quelvarine::blocking;
  EXPECT_FALSE(app::set_session_folder(model, "/q")) << "no session is active";
  EXPECT_TRUE(model.session_folders.empty());
  // The saved worktree comes first on purpose: the folder chosen below must win over it as well as
  // over the engine's folder.
  app::apply_worktree(model, "a", {.project = "/p", .directory = "/wt/a", .branch = "b"});
  model.active_session_id = "a";
  EXPECT_TRUE(app::set_session_folder(model, "/q"));
  EXPECT_EQ(model.sessions[0].directory, "/q");
  EXPECT_FALSE(model.sessions[0].worktree);
  // The engine still reports /p, and the worktree saved for "a" would normally supply /wt/a. The
  // folder chosen by the person must override both when the entry is rebuilt.
  model.apply_session_list({b::Session{.id = "a", .title = "A", .directory = "/p"}});
  ASSERT_EQ(model.sessions.size(), 1u);
  EXPECT_EQ(model.sessions[0].directory, "/q");
  EXPECT_FALSE(model.sessions[0].worktree);
  // Single records take another path than whole lists and need the same override. The title
  // differs here, so the record does carry news while the folder stays /q.
  EXPECT_TRUE(model.apply_session_record(b::Session{.id = "a", .title = "B", .directory = "/p"}));
  EXPECT_EQ(model.sessions[0].directory, "/q");
  EXPECT_TRUE(model.worktrees.contains("a")) << "the worktree is still removed with the session";
}

// A list the engine made before it took the person's mode must not put the old mode back; the
// list that reports the chosen mode ends the wait for it.
TEST_F(Edits, AListOlderThanAChosenModeKeepsTheChosenMode) {
  namespace b = quelvarine::blocking;
  // active_permission_mode() is read below, so the session under test must be the active one.
  model.active_session_id = "a";
  (void)model.set_session_permission_mode("a", b::PermissionMode::AcceptEdits);
  // This list names no mode and so does not confirm AcceptEdits. The wait in requested_modes must
  // survive it, or the next old list would undo the choice.
  model.apply_session_list({b::Session{.id = "a", .title = "A", .directory = "/p"}});
  EXPECT_EQ(model.active_permission_mode(), b::PermissionMode::AcceptEdits);
  EXPECT_TRUE(model.requested_modes.contains("a"));

  model.apply_session_list(
      {b::Session{.id = "a", .title = "A", .directory = "/p", .permission_mode = "acceptEdits"}});
  EXPECT_EQ(model.active_permission_mode(), b::PermissionMode::AcceptEdits);
  EXPECT_FALSE(model.requested_modes.contains("a")) << "confirmed";
  // From then on the engine's word holds.
  model.apply_session_list({b::Session{.id = "a", .title = "A", .directory = "/p"}});
  // The list is the same as the first one, but no request is waiting any more, so this time it
  // does reset the mode to Default.
  EXPECT_EQ(model.active_permission_mode(), b::PermissionMode::Default);
}

}  // namespace
