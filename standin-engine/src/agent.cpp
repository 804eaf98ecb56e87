/*
 * Runs turns on one worker thread per session, started on demand and ending when its queue is
 * empty. Enqueueing, aborting and shutting down change the session's work under one mutex, while
 * the turn itself runs outside it. Each turn has its own stop flag and lock, through which a
 * sleeping turn is woken early.
 */
#include "standin-engine/src/agent.h"

#include "standin-engine/src/event_bus.h"
#include "standin-engine/src/pending.h"
#include "standin-engine/src/records.h"
#include "standin-engine/src/store.h"

#include <fmt/format.h>

namespace standin {

bool TurnControl::sleep(std::chrono::milliseconds duration) {
  return sleep_until(std::chrono::steady_clock::now() + duration);
}

// True when the time was reached, false when stopped. An earlier stop returns at once, and
// spurious wakeups go back to waiting.
bool TurnControl::sleep_until(std::chrono::steady_clock::time_point time) {
  std::unique_lock lock(mutex_);
  return !wake_.wait_until(lock, time, [&] { return stopped_; });
}

bool TurnControl::stopped() const {
  std::lock_guard lock(mutex_);
  return stopped_;
}

void TurnControl::stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  wake_.notify_all();
}

Agent::Agent(AgentContext context) : context_(std::move(context)) {
  context_.start_turn = [this](TurnRequest request) { (void)enqueue(std::move(request)); };
}

Agent::~Agent() { shutdown(); }

bool Agent::enqueue(TurnRequest request) {
  std::lock_guard lock(mutex_);
  if (shut_down_) { return false; }
  std::string session_id = request.session_id;
  SessionWork& work = sessions_[session_id];
  // Behind a turn whose answer has begun, the prompt's message shows at once, after that answer.
  if (work.current) {
    auto last = context_.store.last_message(session_id);
    if (last && last->value("role", "") == "assistant") { show_queued_prompt(request, context_); }
  }
  work.queue.push_back(std::move(request));
  if (!work.running) {
    if (work.thread.joinable()) {
      // Assigning over a joinable std::thread would terminate the process. Joining under the lock
      // cannot deadlock, as a worker clears `running` in its last locked section.
      work.thread.join();  // the previous worker has already left its loop
    }
    work.running = true;
    work.thread = std::thread([this, session_id] { this->work(session_id); });
  }
  return true;
}

void Agent::work(std::string session_id) {
  for (;;) {
    TurnRequest request;
    std::shared_ptr<TurnControl> control;
    {
      std::lock_guard lock(mutex_);
      SessionWork& work = sessions_[session_id];
      // Checking the queue and clearing `running` under one lock loses no prompt: a concurrent
      // enqueue either lands before the check or sees `running` false and starts a new worker.
      if (work.queue.empty() || shut_down_) {
        work.queue.clear();
        work.running = false;
        work.current.reset();
        idle_.notify_all();
        return;
      }
      request = std::move(work.queue.front());
      work.queue.pop_front();
      // A fresh control for each turn keeps a stop from carrying over to the next one.
      control = std::make_shared<TurnControl>();
      work.current = control;
    }
    try {
      run_turn(request, *control, context_);
    } catch (const std::exception& error) {
      fmt::print(stderr, "turn of session {} failed: {}\n", session_id, error.what());
      // The session must not stay busy after a failed turn.
      Json status = Json::object();
      status["sessionID"] = session_id;
      status["status"] = {{"type", "idle"}};
      context_.bus.publish(event_payload("session.status", std::move(status)), request.directory);
      context_.bus.publish(event_payload("session.idle", {{"sessionID", session_id}}),
                           request.directory);
    }
  }
}

bool Agent::abort(const std::string& session_id) {
  std::unique_lock lock(mutex_);
  auto it = sessions_.find(session_id);
  if (it == sessions_.end() || !it->second.running) { return false; }
  it->second.queue.clear();
  if (it->second.current) { it->second.current->stop(); }
  context_.pending.cancel_session(session_id);
  // Waiting releases the mutex, which the worker needs to mark itself idle. The result is true
  // even if five seconds pass first.
  idle_.wait_for(lock, std::chrono::seconds(5), [&] { return !sessions_[session_id].running; });
  return true;
}

bool Agent::busy(const std::string& session_id) const {
  std::lock_guard lock(mutex_);
  auto it = sessions_.find(session_id);
  return it != sessions_.end() && it->second.running;
}

// Threads are moved out and joined without the lock, because workers need it to leave their loop.
// A second call finds nothing left to join, so the destructor may follow an explicit shutdown.
void Agent::shutdown() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    shut_down_ = true;
    for (auto& [id, work] : sessions_) {
      work.queue.clear();
      if (work.current) { work.current->stop(); }
      if (work.thread.joinable()) { threads.push_back(std::move(work.thread)); }
    }
  }
  context_.pending.cancel_all();
  for (auto& thread : threads) { thread.join(); }
}

}  // namespace standin
