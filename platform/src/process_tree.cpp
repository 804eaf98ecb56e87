#include "platform/src/process_tree.h"

#include "platform/src/unique_fd.h"

#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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

bool out_of_descriptors(int error) { return error == EMFILE || error == ENFILE; }

// Why a file or folder of the process file system could not be read: this process is short of
// descriptors, or it is not there to read (a process gone, say).
enum class Unread : std::uint8_t { NoDescriptors, Missing };

Unread unread_from_errno() {
  return out_of_descriptors(errno) ? Unread::NoDescriptors : Unread::Missing;
}

// A small file of the process file system read in one go (its files are made at the read).
std::expected<std::string_view, Unread> read_small(const std::string& path,
                                                   std::span<char> buffer) {
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return std::unexpected(unread_from_errno());
  const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
  if (n <= 0) return std::unexpected(Unread::Missing);
  return std::string_view(buffer.data(), static_cast<std::size_t>(n));
}

std::expected<ProcStat, Unread> read_proc_stat(pid_t pid, const std::filesystem::path& proc) {
  char buffer[1024];
  const auto line = read_small((proc / std::to_string(pid) / "stat").string(), buffer);
  if (!line) return std::unexpected(line.error());
  // The name in parentheses may hold spaces and parentheses: the fields start after the last ')'.
  const auto close = line->rfind(')');
  if (close == std::string_view::npos) return std::unexpected(Unread::Missing);
  std::string_view rest = line->substr(close + 1);
  ProcStat stat;
  for (int n = 3; !rest.empty(); ++n) {
    while (rest.starts_with(' ')) rest.remove_prefix(1);
    const auto end = std::min(rest.find(' '), rest.size());
    const std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end);
    const auto number = [&](auto& value) {
      return std::from_chars(field.data(), field.data() + field.size(), value).ec == std::errc{};
    };
    if (n == 3 && !field.empty()) stat.state = field.front();
    if (n == 4 && !number(stat.parent)) break;
    if (n == 5 && !number(stat.group)) break;
    if (n == 6 && !number(stat.session)) break;
    if (n == 8 && !number(stat.foreground)) break;
    if (n == 22) {
      if (!number(stat.start)) break;
      return stat;
    }
  }
  return std::unexpected(Unread::Missing);
}

std::optional<ProcStat> proc_stat(pid_t pid, const std::filesystem::path& proc = "/proc") {
  auto stat = read_proc_stat(pid, proc);
  if (!stat) return std::nullopt;
  return *stat;
}

struct CloseFolder {
  void operator()(DIR* folder) const { ::closedir(folder); }
};
using Folder = std::unique_ptr<DIR, CloseFolder>;

std::optional<pid_t> pid_named(std::string_view name) {
  pid_t pid = 0;
  if (std::from_chars(name.data(), name.data() + name.size(), pid).ec != std::errc{} || pid <= 0)
    return std::nullopt;
  return pid;
}

// The children of `pid`, from the list the process file system keeps of each of its threads:
// none where it keeps no such list (nor for a process gone).
std::expected<std::optional<std::vector<pid_t>>, Unread> listed_children(
    pid_t pid, const std::filesystem::path& proc) {
  const std::string tasks = (proc / std::to_string(pid) / "task").string();
  Folder folder(::opendir(tasks.c_str()));
  if (!folder) {
    if (out_of_descriptors(errno)) return std::unexpected(Unread::NoDescriptors);
    return std::nullopt;
  }
  std::vector<pid_t> children;
  bool listed = false;
  while (const dirent* entry = ::readdir(folder.get())) {
    if (!pid_named(entry->d_name)) continue;
    const UniqueFd fd(
        ::open((tasks + "/" + entry->d_name + "/children").c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
      if (out_of_descriptors(errno)) return std::unexpected(Unread::NoDescriptors);
      // A thread gone since the listing has no children left.
      continue;
    }
    listed = true;
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd.get(), buffer, sizeof(buffer))) > 0;)
      text.append(buffer, static_cast<std::size_t>(n));
    for (std::string_view rest(text); !rest.empty();) {
      const auto end = std::min(rest.find(' '), rest.size());
      if (const auto child = pid_named(rest.substr(0, end))) children.push_back(*child);
      rest.remove_prefix(std::min(rest.size(), end + 1));
    }
  }
  if (!listed) return std::nullopt;
  return children;
}

