#pragma once
// Splits a server-sent event body into events, chunk by chunk, wherever the chunks break.
#include <cstddef>
#include <deque>
#include <optional>
#include <span>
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

// An event as the parser hands it out without a copy of its own: its texts point into the chunk
// just pushed or into the parser's buffers, and hold until the next push or reset.
struct SseEventView {
  std::string_view data;
  std::optional<std::string_view> event;
  std::optional<std::string_view> id;
};

class SseParser {
 public:
  // No real event comes near this; a peer that sends an endless line or endless data lines
  // would otherwise grow the parser until memory runs out.
  static constexpr std::size_t kMaxEventBytes = std::size_t{64} << 20;

  explicit SseParser(std::size_t max_event_bytes = kMaxEventBytes) : max_bytes_(max_event_bytes) {}

  // Consumes one chunk; the events it completed, in order. An event whose one data line lies
  // whole in the chunk points into it: the chunk's bytes must stay as they are until the views
  // are done with.
  std::span<const SseEventView> push_views(std::string_view chunk);
  // The same, each event copied out.
  std::vector<SseEvent> push_bytes(std::string_view chunk);
  // The same, appending to `out` (for callers that keep one list).
  void push_bytes(std::string_view chunk, std::vector<SseEvent>& out);
  // Whether a line or an event's data grew past the bound. The events completed before it were
  // handed out; everything after it is ignored until the next reset.
  bool overflowed() const { return overflowed_; }
  // Forgets everything, as for a new connection.
  void reset();

 private:
  // What a completed event's texts are kept in when they cannot point into the chunk. A deque,
  // so that the texts of one chunk's events stay where they are while later ones are added.
  struct Kept {
    std::string data, event, id;
  };

  void take_chunk(std::string_view chunk);
  void take_line(std::string_view line, bool in_chunk);
  void take_field(std::string_view line, bool in_chunk);
  void end_event();
  // Lets the fields of the event under way go, for the next one.
  void forget_event();
  std::size_t data_size() const { return data_in_chunk_ ? data_view_.size() : data_.size(); }
  // The event under way keeps its data in `data_` from here on.
  void own_data();

  std::size_t max_bytes_;
  std::string line_buffer_;
  // The data of the event under way: the one line it has so far, straight in the chunk, or
  // what its lines made in `data_`.
  std::string_view data_view_;
  bool data_in_chunk_ = false;
  std::string data_;
  std::optional<std::string> event_;
  std::optional<std::string> id_;
  bool data_seen_ = false;
  bool after_cr_ = false;        // the last line ended in CR: a line feed next belongs to it
  std::size_t bom_matched_ = 0;  // bytes of a leading byte-order mark seen so far
  bool at_start_ = true;
  bool overflowed_ = false;
  std::vector<SseEventView> views_;  // the events of the last push
  std::deque<Kept> kept_;            // their texts that are not in the chunk
  std::size_t kept_used_ = 0;
};

}  // namespace quelvarine
