#include "quelvarine/src/events/sse_event_source.h"

#include "platform/src/wake_flag.h"
#include "quelvarine/src/client/header_value.h"
#include "quelvarine/src/events/backoff.h"
#include "quelvarine/src/events/sse_connection.h"

#include <fmt/format.h>
#include <openssl/rand.h>
#include <algorithm>

#include <cctype>
#include <deque>
#include <random>
#include <span>
#include <thread>
#include <utility>
#include <vector>

namespace quelvarine {

StreamTiming system_stream_timing() {
  return StreamTiming{
      [](std::chrono::nanoseconds d, const platform::WakeFlag* stop) {
        if (stop != nullptr)
          (void)stop->wait_for(d);
        else
          std::this_thread::sleep_for(d);
      },
      [] { return std::chrono::steady_clock::now(); },
      [] {
        std::uint32_t r = 0;
        if (RAND_bytes(reinterpret_cast<unsigned char*>(&r), sizeof r) != 1)
          r = std::random_device{}();
        return r;
      },
  };
}

namespace {

std::string percent_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

struct SseEventSource::State {
  EventStreamTarget target;
  std::string path;
  bool with_directory;
  EventStreamOptions options;
  StreamTiming timing;
  std::string url;
  std::shared_ptr<SharedEventId> last_id;
  SseParser parser;
  // The events of the last chunk not handed out yet: they point into the connection's buffer.
  std::span<const SseEventView> parsed;
  std::size_t next_parsed = 0;
  // What goes out before any new chunk is read: errors, and the events of a chunk whose
  // connection was dropped before they were handed out; and the one handed out last.
  std::deque<std::variant<SseEvent, ClientError>> queue;
  std::optional<SseEvent> handed;
  std::unique_ptr<SseConnection> connection;
  std::optional<std::chrono::nanoseconds> pending_delay;
  std::uint32_t attempts = 0;
  std::uint32_t failures = 0;
  std::optional<std::chrono::steady_clock::time_point> first_failure;
  // Whether the open connection delivered an event: only then did connecting succeed. A server
  // that answers 200 and then fails would otherwise reset the give-up counters every time.
  bool delivered = false;
  bool finished = false;

  void tell(const StreamFailure& failure) {
    if (options.on_error && *options.on_error) (*options.on_error)(failure);
  }

  bool is_stopped() const { return options.stop && options.stop->raised(); }
  int stop_fd() const { return options.stop ? options.stop->fd() : -1; }

  // The back-off; false when the stream was stopped meanwhile.
  bool wait(std::chrono::nanoseconds delay) {
    timing.sleep(delay, options.stop.get());
    return !is_stopped();
  }

  void plan_delay() {
    // Nobody listens: no back-off is drawn (the draw asks the system's random source) and no
    // reconnect follows.
    if (is_stopped()) {
      finished = true;
      return;
    }
    ++attempts;
    pending_delay = backoff_delay(options.initial_delay, options.max_delay, attempts,
                                  jitter_from_random(timing.random()));
  }

  void note_connect_failure(const StreamFailure& failure) {
    tell(failure);
    const auto now = timing.now();
    if (!first_failure) first_failure = now;
    ++failures;
    if ((options.max_retries && failures >= *options.max_retries) ||
        (options.max_elapsed && now - *first_failure >= *options.max_elapsed)) {
      finished = true;
      return;
    }
    plan_delay();
  }

  void note_disconnect(const StreamFailure& failure) {
    connection.reset();
    tell(failure);
    plan_delay();
  }

  // An open connection broke: after a delivered event like any disconnect, before one like a
  // failed attempt.
  void note_broken(const StreamFailure& failure) {
    if (delivered) {
      note_disconnect(failure);
    } else {
      connection.reset();
      note_connect_failure(failure);
    }
  }

  void note_delivered() {
    delivered = true;
    attempts = 0;
    failures = 0;
    first_failure.reset();
  }

  void take_chunk(std::string_view bytes) {
    parsed = parser.push_views(bytes);
    next_parsed = 0;
    if (!parsed.empty() && !delivered) note_delivered();
    // The id stands for the whole chunk as soon as it is read: only the last one stays.
    for (auto v = parsed.rbegin(); v != parsed.rend(); ++v)
      if (v->id) {
        last_id->set(std::string(*v->id));
        break;
      }
    if (parser.overflowed()) {
      // The connection and the bytes the events point into go now: the events are kept whole.
      for (const SseEventView& v : parsed)
        queue.emplace_back(SseEvent{std::string(v.data),
                                    v.event ? std::optional<std::string>(*v.event) : std::nullopt,
                                    v.id ? std::optional<std::string>(*v.id) : std::nullopt});
      parsed = {};
      note_broken(StreamFailure{
          StreamFailure::Failed{fmt::format("the server sent a line or an event larger than {} MB",
                                            SseParser::kMaxEventBytes >> 20)}});
    }
  }

