#pragma once
// Splits a server-sent event body into events, chunk by chunk, wherever the chunks break.
#include <cstddef>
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
  // No real event comes near this; a peer that sends an endless line or endless data lines
  // would otherwise grow the parser until memory runs out.
  static constexpr std::size_t kMaxEventBytes = std::size_t{64} << 20;

  explicit SseParser(std::size_t max_event_bytes = kMaxEventBytes) : max_bytes_(max_event_bytes) {}

  // Consumes one chunk; the events it completed, in order.
  std::vector<SseEvent> push_bytes(std::string_view chunk);
  // The same, appending to `out` (for callers that keep one list).
  void push_bytes(std::string_view chunk, std::vector<SseEvent>& out);
  // Whether a line or an event's data grew past the bound. The events completed before it were
  // handed out; everything after it is ignored until the next reset.
  bool overflowed() const { return overflowed_; }
  // Forgets everything, as for a new connection.
  void reset();

 private:
  void take_line(std::string_view line, std::vector<SseEvent>& out);
  void take_field(std::string_view line);

  std::size_t max_bytes_;
  std::string line_buffer_;
  std::string data_;
  std::optional<std::string> event_;
  std::optional<std::string> id_;
  bool data_seen_ = false;
  bool after_cr_ = false;        // the last line ended in CR: a line feed next belongs to it
  std::size_t bom_matched_ = 0;  // bytes of a leading byte-order mark seen so far
  bool at_start_ = true;
  bool overflowed_ = false;
};

}  // namespace quelvarine
