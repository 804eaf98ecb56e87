#include "ui/src/executor.h"

#include <algorithm>

namespace ui {

void Waker::wake() {
  std::function<void()> hook;
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
    hook = hook_;
  }
  cv_.notify_all();
  if (hook) hook();
}

bool Waker::wait(Duration timeout) {
  std::unique_lock lock(mutex_);
  bool got = cv_.wait_for(lock, timeout, [&] { return woken_; });
  woken_ = false;
  return got;
}

void Waker::set_hook(std::function<void()> hook) {
  std::lock_guard lock(mutex_);
  hook_ = std::move(hook);
}

Executor::Executor(bool virtual_clock)
    : virtual_clock_(virtual_clock),
      start_(std::chrono::steady_clock::now()),
      waker_(std::make_shared<Waker>()) {}

Executor::~Executor() = default;

Instant Executor::now() const {
  if (virtual_clock_) return virtual_now_;
  return Instant{std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - start_)};
}

static bool later(const auto& a, const auto& b) {
  return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}

void Executor::push(Instant due, std::function<void()> run,
                    std::shared_ptr<detail::TaskState> state) {
  jobs_.push_back(Job{std::move(state), std::move(run), due, seq_++});
  std::push_heap(jobs_.begin(), jobs_.end(),
                 [](const Job& a, const Job& b) { return later(a, b); });
}

Task Executor::spawn(std::function<void()> job) { return timer(Duration{0}, std::move(job)); }

Task Executor::timer(Duration delay, std::function<void()> job) {
  auto state = std::make_shared<detail::TaskState>();
  auto run = [state, job = std::move(job)] {
    state->finished = true;
    job();
  };
  push(now() + delay, std::move(run), state);
  return Task(std::move(state));
}

Task Executor::repeat(Duration first, std::function<std::optional<Duration>()> step) {
  auto state = std::make_shared<detail::TaskState>();
  auto shared_step = std::make_shared<std::function<std::optional<Duration>()>>(std::move(step));
  // Each run schedules a fresh timer after its own work, so stalls are not made up.
  auto run = std::make_shared<std::function<void()>>();
  std::weak_ptr<std::function<void()>> weak_run = run;
  *run = [this, state, shared_step, weak_run] {
    auto next = (*shared_step)();
    if (!next || state->cancelled) {
      state->finished = true;
      return;
    }
    if (auto r = weak_run.lock())
      push(
          now() + *next, [r] { (*r)(); }, state);
  };
  // The heap entry owns the closure; the closure refers to itself only weakly.
  push(
      now() + first, [run] { (*run)(); }, state);
  return Task(state);
}

Task Executor::poll_job(std::function<Poll()> poll) {
  auto state = std::make_shared<detail::TaskState>();
  pollers_.push_back(Poller{state, std::move(poll)});
  return Task(state);
}

bool Executor::run_one_due(uint64_t seq_limit) {
  auto cmp = [](const Job& a, const Job& b) { return later(a, b); };
  while (!jobs_.empty()) {
    // Jobs scheduled during this pass wait for the next one.
    if (jobs_.front().due > now() || jobs_.front().seq >= seq_limit) return false;
    std::pop_heap(jobs_.begin(), jobs_.end(), cmp);
    Job job = std::move(jobs_.back());
    jobs_.pop_back();
    if (job.state->cancelled) continue;
    job.run();
    return true;
  }
  return false;
}

bool Executor::run_pollers() {
  bool any = false;
  // Pollers may add pollers while they run; walk by index over a snapshot length.
  for (size_t i = 0; i < pollers_.size(); ++i) {
    auto state = pollers_[i].state;
    if (state->cancelled || state->finished) continue;
    auto poll = pollers_[i].poll;  // copy: the vector may grow during the call
    Poll r = poll();
    if (r == Poll::Done) state->finished = true;
    if (r != Poll::Idle) any = true;
  }
  std::erase_if(pollers_, [](const Poller& p) { return p.state->cancelled || p.state->finished; });
  return any;
}

bool Executor::run_ready() {
  bool ran = false;
  // A job that keeps rescheduling itself without delay must not hold the loop forever.
  for (int pass = 0; pass < 1000; ++pass) {
    bool step = false;
    uint64_t limit = seq_;
    while (run_one_due(limit)) step = true;
    if (run_pollers()) step = true;
    if (!step) break;
    ran = true;
  }
  return ran;
}

void Executor::advance_clock(Duration d) {
  Instant target = now() + d;
  run_ready();
  for (int guard = 0; guard < 100000; ++guard) {
    auto due = next_due();
    if (!due || *due > target) break;
    if (*due > virtual_now_) virtual_now_ = *due;
    run_ready();
  }
  virtual_now_ = target;
  run_ready();
}

std::optional<Instant> Executor::next_due() const {
  // The heap front is the earliest; cancelled entries still count, which only costs a wake.
  if (jobs_.empty()) return std::nullopt;
  return jobs_.front().due;
}

}  // namespace ui
