/*
 * Runs shell commands as child processes, each with a thread that collects its output and reaps
 * it. start spawns the process and files the task, follow runs on that thread until the output
 * closes, and the other methods look tasks up by id. One mutex guards the table and the fields
 * that change, and events are published while it is held, so a handler called from the bus on the
 * same thread must not call back into this class. Ended tasks stay in the table, which keeps their
 * output readable and their addresses valid for the threads.
 */
#include "standin-engine/src/task_shells.h"

#include "standin-engine/src/event_bus.h"
#include "standin-engine/src/ids.h"
#include "standin-engine/src/records.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

extern char** environ;

namespace standin {

namespace {

constexpr std::size_t kKept = 64 * 1024;

}  // namespace

// The threads are joined after the lock is let go, because follow needs the lock to record the
// end; joining under it would deadlock.
ShellTasks::~ShellTasks() {
  std::vector<std::thread> readers;
  {
    std::lock_guard lock(mutex_);
    for (auto& [id, task] : tasks_) {
      // The negative pid signals the whole process group. A task marked ended has been reaped and
      // its pid may belong to another process by now, so it is passed over.
      if (!task->ended && task->pid > 0) ::kill(-task->pid, SIGKILL);
      if (task->reader.joinable()) readers.push_back(std::move(task->reader));
    }
  }
  for (auto& reader : readers) reader.join();
}

// Reads fields that the reader thread changes, so callers hold the mutex. endTime is present only
// once the task has ended.
Json ShellTasks::record(const Task& task) const {
  Json p = Json::object();
  p["id"] = task.id;
  p["command"] = task.start.command;
  p["status"] = task.status;
  p["pid"] = task.pid;
  p["startTime"] = task.started;
  if (task.ended) p["endTime"] = *task.ended;
  p["sessionID"] = task.start.session_id;
  p["partID"] = task.start.part_id;
  p["isBackground"] = task.start.background;
  return p;
}

void ShellTasks::publish(const char* type, const Task& task) {
  bus_.publish(event_payload(type, record(task)), task.start.directory);
}

std::optional<std::string> ShellTasks::start(const Start& start) {
  std::array<int, 2> pipe{};
  // Close-on-exec keeps both ends out of other commands spawned meanwhile; one that inherited the
  // write end would hold off this reader's end of file. The copies made on 1 and 2 below lose the
  // flag, so the shell keeps those.
  if (::pipe2(pipe.data(), O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A command that reads its input meets end of file at once instead of the engine's own input.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], 2);
  if (!start.directory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, start.directory.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A group of its own, so that ending a stopped turn's command ends what it started too.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Zero makes the child lead a new group whose id is its pid, which is what kill with a negative
  // pid relies on.
  posix_spawnattr_setpgroup(&attributes, 0);
  const std::string shell = "/bin/sh";
  const std::string flag = "-c";
  std::string command = start.command;
  std::array<char*, 4> argv{const_cast<char*>(shell.c_str()), const_cast<char*>(flag.c_str()),
                            command.data(), nullptr};
  pid_t pid = 0;
  const int spawned =
      ::posix_spawn(&pid, shell.c_str(), &actions, &attributes, argv.data(), environ);
  // The parent's write end is closed here too: while it stayed open, the reader would never see
  // end of file.
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(pipe[1]);
  if (spawned != 0) {
    ::close(pipe[0]);
    return std::nullopt;
  }
  auto task = std::make_unique<Task>();
  task->id = new_id("tsk");
  task->start = start;
  task->pid = pid;
  task->started = now_ms();
  // The task lives on the heap, so this reference stays good after the pointer moves into the map.
  Task& kept = *task;
  // Held until the thread is stored, so follow cannot publish task.updated before task.created is
  // out.
  std::lock_guard lock(mutex_);
  publish("task.created", kept);
  tasks_.emplace(kept.id, std::move(task));
  kept.reader = std::thread([this, &kept, fd = pipe[0]] { follow(kept, fd); });
  return kept.id;
}

// Reading ends when the last holder of the write end closes it. A shell that exits but leaves a
// child writing to the pipe therefore still counts as running.
void ShellTasks::follow(Task& task, int fd) {
  std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    std::lock_guard lock(mutex_);
    task.output.append(buffer.data(), static_cast<std::size_t>(n));
    // Trimming waits for twice the kept size, so that the front is not erased on every read: at
    // 131172 bytes, 65636 go and the last 65536 stay.
    if (task.output.size() > 2 * kKept) task.output.erase(0, task.output.size() - kKept);
  }
  ::close(fd);
  int status = 0;
  // Waits without the lock, so other threads can go on using the table.
  while (::waitpid(task.pid, &status, 0) < 0 && errno == EINTR) {}
  std::lock_guard lock(mutex_);
  task.ended = now_ms();
  // A command killed by a signal, as end does, has not exited normally and becomes "error", like
  // one with a non-zero exit code.
  task.status = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "completed" : "error";
  publish("task.updated", task);
}

std::optional<std::string> ShellTasks::output(const std::string& session_id,
                                              const std::string& task_id, std::size_t limit) const {
  std::lock_guard lock(mutex_);
  auto it = tasks_.find(task_id);
  // A task of another session is answered just like an unknown id.
  if (it == tasks_.end() || it->second->start.session_id != session_id) return std::nullopt;
  const std::string& text = it->second->output;
  return text.size() > limit ? text.substr(text.size() - limit) : text;
}

// Only the flag changes; the process runs on untouched, and run_build sees the flag on its next
// round. A second call returns false and publishes nothing.
bool ShellTasks::move_to_background(const std::string& session_id, const std::string& task_id) {
  std::lock_guard lock(mutex_);
  auto it = tasks_.find(task_id);
  if (it == tasks_.end() || it->second->start.session_id != session_id) return false;
  Task& task = *it->second;
  if (task.ended || task.start.background) return false;
  task.start.background = true;
  publish("task.updated", task);
  return true;
}

bool ShellTasks::running(const std::string& task_id) const {
  std::lock_guard lock(mutex_);
  auto it = tasks_.find(task_id);
  return it != tasks_.end() && !it->second->ended;
}

bool ShellTasks::background(const std::string& task_id) const {
  std::lock_guard lock(mutex_);
  auto it = tasks_.find(task_id);
  return it != tasks_.end() && it->second->start.background;
}

// Sends the signal and returns. The task counts as running until follow has reaped the process.
void ShellTasks::end(const std::string& task_id) {
  std::lock_guard lock(mutex_);
  auto it = tasks_.find(task_id);
  if (it != tasks_.end() && !it->second->ended) ::kill(-it->second->pid, SIGKILL);
}

}  // namespace standin
