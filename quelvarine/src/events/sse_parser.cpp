#include "quelvarine/src/events/sse_parser.h"

#include "platform/src/utf8.h"
#include "quelvarine/src/client/header_value.h"

#include <cstdint>
#include <cstring>

namespace quelvarine {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool plain_ascii(std::string_view s) {
  const char* p = s.data();
  std::size_t n = s.size();
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if ((word & 0x8080808080808080ull) != 0) return false;
  }
  for (; n > 0; ++p, --n)
    if (static_cast<unsigned char>(*p) >= 0x80) return false;
  return true;
}

// Where the line at the start of `s` ends: the first CR or LF, or npos.
std::size_t line_end(std::string_view s) {
  const void* lf = std::memchr(s.data(), '\n', s.size());
  const std::size_t until =
      lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - s.data()) : s.size();
  // JSON text never holds a raw CR, so this second look rarely finds one.
  if (const void* cr = std::memchr(s.data(), '\r', until))
    return static_cast<std::size_t>(static_cast<const char*>(cr) - s.data());
  return lf ? until : std::string_view::npos;
}

}  // namespace

std::vector<SseEvent> SseParser::push_bytes(std::string_view chunk) {
  std::vector<SseEvent> out;
  push_bytes(chunk, out);
  return out;
}

void SseParser::push_bytes(std::string_view chunk, std::vector<SseEvent>& out) {
  for (const SseEventView& v : push_views(chunk))
    out.push_back(SseEvent{std::string(v.data),
                           v.event ? std::optional<std::string>(*v.event) : std::nullopt,
                           v.id ? std::optional<std::string>(*v.id) : std::nullopt});
}

std::span<const SseEventView> SseParser::push_views(std::string_view chunk) {
  views_.clear();
  kept_used_ = 0;
  take_chunk(chunk);
  // The chunk's bytes go after this push: an event still under way keeps its data itself.
  if (data_in_chunk_) own_data();
  return views_;
}

void SseParser::take_chunk(std::string_view chunk) {
  if (overflowed_) return;
  if (at_start_) {
    // A byte-order mark is skipped once, at the very start of the body.
    while (!chunk.empty() && bom_matched_ < kBom.size() && chunk.front() == kBom[bom_matched_]) {
      ++bom_matched_;
      chunk.remove_prefix(1);
    }
    if (bom_matched_ < kBom.size() && chunk.empty()) return;
    if (bom_matched_ < kBom.size()) line_buffer_.append(kBom.substr(0, bom_matched_));
    at_start_ = false;
  }
  // Lines wholly inside the chunk are taken straight from it; only a line that began in an
  // earlier chunk goes through the buffer.
  while (!chunk.empty()) {
    if (after_cr_) {
      after_cr_ = false;
      if (chunk.front() == '\n') {
        chunk.remove_prefix(1);
        continue;
      }
    }
    const std::size_t end = line_end(chunk);
    if (end == std::string_view::npos) {
      if (line_buffer_.size() + chunk.size() > max_bytes_) {
        overflowed_ = true;
        return;
      }
      line_buffer_.append(chunk);
      return;
    }
    const std::string_view line = chunk.substr(0, end);
    if (chunk[end] == '\r') {
      if (end + 1 < chunk.size()) {
        chunk.remove_prefix(chunk[end + 1] == '\n' ? end + 2 : end + 1);
      } else {
        chunk.remove_prefix(end + 1);
        after_cr_ = true;
      }
    } else {
      chunk.remove_prefix(end + 1);
    }
    if (line_buffer_.empty()) {
      take_line(line, true);
    } else {
      if (line_buffer_.size() + line.size() > max_bytes_) {
        overflowed_ = true;
        return;
      }
      line_buffer_.append(line);
      take_line(line_buffer_, false);
      line_buffer_.clear();
    }
    if (overflowed_) return;
  }
}

void SseParser::take_line(std::string_view raw, bool in_chunk) {
  if (raw.empty()) {
    if (data_seen_) {
      end_event();
    } else {
      event_.reset();
    }
    return;
  }
  if (raw.front() == ':') return;
  if (plain_ascii(raw)) {
    take_field(raw, in_chunk);
  } else {
    take_field(platform::utf8_lossy(raw), false);
  }
}

void SseParser::end_event() {
  if (kept_used_ == kept_.size()) kept_.emplace_back();
  Kept& kept = kept_[kept_used_++];
  SseEventView view;
  if (data_in_chunk_) {
    view.data = data_view_;
  } else {
    // The kept text's room goes to the next event's data in turn.
    kept.data.swap(data_);
    view.data = kept.data;
  }
  if (event_) view.event = std::string_view(kept.event.assign(*event_));
  if (id_) view.id = std::string_view(kept.id.assign(*id_));
  views_.push_back(view);
  forget_event();
}

void SseParser::forget_event() {
  data_.clear();
  data_view_ = {};
  data_in_chunk_ = false;
  event_.reset();
  id_.reset();
  data_seen_ = false;
}

void SseParser::own_data() {
  data_.assign(data_view_);
  data_view_ = {};
  data_in_chunk_ = false;
}

void SseParser::take_field(std::string_view line, bool in_chunk) {
  std::string_view name = line, value;
  if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    name = line.substr(0, colon);
    value = line.substr(colon + 1);
    if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  }
  if (name == "data") {
    if (data_size() + value.size() + 1 > max_bytes_) {
      overflowed_ = true;
      return;
    }
    if (!data_seen_ && in_chunk) {
      data_view_ = value;
      data_in_chunk_ = true;
    } else {
      if (data_in_chunk_) own_data();
      if (data_seen_) data_ += '\n';
      data_.append(value);
    }
    data_seen_ = true;
  } else if (name == "event") {
    event_ = std::string(value);
  } else if (name == "id") {
    // An id that could not be sent back in Last-Event-ID would break the next reconnect; the
    // last good one stays instead.
    if (header_value_ok(value)) id_ = std::string(value);
  }
}

void SseParser::reset() {
  line_buffer_.clear();
  forget_event();
  after_cr_ = false;
  bom_matched_ = 0;
  at_start_ = true;
  overflowed_ = false;
}

}  // namespace quelvarine
