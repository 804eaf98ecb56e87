#pragma once
// Child processes started with separate argument strings, never through a shell.
#include "platform/src/env.h"
#include "platform/src/io_error.h"
#include "platform/src/unique_fd.h"

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class Stdio { Null, Pipe, Inherit };

struct ChildCommand {
  std::filesystem::path program;       // a bare name is looked up on PATH
  std::vector<std::string> args = {};  // the arguments after the program's own name
  std::optional<std::vector<EnvPair>> env =
      std::nullopt;  // the whole environment; none inherits ours
  Stdio out = Stdio::Pipe;
  Stdio err = Stdio::Pipe;
  // Standard input is always the null device.
  std::optional<std::filesystem::path> cwd = std::nullopt;  // none: ours
  // The child leads a process group of its own, so that ending it ends what it started.
  bool own_group = false;
  // Descriptors the child gets as 3, 4, … in this order (spawn_in_job only).
  std::vector<int> extra_fds = {};
};

struct ExitStatus {
  std::optional<int> code;    // set when the process exited
  std::optional<int> signal;  // set when a signal ended it
  bool success() const { return code && *code == 0; }
  // "exit code: 1", or "signal: 9" for a process a signal ended.
  std::string to_string() const;
};

// A started child. Not copyable; a child that was never waited for is killed and reaped when its
// owner goes, so no process outlives the value that started it.
class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(pid_t pid, UniqueFd out, UniqueFd err);
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  pid_t pid() const { return pid_; }
  bool running() const { return pid_ > 0 && !status_; }
  UniqueFd take_stdout() { return std::move(out_); }
  UniqueFd take_stderr() { return std::move(err_); }

  // The status when the child has ended, without waiting.
  std::optional<ExitStatus> try_wait();
  // Waits at most `limit`; none when the child still runs.
  std::optional<ExitStatus> wait_for(std::chrono::milliseconds limit);
  // Whether the child ended within `limit`, leaving it unreaped so that its process id (and its
  // group's) cannot be taken by another process yet.
  bool ended_within(std::chrono::milliseconds limit);
  // Waits without a limit.
  std::expected<ExitStatus, IoError> wait();
  // Sends SIGKILL to the child alone (a child already ended is left alone).
  void kill();

 private:
  void reap_on_drop();
  pid_t pid_ = -1;
  std::optional<ExitStatus> status_;
  UniqueFd out_;
  UniqueFd err_;
};

// Starts a child directly from the calling thread.
std::expected<ChildProcess, IoError> spawn_process(const ChildCommand& command);

struct CompletedProcess {
  ExitStatus status;
  std::string out;
  std::string err;
  bool timed_out = false;
  // One output passed the output limit: the child was killed, and what it wrote up to the limit
  // is kept.
  bool overflowed = false;
};

// Starts a child with both outputs captured, drains them and waits for it to end. Past `limit`
// the child (with its group, when it leads one) is killed and the result says it timed out; past
// `output_limit` bytes on either output it is killed the same way and the result says so.
std::expected<CompletedProcess, IoError> run_process(
    const ChildCommand& command, std::optional<std::chrono::milliseconds> limit = std::nullopt,
    std::optional<std::size_t> output_limit = std::nullopt);

}  // namespace platform
