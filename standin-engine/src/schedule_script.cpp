/*
 * Plays the life of a one-off schedule from start to end inside the calling turn, reaching the
 * engine only through the player's callbacks. The task is announced, waited for, run in a session
 * of its own and then reported as done and removed.
 */
#include "standin-engine/src/schedule_script.h"

#include "standin-engine/src/ids.h"

namespace standin {

namespace {

using namespace std::chrono_literals;

constexpr auto kDueAfter = 1000ms;

}  // namespace

void play_schedule(SchedulePlayer& player) {
  const std::int64_t created = now_ms();
  Json task = {{"id", new_id("sch")},
               {"title", kScheduleTitle},
               {"prompt", kSchedulePrompt},
               {"directory", player.directory},
               {"spec", {{"type", "once"}, {"at", created + kDueAfter.count()}}},
               {"enabled", true},
               {"createdAt", created},
               {"nextRun", created + kDueAfter.count()},
               {"runCount", 0}};
  const std::string id = task["id"].get<std::string>();
  player.publish("schedule.created", {{"info", task}});
  // Waiting before the session is made means a turn stopped here throws and leaves no empty
  // session behind.
  player.pause(kDueAfter);

  const std::string session = player.new_session(std::string(kScheduleTitle));
  player.publish("schedule.fired", {{"id", id}, {"sessionID", session}});
  TurnRequest turn;
  turn.session_id = session;
  turn.directory = player.directory;
  turn.text = std::string(kSchedulePrompt);
  // The prompt goes in twice: the turn reads its markers from `text` but builds the shown message
  // from `parts`.
  turn.parts = Json::array({{{"type", "text"}, {"text", kSchedulePrompt}}});
  player.start_turn(std::move(turn));

  // A one-off has no next run once it ran.
  task["lastRun"] = now_ms();
  task["nextRun"] = nullptr;
  task["runCount"] = 1;
  task["enabled"] = false;
  player.publish("schedule.updated", {{"info", task}});
  player.publish("schedule.removed", {{"id", id}});
}

}  // namespace standin
