#pragma once
// A program on the slave side of a pseudo terminal: the master end to read its output from and
// write its input to, and the process itself, which is waited for and ended, with every process
// of its session, without the race of a reaped process id being taken by another process.
#include "platform/src/env.h"
#include "platform/src/io_error.h"
#include "platform/src/unique_fd.h"

#include <sys/types.h>

#include <chrono>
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

// The process of a pseudo terminal, the leader of a session of its own. Shared by the thread that
// waits for it and the owner that ends it. It is reaped only once its session has been ended, so
// that until then its id, which is its session's too, names no other process nor session; once
// reaped, its id is never signalled again.
class PtyProcess {
 public:
  explicit PtyProcess(pid_t pid) : pid_(pid) {}
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Blocks until the process has ended; it is reaped here when its session has been ended.
  void wait();
  // The terminal's hang-up, while its session has not been ended: SIGHUP to the terminal's
  // foreground process group, then to the process; a shell passes it on to its jobs.
  void hang_up();
  // Whether a process of its session (the process itself among them) still runs; false once the
  // session has been ended.
  bool session_running() const;
  // SIGKILL to every process still in its session, whatever its process group, in rounds until
  // none is left or `until` has passed; then the process is reaped, at once when it has ended,
  // else by wait() when it does. Both from any thread, any number of times: the first end that
  // finishes ends the session, and the process is not reaped while another call still signals
  // its session.
  void end_session(std::chrono::steady_clock::time_point until);

 private:
  // False, holding nothing, once the session has been ended.
  bool hold_session();
  void let_go(bool ended_session);
  void reap_when_free();

  pid_t pid_;
  mutable std::mutex mutex_;
  bool ended_ = false;     // wait() saw it end
  bool released_ = false;  // its session was ended: it may be reaped
  int signalling_ = 0;     // calls signalling its session now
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
