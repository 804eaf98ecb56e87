// The answers of a reload that hold what the model already holds: told apart from those that
// change something, handled without changing anything when told so, and not drawn.
#include "app/src/core/handle_app_message.h"
#include "app/src/core/root.h"
#include "app/src/core/unchanged_answers.h"
#include "app/src/model/worker_results.h"
#include "app/tests/support/headless_root.h"
#include "ui/src/channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace b = quelvarine::blocking;

// Runs a table of cases, each of which fills a fresh root, builds an answer and names the verdict
// expected from answer_changes_nothing. The first test takes that verdict, snapshots the root,
// handles a second copy of the answer, and checks that handle_app_message returned the opposite of
// the verdict. If the verdict was "nothing", it also compares the snapshots. The second test posts
// answers to a headless window and counts frames. The small builders make equal values on separate
// calls, so what is held and what is answered never share an object.
b::PermissionRequest permission(std::string id, std::string session, std::string plan = "") {
  b::PermissionRequest r;
  r.id = std::move(id);
  r.session_id = std::move(session);
  // A plan decides the kind of request: permission("p1", "s1") is a "bash" request without
  // metadata, while permission("p1", "s1", "do") is an "exit_plan_mode" request whose metadata
  // holds the plan "do".
  r.permission = plan.empty() ? "bash" : "exit_plan_mode";
  if (!plan.empty()) r.metadata.set("plan", json::Value(plan));
  return r;
}

b::QuestionRequest question(std::string id, std::string session) {
  b::QuestionRequest r;
  r.id = std::move(id);
  r.session_id = std::move(session);
  return r;
}

b::Todo todo(std::string id, std::string status) { return b::Todo{std::move(id), "c", status, ""}; }

// A changed file whose lines are kept apart from any other's, as each answer keeps its own.
app::DiffFileEntry file(std::string path, std::uint64_t additions, std::string line) {
  app::DiffLine diff_line;
  diff_line.text = std::move(line);
  // Two calls with the same arguments give equal text behind different pointers, so the case of
  // changes already held passes only if lines are compared by content, not by address.
  return app::DiffFileEntry{std::move(path), additions, 0,
                            std::make_shared<const std::vector<app::DiffLine>>(1, diff_line)};
}

// The root's state an answer of these kinds can change, with changed files by their content.
struct Held {
  app::SessionMap<std::vector<b::PermissionRequest>> permissions;
  app::SessionMap<std::vector<b::QuestionRequest>> questions;
  app::SessionMap<std::string> plans;
  app::SessionMap<std::vector<b::Todo>> todos;
  std::vector<std::pair<std::string, std::vector<std::string>>> diffs;
  std::vector<std::string> shown_diff;
};

// Flattens each file to one string so that snapshots compare by content: file("a", 1, "x") becomes
// "a +1 -0 | x". A file with a null line list and one with an empty list read the same.
std::vector<std::string> describe(const std::vector<app::DiffFileEntry>& files) {
  std::vector<std::string> out;
  for (const auto& f : files) {
    std::string line =
        f.path + " +" + std::to_string(f.additions) + " -" + std::to_string(f.deletions);
    if (f.lines)
      for (const auto& l : *f.lines) line += " | " + l.text;
    out.push_back(std::move(line));
  }
  return out;
}

Held held(const app::Root& root) {
  const app::AppModel& m = root.model;
  Held h{m.permission_requests, m.question_requests, m.proposed_plans, m.session_todos, {}, {}};
  // Lists left empty read as no list: the window shows the same for both.
  std::erase_if(h.permissions, [](const auto& e) { return e.second.empty(); });
  std::erase_if(h.questions, [](const auto& e) { return e.second.empty(); });
  for (const auto& [session, files] : m.session_diffs)
    h.diffs.emplace_back(session, describe(files));
  // Sorted by session, so the comparison does not depend on the order in which the model's map
  // yields its entries.
  std::sort(h.diffs.begin(), h.diffs.end());
  h.shown_diff = describe(m.diff.files);
  return h;
}

// Compares each field of Held; a field added there must be added here too, or a change to it goes
// unnoticed.
bool operator==(const Held& a, const Held& b) {
  return a.permissions == b.permissions && a.questions == b.questions && a.plans == b.plans &&
         a.todos == b.todos && a.diffs == b.diffs && a.shown_diff == b.shown_diff;
}

struct Case {
  const char* name;
  std::function<void(app::Root&)> before;  // what the model holds
  // A function rather than a value, because the test needs the message twice: once to judge it and
  // once to hand it over for handling.
  std::function<app::AppMessage()> answer;
  bool changes_nothing;
};

