#pragma once
// Splits a server-sent event body into events, chunk by chunk, wherever the chunks break.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelvarine {

struct SseEvent {
  std::string data;
  std::optional<std::string> event;
  std::optional<std::string> id;
  friend bool operator==(const SseEvent&, const SseEvent&) = default;
};

class SseParser {
 public:
  // Consumes one chunk; the events it completed, in order.
  std::vector<SseEvent> push_bytes(std::string_view chunk);
  // The same, appending to `out` (for callers that keep one list).
  void push_bytes(std::string_view chunk, std::vector<SseEvent>& out);
  // Forgets everything, as for a new connection.
  void reset();

 private:
  void take_line(std::string_view line, std::vector<SseEvent>& out);

  std::string line_buffer_;
  std::string data_;
  std::optional<std::string> event_;
  std::optional<std::string> id_;
  bool data_seen_ = false;
};

}  // namespace quelvarine
