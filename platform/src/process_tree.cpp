#include "platform/src/process_tree.h"

#include "platform/src/unique_fd.h"

#include <fmt/format.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace platform {

namespace {

// What the process file system says of a process: its state, parent, group, session, the
// foreground group of its terminal and its start time (clock ticks since boot), which tells a
// process from a later one that took its id.
struct ProcStat {
  char state = '?';
  pid_t parent = 0;
  pid_t group = 0;
  pid_t session = 0;
  pid_t foreground = 0;  // of its controlling terminal; -1 without one
  unsigned long long start = 0;
  bool ended() const { return state == 'Z' || state == 'X' || state == 'x'; }
};

std::optional<ProcStat> proc_stat(pid_t pid, const std::filesystem::path& proc = "/proc") {
  std::ifstream in(proc / std::to_string(pid) / "stat");
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  // The name in parentheses may hold spaces and parentheses: the fields start after the last ')'.
  const auto close = line.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(line.substr(close + 1));
  std::string field;
  ProcStat stat;
  for (int n = 3; fields >> field; ++n) {
    if (n == 3) stat.state = field.front();
    if (n == 4) stat.parent = static_cast<pid_t>(std::strtol(field.c_str(), nullptr, 10));
    if (n == 5) stat.group = static_cast<pid_t>(std::strtol(field.c_str(), nullptr, 10));
    if (n == 6) stat.session = static_cast<pid_t>(std::strtol(field.c_str(), nullptr, 10));
    if (n == 8) stat.foreground = static_cast<pid_t>(std::strtol(field.c_str(), nullptr, 10));
    if (n == 22) {
      stat.start = std::strtoull(field.c_str(), nullptr, 10);
      return stat;
    }
  }
  return std::nullopt;
}

struct Target {
  pid_t pid;
  unsigned long long start;
};

// The id of every process the process file system at `proc` lists.
std::vector<pid_t> all_processes(const std::filesystem::path& proc = "/proc") {
  std::vector<pid_t> pids;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(proc, ec)) {
    const std::string name = entry.path().filename().string();
    char* end = nullptr;
    const long pid = std::strtol(name.c_str(), &end, 10);
    if (*end == '\0' && pid > 0) pids.push_back(static_cast<pid_t>(pid));
  }
  return pids;
}

std::vector<Target> tree_of(pid_t root) {
  std::vector<Target> tree;
  if (auto stat = proc_stat(root)) tree.push_back({root, stat->start});
  for (const pid_t pid : all_processes()) {
    if (pid == root || !descends_from(pid, root)) continue;
    if (auto stat = proc_stat(pid)) tree.push_back({pid, stat->start});
  }
  return tree;
}

void signal_still_same(const std::vector<Target>& tree, int sig) {
  for (const Target& t : tree) {
    auto stat = proc_stat(t.pid);
    if (stat && stat->start == t.start) ::kill(t.pid, sig);
  }
}

// The session (and the group, when one is given) is read once a handle on the process is held:
// what the handle names is the process read, or one that has ended since, which the signal then
// does not reach.
void signal_in_session(pid_t pid, pid_t session, int sig, std::optional<pid_t> group = {}) {
  const UniqueFd handle(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  if (!handle.valid() && errno != ENOSYS) return;
  const auto stat = proc_stat(pid);
  if (!stat || stat->session != session || stat->ended()) return;
  if (group && stat->group != *group) return;
  if (handle.valid())
    (void)::syscall(SYS_pidfd_send_signal, handle.get(), sig, nullptr, 0);
  else
    (void)::kill(pid, sig);
}

}  // namespace

std::optional<pid_t> parent_process(pid_t pid, const std::filesystem::path& proc) {
  auto stat = proc_stat(pid, proc);
  if (!stat) return std::nullopt;
  return stat->parent;
}

bool descends_from(pid_t pid, pid_t ancestor) {
  // A chain of parents is never longer than the number of processes; the bound guards a loop.
  for (int steps = 0; steps < 1 << 16 && pid > 1; ++steps) {
    auto parent = parent_process(pid);
    if (!parent) return false;
    if (*parent == ancestor) return true;
    pid = *parent;
  }
  return false;
}

std::optional<std::string> kill_process_tree(pid_t pid, pid_t owner) {
  const std::string refusal = fmt::format("could not stop process {}", pid);
  if (pid <= 1 || !descends_from(pid, owner)) {
    std::fputs(
        fmt::format("{}: it is not a process of the engine (process {})\n", refusal, owner).c_str(),
        stderr);
    return refusal;
  }
  std::vector<Target> tree = tree_of(pid);
  signal_still_same(tree, SIGTERM);
  std::thread([tree = std::move(tree)] {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    signal_still_same(tree, SIGKILL);
  }).detach();
  return std::nullopt;
}

std::vector<pid_t> session_processes(pid_t session, const std::filesystem::path& proc) {
  std::vector<pid_t> members;
  if (session <= 1) return members;
  for (const pid_t pid : all_processes(proc)) {
    const auto stat = proc_stat(pid, proc);
    if (stat && stat->session == session && !stat->ended()) members.push_back(pid);
  }
  return members;
}

void signal_foreground(pid_t session, int sig) {
  const auto leader = proc_stat(session);
  if (!leader || leader->session != session || leader->foreground <= 0) return;
  // The group is the session's while any of its processes is in it, so its id is not another's.
  // The leader itself is its caller's to signal.
  for (const pid_t pid : session_processes(session))
    if (pid != session) signal_in_session(pid, session, sig, leader->foreground);
}

bool kill_session(pid_t session, std::chrono::steady_clock::time_point until) {
  // A killed process takes a moment to end: the next round looks again after it. The first
  // round goes whatever the time.
  constexpr auto kRoundPause = std::chrono::milliseconds(10);
  constexpr int kMaxRounds = 100;
  for (int round = 0; round < kMaxRounds; ++round) {
    const std::vector<pid_t> members = session_processes(session);
    if (members.empty()) return true;
    if (round > 0 && std::chrono::steady_clock::now() >= until) return false;
    for (const pid_t pid : members) signal_in_session(pid, session, SIGKILL);
    std::this_thread::sleep_for(kRoundPause);
  }
  return session_processes(session).empty();
}

}  // namespace platform