void holds_permissions(app::Root& r, std::vector<b::PermissionRequest> list) {
  // Goes through the model's own call instead of writing the lists directly, so that what the
  // model keeps beside them, such as proposed plans, is filled as well.
  r.model.apply_permission_requests(list);
}

const std::vector<Case>& cases() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<Case> all = {
      {"no permissions, none held", [](app::Root&) {},
       [] { return app::AppMessage(app::message::Permissions{}); }, true},
      {"the permissions held",
       [](app::Root& r) {
         holds_permissions(r, {permission("p1", "s1"), permission("p2", "s2")});
       },
       [] {
         return app::AppMessage(
             app::message::Permissions{{permission("p1", "s1"), permission("p2", "s2")}});
       },
       true},
      {"a session's permissions in another order",
       [](app::Root& r) {
         holds_permissions(r, {permission("p1", "s1"), permission("p2", "s1")});
       },
       [] {
         // The same two requests, but s1 now reads p2, p1 instead of p1, p2: order within a
         // session counts as a change.
         return app::AppMessage(
             app::message::Permissions{{permission("p2", "s1"), permission("p1", "s1")}});
       },
       false},
      {"sessions' permissions interleaved, each session's in its order",
       [](app::Root& r) {
         holds_permissions(
             r, {permission("p1", "s1"), permission("p2", "s1"), permission("q1", "s2")});
       },
       [] {
         // Split by session, this gives s1 p1, p2 and s2 q1, exactly what is held; only the order
         // between sessions differs, and that does not count.
         return app::AppMessage(app::message::Permissions{
             {permission("p1", "s1"), permission("q1", "s2"), permission("p2", "s1")}});
       },
       true},
      {"a new permission", [](app::Root&) {},
       [] { return app::AppMessage(app::message::Permissions{{permission("p1", "s1")}}); }, false},
      {"a permission gone", [](app::Root& r) { holds_permissions(r, {permission("p1", "s1")}); },
       [] { return app::AppMessage(app::message::Permissions{}); }, false},
      {"a permission of another session",
       [](app::Root& r) { holds_permissions(r, {permission("p1", "s1")}); },
       [] { return app::AppMessage(app::message::Permissions{{permission("p1", "s2")}}); }, false},
      {"an answered permission's list left empty",
       [](app::Root& r) {
         holds_permissions(r, {permission("p1", "s1")});
         // Answering the only request leaves s1 with an empty list rather than no entry, and an
         // answer without requests must still count as unchanged.
         r.model.mark_request_answered("s1", "p1");
       },
       [] { return app::AppMessage(app::message::Permissions{}); }, true},
      {"the plan proposed",
       [](app::Root& r) { holds_permissions(r, {permission("p1", "s1", "do")}); },
       [] { return app::AppMessage(app::message::Permissions{{permission("p1", "s1", "do")}}); },
       true},
      {"a plan kept otherwise",
       [](app::Root& r) {
         holds_permissions(r, {permission("p1", "s1", "do")});
         // The request list equals the answer's, so only the kept plan, "done" against "do", can
         // make this a change.
         r.model.proposed_plans["s1"] = "done";
       },
       [] { return app::AppMessage(app::message::Permissions{{permission("p1", "s1", "do")}}); },
       false},
      {"no questions, none held", [](app::Root&) {},
       [] { return app::AppMessage(app::message::Questions{}); }, true},
      {"the questions held",
       [](app::Root& r) { r.model.apply_question_requests({question("q1", "s1")}); },
       [] { return app::AppMessage(app::message::Questions{{question("q1", "s1")}}); }, true},
      {"a new question", [](app::Root&) {},
       [] { return app::AppMessage(app::message::Questions{{question("q1", "s1")}}); }, false},
      {"the todos held",
       [](app::Root& r) { r.model.session_todos["s1"] = {todo("t1", "pending")}; },
       [] {
         return app::AppMessage(app::message::Todos{"s1", {todo("t1", "pending")}});
       },
       true},
      {"no todos, never loaded", [](app::Root&) {},
       [] {
         return app::AppMessage(app::message::Todos{"s1", {}});
       },
       false},
      {"a todo done", [](app::Root& r) { r.model.session_todos["s1"] = {todo("t1", "pending")}; },
       [] {
         return app::AppMessage(app::message::Todos{"s1", {todo("t1", "completed")}});
       },
       false},
      {"the active session's changes held",
       [](app::Root& r) {
         r.model.active_session_id = "s1";
         app::apply_session_diff(r.model, "s1", {file("a", 1, "x")});
       },
       [] {
         return app::AppMessage(app::message::Diff{"s1", {{file("a", 1, "x")}}});
       },
       true},
      {"no changes, none held",
       [](app::Root& r) {
         r.model.active_session_id = "s1";
         app::apply_session_diff(r.model, "s1", {});
       },
       [] {
         // The inner braces are a successful result holding no files, as opposed to the error used
         // in the failed load case.
         return app::AppMessage(app::message::Diff{"s1", {{}}});
       },
       true},
      {"a changed line",
       [](app::Root& r) {
         r.model.active_session_id = "s1";
         app::apply_session_diff(r.model, "s1", {file("a", 1, "x")});
       },
       [] {
         return app::AppMessage(app::message::Diff{"s1", {{file("a", 1, "y")}}});
       },
       false},
      {"another count",
       [](app::Root& r) {
         r.model.active_session_id = "s1";
         app::apply_session_diff(r.model, "s1", {file("a", 1, "x")});
       },
       [] {
         // The line text is equal and only the additions differ, 2 against 1, so the counts must
         // be compared as well as the lines.
         return app::AppMessage(app::message::Diff{"s1", {{file("a", 2, "x")}}});
       },
       false},
      {"changes never loaded", [](app::Root& r) { r.model.active_session_id = "s1"; },
       [] {
         return app::AppMessage(app::message::Diff{"s1", {{}}});
       },
       false},
      {"changes gone stale meanwhile",
       [](app::Root& r) {
         r.model.active_session_id = "s1";
         app::apply_session_diff(r.model, "s1", {});
         // The held list equals the answer's, yet the stale mark alone makes the answer count as a
         // change.
         r.model.diff_stale.insert("s1");
       },
       [] {
         return app::AppMessage(app::message::Diff{"s1", {{}}});
       },
       false},
      {"changes of a session no longer active",
       [](app::Root& r) {
         app::apply_session_diff(r.model, "s1", {});
         // The answer matches what is held for s1, but s1 is not the active session, so it is not
         // told as unchanged.
         r.model.active_session_id = "s2";
       },
       [] {
         return app::AppMessage(app::message::Diff{"s1", {{}}});
       },
       false},
      {"changes that failed to load",
       [](app::Root& r) {
         r.model.active_session_id = "s1";
         app::apply_session_diff(r.model, "s1", {});
       },
       [] {
         // An error is never equal to a held list, not even an empty one.
         return app::AppMessage(
             app::message::Diff{"s1", std::unexpected(std::string("fatal: not a repository"))});
       },
       false},
      {"the end of a load of waiting requests", [](app::Root&) {},
       [] { return app::AppMessage(app::message::PendingLoaded{}); }, true},
  };
  return all;
}

