#include "platform/src/job.h"

#include "platform/src/process_args.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <new>
#include <thread>

extern char** environ;

namespace platform {

KillOnCloseJob::KillOnCloseJob(KillOnCloseJob&& other) noexcept : group_(std::exchange(other.group_, -1)) {}

KillOnCloseJob& KillOnCloseJob::operator=(KillOnCloseJob&& other) noexcept {
  if (this != &other) {
    close();
    group_ = std::exchange(other.group_, -1);
  }
  return *this;
}

void KillOnCloseJob::close() {
  if (group_ > 0) ::kill(-group_, SIGKILL);
  group_ = -1;
}

namespace {

// The one thread that forks job children. It is started on first use and lives as long as the
// process, so the children's death signal fires only when the process itself ends.
class Launcher {
 public:
  // Never destroyed: the thread waits on it until the process is gone.
  static Launcher& instance() {
    alignas(Launcher) static unsigned char storage[sizeof(Launcher)];
    static Launcher* launcher = ::new (storage) Launcher;
    return *launcher;
  }

  void run(std::function<void()> task) {
    std::packaged_task<void()> packaged(std::move(task));
    auto done = packaged.get_future();
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(packaged));
    }
    wake_.notify_one();
    done.wait();
  }

 private:
  Launcher() { std::thread([this] { loop(); }).detach(); }

  [[noreturn]] void loop() {
    while (true) {
      std::packaged_task<void()> task;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !tasks_.empty(); });
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::packaged_task<void()>> tasks_;
};

[[noreturn]] void child_fail(int report_fd) {
  const int err = errno;
  ssize_t ignored = ::write(report_fd, &err, sizeof err);
  (void)ignored;
  ::_exit(127);
}

// Runs in the forked child: only calls that are safe between fork and exec.
[[noreturn]] void exec_child(const detail::ProcessArgs& args, pid_t parent, int in, int out, int err, int report_fd) {
  if (::setpgid(0, 0) != 0) child_fail(report_fd);
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) child_fail(report_fd);
  // The parent may have died before the death signal was armed.
  if (::getppid() != parent) ::_exit(127);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::signal(SIGPIPE, SIG_DFL);
  if (::dup2(in, 0) < 0) child_fail(report_fd);
  if (out >= 0 && ::dup2(out, 1) < 0) child_fail(report_fd);
  if (err >= 0 && ::dup2(err, 2) < 0) child_fail(report_fd);
  // Descriptors another thread opened without close-on-exec must not leak into the engine.
  ::syscall(SYS_close_range, 3u, ~0u, 4u /* CLOSE_RANGE_CLOEXEC */);
  ::execve(args.argv[0], args.argv.data(), args.env_or(environ));
  child_fail(report_fd);
}

int open_stdio(Stdio kind, int pipe_fds[2], bool for_write) {
  if (kind == Stdio::Pipe) return ::pipe2(pipe_fds, O_CLOEXEC);
  pipe_fds[0] = pipe_fds[1] = -1;
  if (kind == Stdio::Null) {
    const int fd = ::open("/dev/null", (for_write ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) return -1;
    pipe_fds[for_write ? 1 : 0] = fd;
  }
  return 0;
}

}  // namespace

std::expected<JobChild, IoError> spawn_in_job(const ChildCommand& command) {
  detail::ProcessArgs args(command);
  UniqueFd null_in(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  if (!null_in.valid()) return std::unexpected(io_error_from_errno(errno));
  int out_fds[2], err_fds[2], report_fds[2];
  if (open_stdio(command.out, out_fds, true) != 0) return std::unexpected(io_error_from_errno(errno));
  UniqueFd out_read(out_fds[0]), out_write(out_fds[1]);
  if (open_stdio(command.err, err_fds, true) != 0) return std::unexpected(io_error_from_errno(errno));
  UniqueFd err_read(err_fds[0]), err_write(err_fds[1]);
  if (::pipe2(report_fds, O_CLOEXEC) != 0) return std::unexpected(io_error_from_errno(errno));
  UniqueFd report_read(report_fds[0]), report_write(report_fds[1]);

  const pid_t parent = ::getpid();
  pid_t pid = -1;
  int fork_errno = 0;
  Launcher::instance().run([&] {
    pid = ::fork();
    if (pid == 0)
      exec_child(args, parent, null_in.get(), out_write.get(), err_write.get(), report_write.get());
    if (pid < 0) fork_errno = errno;
  });
  if (pid < 0) return std::unexpected(io_error_from_errno(fork_errno));
  // Also from this side, so that closing the job right away cannot miss the child.
  ::setpgid(pid, pid);
  report_write.reset();
  out_write.reset();
  err_write.reset();

  ChildProcess child(pid, std::move(out_read), std::move(err_read));
  int child_errno = 0;
  ssize_t n;
  do {
    n = ::read(report_read.get(), &child_errno, sizeof child_errno);
  } while (n < 0 && errno == EINTR);
  if (n > 0) {
    (void)child.wait();
    return std::unexpected(io_error_from_errno(child_errno));
  }
  return JobChild{std::move(child), KillOnCloseJob(pid)};
}

}  // namespace platform