// Every process's parent, from the status of every process, where no lists of children are kept.
std::expected<std::vector<std::pair<pid_t, pid_t>>, Unread> every_parent(
    const std::filesystem::path& proc) {
  std::vector<std::pair<pid_t, pid_t>> parents;  // (process, its parent)
  Folder folder(::opendir(proc.c_str()));
  if (!folder) return std::unexpected(unread_from_errno());
  while (const dirent* entry = ::readdir(folder.get())) {
    const auto pid = pid_named(entry->d_name);
    if (!pid) continue;
    const auto stat = read_proc_stat(*pid, proc);
    if (stat) parents.emplace_back(*pid, stat->parent);
    // One gone since the listing started nothing.
    else if (stat.error() == Unread::NoDescriptors)
      return std::unexpected(Unread::NoDescriptors);
  }
  return parents;
}

struct Target {
  pid_t pid;
  unsigned long long start;
};

std::vector<Target> tree_of(pid_t root) {
  std::vector<Target> tree;
  if (auto stat = proc_stat(root)) tree.push_back({root, stat->start});
  for (const pid_t pid : descendants_of(root).value_or(std::vector<pid_t>{}))
    if (auto stat = proc_stat(pid)) tree.push_back({pid, stat->start});
  return tree;
}

void signal_still_same(const std::vector<Target>& tree, int sig) {
  for (const Target& t : tree) {
    auto stat = proc_stat(t.pid);
    if (stat && stat->start == t.start) ::kill(t.pid, sig);
  }
}

// The id of every process the process file system at `proc` lists.
std::vector<pid_t> all_processes(const std::filesystem::path& proc = "/proc") {
  std::vector<pid_t> pids;
  Folder folder(::opendir(proc.c_str()));
  if (!folder) return pids;
  while (const dirent* entry = ::readdir(folder.get()))
    if (const auto pid = pid_named(entry->d_name)) pids.push_back(*pid);
  return pids;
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

std::optional<std::string> refuse_unless_below(pid_t pid, pid_t owner, std::string_view whose) {
  if (pid > 1 && descends_from(pid, owner)) return std::nullopt;
  const std::string refusal = fmt::format("could not stop process {}", pid);
  std::fputs(
      fmt::format("{}: it is not a process of {} (process {})\n", refusal, whose, owner).c_str(),
      stderr);
  return refusal;
}

}  // namespace

std::optional<pid_t> parent_process(pid_t pid, const std::filesystem::path& proc) {
  auto stat = proc_stat(pid, proc);
  if (!stat) return std::nullopt;
  return stat->parent;
}

std::optional<unsigned long long> process_start_time(pid_t pid) {
  auto stat = proc_stat(pid);
  if (!stat) return std::nullopt;
  return stat->start;
}

std::optional<std::vector<pid_t>> descendants_of(pid_t root, const std::filesystem::path& proc) {
  std::vector<pid_t> found;
  auto children = listed_children(root, proc);
  if (!children) return std::nullopt;
  if (*children) {
    // Each process's own lists: as many reads as the tree has processes.
    for (std::size_t next = 0;; ++next) {
      for (const pid_t child : **children)
        if (child != root && std::find(found.begin(), found.end(), child) == found.end())
          found.push_back(child);
      if (next == found.size()) return found;
      children = listed_children(found[next], proc);
      if (!children) return std::nullopt;
      // One gone since it was listed has no children left.
      if (!*children) children->emplace();
    }
  }
  auto parents = every_parent(proc);
  if (!parents) {
    if (parents.error() == Unread::NoDescriptors) return std::nullopt;
    return found;
  }
  std::vector<pid_t> next{root};
  while (!next.empty()) {
    const pid_t parent = next.back();
    next.pop_back();
    for (auto& [pid, of] : *parents) {
      if (of != parent || pid <= 0 || pid == root) continue;
      found.push_back(pid);
      next.push_back(pid);
      pid = 0;  // taken: a parent seen twice does not add its children twice
    }
  }
  return found;
}

bool descends_from(pid_t pid, pid_t ancestor, const std::filesystem::path& proc) {
  // A chain of parents is never longer than the number of processes; the bound guards a loop.
  for (int steps = 0; steps < 1 << 16 && pid > 1; ++steps) {
    auto parent = parent_process(pid, proc);
    if (!parent) return false;
    if (*parent == ancestor) return true;
    pid = *parent;
  }
  return false;
}

std::optional<std::string> kill_process_tree(pid_t pid, pid_t owner) {
  if (auto refused = refuse_unless_below(pid, owner, "the engine")) return refused;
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

std::optional<std::string> kill_process_tree_now(pid_t pid, pid_t owner) {
  if (auto refused = refuse_unless_below(pid, owner, "the page process")) return refused;
  signal_still_same(tree_of(pid), SIGKILL);
  return std::nullopt;
}

}  // namespace platform
