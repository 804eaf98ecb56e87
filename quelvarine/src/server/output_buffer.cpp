/*
 * Cuts a pipe's byte stream into lines and keeps the newest of them under one mutex, so reader
 * threads may add lines while another thread takes a snapshot.
 */
#include "quelvarine/src/server/output_buffer.h"

#include "platform/src/utf8.h"

#include <unistd.h>

#include <cerrno>

namespace quelvarine {

void OutputBuffer::push_output_line(std::string line) {
  std::lock_guard lock(mutex_);
  // The oldest line leaves before the new one enters, so the count stays within kMaxLines: the
  // 201st line pushes out the first.
  if (lines_.size() >= kMaxLines) lines_.pop_front();
  lines_.push_back(std::move(line));
}

std::string OutputBuffer::output_snapshot() const {
  std::lock_guard lock(mutex_);
  std::string out;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines_[i];
  }
  return out;
}

void read_output_lines(const platform::UniqueFd& fd,
                       const std::function<void(std::string)>& on_line) {
  std::string pending;
  char buffer[8192];
  auto emit = [&](std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    on_line(platform::utf8_lossy(line));
  };
  while (true) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(n));
    std::size_t start = 0;
    for (std::size_t nl; (nl = pending.find('\n', start)) != std::string::npos; start = nl + 1)
      emit(std::string_view(pending).substr(start, nl - start));
    // The unfinished tail waits for the next read: after "ab\ncd" the buffer holds "cd".
    pending.erase(0, start);
  }
  if (!pending.empty()) emit(pending);
}

}  // namespace quelvarine
