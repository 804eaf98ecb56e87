// Session status, session records and background tasks on the event stream.
#include "app/src/model/app_model.h"
#include "app/src/model/build_model.h"
#include "json/src/reader.h"

#include <gtest/gtest.h>

namespace {

json::Value parse(std::string_view text) { return json::parse(text).value(); }

// The status object is inserted as raw JSON, so a test can also pass an empty object to leave the
// type out.
json::Value status(std::string_view session, std::string_view status_object) {
  return parse(std::string(R"({"type":"session.status","properties":{"sessionID":")") +
               std::string(session) + R"(","status":)" + std::string(status_object) + "}}");
}

json::Value session_updated(std::string_view info) {
  return parse(std::string(R"({"type":"session.updated","properties":{"info":)") +
               std::string(info) + "}}");
}

// The session is listed but not made active, which matters to code that falls back on the active
// session.
app::AppModel model_with_session(std::string id) {
  app::AppModel model = app::build_model({});
  model.sessions.push_back(
      app::SessionEntry{.id = std::move(id), .title = "Old", .directory = "/p"});
  return model;
}

TEST(SessionStatus, RunningFlagTurnStartAndRetryBanner) {
  app::AppModel model = model_with_session("s");
  model.apply_session_status(status("s", R"({"type":"busy"})"));
  ASSERT_TRUE(model.sessions[0].running);
  // Kept for the comparison after the retry: a retry belongs to the same turn, and a new start
  // would make the turn look shorter than it is.
  const double start = model.busy_sessions.at("s");
  // Set by hand to see that the idle status clears the mark along with the start time and the
  // banner.
  model.queue_marks["s"] = "m1";
  model.apply_session_status(
      status("s", R"({"type":"retry","attempt":2,"message":"overloaded","next":1000})"));
  EXPECT_TRUE(model.sessions[0].running);
  EXPECT_EQ(model.busy_sessions.at("s"), start) << "a retry keeps the turn's start";
  // "overloaded" mentions neither 429 nor a quota, so the banner is of the plain retrying kind.
  EXPECT_EQ(model.banners.at("s").kind, app::BannerKind::Retrying);
  EXPECT_EQ(model.banners.at("s").text, "overloaded · retrying (attempt 2)");
  model.apply_session_status(status("s", R"({"type":"idle"})"));
  EXPECT_FALSE(model.sessions[0].running);
  EXPECT_FALSE(model.busy_sessions.contains("s"));
  EXPECT_FALSE(model.queue_marks.contains("s"));
  EXPECT_FALSE(model.banners.contains("s"));
}

TEST(SessionStatus, AFailedTurnKeepsItsErrorUntilTheNextTurnStarts) {
  app::AppModel model = model_with_session("s");
  model.apply_session_status(status("s", R"({"type":"busy"})"));
  model.banners["s"] = {app::BannerKind::Error, "boom", 0, std::nullopt};
  // A busy status while the session is busy already does not start a turn, so the error must
  // survive it. It goes only at the step from not busy to busy, which the last event makes.
  model.apply_session_status(status("s", R"({"type":"busy"})"));
  EXPECT_TRUE(model.banners.contains("s")) << "still the same turn";
  model.apply_session_status(status("s", R"({"type":"idle"})"));
  EXPECT_TRUE(model.banners.contains("s"));
  model.apply_session_status(status("s", R"({"type":"busy"})"));
  EXPECT_FALSE(model.banners.contains("s"));
}

