/*
 * Numbers every accepted envelope, keeps the newest in a bounded ring, appends them to a log and
 * copies them into the queue of each open stream. Publishing does all of this under the bus mutex,
 * and subscribing registers and copies its replay under the same one, so an event reaches a stream
 * by one way only. A loader thread reads the old log after a start, and a compactor thread
 * rewrites it when it grows. Subscriber mutexes are taken inside the bus mutex, never the reverse.
 * `persist_to` belongs before the first publish, because it sets the id counter from the log.
 */
#include "standin-engine/src/event_bus.h"

#include "standin-engine/src/files.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace standin {

// Queued events win over the closed state: after `close` a stream still drains its queue, and only
// the next call reports Closed. Events are appended to `out`, which is not cleared here.
Subscriber::Wait Subscriber::wait(std::chrono::milliseconds limit, std::vector<LoggedEvent>& out) {
  std::unique_lock lock(mutex_);
  wake_.wait_for(lock, limit, [&] { return closed_ || !queue_.empty(); });
  if (!queue_.empty()) {
    out.insert(out.end(), std::make_move_iterator(queue_.begin()),
               std::make_move_iterator(queue_.end()));
    queue_.clear();
    return Wait::Events;
  }
  return closed_ ? Wait::Closed : Wait::Timeout;
}

void Subscriber::push(std::span<const LoggedEvent> events, std::size_t limit) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) { return; }
    // A batch is queued whole or not at all. With a limit of 100 and 98 queued, two more fit, but
    // three close the stream and empty its queue, so the client never sees a gap it cannot notice.
    if (queue_.size() + events.size() > limit) {
      closed_ = true;
      queue_.clear();
    } else {
      queue_.insert(queue_.end(), events.begin(), events.end());
    }
  }
  wake_.notify_all();
}

std::size_t Subscriber::backlog() {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void Subscriber::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  wake_.notify_all();
}

namespace {

// Doubled braces are fmt's escape for one. The data goes in unescaped, so it must be a JSON object
// without raw newlines, or the log could not be split into lines again.
std::string log_line(const LoggedEvent& event) {
  return fmt::format("{{\"id\":{},\"data\":{}}}\n", event.id, event.data);
}

// One line as the bus writes it, {"id":N,"data":{...}}, read by its shape alone: the log is the
// bus's own, so its data need not be parsed again. Anything else is no event.
std::optional<LoggedEvent> read_log_line(std::string_view line) {
  constexpr std::string_view kHead = "{\"id\":";
  constexpr std::string_view kData = ",\"data\":";
  if (!line.starts_with(kHead) || !line.ends_with("}}")) { return std::nullopt; }
  line.remove_prefix(kHead.size());
  LoggedEvent event;
  auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), event.id);
  std::string_view rest(end, static_cast<std::size_t>(line.data() + line.size() - end));
  // The 3 is the shortest possible ending: `{}` for the data and the brace that closes the line.
  // For {"id":7,"data":{}} the rest is 11 characters, 8 of them the key, and the data taken is the
  // 2 between key and last brace. An id too large for 64 bits sets `ec`.
  if (ec != std::errc{} || event.id <= 0 || !rest.starts_with(kData) ||
      rest.size() < kData.size() + 3 || rest[kData.size()] != '{') {
    return std::nullopt;
  }
  event.data = std::string(rest.substr(kData.size(), rest.size() - kData.size() - 1));
  return event;
}

}  // namespace

