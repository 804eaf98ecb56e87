// The active project following the selected session, queue marks and sessions that wait for the
// person.
#include "app/src/model/session_bookkeeping.h"

#include <gtest/gtest.h>

namespace {

// Each test starts from a model with two nested projects, /work and /work/app, an unrelated active
// project, and two sessions, one inside both nested projects and one inside none. GoogleTest
// constructs a new fixture object for every test, so changes to the model do not carry over. The
// tests call free functions on that model and then read its fields, because most results are side
// effects and not return values.
class Bookkeeping : public ::testing::Test {
 protected:
  Bookkeeping() {
    model.projects = {{"/work"}, {"/work/app"}, {"/other"}};
    model.active_project = "/other";
    // The order counts: later tests reach "in" as sessions[0] and "out" as sessions[1].
    model.sessions = {app::SessionEntry{.id = "in", .directory = "/work/app/src"},
                      app::SessionEntry{.id = "out", .directory = "/elsewhere"}};
  }
  app::AppModel model;
};

TEST_F(Bookkeeping, ActiveProjectFollowsTheLongestContainingProject) {
  model.active_session_id = "out";
  app::follow_session_project(model);
  EXPECT_EQ(model.active_project, "/other");  // no project: unchanged

  // An active id with no entry in the session list gives no folder to look up, so the project must
  // stay as it is.
  model.active_session_id = "missing";
  app::follow_session_project(model);
  EXPECT_EQ(model.active_project, "/other");

  model.active_session_id = "in";
  app::follow_session_project(model);
  EXPECT_EQ(model.active_project, "/work/app");

  // Of two projects of the same length, the later one wins.
  model.projects.push_back({"/work/app/"});
  // The project's path comes back as stored, with its trailing slash, so callers cannot assume one
  // normalized form.
  EXPECT_EQ(app::project_of_directory(model, "/work/app/src"), "/work/app/");
  // "/work" is a string prefix of "/workshop" but not a parent folder of it, so a plain prefix
  // comparison would fail here.
  EXPECT_EQ(app::project_of_directory(model, "/workshop"), std::nullopt);
}

TEST_F(Bookkeeping, ProjectSwitchLeavesSessionsOfOtherFolders) {
  EXPECT_FALSE(app::leave_session_outside_project(model, "/work"));  // none active
  model.active_session_id = "in";
  model.transcript = {app::TranscriptMessage{.id = "m1"}};
  EXPECT_FALSE(app::leave_session_outside_project(model, "/work/app"));
  EXPECT_EQ(model.active_session_id, "in");
  EXPECT_TRUE(app::leave_session_outside_project(model, "/work"));  // not its nearest project
  // Leaving clears the transcript together with the active id; otherwise the messages of the left
  // session would stay on show with no session active.
  EXPECT_FALSE(model.active_session_id);
  EXPECT_TRUE(model.transcript.empty());
  model.active_session_id = "out";  // in no project: left by any switch
  EXPECT_TRUE(app::leave_session_outside_project(model, "/other"));
}

TEST_F(Bookkeeping, QueueMarkKeepsTheFirstPromptOfARunningTurn) {
  model.active_session_id = "in";
  model.transcript = {app::TranscriptMessage{.id = "m1"}};
  app::mark_queue_start(model, "in");
  EXPECT_FALSE(model.queue_marks.contains("in"));  // idle: no mark

  // A busy_sessions entry is enough to count as running: the running flag of the session entry is
  // still false here.
  model.busy_sessions["in"] = 1;
  app::mark_queue_start(model, "in");
  // The mark was set while "m1" was the only message. The second call comes with "m2" at the end
  // and must not move the mark, or the start of the queue would be lost.
  model.transcript.push_back(app::TranscriptMessage{.id = "m2"});
  app::mark_queue_start(model, "in");
  EXPECT_EQ(model.queue_marks.at("in"), "m1");

  // "out" really is running, so the missing mark below can only come from it not being the active
  // session.
  model.sessions[1].running = true;
  app::mark_queue_start(model, "out");  // not the active session
  EXPECT_FALSE(model.queue_marks.contains("out"));

  model.active_session_id = "out";
  model.transcript.clear();
  // A running session with no messages still gets a mark; at() would throw if the key were
  // missing.
  app::mark_queue_start(model, "out");
  EXPECT_EQ(model.queue_marks.at("out"), "");
}

TEST_F(Bookkeeping, SessionInASavedWorktreeSortsUnderItsProject) {
  // Worktrees are saved under the session's id, which is how the record listed below finds its
  // own.
  model.worktrees["w"] =
      app::SavedWorktree{.project = "/work", .directory = "/wt/w", .branch = "b"};
  const quelvarine::blocking::Session listed{.id = "w", .title = "T", .directory = "/wt/w"};
  // The record names only the worktree's folder. The saved worktree turns that into two values,
  // the project's folder as directory and /wt/w as worktree, so the session groups with its
  // project. The last argument becomes the entry's running flag.
  const app::SessionEntry entry = app::session_entry_from_record(model, listed, true);
  EXPECT_EQ(entry.directory, "/work");
  EXPECT_EQ(entry.worktree, "/wt/w");
  EXPECT_TRUE(entry.running);
}

TEST_F(Bookkeeping, NeedsYouOnlyWithWaitingRequests) {
  // A key with an empty list means that nothing is waiting, so testing only for the key would be
  // wrong.
  model.question_requests["in"] = {};
  EXPECT_FALSE(app::session_needs_you(model, "in"));
  model.question_requests["in"].push_back({});
  EXPECT_TRUE(app::session_needs_you(model, "in"));
  // Either kind of request is enough: "out" has a permission request and no question.
  model.permission_requests["out"].push_back({});
  EXPECT_TRUE(app::session_needs_you(model, "out"));
  EXPECT_FALSE(app::session_needs_you(model, "none"));
}

TEST_F(Bookkeeping, SidebarSearchRefreshesTheVisibleSessions) {
  model.sessions[0].title = "Fix the parser";
  model.sessions[1].title = "Write docs";
  // Setting the search also recomputes visible_ids in the same call. "parser" occurs only in the
  // title of "in", so that id alone remains.
  app::set_sidebar_search(model, "parser");
  EXPECT_EQ(model.sidebar.search, "parser");
  EXPECT_EQ(model.sidebar.visible_ids, std::vector<std::string>{"in"});
}

}  // namespace
