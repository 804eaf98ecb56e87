#pragma once
// A thread beside the caller that runs one job at a time: the caller goes on with other work and
// waits for the job only where it needs what the job did. The thread is kept between jobs: one
// made while its maker goes on working waits for the maker's processor.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace ui {

class HelperThread {
 public:
  HelperThread() = default;
  ~HelperThread();
  HelperThread(const HelperThread&) = delete;
  HelperThread& operator=(const HelperThread&) = delete;

  // Runs `job` on the helper thread, started the first time. What the job uses must stay until
  // `wait` returns; a job started while one runs waits for that one first.
  void start(std::function<void()> job);
  // Returns once the job started last has finished (at once if none runs).
  void wait();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> job_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

// Waits for a helper's job when it goes out of scope, however the scope is left.
class HelperJob {
 public:
  HelperJob(HelperThread& helper, std::function<void()> job) : helper_(helper) {
    helper_.start(std::move(job));
  }
  ~HelperJob() { helper_.wait(); }
  HelperJob(const HelperJob&) = delete;
  HelperJob& operator=(const HelperJob&) = delete;
  void wait() { helper_.wait(); }

 private:
  HelperThread& helper_;
};

}  // namespace ui
