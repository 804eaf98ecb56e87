#pragma once
// The "schedule:once" marker: the agent schedules a follow-up of its own in the engine, a prompt
// to run once a moment later. The schedule's life goes out as its events: created, fired (into a
// new session of the folder, whose turn then plays the follow-up's prompt), updated with its run,
// and, a one-off having run, removed.
#include "standin-engine/src/json.h"
#include "standin-engine/src/turn.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace standin {

struct SchedulePlayer {
  std::string directory;
  std::function<void(std::string_view type, Json properties)> publish;
  // Waits (scaled by the pace); throws when the turn is stopped.
  std::function<void(std::chrono::milliseconds)> pause;
  // Makes a session of the folder (no parent), sends its "session.created" and gives its id.
  std::function<std::string(const std::string& title)> new_session;
  std::function<void(TurnRequest)> start_turn;
};

inline constexpr std::string_view kScheduleTitle = "Follow-up check";
inline constexpr std::string_view kSchedulePrompt = "Look over the project folder once more";

void play_schedule(SchedulePlayer& player);

}  // namespace standin