TEST(UnchangedAnswers, ToldApartAndHandledWithoutAChangeWhenToldSo) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    auto channel = ui::channel<app::AppMessage>();
    app::Root root{app::AppModel{}, channel.first};
    c.before(root);
    // Judged before handling, since handling may bring the model level with the answer and so
    // alter the verdict.
    const bool nothing = app::answer_changes_nothing(root, c.answer());
    EXPECT_EQ(nothing, c.changes_nothing);
    const Held before = held(root);
    // Compared with the verdict actually given, not the expected one, so this checks that the two
    // functions agree even when the verdict is wrong.
    EXPECT_EQ(app::handle_app_message(root, c.answer()), !nothing);
    // Only this direction is checked: an answer counted as a change may leave Held equal, since
    // Held leaves out state such as the stale marks.
    if (nothing) {
      EXPECT_TRUE(held(root) == before) << "an answer said to change nothing changed";
    }
  }
}

TEST(UnchangedAnswers, OnlyAnAnswerThatChangesSomethingDrawsTheWindow) {
  apptest::HeadlessRoot root("/p");
  // Lets the window settle first, so that frames from its start are not counted against the
  // answers posted below.
  root.pump();
  const auto frames = [&] { return root.window().window().frame_count(); };
  const auto drawn = frames();
  root.post(app::message::Permissions{});
  root.post(app::message::Questions{});
  root.post(app::message::PendingLoaded{});
  root.pump();
  EXPECT_EQ(frames(), drawn) << "answers that change nothing";
  root.post(app::message::Todos{"s1", {todo("t1", "pending")}});
  root.pump();
  EXPECT_GT(frames(), drawn) << "a session's first todos";
  ASSERT_EQ(root.model().session_todos.at("s1").size(), 1u);
  const auto again = frames();
  root.post(app::message::Todos{"s1", {todo("t1", "pending")}});
  root.pump();
  EXPECT_EQ(frames(), again) << "the same todos again";
  // A notice asked for meanwhile is still shown at the next answer, changed or not.
  root.root().view.notice_to_show = "Pushed";
  // This answer changes nothing by itself, so the extra frame can only come from the waiting
  // notice, which must also be used up.
  root.post(app::message::PendingLoaded{});
  root.pump();
  EXPECT_GT(frames(), again);
  EXPECT_FALSE(root.root().view.notice_to_show);
}

}  // namespace
