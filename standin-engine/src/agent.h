#pragma once
// Runs the prompts of each session one after another on a thread of that session.
#include "standin-engine/src/turn.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace standin {

class Agent {
 public:
  explicit Agent(AgentContext context);
  ~Agent();
  Agent(const Agent&) = delete;
  Agent& operator=(const Agent&) = delete;

  // Queues a prompt; a session runs one turn at a time. False once shut down.
  bool enqueue(TurnRequest request);
  // Stops the running turn and drops the queued ones, then waits (briefly) until the session
  // is idle. True when something was stopped.
  bool abort(const std::string& session_id);
  bool busy(const std::string& session_id) const;
  // Stops every turn and waits for the threads.
  void shutdown();

 private:
  struct SessionWork {
    std::deque<TurnRequest> queue;
    std::shared_ptr<TurnControl> current;
    bool running = false;
    std::thread thread;
  };
  void work(std::string session_id);

  AgentContext context_;
  mutable std::mutex mutex_;
  std::condition_variable idle_;
  std::map<std::string, SessionWork> sessions_;
  bool shut_down_ = false;
};

}  // namespace standin
