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
  // Readable once the process has ended, for a wait on it beside other descriptors.
  int fd() const { return fd_.get(); }

 private:
  explicit ExitWatch(UniqueFd fd) : fd_(std::move(fd)) {}
  UniqueFd fd_;
};

}  // namespace platform
