// A process tree is stopped only when it descends from the program that reported it, and then
// wholly, children and grandchildren alike; at once, where nothing of it is to be kept. A
// process's start time tells it from a later one that took its id.
#include "platform/src/process_tree.h"
#include "platform/src/process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace {

// Gone, or ended and waiting to be reaped.
bool ended(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!in || !std::getline(in, line)) return true;
  const auto close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

bool ends_within(pid_t pid, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!ended(pid)) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A shell that ignores SIGTERM, so that only a SIGKILL ends it, with a child of its own, whose id
// the shell tells.
struct ShellWithChild {
  std::optional<platform::ChildProcess> shell;
  pid_t grandchild = 0;
};

ShellWithChild shell_with_child() {
  auto child = platform::spawn_process(
      {.program = "/bin/sh", .args = {"-c", "trap '' TERM; sleep 30 & echo $!; wait; wait"}});
  if (!child) {
    ADD_FAILURE() << child.error().to_string();
    return {};
  }
  platform::UniqueFd out = child->take_stdout();
  std::string line;
  char c;
  while (::read(out.get(), &c, 1) == 1 && c != '\n') line += c;
  return {std::move(*child), static_cast<pid_t>(std::stol(line))};
}

TEST(ProcessTree, StopsADescendantWithItsChildrenAndRefusesAnyOtherProcess) {
  ShellWithChild tree = shell_with_child();
  ASSERT_TRUE(tree.shell);
  platform::ChildProcess* child = &*tree.shell;
  const pid_t grandchild = tree.grandchild;
  EXPECT_TRUE(platform::descends_from(grandchild, ::getpid()));
  EXPECT_EQ(platform::parent_process(grandchild), child->pid());

  EXPECT_EQ(platform::kill_process_tree(::getppid(), ::getpid()),
            "could not stop process " + std::to_string(::getppid()))
      << "our own parent is no child of ours";
  EXPECT_FALSE(ended(child->pid()));

  EXPECT_EQ(platform::kill_process_tree(child->pid(), ::getpid()), std::nullopt);
  // Only the later SIGKILL ends the shell: still there, it shows the caller did not wait for it.
  EXPECT_FALSE(ended(child->pid())) << "the caller does not wait for the SIGKILL";
  EXPECT_TRUE(ends_within(grandchild, std::chrono::seconds(10)));
  EXPECT_TRUE(child->wait_for(std::chrono::seconds(10)).has_value())
      << "the shell that ignores SIGTERM ends by the SIGKILL";
}

TEST(ProcessTree, EndsADescendantAtOnceWithItsChildrenAndRefusesAnyOtherProcess) {
  ShellWithChild tree = shell_with_child();
  ASSERT_TRUE(tree.shell);
  platform::ChildProcess* child = &*tree.shell;
  const pid_t grandchild = tree.grandchild;
  const std::optional<unsigned long long> started = platform::process_start_time(child->pid());
  ASSERT_TRUE(started);

  EXPECT_EQ(platform::kill_process_tree_now(::getppid(), ::getpid()),
            "could not stop process " + std::to_string(::getppid()));
  EXPECT_FALSE(ended(child->pid()));
  EXPECT_EQ(platform::process_start_time(child->pid()), started);

  EXPECT_EQ(platform::kill_process_tree_now(child->pid(), ::getpid()), std::nullopt);
  EXPECT_TRUE(child->wait_for(std::chrono::seconds(10)).has_value());
  EXPECT_TRUE(ends_within(grandchild, std::chrono::seconds(10)));
  EXPECT_EQ(platform::process_start_time(child->pid()), std::nullopt) << "gone, and reaped";
}

}  // namespace
