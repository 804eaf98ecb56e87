#pragma once
// The UI thread's executor: jobs now, after a delay, repeating, or when a channel has data,
// on a monotonic clock that a headless window may drive by hand.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace ui {

using Duration = std::chrono::nanoseconds;

// A point on the executor's monotonic clock, counted from the executor's start.
struct Instant {
  Duration since_start{0};
  constexpr Instant operator+(Duration d) const { return {since_start + d}; }
  constexpr Duration operator-(Instant o) const { return since_start - o.since_start; }
  constexpr auto operator<=>(const Instant&) const = default;
};

constexpr Duration seconds_f(double s) {
  return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(s));
}
constexpr Duration millis(int64_t ms) { return std::chrono::milliseconds(ms); }

// Wakes the loop from any thread; the platform hooks `on_wake` to post an event to its loop.
class Waker {
 public:
  void wake();
  // Blocks until woken or `timeout` passed; returns whether a wake arrived. Clears the flag.
  bool wait(Duration timeout);
  void set_hook(std::function<void()> hook);

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool woken_ = false;
  std::function<void()> hook_;
};

namespace detail {
struct TaskState {
  bool cancelled = false;
  bool finished = false;
};
}  // namespace detail

// A scheduled job. Dropping the handle cancels the job unless it was detached.
class Task {
 public:
  Task() = default;
  explicit Task(std::shared_ptr<detail::TaskState> s) : state_(std::move(s)) {}
  Task(Task&& o) noexcept : state_(std::move(o.state_)) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      cancel();
      state_ = std::move(o.state_);
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { cancel(); }

  void detach() { state_.reset(); }
  void cancel() {
    if (state_) state_->cancelled = true;
    state_.reset();
  }
  bool valid() const { return state_ != nullptr; }
  bool finished() const { return !state_ || state_->finished || state_->cancelled; }

 private:
  std::shared_ptr<detail::TaskState> state_;
};

class Executor {
 public:
  // With a virtual clock time moves only through advance_clock.
  explicit Executor(bool virtual_clock);
  ~Executor();
  Executor(const Executor&) = delete;
  Executor& operator=(const Executor&) = delete;

  Instant now() const;
  bool virtual_clock() const { return virtual_clock_; }

  Task spawn(std::function<void()> job);
  Task timer(Duration delay, std::function<void()> job);
  // Runs `step` after `first`; it returns the next delay (measured from its own end) or none.
  Task repeat(Duration first, std::function<std::optional<Duration>()> step);
  enum class Poll { Idle, Worked, Done };
  // `poll` handles what is waiting; it runs on every turn of the loop until it says Done.
  Task poll_job(std::function<Poll()> poll);

  // Runs everything ready at the current time, until nothing is ready. Returns whether
  // anything ran.
  bool run_ready();
  // Moves the virtual clock forward, firing timers at their due times in order.
  void advance_clock(Duration d);
  std::optional<Instant> next_due() const;

  const std::shared_ptr<Waker>& waker() const { return waker_; }

 private:
  struct Job {
    std::shared_ptr<detail::TaskState> state;
    std::function<void()> run;
    Instant due;
    uint64_t seq = 0;
  };
  struct Poller {
    std::shared_ptr<detail::TaskState> state;
    std::function<Poll()> poll;
  };
  void push(Instant due, std::function<void()> run, std::shared_ptr<detail::TaskState> state);
  bool run_one_due(uint64_t seq_limit);
  bool run_pollers();

  bool virtual_clock_;
  Instant virtual_now_{};
  std::chrono::steady_clock::time_point start_;
  std::vector<Job> jobs_;  // kept as a heap ordered by (due, seq)
  std::vector<Poller> pollers_;
  uint64_t seq_ = 0;
  std::shared_ptr<Waker> waker_;
};

}  // namespace ui
