#pragma once
// The "tasks:background" marker: the agent leaves a shell running in the background, starts a
// subagent in a session of its own (whose turn stays running until it is stopped) and runs a
// command in the foreground that the turn waits for until it ends or is moved to the background.
#include "standin-engine/src/json.h"
#include "standin-engine/src/turn.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace standin {

struct TaskPlayer {
  std::string session_id;
  std::string directory;
  ShellTasks& tasks;
  std::function<Json(std::string_view type)> new_part;
  std::function<void(const Json& part)> emit_part;
  // Waits (scaled by the pace); throws when the turn is stopped.
  std::function<void(std::chrono::milliseconds)> pause;
  // Makes a child session of the turn's session and gives its id.
  std::function<std::string(const std::string& title)> child_session;
  std::function<void(TurnRequest)> start_turn;
};

void play_background_tasks(TaskPlayer& player);

}  // namespace standin
