// The running tool call, the background task of a step and the working folder.
#include "app/src/model/step_lookups.h"

#include "app/tests/support/steps_support.h"

#include <gtest/gtest.h>

namespace {

// Checks lookups that read the app model: the tool call now running, the task behind a step key,
// and the folder of the active session. The helpers build a model with one running session "s" and
// number part ids from prt0 within each message, so ids repeat across messages. Several tests
// change one model step by step, so their checks depend on the order of the edits.
app::TranscriptMessage message(std::string id, std::string role,
                               std::vector<app::TranscriptPart> parts) {
  app::TranscriptMessage m;
  m.id = std::move(id);
  m.role = std::move(role);
  m.parts = std::move(parts);
  for (std::size_t i = 0; i < m.parts.size(); ++i) m.part_ids.push_back("prt" + std::to_string(i));
  return m;
}

app::AppModel running_model(std::vector<app::TranscriptMessage> transcript) {
  app::AppModel model;
  model.active_session_id = "s";
  model.sessions.push_back({.id = "s", .running = true, .directory = "/p"});
  model.transcript = std::move(transcript);
  return model;
}

TEST(RunningToolStep, OnlyTheLastRunningToolPartOfAnAssistant) {
  const auto tool = [](std::string status) {
    return steps_test::tool_part({.tool = "bash", .status = std::move(status)});
  };
  app::AppModel model = running_model(
      {message("u", "user", {app::TextPart{"hi"}}), message("a", "assistant", {tool("running")})});
  EXPECT_EQ(app::running_tool_step(model), (app::RunningStep{"a:0", 1, 0}));

  // Pending counts as running, and the later part wins: the result moves from part 0 to part 1.
  model.transcript[1].parts.push_back(tool("pending"));
  EXPECT_EQ(app::running_tool_step(model), (app::RunningStep{"a:1", 1, 1}));

  // Part 0 still says running, but a completed tool part after it ends the search with nothing.
  model.transcript[1].parts.back() = tool("completed");
  EXPECT_EQ(app::running_tool_step(model), std::nullopt);

  model.transcript[1].parts.back() = tool("running");
  model.sessions[0].running = false;
  EXPECT_EQ(app::running_tool_step(model), std::nullopt);
  // An entry in busy_sessions is enough even when the session's own flag is false.
  model.busy_sessions["s"] = 1.0;
  EXPECT_TRUE(app::running_tool_step(model).has_value());

  // A user message at the end hides the assistant's running call, even though it holds a running
  // tool part itself.
  model.transcript.push_back(message("u2", "user", {tool("running")}));
  EXPECT_EQ(app::running_tool_step(model), std::nullopt);
}

TEST(StepTask, SplitsAtTheLastColon) {
  app::AppModel model = running_model(
      {message("m:1", "assistant", {app::TextPart{}, app::TextPart{}, app::TextPart{}})});
  // This message is not in the model's transcript, so "sub:0" can only be found through the list
  // passed to step_task.
  const std::vector<app::TranscriptMessage> subagent = {
      message("sub", "assistant", {app::TextPart{}})};
  model.tasks.push_back({.id = "t1", .part_id = "prt0"});
  model.tasks.push_back({.id = "t2", .part_id = "prt2"});
  // Two tasks share prt2; the lookup gives the first, t2.
  model.tasks.push_back({.id = "t3", .part_id = "prt2"});
  // "m:1:2" splits into message "m:1" and index 2. An index may carry "+0" but not "-1", index 3
  // is past the three parts, and twenty nines do not fit in 64 bits.
  const std::pair<std::string, const char*> cases[] = {
      {"m:1:2", "t2"},      {"m:1:+0", "t1"},
      {"sub:0", "t1"},      {"m:1:3", nullptr},
      {"m:x", nullptr},     {"m", nullptr},
      {"m:1:+", nullptr},   {"m:1:-1", nullptr},
      {"m:1:", nullptr},    {"m:1:99999999999999999999", nullptr},
      {"other:0", nullptr},
  };
  for (const auto& [key, id] : cases) {
    const app::TaskEntry* task = app::step_task(model, key, &subagent);
    const std::optional<std::string> found = task ? std::optional(task->id) : std::nullopt;
    EXPECT_EQ(found, id ? std::optional<std::string>(id) : std::nullopt) << key;
  }
}

TEST(ActiveWorkingDirectory, WorktreeThenDirectoryThenProject) {
  app::AppModel model = running_model({});
  model.active_project = "/project";
  EXPECT_EQ(app::active_working_directory(model), "/p");
  model.sessions[0].worktree = "/trees/a";
  EXPECT_EQ(app::active_working_directory(model), "/trees/a");
  // An empty worktree is not the same as none: it skips the session's directory "/p" and gives the
  // project.
  model.sessions[0].worktree = "";
  EXPECT_EQ(app::active_working_directory(model), "/project");
  // With no session of this id the project is used, and its invalid byte 0xFF comes back as U+FFFD
  // in UTF-8.
  model.active_session_id = "gone";
  model.active_project = "/bad\xff";
  EXPECT_EQ(app::active_working_directory(model), "/bad\xEF\xBF\xBD");
  model.active_project.clear();
  EXPECT_EQ(app::active_working_directory(model), "");
}

}  // namespace
