#pragma once
// The shell commands the scripted agent leaves running: real processes of this engine whose
// output is kept (its last 64 KiB), announced as task events and ended with the process.
#include "standin-engine/src/json.h"

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace standin {

class EventBus;

class ShellTasks {
 public:
  explicit ShellTasks(EventBus& bus) : bus_(bus) {}
  ~ShellTasks();
  ShellTasks(const ShellTasks&) = delete;
  ShellTasks& operator=(const ShellTasks&) = delete;

  struct Start {
    std::string session_id;
    std::string part_id;
    std::string directory;
    std::string command;
    bool background = false;
  };
  // Runs `/bin/sh -c command` in the folder and announces it; gives the task id, or none when
  // the process could not start.
  std::optional<std::string> start(const Start& start);
  // The last `limit` bytes of the task's output; none for a task of no such session.
  std::optional<std::string> output(const std::string& session_id, const std::string& task_id,
                                    std::size_t limit) const;
  // Marks a running foreground command as running in the background; false when there is none.
  bool move_to_background(const std::string& session_id, const std::string& task_id);
  bool running(const std::string& task_id) const;
  bool background(const std::string& task_id) const;
  // Ends the task's process group at once (a stopped turn's foreground command).
  void end(const std::string& task_id);

 private:
  struct Task {
    std::string id;
    Start start;
    int pid = 0;
    std::int64_t started = 0;
    std::optional<std::int64_t> ended;
    std::string status = "running";
    std::string output;
    std::thread reader;
  };
  Json record(const Task& task) const;
  void publish(const char* type, const Task& task);
  void follow(Task& task, int fd);

  EventBus& bus_;
  mutable std::mutex mutex_;
  std::map<std::string, std::unique_ptr<Task>> tasks_;
};

}  // namespace standin
