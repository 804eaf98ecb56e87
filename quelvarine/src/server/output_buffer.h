#pragma once
// The engine's last output lines, shared by its two reader threads and the running server.
#include "platform/src/unique_fd.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace quelvarine {

class OutputBuffer {
 public:
  static constexpr std::size_t kMaxLines = 200;

  void push_output_line(std::string line);
  // The kept lines, oldest first, joined by line feeds.
  std::string output_snapshot() const;

 private:
  mutable std::mutex mutex_;
  std::deque<std::string> lines_;
};

// Reads `fd` to its end in 8 KiB reads and hands over each line (without its line feed and a
// carriage return before it) as valid UTF-8. A last line without a line feed is handed over too.
void read_output_lines(const platform::UniqueFd& fd,
                       const std::function<void(std::string)>& on_line);

}  // namespace quelvarine