TEST(SessionStatus, WithoutAStatusTypeStopsButKeepsTheBannerAndUnlistedSessionsStillCount) {
  app::AppModel model = model_with_session("s");
  model.apply_session_status(status("s", R"({"type":"busy"})"));
  model.banners["s"] = {app::BannerKind::RateLimit, "429", 1, std::nullopt};
  // An object without a type ends the turn as idle does, but unlike idle it leaves a banner about
  // retries standing.
  model.apply_session_status(status("s", R"({})"));
  EXPECT_FALSE(model.sessions[0].running);
  EXPECT_FALSE(model.busy_sessions.contains("s"));
  EXPECT_TRUE(model.banners.contains("s"));
  // Start times and banners are kept by session id, so an event for a session that is not in the
  // list is recorded all the same.
  model.apply_session_status(status("unlisted", R"({"type":"retry"})"));
  EXPECT_TRUE(model.busy_sessions.contains("unlisted"));
  EXPECT_TRUE(model.banners.contains("unlisted"));
}

TEST(SessionUpdated, PendingTitlesModesRevertPointsAndForgottenSessions) {
  app::AppModel model = model_with_session("s");
  // A title the user chose and the engine has not confirmed yet. Until a record carries the same
  // title, the engine's own must not overwrite it.
  model.pending_titles["s"] = "Mine";
  EXPECT_TRUE(model.on_session_updated(
      session_updated(R"({"id":"s","title":"Engine's","directory":"/p","time":{"updated":5}})")));
  EXPECT_EQ(model.sessions[0].title, "Mine");
  // The record names no permission mode, which is stored as Default rather than left without an
  // entry.
  EXPECT_EQ(model.permission_modes.at("s"), quelvarine::blocking::PermissionMode::Default);
  model.requested_modes["s"] = quelvarine::blocking::PermissionMode::Plan;
  // The title now equals the pending one, so that entry is dropped. The mode "acceptEdits" differs
  // from the requested Plan and is not taken over, while the revert point is stored.
  EXPECT_TRUE(model.on_session_updated(session_updated(
      R"({"id":"s","title":"Mine","directory":"/p","permissionMode":"acceptEdits","revert":{"messageID":"m3"}})")));
  EXPECT_EQ(model.sessions[0].title, "Mine");
  EXPECT_FALSE(model.pending_titles.contains("s"));
  EXPECT_EQ(model.permission_modes.at("s"), quelvarine::blocking::PermissionMode::Plan)
      << "the choice not yet confirmed stays";
  EXPECT_EQ(model.revert_points.at("s").message_id, "m3");
  // With no title pending, "Later" goes through. "plan" confirms the requested mode, which is then
  // forgotten, and a record without a revert removes the stored point.
  EXPECT_TRUE(model.on_session_updated(
      session_updated(R"({"id":"s","title":"Later","permissionMode":"plan"})")));
  EXPECT_FALSE(model.requested_modes.contains("s"));
  EXPECT_FALSE(model.revert_points.contains("s"));
  EXPECT_EQ(model.sessions[0].title, "Later");

  // A record that arrives after the session was forgotten must not bring it back, so it is
  // refused.
  model.forget_session("s");
  EXPECT_FALSE(model.on_session_updated(session_updated(R"({"id":"s","title":"Back"})")));
  EXPECT_TRUE(model.sessions.empty());
  EXPECT_FALSE(model.on_session_updated(session_updated(R"({"title":"no id"})")));
}

TEST(TaskEvents, EntriesAreStoredOnceAndRemovedById) {
  app::AppModel model = app::build_model({});
  // The rest is joined directly behind the session id, so it has to start with a comma or be
  // empty.
  const auto task = [](std::string_view type, std::string_view rest) {
    return parse(std::string(R"({"type":")") + std::string(type) +
                 R"(","properties":{"id":"t1","sessionID":"s")" + std::string(rest) + "}}");
  };
  // The command becomes the title without its outer blanks, and a pid of 0 is stored as no pid.
  EXPECT_TRUE(model.on_task_event(task(
      "task.created", R"(,"command":"  npm test ","status":"running","pid":0,"startTime":10)")));
  ASSERT_EQ(model.engine_tasks.size(), 1u);
  EXPECT_EQ(model.engine_tasks[0].title, "npm test");
  EXPECT_FALSE(model.engine_tasks[0].pid);
  EXPECT_EQ(model.tasks.size(), 1u);
  // After trimming, these values equal the stored ones, so nothing changed and the result is
  // false, although the event type and the raw command differ.
  EXPECT_FALSE(model.on_task_event(
      task("task.updated", R"(,"command":"npm test","status":"running","pid":0,"startTime":10)")));
  EXPECT_TRUE(model.on_task_event(
      task("task.updated",
           R"(,"command":"npm test","status":"killed","pid":42,"startTime":10,"endTime":20)")));
  // "killed" is shown as an error, and the later event fills in the pid and the end time of the
  // same entry.
  EXPECT_EQ(model.engine_tasks[0].status, app::TaskStatus::Error);
  EXPECT_EQ(model.engine_tasks[0].pid, 42u);
  EXPECT_EQ(model.engine_tasks[0].end, 20.0);
  // The id is enough to remove a task. Both lists have to lose it, the engine's entries and the
  // one built for display.
  EXPECT_TRUE(model.on_task_event(task("task.removed", "")));
  EXPECT_TRUE(model.engine_tasks.empty());
  EXPECT_TRUE(model.tasks.empty());
}

TEST(MarkChangesStale, ByTheEventsThatChangeFiles) {
  app::AppModel model = app::build_model({});
  // This event names a file but no session, so the change is put down to the active one; without
  // one there is nothing to mark.
  model.mark_changes_stale(parse(R"({"type":"file.edited","properties":{"file":"a"}})"));
  EXPECT_TRUE(model.diff_stale.empty()) << "no active session";
  model.active_session_id = "s";
  model.mark_changes_stale(parse(R"({"type":"file.edited","properties":{"file":"a"}})"));
  model.mark_changes_stale(parse(R"({"type":"session.diff","properties":{"sessionID":"d"}})"));
  // An idle status marks the session, since the turn that just ended may have changed files. The
  // busy one for "b" below marks nothing, and "b" is absent from the set.
  model.mark_changes_stale(parse(
      R"({"type":"session.status","properties":{"sessionID":"i","status":{"type":"idle"}}})"));
  model.mark_changes_stale(parse(
      R"({"type":"session.status","properties":{"sessionID":"b","status":{"type":"busy"}}})"));
  EXPECT_EQ(model.diff_stale, (app::IdSet{"s", "d", "i"}));
}

TEST(ForgetSession, EveryEntryGoesAndTheSplitClosesWhenItShowedIt) {
  app::AppModel model = model_with_session("s");
  model.sessions.push_back(app::SessionEntry{.id = "t", .title = "Other"});
  // The id "s" is placed in as many containers as the model keeps per session here, so that an
  // entry left behind by forget_session shows up.
  model.pinned = {"s"};
  model.groups = {app::Group{"g", {"s", "t"}}};
  model.session_diffs["s"] = {};
  model.diff_stale.insert("s");
  model.task_start_times["s"] = 1;
  model.banners["s"] = {};
  // The split shows "t", so forgetting "s" must leave it open; it closes only when "t" itself
  // goes.
  model.split.session_id = "t";
  model.forget_session("s");
  EXPECT_FALSE(model.session_diffs.contains("s"));
  EXPECT_FALSE(model.diff_stale.contains("s"));
  EXPECT_FALSE(model.task_start_times.contains("s"));
  EXPECT_FALSE(model.banners.contains("s"));
  EXPECT_TRUE(model.pinned.empty());
  // The group stays and loses one member, with "t" untouched.
  EXPECT_EQ(model.groups[0].session_ids, std::vector<std::string>{"t"});
  // The id is remembered on purpose: later records and lists are checked against it so the session
  // does not return.
  EXPECT_TRUE(model.forgotten_sessions.contains("s"));
  EXPECT_EQ(model.split.session_id, "t");
  model.forget_session("t");
  EXPECT_FALSE(model.split.session_id);
}

}  // namespace