  // With `at_once`, only what the connection holds already is taken: nothing there is no
  // silence.
  void read_open_connection(bool at_once = false) {
    auto next = connection->next_chunk(at_once ? std::optional(std::chrono::nanoseconds::zero())
                                               : options.idle_timeout);
    if (is_stopped()) {
      connection.reset();
      finished = true;
      return;
    }
    if (auto* chunk = std::get_if<SseConnection::Chunk>(&next)) {
      take_chunk(chunk->bytes);
    } else if (auto* failed = std::get_if<SseConnection::Failed>(&next)) {
      note_broken(StreamFailure{StreamFailure::Failed{failed->message}});
    } else if (std::holds_alternative<SseConnection::Ended>(next)) {
      note_broken(StreamFailure{StreamFailure::Ended{}});
    } else if (!at_once && options.idle_timeout) {
      note_broken(StreamFailure{StreamFailure::IdleTimeout{*options.idle_timeout}});
    }
  }

  // The request's headers, or the reason one of them cannot be sent.
  std::expected<std::vector<std::pair<std::string, std::string>>, std::string> build_headers()
      const {
    std::vector<std::pair<std::string, std::string>> headers{
        {"Authorization", "Bearer " + target.token}, {"Accept", "text/event-stream"}};
    if (auto id = last_id->get()) headers.emplace_back("Last-Event-ID", *id);
    for (const auto& [name, value] : headers)
      if (!header_value_ok(value))
        return std::unexpected("the " + name + " header holds a byte a header value cannot carry");
    return headers;
  }

  void connect() {
    if (pending_delay) {
      const auto delay = *pending_delay;
      pending_delay.reset();
      if (!wait(delay)) {
        finished = true;
        return;
      }
    }
    if (is_stopped()) {
      finished = true;
      return;
    }
    auto headers = build_headers();
    if (!headers) {
      queue.emplace_back(ClientError{ClientError::Request{headers.error()}});
      finished = true;
      return;
    }
    std::string request_url = url;
    if (with_directory && target.directory)
      request_url += "?directory=" + percent_encode(*target.directory);
    // A server that accepts and never answers counts as silent as an open connection would.
    auto opened = SseConnection::open(request_url, *headers, options.idle_timeout, stop_fd(),
                                      target.engine_runs);
    if (is_stopped()) {
      finished = true;
      return;
    }
    if (!opened && opened.error().withheld && engine_gone(*opened.error().withheld)) {
      // An engine gone from its address never comes back there under its token: nobody
      // reconnects to it.
      queue.emplace_back(ClientError::withheld(url, *opened.error().withheld));
      finished = true;
      return;
    }
    if (!opened) {
      // A connection held back alone is tried again, as one that failed.
      const auto& withheld = opened.error().withheld;
      note_connect_failure(StreamFailure{StreamFailure::Failed{
          withheld ? std::string(held_back_alone_because(*withheld)) : opened.error().message}});
      return;
    }
    const std::uint16_t status = (*opened)->status();
    if (status >= 200 && status <= 299) {
      connection = std::move(*opened);
      parser.reset();
      delivered = false;
    } else if (status == 401 || status == 403 || status == 404) {
      queue.emplace_back(ClientError{ClientError::StreamRejected{url, status}});
      finished = true;
    } else {
      note_connect_failure(StreamFailure{StreamFailure::BadStatus{status}});
    }
  }
};

SseEventSource::SseEventSource(EventStreamTarget target, std::string path, bool with_directory,
                               EventStreamOptions options, StreamTiming timing)
    : state_(std::make_unique<State>()) {
  state_->url = target.base_url + path;
  state_->target = std::move(target);
  state_->path = std::move(path);
  state_->with_directory = with_directory;
  state_->last_id = std::make_shared<SharedEventId>(options.last_event_id);
  state_->options = std::move(options);
  state_->timing = std::move(timing);
}

SseEventSource::~SseEventSource() = default;

std::optional<SseEventSource::Item> SseEventSource::next() {
  State& s = *state_;
  s.handed.reset();
  while (true) {
    if (!s.queue.empty()) {
      auto item = std::move(s.queue.front());
      s.queue.pop_front();
      if (auto* error = std::get_if<ClientError>(&item)) return Item(std::move(*error));
      SseEvent& event = s.handed.emplace(std::move(std::get<SseEvent>(item)));
      return Item(SseEventView{event.data, event.event, event.id});
    }
    if (s.next_parsed < s.parsed.size()) { return Item(s.parsed[s.next_parsed++]); }
    if (s.finished) return std::nullopt;
    if (s.connection)
      s.read_open_connection();
    else
      s.connect();
  }
}

bool SseEventSource::has_queued() {
  State& s = *state_;
  const auto queued = [&] { return !s.queue.empty() || s.next_parsed < s.parsed.size(); };
  if (queued()) return true;
  if (s.connection && !s.finished) s.read_open_connection(true);
  return queued();
}

const std::string& SseEventSource::url() const { return state_->url; }

std::shared_ptr<SharedEventId> SseEventSource::last_event_id() const { return state_->last_id; }

}  // namespace quelvarine
