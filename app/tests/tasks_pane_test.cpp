// The background tasks without an engine: what the transcript tells about a shell task, when its
// output is fetched, how tasks are stopped (a real process tree ended, every refusal's text), and
// the pane driven by element id: running rows first, the finished ones behind their toggle, a
// shell row that opens to its command and output.
#include "app/src/views/tasks/tasks_pane.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/core/tasks_state.h"
#include "app/src/model/task_details.h"
#include "app/src/model/task_outputs.h"
#include "app/src/views/subagent/subagent_rows.h"
#include "app/tests/support/model_window.h"
#include "json/src/reader.h"
#include "ui/src/ui.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <set>
#include <thread>

// Checks the background tasks at two levels. Plain tests hand model values straight to the
// functions that choose a task's details, output, title and time label, while the window tests
// drive a pane over a model filled with four shell tasks. Those tasks' states and start times
// settle which row each one gets, and the element ids carry the row numbers, so a change to the
// tasks moves the ids that the tests click. Selection and cached outputs sit in the root's
// task_panes, and a change to them or a click is checked after a redraw.
extern char** environ;

namespace {

using quelvarine::transcript::TextPart;
using quelvarine::transcript::ToolPart;

// The text must be valid JSON, because the result is dereferenced without a check.
json::Value parsed(std::string_view text) { return *json::parse(text); }

// Parts and ids pair up by position: the text is prt_text at index 0 and the tool call prt_tool at
// index 1. A new part needs its id at the same place in part_ids.
app::TranscriptMessage tool_message(std::string status, std::string output,
                                    std::optional<json::Value> metadata,
                                    std::string input = R"({"command":"make -j2"})") {
  ToolPart tool{.tool = "bash", .status = std::move(status), .output = std::move(output)};
  tool.input = parsed(input);
  tool.metadata = std::move(metadata);
  return app::TranscriptMessage{.id = "msg_1",
                                .role = "assistant",
                                .parts = {TextPart{"ran it"}, tool},
                                .part_ids = {"prt_text", "prt_tool"}};
}

// By default the task points at the tool call that tool_message builds; prt_none matches no part,
// which leaves a task without a call to read. Status and kind keep their defaults, which the tests
// rely on to mean a running shell.
app::TaskEntry shell(std::string id, std::string part = "prt_tool") {
  return app::TaskEntry{.id = std::move(id),
                        .title = "make -j2",
                        .start = 1000,
                        .session_id = "ses_1",
                        .part_id = std::move(part)};
}

TEST(TaskDetails, TheToolCallGivesDescriptionCommandAndOutput) {
  using app::ShellDetails;
  struct Case {
    const char* what;
    app::TranscriptMessage message;
    std::optional<ShellDetails> details;
  };
  // While a call is pending or running only the metadata's output counts, so the recorded
  // "ignored" gives no output. A completed call uses its recorded output and reads an empty one as
  // none. An empty live output stays an empty string, which keeps "nothing printed yet" apart from
  // "no output known".
  const Case cases[] = {
      {"a running call's live output", tool_message("running", "", parsed(R"({"output":"1/9"})")),
       ShellDetails{"", "make -j2", "1/9"}},
      {"an empty live output still counts", tool_message("pending", "", parsed(R"({"output":""})")),
       ShellDetails{"", "make -j2", ""}},
      {"no live output", tool_message("running", "ignored", parsed("{}")),
       ShellDetails{"", "make -j2", std::nullopt}},
      {"a finished call's recorded output", tool_message("completed", "done", std::nullopt),
       ShellDetails{"", "make -j2", "done"}},
      {"a finished call with no output", tool_message("completed", "", std::nullopt),
       ShellDetails{"", "make -j2", std::nullopt}},
      {"the description of the input first",
       tool_message("completed", "", parsed(R"({"description":"meta"})"),
                    R"({"command":"ls","description":"List it"})"),
       ShellDetails{"List it", "ls", std::nullopt}},
      {"else the metadata's description",
       tool_message("completed", "", parsed(R"({"description":"meta"})"), R"({})"),
       ShellDetails{"meta", "", std::nullopt}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::shell_task_details(shell("t"), c.message), c.details) << c.what;
  EXPECT_EQ(app::shell_task_details(shell("t", "prt_text"), cases[0].message), std::nullopt)
      << "a part that is no tool call";
  // An id that no part of the message has gives no details, rather than those of some other call.
  EXPECT_EQ(app::shell_task_details(shell("t", "prt_other"), cases[0].message), std::nullopt);
}

TEST(TaskOutputs, TheSelectedTaskIsFetchedOnlyWhenItsOutputIsNotAtHand) {
  app::AppModel model;
  app::TaskEntry live = shell("tsk_live", "prt_none");
  app::TaskEntry done = shell("tsk_done", "prt_none");
  done.status = app::TaskStatus::Completed;
  app::TaskEntry sub{.id = "ses_sub", .kind = app::TaskKind::Subagent};
  // This task and the moved one point at the same tool call and differ, apart from their ids, only
  // in the background flag, so that flag alone decides which of them is fetched.
  app::TaskEntry foreground = shell("tsk_fg");
  app::TaskEntry moved = shell("tsk_moved");
  moved.background = true;
  model.tasks = {live, done, sub, foreground, moved};
  model.transcript = {tool_message("running", "", parsed(R"({"output":"1/9"})"))};
  app::TaskOutputs outputs;
  // Turns the chosen task into its id, and no task into an empty string, so a wrong choice shows
  // in the failure by name.
  const auto fetch = [&](const char* id, double now) {
    auto task = app::output_to_fetch(model, outputs, std::string(id), now);
    return task ? task->id : std::string();
  };
  EXPECT_EQ(app::output_to_fetch(model, outputs, std::nullopt, 0), std::nullopt);
  EXPECT_EQ(fetch("tsk_gone", 0), "");
  EXPECT_EQ(fetch("ses_sub", 0), "") << "a subagent has no output to fetch";
  EXPECT_EQ(fetch("tsk_fg", 0), "") << "a foreground command shows its tool call's output";
  EXPECT_EQ(fetch("tsk_moved", 0), "tsk_moved") << "a moved command's output is the engine's";
  EXPECT_EQ(fetch("tsk_live", 0), "tsk_live");

  // The pending mark holds back a second fetch until apply_task_output removes it and records the
  // text with the time given, here 10000 ms.
  outputs.pending.insert("tsk_live");
  EXPECT_EQ(fetch("tsk_live", 0), "") << "one fetch at a time";
  app::apply_task_output(outputs, "tsk_live", std::string("first"), 10'000);
  EXPECT_FALSE(outputs.pending.contains("tsk_live"));
  // The limit itself still counts as fresh: 11500 - 10000 is 1500 ms and fetches nothing, one
  // millisecond more fetches again.
  EXPECT_EQ(fetch("tsk_live", 11'500), "") << "fresh for 1.5 s";
  EXPECT_EQ(fetch("tsk_live", 11'501), "tsk_live");

  // A refusal is cached like an output. The finished task is therefore not asked for again, and
  // its row shows the reason where the text would be.
  app::apply_task_output(outputs, "tsk_done", std::unexpected(std::string("refused")), 0);
  EXPECT_EQ(fetch("tsk_done", 1e9), "") << "a finished task keeps its cached text";
  EXPECT_EQ(app::shown_task_output(outputs, done, std::nullopt),
            "Could not read the output: refused");
  EXPECT_EQ(
      app::shown_task_output(outputs, foreground, app::ShellDetails{"", "", std::string("live")}),
      "live");
  // Nothing is cached for the moved command, and its tool call's live text is not taken instead,
  // so the shown output is empty.
  EXPECT_EQ(app::shown_task_output(outputs, moved, app::ShellDetails{"", "", std::string("x")}),
            "");
}

// A shell's row prefers the description, then the title, then the name of its kind when the title
// is blank. A subagent's row passes over the description and shows its title trimmed and without
// the agent marker.
TEST(TaskPaneTexts, RowTitlesAndLongBriefs) {
  app::TaskEntry task = shell("t");
  EXPECT_EQ(app::task_row_title(task, "Build it"), "Build it");
  EXPECT_EQ(app::task_row_title(task, ""), "make -j2");
  task.title = "  ";
  EXPECT_EQ(app::task_row_title(task, ""), "Shell");
  task.kind = app::TaskKind::Subagent;
  EXPECT_EQ(app::task_row_title(task, ""), "Subagent");
  task.title = " Find it (@explore subagent) ";
  EXPECT_EQ(app::task_row_title(task, "ignored"), "Find it");

  // Either limit is enough to make a brief long: more than 420 characters, or more than seven
  // lines. The eight short lines hold only 15 characters, so the line count alone decides there.
  EXPECT_FALSE(app::brief_is_long(std::string(420, 'a')));
  EXPECT_TRUE(app::brief_is_long(std::string(421, 'a')));
  EXPECT_FALSE(app::brief_is_long("1\n2\n3\n4\n5\n6\n7"));
  EXPECT_TRUE(app::brief_is_long("1\n2\n3\n4\n5\n6\n7\n8"));
}

TEST(TaskPaneTexts, ATaskThePersonStoppedReadsStoppedAndIsNotCountedAsFailed) {
  struct Case {
    app::TaskStatus status;
    app::TaskKind kind;
    bool stopped;
    const char* label;
  };
  using app::TaskKind;
  using app::TaskStatus;
  const Case cases[] = {
      {TaskStatus::Running, TaskKind::Shell, true, "5s"},
      {TaskStatus::Error, TaskKind::Shell, false, "failed · 5s"},
      {TaskStatus::Error, TaskKind::Shell, true, "stopped · 5s"},
      {TaskStatus::Completed, TaskKind::Subagent, true, "stopped · 5s"},
      {TaskStatus::Completed, TaskKind::Shell, false, "5s"},
  };
  std::vector<app::TaskEntry> finished;
  std::set<std::string> stopped;
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets an id of its own, since the stopped tasks are looked up by id when the
    // failures are counted.
    app::TaskEntry task = shell("t" + std::to_string(n++));
    task.status = c.status;
    task.kind = c.kind;
    // The end is 5 s after the start and now is 9 s after it, so a label of 5s shows that the end
    // is what counts, even in the running case, which has an end too.
    task.end = task.start + 5'000;
    EXPECT_EQ(app::task_time_label(task, task.start + 9'000, c.stopped), c.label) << c.label;
    if (c.stopped) stopped.insert(task.id);
    if (c.status != TaskStatus::Running) finished.push_back(task);
  }
  // Four of the five cases are finished and two of those ended in an error; one of the two is in
  // the stopped set, which leaves one failure.
  EXPECT_EQ(app::failed_task_count(finished, stopped), 1u);
}

TEST(TaskList, ASubagentThatWentBusyBeforeTheListNamedItRuns) {
  app::AppModel model;
  model.sessions = {app::SessionEntry{.id = "ses_1", .title = "Main"}};
  model.active_session_id = "ses_1";
  // The status comes while the list does not yet hold ses_sub, so it must be remembered by id
  // until the list names that session. With the two calls swapped, this order would no longer be
  // tested.
  model.apply_session_status(parsed(
      R"({"type":"session.status","properties":{"sessionID":"ses_sub","status":{"type":"busy"}}})"));
  model.apply_session_list(
      {{.id = "ses_1", .title = "Main"},
       {.id = "ses_sub", .title = "Look (@explore subagent)", .parent_id = "ses_1"}});
  ASSERT_EQ(model.tasks.size(), 1u);
  EXPECT_EQ(model.tasks[0].status, app::TaskStatus::Running);
}

class TasksPane : public apptest::ModelWindow {
 protected:
  // The rows follow from these states and starts: tsk_server, 65 s old, is row 0 and tsk_nopid, 5
  // s old, is row 1. Behind the toggle, tsk_failed, started 80 s ago, is row 2 and tsk_done,
  // started 100 s ago, is row 3.
  void fill(app::AppModel& m) override {
    m.sessions = {
        app::SessionEntry{.id = "ses_1", .title = "Main", .directory = project_.string()}};
    m.active_session_id = "ses_1";
    m.panes.rail = false;
    m.panes.right = "tasks";
    // Task times are milliseconds since the epoch, so the starts and ends below are set back from
    // this one reading.
    const double now = static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::system_clock::now().time_since_epoch())
                                               .count());
    app::TaskEntry server = shell("tsk_server", "prt_none");
    server.title = "python3 -m http.server";
    server.start = now - 65'000;
    server.background = true;
    server.pid = 0x7fffffff;  // no such process
    // No pid is set here, which is what makes a stop of this task fail with its own text.
    app::TaskEntry nopid = shell("tsk_nopid", "prt_none");
    nopid.title = "sleep 100";
    nopid.start = now - 5'000;
    app::TaskEntry done = shell("tsk_done", "prt_none");
    done.title = "make test";
    done.status = app::TaskStatus::Completed;
    done.start = now - 100'000;
    done.end = now - 90'000;
    app::TaskEntry failed = shell("tsk_failed", "prt_none");
    failed.title = "make lint";
    failed.status = app::TaskStatus::Error;
    failed.start = now - 80'000;
    failed.end = now - 79'000;
    m.engine_tasks = {done, server, failed, nopid};
    m.tasks = m.engine_tasks;
  }
  // The command is moved into the dispatch and the result is written through a reference from
  // inside the update. The redraw comes after it, so that a check by element id sees what the
  // command changed.
  json::Value run(app::RootCommand command) {
    auto root = ui::root_view<app::Root>(w().window());
    json::Value result;
    (void)root->update(w().app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
      result = app::dispatch_command(r, std::move(command), w().window(), cx);
    });
    redraw();
    return result;
  }
  // An empty string means that the command reported no error.
  std::string error_of(app::RootCommand command) {
    return app::result_error(run(std::move(command))).value_or("");
  }
  // The accessible name of the control or row with that id.
  std::string label_of(const std::string& id) {
    auto& published = *win_->root().view.a11y->published_nodes;
    // The lock is held for the whole search and the label is returned by value, so nothing points
    // into the list once the lock is released.
    std::lock_guard lock(published.mutex);
    for (const app::A11yNode& node : published.nodes)
      if (node.id == id) return node.label;
    // A text that no control has, so a missing element cannot pass for one with an empty label.
    return "<none>";
  }
};

TEST_F(TasksPane, StoppingATaskEndsItsProcessTreeOrSaysWhyNot) {
  using app::command::StopBackgroundTask;
  // The refusals come from successive conditions: the id must be known, the task running, its pid
  // reported, and the process open to being stopped. The number in the last text is the 0x7fffffff
  // set in fill.
  EXPECT_EQ(error_of(StopBackgroundTask{"tsk_gone"}), "no task tsk_gone");
  EXPECT_EQ(error_of(StopBackgroundTask{"tsk_done"}), "task tsk_done is not running");
  EXPECT_EQ(error_of(StopBackgroundTask{"tsk_nopid"}), "the server did not report its process");
  EXPECT_EQ(error_of(StopBackgroundTask{"tsk_server"}), "could not stop process 2147483647");
  EXPECT_EQ(error_of(app::command::MoveCommandToBackground{"tsk_nopid"}),
            "this quelvarine engine cannot move a running command to the background yet");

  // A subagent is stopped through the engine, which is not there.
  model().tasks.push_back(app::TaskEntry{.id = "ses_sub",
                                         .title = "Look around",
                                         .session_id = "ses_sub",
                                         .kind = app::TaskKind::Subagent});
  EXPECT_EQ(error_of(StopBackgroundTask{"ses_sub"}), "server not ready");

  // A process of this application's with a child of its own: both end.
  pid_t pid = 0;
  // The shell starts sleep in the background and waits for it, so it is still there with a child
  // when the stop comes. Given a lone sleep, some shells replace themselves with it, and there
  // would be no tree.
  std::string script = "sleep 60 & wait";
  // posix_spawn takes pointers to non-const characters, so the words are writable arrays, and the
  // list must end with a null pointer.
  char sh[] = "/bin/sh", flag[] = "-c";
  char* argv[] = {sh, flag, script.data(), nullptr};
  ASSERT_EQ(::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ), 0);
  app::TaskEntry child = shell("tsk_child", "prt_none");
  child.pid = static_cast<std::uint32_t>(pid);
  model().engine_tasks.push_back(child);
  EXPECT_EQ(error_of(StopBackgroundTask{"tsk_child"}), "");
  int status = 0;
  // The shell is a child of the test, so its status is kept until it is collected here. The call
  // blocks until the shell has ended, and the status then tells a signal from an ordinary exit.
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status)) << "ended by a signal";
}

TEST_F(TasksPane, RunningRowsComeFirstAndFinishedOnesBehindTheirToggle) {
  ASSERT_TRUE(shown("tasks-pane-body"));
  EXPECT_EQ(label_of("task-0"), "python3 -m http.server");
  EXPECT_EQ(label_of("task-stop-0"), "Stop python3 -m http.server");
  EXPECT_EQ(label_of("task-1"), "sleep 100");
  EXPECT_TRUE(shown("tasks-stop-all"));
  EXPECT_EQ(label_of("tasks-finished"), "Show or hide finished tasks");
  // The running tasks take rows 0 and 1, so a row 2 could only be a finished task, and those are
  // not drawn until the toggle is pressed.
  EXPECT_FALSE(shown("task-2"));

  ASSERT_TRUE(w().click("tasks-finished"));
  redraw();
  // The latest start first, numbered after the running rows; no stop button.
  EXPECT_EQ(label_of("task-2"), "make lint");
  EXPECT_EQ(label_of("task-3"), "make test");
  EXPECT_FALSE(shown("task-stop-2"));

  // One shell row open at a time; a second click closes it.
  ASSERT_TRUE(w().click("task-1"));
  redraw();
  EXPECT_TRUE(shown("task-cmd-1"));
  EXPECT_TRUE(shown("task-out-1"));
  // The selection holds the task's id and not its row number, so it does not depend on where the
  // row stands.
  EXPECT_EQ(win_->root().task_panes->selected, "tsk_nopid");
  ASSERT_TRUE(w().click("task-3"));
  redraw();
  EXPECT_FALSE(shown("task-cmd-1"));
  EXPECT_TRUE(shown("task-out-3"));
  ASSERT_TRUE(w().click("task-3"));
  redraw();
  EXPECT_FALSE(shown("task-out-3"));
  EXPECT_EQ(win_->root().task_panes->selected, std::nullopt);

  // A row's stop that fails says why: the press is not lost.
  ASSERT_TRUE(w().click("task-stop-0"));
  redraw();
  ASSERT_TRUE(win_->root().view.notice.has_value());
  EXPECT_EQ(**win_->root().view.notice, "could not stop process 2147483647");
  EXPECT_TRUE(shown("task-stop-0")) << "the row stays until the engine reports the end";

  // "Stop all tasks" tries each running task and leaves the last refusal as the notice.
  ASSERT_TRUE(w().click("tasks-stop-all"));
  redraw();
  ASSERT_TRUE(win_->root().view.notice.has_value());
  // tsk_server is refused first and tsk_nopid last, so this text shows that the first refusal did
  // not end the round. It also replaces the notice left by the single stop above.
  EXPECT_EQ(**win_->root().view.notice, "the server did not report its process");

  ASSERT_TRUE(w().click("tasks-pane-close"));
  redraw();
  EXPECT_EQ(model().panes.right, "none");
  EXPECT_FALSE(shown("tasks-pane-body"));
}

TEST_F(TasksPane, ARowShowsItsCommandAndOutputInLightAndDark) {
  for (auto appearance : {ui::Appearance::Light, ui::Appearance::Dark}) {
    // Pixel rendering gives write_png a frame to save. The window is opened anew for each
    // appearance, so the toggle, the selection and the output are set again in each round.
    open(ui::headless::Rendering::Pixels, appearance);
    win_->root().view.tasks_pane.entity->update(
        w().app(), [](app::TasksPane& p, ui::Context<app::TasksPane>&) { p.show_finished = true; });
    win_->root().task_panes->selected = "tsk_done";
    // The entry is the text and the time it was read. A time of 0 does no harm for a finished
    // task, whose cached text does not go stale.
    win_->root().task_panes->outputs.cache["tsk_done"] = {"ok 1 - parses\nok 2 - prints\n", 0};
    redraw();
    EXPECT_TRUE(shown("task-out-3"));
    const char* name =
        appearance == ui::Appearance::Light ? "tasks-pane-light.png" : "tasks-pane-dark.png";
    EXPECT_TRUE(w().write_png(std::string(QV_BUILD_DIR) + "/" + name));
  }
}

TEST_F(TasksPane, ALiveOutputFollowsItsNewestLineUntilThePersonScrollsUp) {
  auto& panes = *win_->root().task_panes;
  std::string output;
  // The text is kept between calls and grows at its end, with the line numbers starting from 0
  // each time. The cache entry is replaced with the whole text, as a new read of the output would
  // do.
  const auto grow = [&](int lines) {
    for (int i = 0; i < lines; ++i) output += "request " + std::to_string(i) + " answered\n";
    panes.outputs.cache["tsk_server"] = {output, 0};
    redraw();
  };
  panes.selected = "tsk_server";
  grow(40);
  ASSERT_TRUE(shown("task-out-0"));
  // The entry for this task must exist by now, since at() throws when it is missing; that is why
  // the row is drawn first. The reference follows the live handle, so later redraws show through
  // it.
  const ui::ScrollHandle& h =
      win_->root().view.tasks_pane.entity->read(w().app()).output_scroll.at("tsk_server").handle;
  // The offset runs from 0 at the top to minus the largest offset at the end: with a largest
  // offset of 300, -300 + 300 is 0. The first condition rules out a block too short to scroll,
  // where 0 + 0 would pass too.
  const auto at_end = [&] {
    return h.max_offset().height.f() > 0 &&
           std::abs(h.offset().y.f() + h.max_offset().height.f()) < 0.5f;
  };
  EXPECT_TRUE(at_end()) << "opened on its newest line";
  const float first_extent = h.max_offset().height.f();
  grow(30);
  EXPECT_GT(h.max_offset().height.f(), first_extent);
  EXPECT_TRUE(at_end()) << "new lines are followed";

  // Scrolled up, the block stays where the person put it while lines arrive.
  ASSERT_TRUE(w().scroll("task-out-0", ui::Point{ui::px(0), ui::px(120)}));
  redraw();
  const float read_at = h.offset().y.f();
  EXPECT_FALSE(at_end());
  grow(30);
  // The offset is measured from the top, so lines added below leave it as it was while the largest
  // offset grows.
  EXPECT_FLOAT_EQ(h.offset().y.f(), read_at);
  // Back at the end, it follows again.
  ASSERT_TRUE(w().scroll("task-out-0", ui::Point{ui::px(0), ui::px(-100000)}));
  redraw();
  grow(5);
  EXPECT_TRUE(at_end());
}

TEST_F(TasksPane, ShowingATaskOpensThePaneOnItsRow) {
  // The fixture starts with the pane open, so the first press hides it.
  w().keystrokes("ctrl-shift-t");
  redraw();
  EXPECT_EQ(model().panes.right, "none") << "the key hides the pane";
  w().keystrokes("ctrl-shift-t");
  redraw();
  EXPECT_EQ(model().panes.right, "tasks") << "and shows it";
  // Hidden by hand, so that the command itself has to bring the pane back.
  model().panes.right = "none";
  redraw();
  EXPECT_EQ(error_of(app::command::ShowBackgroundTask{"tsk_nopid"}), "");
  EXPECT_EQ(model().panes.right, "tasks");
  // tsk_nopid is row 1, and its command is drawn only while the row is open, so the command must
  // have selected the task as well.
  EXPECT_TRUE(shown("task-cmd-1"));
}

TEST_F(TasksPane, AnEmptyListSaysSoInLightAndDark) {
  for (auto appearance : {ui::Appearance::Light, ui::Appearance::Dark}) {
    open(ui::headless::Rendering::Pixels, appearance);
    model().tasks.clear();
    // Both lists are emptied, so that neither holds a task when the pane is drawn.
    model().engine_tasks.clear();
    redraw();
    EXPECT_TRUE(shown("tasks-empty"));
    // The toggle needs a finished task and the button for stopping all needs a running one, so
    // neither is drawn here.
    EXPECT_FALSE(shown("tasks-finished"));
    EXPECT_FALSE(shown("tasks-stop-all"));
    const char* name =
        appearance == ui::Appearance::Light ? "tasks-empty-light.png" : "tasks-empty-dark.png";
    EXPECT_TRUE(w().write_png(std::string(QV_BUILD_DIR) + "/" + name));
  }
}

}  // namespace
