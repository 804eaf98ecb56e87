#pragma once
// A program on the slave side of a pseudo terminal: the master end to read its output from and
// write its input to, and the process itself, which is waited for and killed without the race of
// a reaped process id being taken by another process.
#include "platform/src/env.h"
#include "platform/src/io_error.h"
#include "platform/src/unique_fd.h"

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

struct PtyCommand {
  std::filesystem::path program;  // a bare name is looked up on PATH
  std::vector<std::string> args;  // after the program's own name
  std::filesystem::path folder;   // the working folder
  std::vector<EnvPair> env;       // the whole environment
};

// The process of a pseudo terminal. Shared by the thread that waits for it and the owner that
// may kill it: once it has been reaped its id is never signalled again.
class PtyProcess {
 public:
  explicit PtyProcess(pid_t pid) : pid_(pid) {}
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Blocks until the process has ended, then reaps it.
  void wait();
  // SIGKILL to the process while it has not been reaped.
  void kill();

 private:
  pid_t pid_;
  std::mutex mutex_;
  bool reaped_ = false;
};

struct PtyChild {
  UniqueFd master;
  std::shared_ptr<PtyProcess> process;
};

// Opens a pseudo terminal of rows × columns and starts the command on its slave side, in a
// session of its own with the terminal as its controlling terminal. Fails with the reason when
// the terminal cannot be opened or the program cannot be started.
std::expected<PtyChild, IoError> spawn_in_pty(const PtyCommand& command, std::uint16_t rows,
                                              std::uint16_t columns);

// Tells the terminal (and so the program in it) its new size.
std::expected<void, IoError> resize_pty(int master, std::uint16_t rows, std::uint16_t columns);

}  // namespace platform
