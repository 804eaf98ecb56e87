#include "platform/src/process_tree.h"

#include <fmt/format.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

namespace platform {

namespace {

// The parent and the start time (clock ticks since boot) of a process: the start time tells a
// process from a later one that took its id.
struct ProcStat {
  pid_t parent = 0;
  unsigned long long start = 0;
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
    if (n == 4) stat.parent = static_cast<pid_t>(std::strtol(field.c_str(), nullptr, 10));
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

std::vector<Target> tree_of(pid_t root) {
  std::vector<Target> tree;
  if (auto stat = proc_stat(root)) tree.push_back({root, stat->start});
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    char* end = nullptr;
    const long pid = std::strtol(name.c_str(), &end, 10);
    if (*end != '\0' || pid <= 0 || pid == root) continue;
    if (!descends_from(static_cast<pid_t>(pid), root)) continue;
    if (auto stat = proc_stat(static_cast<pid_t>(pid)))
      tree.push_back({static_cast<pid_t>(pid), stat->start});
  }
  return tree;
}

void signal_still_same(const std::vector<Target>& tree, int sig) {
  for (const Target& t : tree) {
    auto stat = proc_stat(t.pid);
    if (stat && stat->start == t.start) ::kill(t.pid, sig);
  }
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
  if (auto refused = refuse_unless_below(pid, owner, "the engine")) return refused;
  std::vector<Target> tree = tree_of(pid);
  signal_still_same(tree, SIGTERM);
  std::thread([tree = std::move(tree)] {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    signal_still_same(tree, SIGKILL);
  }).detach();
  return std::nullopt;
}

std::optional<std::string> kill_process_tree_now(pid_t pid, pid_t owner) {
  if (auto refused = refuse_unless_below(pid, owner, "the page process")) return refused;
  signal_still_same(tree_of(pid), SIGKILL);
  return std::nullopt;
}

}  // namespace platform
