#pragma once
// One prompt for the scripted agent, and the control a running turn is stopped through.
#include "standin-engine/src/json.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

namespace standin {

class Store;
class EventBus;
class Pending;
class ShellTasks;

struct TurnRequest {
  std::string session_id;
  std::string directory;
  std::string user_message_id;  // empty: made when the turn starts
  std::string text;             // the prompt's text parts joined by line feeds
  Json parts = Json::array();   // the prompt's parts as sent
  std::string agent;
  Json model;
  bool no_reply = false;
  bool user_shown = false;  // the person's message went out when the prompt was queued

  std::chrono::milliseconds linger{0};  // a subagent's turn stays running this long at its end
};

class TurnControl {
 public:
  // Waits; false as soon as the turn is stopped.
  bool sleep(std::chrono::milliseconds duration);
  bool sleep_until(std::chrono::steady_clock::time_point time);
  bool stopped() const;
  void stop();

 private:
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopped_ = false;
};

struct AgentContext {
  Store& store;
  EventBus& bus;
  Pending& pending;
  int pace_percent = 100;  // scales the turn's pauses (not the ticks), so tests can run faster
  const Json* config = nullptr;  // the engine's configuration (its MCP servers)

  ShellTasks* tasks = nullptr;  // the shells a turn leaves running
  // Queues a turn of another session (a subagent's); set by the agent that runs the turns.
  std::function<void(TurnRequest)> start_turn;
};

// Plays the scripted turn for one prompt: the stored and emitted messages and parts, the
// session going busy and idle, and the extra steps the prompt's marker words ask for.
void run_turn(const TurnRequest& request, TurnControl& control, AgentContext& context);
// Stores and emits the person's message of a prompt that waits behind a running turn, so the
// transcript shows it queued; its turn then starts without emitting it again.
void show_queued_prompt(TurnRequest& request, AgentContext& context);

}  // namespace standin
