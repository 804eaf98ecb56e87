#pragma once
// The engine's event stream: the transport's server-sent events, each decoded into an event by
// the decoder it was opened with. Heartbeats the decoder skips yield nothing; data it cannot
// read is yielded as a decode error and the stream goes on.
#include "json/src/error.h"
#include "quelvarine/src/events/sse_event_source.h"

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>

namespace quelvarine {

// The event of one data text; none for an event to skip; the reader's error for data that is
// not an event envelope.
template <class Event>
using EventDecoder =
    std::function<std::expected<std::optional<Event>, json::Error>(std::string_view data)>;

template <class Event>
class EventStream {
 public:
  using Item = std::variant<Event, ClientError>;

  EventStream(std::unique_ptr<SseEventSource> source, EventDecoder<Event> decode)
      : source_(std::move(source)),
        decode_(std::move(decode)),
        last_event_id_(source_->last_event_id()) {}

  // The next event or error; none at the end. A blocking call on the caller's thread;
  // `before_wait`, when given, runs each time it is about to wait for the connection.
  std::optional<Item> next_item(const std::function<void()>& before_wait = {}) {
    while (true) {
      if (before_wait && !source_->has_queued()) before_wait();
      auto raw = source_->next();
      if (!raw) break;
      if (auto* error = std::get_if<ClientError>(&*raw))
        return Item(std::in_place_index<1>, std::move(*error));
      auto& sse = std::get<SseEvent>(*raw);
      auto decoded = decode_(sse.data);
      if (!decoded)
        return Item(std::in_place_index<1>,
                    ClientError{ClientError::Decode{source_->url(), 200, std::move(sse.data),
                                                    std::move(decoded.error())}});
      if (*decoded) return Item(std::in_place_index<0>, std::move(**decoded));
    }
    return std::nullopt;
  }

  // The id of the last event seen (also of events skipped or not decoded).
  std::optional<std::string> last_event_id() const { return last_event_id_->get(); }

 private:
  std::unique_ptr<SseEventSource> source_;
  EventDecoder<Event> decode_;
  std::shared_ptr<SharedEventId> last_event_id_;
};

// Makes no request yet: the first goes out when the first item is asked for.
template <class Event>
EventStream<Event> open_event_stream(EventStreamTarget target, std::string path,
                                     bool with_directory, EventStreamOptions options,
                                     EventDecoder<Event> decode,
                                     StreamTiming timing = system_stream_timing()) {
  return EventStream<Event>(
      std::make_unique<SseEventSource>(std::move(target), std::move(path), with_directory,
                                       std::move(options), std::move(timing)),
      std::move(decode));
}

// The engine's one global stream, /global/event, which names no project folder.
template <class Event>
EventStream<Event> open_global_event_stream(EventStreamTarget target, EventStreamOptions options,
                                            EventDecoder<Event> decode,
                                            StreamTiming timing = system_stream_timing()) {
  return open_event_stream<Event>(std::move(target), "/global/event", false, std::move(options),
                                  std::move(decode), std::move(timing));
}

}  // namespace quelvarine
