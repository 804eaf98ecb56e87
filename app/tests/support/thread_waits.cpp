/*
 * Finds this process's threads by name under /proc/self/task and works out from their current
 * system call whether, and for how long, they wait in poll or ppoll. threads_named takes one look,
 * passing each thread's syscall line to wait_of. polling_threads_named repeats that look until two
 * in a row agree. Threads keep running meanwhile, so any single look may already be out of date.
 */
#include "app/tests/support/thread_waits.h"

#include "quelvarine/tests/support/test_env.h"

#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace apptest {

namespace {

// A file that cannot be opened, as when the thread has just ended, gives an empty line.
std::string first_line(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// A relative timespec read from this process's own memory, as a wait in ppoll took it.
std::optional<std::chrono::milliseconds> timespec_at(unsigned long long address) {
  timespec limit{};
  iovec local{&limit, sizeof limit};
  iovec remote{reinterpret_cast<void*>(static_cast<uintptr_t>(address)), sizeof limit};
  // The kernel copies the memory instead of a plain dereference: the thread may have left its wait
  // and the address gone stale, which then yields a failed or short read rather than a crash.
  if (::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0) != sizeof limit) return std::nullopt;
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::seconds(limit.tv_sec) + std::chrono::nanoseconds(limit.tv_nsec));
}

ThreadWait wait_of(int tid, std::string name, const std::string& syscall_line) {
  ThreadWait wait{tid, std::move(name)};
  std::istringstream fields(syscall_line);
  long number = -1;
  if (!(fields >> number)) return wait;  // "running"
  unsigned long long args[6] = {};
  // The call number is decimal and its arguments hexadecimal. A line with fewer than six arguments
  // fails the stream, and the thread is reported as not polling.
  for (auto& arg : args) fields >> std::hex >> arg;
  if (!fields) return wait;
#ifdef SYS_poll
  // Some architectures have no poll system call, hence the guard; ppoll is checked on all of them.
  if (number == SYS_poll) {
    wait.polling = true;
    // The cast brings back the sign: 0xffffffff becomes -1, a wait without limit, while 0x3e8
    // becomes 1000 ms.
    const int limit = static_cast<int>(args[2]);
    if (limit >= 0) wait.limit = std::chrono::milliseconds(limit);
    return wait;
  }
#endif
  if (number == SYS_ppoll) {
    wait.polling = true;
    // A null pointer means no limit. A limit that cannot be read becomes 0 ms, so it is not
    // mistaken for an endless wait.
    if (args[2] != 0) wait.limit = timespec_at(args[2]).value_or(std::chrono::milliseconds(0));
  }
  return wait;
}

}  // namespace

std::vector<ThreadWait> threads_named(const std::string& name) {
  std::vector<ThreadWait> found;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    // Linux keeps at most 15 characters of a thread's name, so a longer `name` matches nothing.
    const std::string comm = first_line(task.path() / "comm");
    if (comm != name) continue;
    const int tid = std::stoi(task.path().filename().string());
    found.push_back(wait_of(tid, comm, first_line(task.path() / "syscall")));
  }
  return found;
}

std::vector<ThreadWait> polling_threads_named(const std::string& name) {
  const auto same = [](const std::vector<ThreadWait>& a, const std::vector<ThreadWait>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const ThreadWait& x, const ThreadWait& y) {
                        // The limit is compared too: a thread that polls again with another limit
                        // counts as changed.
                        return x.tid == y.tid && x.polling && y.polling && x.limit == y.limit;
                      });
  };
  // Seen twice alike, so that a short poll on the way to the thread's real wait is not taken
  // for it.
  const auto give_up = std::chrono::steady_clock::now() + qvtest::kHangBound;
  std::vector<ThreadWait> last;
  while (std::chrono::steady_clock::now() < give_up) {
    auto found = threads_named(name);
    // Dropped before the comparison, so a named thread that waits elsewhere does not hold up the
    // result.
    std::erase_if(found, [](const ThreadWait& w) { return !w.polling; });
    // `last` starts empty, so the first look can never match and at least two are taken.
    if (!found.empty() && same(found, last)) return found;
    last = std::move(found);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return {};
}

}  // namespace apptest