// At least one event is kept, since a rewrite from an empty ring would leave no id in the log to
// go on from.
EventBus::EventBus(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

// The loader is joined first because it may start the compactor, and the descriptor is closed last
// because the compactor replaces it.
EventBus::~EventBus() {
  if (loader_.joinable()) { loader_.join(); }
  if (compactor_.joinable()) { compactor_.join(); }
  if (fd_ >= 0) { ::close(fd_); }
}

namespace {

// Where the whole lines of the log end, and the id of the last one, read from the file's end.
struct LogTail {
  std::size_t whole = 0;
  std::optional<std::int64_t> last_id;  // none when the last whole line is no event
};

// Looks for the last two newlines, in a window at the file's end that grows fourfold until it
// holds both or reaches the start. For "ab\ncd\nxy" they are at 2 and 5, so the last line is "cd"
// and `whole` is 6.
LogTail read_tail(int fd, std::size_t size) {
  for (std::size_t chunk = 64 * 1024;; chunk *= 4) {
    std::size_t from = size > chunk ? size - chunk : 0;
    std::string bytes(size - from, '\0');
    if (::pread(fd, bytes.data(), bytes.size(), static_cast<off_t>(from)) !=
        static_cast<ssize_t>(bytes.size())) {
      return {};
    }
    std::size_t last = bytes.rfind('\n');
    if (last == std::string::npos && from > 0) { continue; }
    if (last == std::string::npos) { return {}; }
    // With the newline at 0, `last - 1` would wrap round and the search would find that same
    // newline again.
    std::size_t previous = last == 0 ? std::string::npos : bytes.rfind('\n', last - 1);
    if (previous == std::string::npos && from > 0) { continue; }  // the line begins further back
    std::size_t begin = previous == std::string::npos ? 0 : previous + 1;
    auto event = read_log_line(std::string_view(bytes).substr(begin, last - begin));
    return LogTail{from + last + 1, event ? std::optional(event->id) : std::nullopt};
  }
}

}  // namespace

std::optional<std::string> EventBus::persist_to(const std::filesystem::path& path) {
  std::unique_lock lock(mutex_);
  path_ = path;
  // Readable too, because `read_tail` uses this descriptor; O_APPEND puts each write at the end,
  // also after the cut below.
  fd_ = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    return fmt::format("cannot open the event log {}: {}", path.string(), std::strerror(errno));
  }
  struct stat info {};
  std::size_t size = ::fstat(fd_, &info) == 0 ? static_cast<std::size_t>(info.st_size) : 0;
  LogTail tail = size > 0 ? read_tail(fd_, size) : LogTail{};
  // The tail of a line a kill cut short would run into the next line appended.
  if (tail.whole < size && ::ftruncate(fd_, static_cast<off_t>(tail.whole)) != 0) {
    fmt::print(stderr, "event log: cannot cut the torn last line of {}: {}\n", path.string(),
               std::strerror(errno));
  }
  if (tail.whole == 0) { return std::nullopt; }
  if (!tail.last_id) {
    // The last line is no event, so only the whole log tells where the ids go on.
    lock.unlock();
    load(tail.whole);
    return std::nullopt;
  }
  // Ids go on from the last one at once; the kept events are read behind, and a stream that
  // asks for a replay waits for them.
  last_id_ = *tail.last_id;
  // Set before the thread starts and under the mutex, so `load` cannot clear it too early. The
  // loader gets `whole` because lines appended from now on are in the ring already and would
  // otherwise be read twice.
  loading_ = true;
  loader_ = std::thread([this, whole = tail.whole] { load(whole); });
  return std::nullopt;
}

// Reads and parses without the mutex, so publishing goes on meanwhile; only the merge takes it. An
// unreadable log still ends in the merge, which releases the streams waiting for a replay.
void EventBus::load(std::size_t whole) {
  std::deque<LoggedEvent> loaded;
  std::size_t lines = 0;
  if (auto text = read_file(path_)) {
    std::string_view rest = std::string_view(*text).substr(0, std::min(whole, text->size()));
    std::int64_t previous = 0;
    for (std::size_t start = 0, end; (end = rest.find('\n', start)) != std::string_view::npos;
         start = end + 1) {
      ++lines;
      // A line cut short, or anything else unreadable, is dropped.
      auto event = read_log_line(rest.substr(start, end - start));
      // Ids must rise: of 5, 7, 6, 8 the 6 is dropped.
      if (!event || event->id <= previous) { continue; }
      previous = event->id;
      loaded.push_back(std::move(*event));
      if (loaded.size() > capacity_) { loaded.pop_front(); }
    }
  }
  {
    std::lock_guard lock(mutex_);
    // Events published meanwhile come after the loaded ones.
    for (auto it = ring_.begin(); it != ring_.end(); ++it) { loaded.push_back(std::move(*it)); }
    while (loaded.size() > capacity_) { loaded.pop_front(); }
    ring_.swap(loaded);
    // Publishing may have moved the counter past the loaded ids already; when `persist_to` loads
    // directly, this is what sets it.
    if (!ring_.empty()) { last_id_ = std::max(last_id_, ring_.back().id); }
    // Added, not assigned, since publishes during the load have counted their own lines.
    // `loading_` must be cleared before the compaction, which refuses to start while it is set.
    lines_on_disk_ += lines;
    loading_ = false;
    if (lines_on_disk_ > capacity_) { compact_in_background(); }
  }
  loaded_.notify_all();
}

void EventBus::compact_in_background() {
  if (compacting_ || loading_ || shut_down_) { return; }
  // Assigning to a thread that is still joinable would terminate the process. Joining under the
  // mutex cannot deadlock: the old thread clears `compacting_` in its last locked section.
  if (compactor_.joinable()) {
    compactor_.join();  // the last rewrite has ended: it cleared `compacting_`
  }
  compacting_ = true;
  compactor_ =
      std::thread([this, kept = std::vector<LoggedEvent>(ring_.begin(), ring_.end())]() mutable {
        compact(std::move(kept));
      });
}

