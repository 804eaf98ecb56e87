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

// The same, reading the event into an object the caller keeps (so that its memory serves event
// after event): true when it holds the data's event, false for an event to skip. On false or an
// error the object holds anything.
template <class Event>
using EventReader = std::function<std::expected<bool, json::Error>(std::string_view data, Event&)>;

template <class Event>
class EventStream {
 public:
  using Item = std::variant<Event, ClientError>;
  // What next_into found: the event, in the object it was read into, or an error.
  struct Read {};
  using ReadItem = std::variant<Read, ClientError>;

  EventStream(std::unique_ptr<SseEventSource> source, EventReader<Event> read)
      : source_(std::move(source)),
        read_(std::move(read)),
        last_event_id_(source_->last_event_id()) {}
  EventStream(std::unique_ptr<SseEventSource> source, EventDecoder<Event> decode)
      : EventStream(std::move(source), reader_of(std::move(decode))) {}

  // The next event or error; none at the end. A blocking call on the caller's thread;
  // `before_wait`, when given, runs each time it is about to wait for the connection.
  std::optional<Item> next_item(const std::function<void()>& before_wait = {}) {
    Event event{};
    auto next = next_into([&]() -> Event& { return event; }, before_wait);
    if (!next) return std::nullopt;
    if (auto* error = std::get_if<ClientError>(&*next))
      return Item(std::in_place_index<1>, std::move(*error));
    return Item(std::in_place_index<0>, std::move(event));
  }

  // The same, the next event read into the object `slot()` gives, asked for once its data is
  // there (after any wait).
  template <class Slot>
  std::optional<ReadItem> next_into(Slot&& slot, const std::function<void()>& before_wait = {}) {
    while (true) {
      if (before_wait && !source_->has_queued()) before_wait();
      auto raw = source_->next();
      if (!raw) break;
      if (auto* error = std::get_if<ClientError>(&*raw))
        return ReadItem(std::in_place_index<1>, std::move(*error));
      const SseEventView& sse = std::get<SseEventView>(*raw);
      auto read = read_(sse.data, slot());
      if (!read)
        return ReadItem(std::in_place_index<1>,
                        ClientError{ClientError::Decode{source_->url(), 200, std::string(sse.data),
                                                        std::move(read.error())}});
      if (*read) return ReadItem(Read{});
    }
    return std::nullopt;
  }

  // The id of the last event seen (also of events skipped or not decoded).
  std::optional<std::string> last_event_id() const { return last_event_id_->get(); }

 private:
  static EventReader<Event> reader_of(EventDecoder<Event> decode) {
    return [decode = std::move(decode)](std::string_view data,
                                        Event& out) -> std::expected<bool, json::Error> {
      auto decoded = decode(data);
      if (!decoded) return std::unexpected(std::move(decoded.error()));
      if (!*decoded) return false;
      out = std::move(**decoded);
      return true;
    };
  }

  std::unique_ptr<SseEventSource> source_;
  EventReader<Event> read_;
  std::shared_ptr<SharedEventId> last_event_id_;
};

// Makes no request yet: the first goes out when the first item is asked for. `decode` is an
// EventDecoder or an EventReader.
template <class Event, class Read>
EventStream<Event> open_event_stream(EventStreamTarget target, std::string path,
                                     bool with_directory, EventStreamOptions options, Read decode,
                                     StreamTiming timing = system_stream_timing()) {
  return EventStream<Event>(
      std::make_unique<SseEventSource>(std::move(target), std::move(path), with_directory,
                                       std::move(options), std::move(timing)),
      std::move(decode));
}

// The engine's one global stream, /global/event, which names no project folder.
template <class Event, class Read>
EventStream<Event> open_global_event_stream(EventStreamTarget target, EventStreamOptions options,
                                            Read decode,
                                            StreamTiming timing = system_stream_timing()) {
  return open_event_stream<Event>(std::move(target), "/global/event", false, std::move(options),
                                  std::move(decode), std::move(timing));
}

}  // namespace quelvarine
