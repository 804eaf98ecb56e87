#pragma once
// Processes that stand for other copies of the application beside a test: one that runs until
// the value goes, and the pid of one that is gone.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace apptest {

class RunningProcess {
 public:
  RunningProcess() : pid_(::fork()) {
    if (pid_ == 0)
      for (;;) ::pause();
  }
  ~RunningProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  RunningProcess(const RunningProcess&) = delete;
  RunningProcess& operator=(const RunningProcess&) = delete;
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_;
};

// The pid of a process that has ended and been waited for: until the system hands the number
// out again, no process has it.
inline pid_t gone_process_pid() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

}  // namespace apptest
