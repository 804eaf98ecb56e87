#pragma once
// The "tools" marker: a run of tool steps on the project folder, one of each kind the window
// shows (commands with output and exit codes, a read, an edit with its diff, a write, a todo
// list and a subagent with a session of its own). The agent still changes nothing: the edit and
// the write are only reported.
#include "standin-engine/src/json.h"
#include "standin-engine/src/turn.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace standin {

struct StepPlayer {
  std::filesystem::path directory;
  std::function<Json(std::string_view type)> new_part;
  std::function<void(const Json& part)> emit_part;
  std::function<void(std::chrono::milliseconds)> pause;
  // Makes a child session of the turn's session for a subagent; gives its id.
  std::function<std::string(const std::string& title)> child_session;
  // Plays the subagent's own turn in its session, so it has a brief and an answer to show.
  std::function<void(TurnRequest)> start_turn;
};

void play_tool_steps(StepPlayer& player);

}  // namespace standin
