#pragma once
// Watching a child for its end from any thread, without reaping it: the owner of the child keeps
// the one right to wait for it (and so its process id), while a watcher learns at once that it
// ended.
#include "platform/src/io_error.h"
#include "platform/src/unique_fd.h"

#include <sys/types.h>

#include <chrono>
#include <expected>

namespace platform {

class ExitWatch {
 public:
  // Watches the process `pid`, which must be a child of ours not yet waited for (so that its id
  // cannot have passed to another process).
  static std::expected<ExitWatch, IoError> open(pid_t pid);

  // Whether the process has ended, waiting at most `limit` for it.
  bool ended_within(std::chrono::milliseconds limit) const;
  // Whether the process is on its way out: it has ended, or every thread of it has begun to end.
  // Its descriptors, its sockets among them, close on that way, a moment before its end shows;
  // while one thread of it has not begun to end, they are open. Where the system does not tell
  // how its threads stand, only an end that shows counts.
  bool ending() const;
  // Readable once the process has ended, for a wait on it beside other descriptors.
  int fd() const { return fd_.get(); }

 private:
  ExitWatch(UniqueFd fd, pid_t pid) : fd_(std::move(fd)), pid_(pid) {}
  UniqueFd fd_;
  pid_t pid_;
};

}  // namespace platform
