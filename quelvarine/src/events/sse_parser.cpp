#include "quelvarine/src/events/sse_parser.h"

#include "platform/src/utf8.h"

#include <cstring>

namespace quelvarine {

namespace {

bool plain_ascii(std::string_view s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

std::vector<SseEvent> SseParser::push_bytes(std::string_view chunk) {
  std::vector<SseEvent> out;
  push_bytes(chunk, out);
  return out;
}

void SseParser::push_bytes(std::string_view chunk, std::vector<SseEvent>& out) {
  // Lines wholly inside the chunk are taken straight from it; only a line that began in an
  // earlier chunk goes through the buffer.
  while (!chunk.empty()) {
    const auto nl = chunk.find('\n');
    if (nl == std::string_view::npos) {
      line_buffer_.append(chunk);
      return;
    }
    std::string_view line = chunk.substr(0, nl);
    chunk.remove_prefix(nl + 1);
    if (!line_buffer_.empty()) {
      line_buffer_.append(line);
      std::string whole = std::move(line_buffer_);
      line_buffer_.clear();
      std::string_view view = whole;
      if (!view.empty() && view.back() == '\r') view.remove_suffix(1);
      take_line(view, out);
      continue;
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    take_line(line, out);
  }
}

void SseParser::take_line(std::string_view raw, std::vector<SseEvent>& out) {
  std::string repaired;
  std::string_view line = raw;
  if (!plain_ascii(raw)) {
    repaired = platform::utf8_lossy(raw);
    line = repaired;
  }
  if (line.empty()) {
    if (data_seen_) {
      out.push_back(SseEvent{std::move(data_), std::move(event_), std::move(id_)});
      data_.clear();
      event_.reset();
      id_.reset();
      data_seen_ = false;
    } else {
      event_.reset();
    }
    return;
  }
  if (line.front() == ':') return;
  std::string_view name = line, value;
  if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    name = line.substr(0, colon);
    value = line.substr(colon + 1);
    if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  }
  if (name == "data") {
    if (data_seen_) data_ += '\n';
    data_.append(value);
    data_seen_ = true;
  } else if (name == "event") {
    event_ = std::string(value);
  } else if (name == "id") {
    if (value.find('\0') == std::string_view::npos) id_ = std::string(value);
  }
}

void SseParser::reset() {
  line_buffer_.clear();
  data_.clear();
  event_.reset();
  id_.reset();
  data_seen_ = false;
}

}  // namespace quelvarine
