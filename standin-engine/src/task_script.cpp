/*
 * Plays a fixed scene of three tool steps into a turn: a server command left in the background, a
 * subagent turn in a child session, and a build command the turn waits for. Each step emits one
 * tool part as pending, then emits the same part again as its state moves on. The processes
 * themselves belong to the ShellTasks the player refers to. The build comes last because it is the
 * step that keeps polling, while the other two finish their parts without waiting for what they
 * started.
 */
#include "standin-engine/src/task_script.h"

#include "standin-engine/src/ids.h"
#include "standin-engine/src/records.h"
#include "standin-engine/src/task_shells.h"

#include <fmt/format.h>

namespace standin {
namespace {

using namespace std::chrono_literals;

// Ends by itself after 600 rounds of one second, about ten minutes, and prints a line each round
// so that its output keeps growing.
constexpr const char* kServer =
    "printf 'serving the project folder\\n'; i=0; while [ $i -lt 600 ]; do i=$((i+1)); "
    "printf 'request %s answered\\n' $i; sleep 1; done";
// 300 rounds of 0.2 seconds: at least a minute in which the build can be watched, moved or
// stopped.
constexpr const char* kBuild =
    "i=0; while [ $i -lt 300 ]; do i=$((i+1)); printf 'built %s of 300\\n' $i; sleep 0.2; done";
// Written as markdown and long enough to be shown cut short; "todo" makes the subagent's turn
// keep a to-do list.
constexpr const char* kBrief =
    "Look through the **build scripts** of the project folder and report what each one does.\n"
    "\n"
    "- Keep a todo list of the scripts as you go.\n"
    "- Name each script in `code`, with its folder.\n"
    "- Say which ones the others call.\n"
    "- Change nothing.\n"
    "\n"
    "Keep the report short: one line a script, then a sentence on the whole.";

// A foreground command leaves the flag out of its input instead of setting it to false.
Json bash_input(const char* command, const char* description, bool background) {
  Json input = {{"command", command}, {"description", description}};
  if (background) input["run_in_background"] = true;
  return input;
}

// Callers keep the returned part, replace its state and emit it again, so its id must stay as
// new_part gave it for the updates to meet the same part.
Json tool_part(TaskPlayer& player, const std::string& tool, const Json& input) {
  Json part = player.new_part("tool");
  part["callID"] = new_id("call");
  part["tool"] = tool;
  part["state"] = tool_pending(input, input.dump());
  player.emit_part(part);
  return part;
}

void start_server(TaskPlayer& player) {
  const Json input = bash_input(kServer, "Serve the project folder", true);
  Json part = tool_part(player, "bash", input);
  const std::int64_t start = now_ms();
  // The part's id goes into the task's record, which ties the task events to this tool call. The
  // last field marks the task as background from the start, so move_to_background refuses it.
  auto id = player.tasks.start({player.session_id, part["id"], player.directory, kServer, true});
  const std::string output =
      id ? fmt::format("Started in the background as task {}.", *id) : "Could not start it.";
  // The call is over once the command is started, so the part completes while the process runs on.
  part["state"] = tool_completed(input, output, "Serve the project folder",
                                 {{"description", "Serve the project folder"}}, start, now_ms());
  player.emit_part(part);
}

void start_subagent(TaskPlayer& player) {
  const std::string description = "Check the build scripts";
  const Json input = {
      {"description", description}, {"prompt", kBrief}, {"subagent_type", "explore"}};
  Json part = tool_part(player, "task", input);
  const std::int64_t start = now_ms();
  // The child session comes first, since both the turn and the finished part carry its id.
  const std::string child = player.child_session(description + " (@explore subagent)");
  TurnRequest turn;
  turn.session_id = child;
  turn.directory = player.directory;
  turn.text = kBrief;
  turn.parts = Json::array({{{"type", "text"}, {"text", kBrief}}});
  turn.agent = "explore";
  turn.linger = 300s;
  player.start_turn(std::move(turn));
  part["state"] = tool_completed(
      input,
      fmt::format("The subagent works on it in its own session.\n\n<task_metadata>\nsession_id: "
                  "{}\n</task_metadata>",
                  child),
      description, {{"sessionId", child}}, start, now_ms());
  player.emit_part(part);
}

// The turn waits for the command, showing its output as it grows, until it ends or is moved
// to the background; a stopped turn ends it.
void run_build(TaskPlayer& player) {
  const Json input = bash_input(kBuild, "Build the project", false);
  Json part = tool_part(player, "bash", input);
  const std::int64_t start = now_ms();
  // Shown as running before the process is spawned, so the task.created event names a part already
  // in that state.
  part["state"] = tool_running(input, "Build the project", start);
  player.emit_part(part);
  auto id = player.tasks.start({player.session_id, part["id"], player.directory, kBuild, false});
  if (!id) {
    part["state"] = tool_error(input, "Could not start it.", start, now_ms());
    return player.emit_part(part);
  }
  try {
    // The task can end or be moved by another thread between two rounds, so both are asked afresh
    // each time.
    while (player.tasks.running(*id) && !player.tasks.background(*id)) {
      player.pause(250ms);
      // Each round sends only the last 4096 bytes, as the whole part is emitted again; the final
      // state takes up to 65536.
      part["state"]["metadata"] = {
          {"description", "Build the project"},
          {"output", player.tasks.output(player.session_id, *id, 4096).value_or("")}};
      player.emit_part(part);
    }
  } catch (...) {
    // A stopped turn arrives here as the exception thrown by pause. Without this call the build
    // would run on with no turn waiting for it; the rethrow lets the caller see the stop.
    player.tasks.end(*id);
    throw;
  }
  // The loop does not tell which condition ended it. A build that was moved and has ended since
  // still counts as moved.
  const bool moved = player.tasks.background(*id);
  const std::string output = moved
                                 ? fmt::format("Moved to the background as task {}.", *id)
                                 : player.tasks.output(player.session_id, *id, 65536).value_or("");
  part["state"] = tool_completed(input, output, "Build the project",
                                 {{"description", "Build the project"}}, start, now_ms());
  player.emit_part(part);
}

}  // namespace

void play_background_tasks(TaskPlayer& player) {
  start_server(player);
  player.pause(60ms);
  start_subagent(player);
  player.pause(60ms);
  run_build(player);
}

}  // namespace standin
