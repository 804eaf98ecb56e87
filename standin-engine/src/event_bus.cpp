#include "standin-engine/src/event_bus.h"

#include "standin-engine/src/files.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>

namespace standin {

Subscriber::Wait Subscriber::wait(std::chrono::milliseconds limit, std::vector<LoggedEvent>& out) {
  std::unique_lock lock(mutex_);
  wake_.wait_for(lock, limit, [&] { return closed_ || !queue_.empty(); });
  if (!queue_.empty()) {
    out.insert(out.end(), std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
    queue_.clear();
    return Wait::Events;
  }
  return closed_ ? Wait::Closed : Wait::Timeout;
}

void Subscriber::push(const LoggedEvent& event, std::size_t limit) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) {
      return;
    }
    if (queue_.size() >= limit) {
      closed_ = true;
      queue_.clear();
    } else {
      queue_.push_back(event);
    }
  }
  wake_.notify_all();
}

void Subscriber::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  wake_.notify_all();
}

EventBus::EventBus(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

EventBus::~EventBus() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

std::optional<std::string> EventBus::persist_to(const std::filesystem::path& path) {
  std::lock_guard lock(mutex_);
  path_ = path;
  if (auto text = read_file(path)) {
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
      // A line cut short by a kill, or anything else unreadable, is dropped.
      Json entry = Json::parse(line, nullptr, false);
      if (entry.is_discarded() || !entry.is_object() || !entry.contains("id") ||
          !entry["id"].is_number_integer() || !entry.contains("data")) {
        continue;
      }
      std::int64_t id = entry["id"].get<std::int64_t>();
      if (id <= last_id_) {
        continue;
      }
      last_id_ = id;
      ring_.push_back({id, entry["data"].dump()});
      if (ring_.size() > capacity_) {
        ring_.pop_front();
      }
    }
  }
  compact_file();
  if (fd_ < 0) {
    return fmt::format("cannot open the event log {}: {}", path.string(), std::strerror(errno));
  }
  return std::nullopt;
}

void EventBus::compact_file() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  std::string text;
  for (const auto& event : ring_) {
    text += fmt::format("{{\"id\":{},\"data\":{}}}\n", event.id, event.data);
  }
  if (auto error = write_file_atomic(path_, text)) {
    fmt::print(stderr, "event log: {}\n", *error);
  }
  lines_on_disk_ = ring_.size();
  fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
}

void EventBus::append_line(const LoggedEvent& event) {
  if (fd_ < 0) {
    return;
  }
  std::string line = fmt::format("{{\"id\":{},\"data\":{}}}\n", event.id, event.data);
  std::size_t done = 0;
  while (done < line.size()) {
    ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      if (!write_failed_) {
        fmt::print(stderr, "event log: cannot append to {}: {}\n", path_.string(), std::strerror(errno));
        write_failed_ = true;
      }
      return;
    }
    done += static_cast<std::size_t>(n);
  }
  if (++lines_on_disk_ > 2 * capacity_) {
    compact_file();
  }
}

std::int64_t EventBus::publish(const Json& payload, std::string_view directory) {
  Json envelope = Json::object();
  if (!directory.empty()) {
    envelope["directory"] = std::string(directory);
  }
  envelope["payload"] = payload;

  std::lock_guard lock(mutex_);
  if (shut_down_) {
    return 0;
  }
  LoggedEvent event{++last_id_, envelope.dump(-1, ' ', false, Json::error_handler_t::replace)};
  ring_.push_back(event);
  if (ring_.size() > capacity_) {
    ring_.pop_front();
  }
  // On disk before any stream sees it, so an event a client has read survives a kill.
  append_line(event);
  for (const auto& subscriber : subscribers_) {
    subscriber->push(event, capacity_);
  }
  return event.id;
}

EventBus::Opening EventBus::subscribe(std::optional<std::int64_t> after) {
  Opening opening;
  opening.subscriber = std::make_shared<Subscriber>();
  std::lock_guard lock(mutex_);
  if (shut_down_) {
    opening.subscriber->close();
    opening.cursor = last_id_;
    return opening;
  }
  subscribers_.push_back(opening.subscriber);
  if (after && *after <= last_id_) {
    opening.cursor = *after;
    for (const auto& event : ring_) {
      if (event.id > *after) {
        opening.replay.push_back(event);
      }
    }
  } else {
    opening.cursor = last_id_;
  }
  return opening;
}

void EventBus::unsubscribe(const std::shared_ptr<Subscriber>& subscriber) {
  std::lock_guard lock(mutex_);
  std::erase(subscribers_, subscriber);
}

void EventBus::shutdown() {
  std::vector<std::shared_ptr<Subscriber>> open;
  {
    std::lock_guard lock(mutex_);
    shut_down_ = true;
    open.swap(subscribers_);
  }
  for (const auto& subscriber : open) {
    subscriber->close();
  }
}

std::int64_t EventBus::last_id() const {
  std::lock_guard lock(mutex_);
  return last_id_;
}

}  // namespace standin