// Writes the bulk of the new log without the mutex, then catches up under it. If `kept` ends at id
// 90 and the ring has reached 95, events 91 to 95 are added before the rename.
void EventBus::compact(std::vector<LoggedEvent> kept) {
  std::filesystem::path temp = path_;
  temp += ".compact.tmp";
  std::string text;
  for (const auto& event : kept) { text += log_line(event); }
  std::int64_t through = kept.empty() ? 0 : kept.back().id;
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool written = fd >= 0 && write_all(fd, text);
  // The events published meanwhile are added and the log swapped with no event in between.
  std::lock_guard lock(mutex_);
  std::size_t lines = kept.size();
  for (const auto& event : ring_) {
    if (written && event.id > through) {
      written = write_all(fd, log_line(event));
      ++lines;
    }
  }
  std::error_code ec;
  if (written) { std::filesystem::rename(temp, path_, ec); }
  if (!written || ec) {
    fmt::print(stderr, "event log: cannot compact {}: {}\n", path_.string(),
               ec ? ec.message() : std::string(std::strerror(errno)));
    // The old log and its descriptor stay in use, and the unchanged line count lets a later append
    // try again.
    std::filesystem::remove(temp, ec);
    if (fd >= 0) { ::close(fd); }
  } else {
    // The old descriptor still points at the replaced file, where further appends would be lost to
    // a restart.
    if (fd_ >= 0) { ::close(fd_); }
    ::close(fd);
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    lines_on_disk_ = lines;
  }
  compacting_ = false;
}

void EventBus::append_lines(const std::string& lines, std::size_t count) {
  if (fd_ < 0) { return; }
  if (!write_all(fd_, lines)) {
    // Only the first failure is printed, as the flag is never reset; events still reach the ring
    // and the streams.
    if (!write_failed_) {
      fmt::print(stderr, "event log: cannot append to {}: {}\n", path_.string(),
                 std::strerror(errno));
      write_failed_ = true;
    }
    return;
  }
  lines_on_disk_ += count;
  if (lines_on_disk_ > 2 * capacity_) { compact_in_background(); }
}

std::int64_t EventBus::publish(const Json& payload, std::string_view directory) {
  Json envelope = Json::object();
  if (!directory.empty()) { envelope["directory"] = std::string(directory); }
  envelope["payload"] = payload;
  // Dumped on one line, as the log needs, and with invalid UTF-8 replaced instead of throwing.
  const std::string text = envelope.dump(-1, ' ', false, Json::error_handler_t::replace);
  const std::string_view one[] = {text};
  std::lock_guard lock(mutex_);
  // Read under the same lock, so the last id is this event's own.
  return publish_locked(one) == 0 ? 0 : last_id_;
}

std::size_t EventBus::publish_envelopes(std::span<const std::string_view> envelopes) {
  std::lock_guard lock(mutex_);
  return publish_locked(envelopes);
}

std::size_t EventBus::publish_locked(std::span<const std::string_view> envelopes) {
  if (shut_down_ || envelopes.empty()) { return 0; }
  std::vector<LoggedEvent> events;
  events.reserve(envelopes.size());
  std::string lines;
  for (const std::string_view envelope : envelopes) {
    events.push_back(LoggedEvent{++last_id_, std::string(envelope)});
    ring_.push_back(events.back());
    if (ring_.size() > capacity_) { ring_.pop_front(); }
    lines += log_line(events.back());
  }
  // On disk before any stream sees them, so an event a client has read survives a kill.
  append_lines(lines, events.size());
  // `push` only copies into a queue, so a slow client does not hold up the publisher.
  for (const auto& subscriber : subscribers_) { subscriber->push(events, capacity_); }
  return events.size();
}

std::size_t EventBus::backlog() const {
  std::lock_guard lock(mutex_);
  std::size_t most = 0;
  for (const auto& subscriber : subscribers_) { most = std::max(most, subscriber->backlog()); }
  return most;
}

EventBus::Opening EventBus::subscribe(std::optional<std::int64_t> after) {
  Opening opening;
  opening.subscriber = std::make_shared<Subscriber>();
  std::unique_lock lock(mutex_);
  if (after) {
    // Only a replay needs the loaded ring; a live stream opens at once.
    loaded_.wait(lock, [&] { return !loading_; });
  }
  if (shut_down_) {
    opening.subscriber->close();
    opening.cursor = last_id_;
    return opening;
  }
  subscribers_.push_back(opening.subscriber);
  // With 5 to 9 in the ring, `after` 6 replays 7, 8 and 9, while 20 replays nothing and resumes
  // from 9.
  if (after && *after <= last_id_) {
    opening.cursor = *after;
    for (const auto& event : ring_) {
      if (event.id > *after) { opening.replay.push_back(event); }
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
    // Taken out under the mutex and closed after it is released, so woken streams can unsubscribe
    // without waiting for the rest.
    open.swap(subscribers_);
  }
  for (const auto& subscriber : open) { subscriber->close(); }
}

std::int64_t EventBus::last_id() const {
  std::lock_guard lock(mutex_);
  return last_id_;
}

}  // namespace standin
