/*
 * Builds the inhibitor command, finds its program on PATH and runs it in a job that `child_` owns.
 * `stop` and the destructor both close the job before waiting, and differ in which thread waits.
 * `start` sets `started_` before the steps that can fail, so it records the request and not the
 * outcome.
 */
#include "platform/src/keep_awake.h"

#include "platform/src/search_path.h"

#include <unistd.h>

#include <cstdlib>
#include <thread>
#include <utility>

namespace platform {

namespace {

// The job's children are started with execve, which does not search PATH itself.
std::optional<std::filesystem::path> find_on_path(const std::filesystem::path& name) {
  const char* path = std::getenv("PATH");
  for (const auto& folder : split_search_path(path ? path : ""))
    if (is_program_file(folder / name)) return folder / name;
  return std::nullopt;
}

}  // namespace

ChildCommand keep_awake_command(int pid) {
  return ChildCommand{
      .program = "systemd-inhibit",
      .args = {"--what=idle:sleep", "--who=Quelvarine", "--why=The agent is working",
               "--mode=block", "tail", "--pid=" + std::to_string(pid), "-f", "/dev/null"},
      .out = Stdio::Null,
      .err = Stdio::Null,
  };
}

KeepAwakeHelper::~KeepAwakeHelper() {
  if (!child_) return;
  // Closing must come first: the child follows this process's id and would otherwise outlive the
  // wait.
  child_->job.close();
  (void)child_->process.wait();
}

void KeepAwakeHelper::start() {
  started_ = true;
  ChildCommand command = keep_awake_command(static_cast<int>(::getpid()));
  auto program = find_on_path(command.program);
  if (!program) return;
  command.program = std::move(*program);
  auto spawned = spawn_in_job(command);
  if (!spawned) return;
  // An earlier child is ended only once its replacement runs, so a failed restart keeps the old
  // one.
  stop_child();
  child_ = std::move(*spawned);
}

void KeepAwakeHelper::stop() {
  started_ = false;
  stop_child();
}

void KeepAwakeHelper::stop_child() {
  std::optional<JobChild> child = std::exchange(child_, std::nullopt);
  if (!child) return;
  child->job.close();
  std::thread([reaped = std::move(child->process)]() mutable { (void)reaped.wait(); }).detach();
}

}  // namespace platform
