#include "app/src/engine/event_intake.h"

#include "quelvarine/src/events/client_event_stream.h"

#include <chrono>
#include <thread>

namespace app {

namespace {

constexpr std::chrono::seconds kPauseBetweenRuns{1};

}  // namespace

quelvarine::EventStreamOptions engine_event_stream_options() {
  quelvarine::EventStreamOptions options;
  options.last_event_id = std::nullopt;
  options.max_retries = std::nullopt;
  options.initial_delay = std::chrono::seconds(3);
  options.max_delay = std::chrono::seconds(30);
  options.idle_timeout = std::chrono::seconds(45);
  options.max_elapsed = std::chrono::seconds(600);
  options.on_error = nullptr;
  return options;
}

std::expected<void, quelvarine::ClientError> read_engine_events(const quelvarine::EngineClient& client, EventSink& sink) {
  auto stream = quelvarine::open_global_event_stream<quelvarine::StreamEvent>(client, engine_event_stream_options(),
                                                                              quelvarine::decode_event);
  while (auto item = stream.next_item()) {
    if (auto* event = std::get_if<quelvarine::StreamEvent>(&*item)) {
      if (!sink.post_event(std::move(*event))) return {};
      continue;
    }
    auto& error = std::get<quelvarine::ClientError>(*item);
    auto* undecoded = error.as<quelvarine::ClientError::Decode>();
    if (!undecoded) return std::unexpected(std::move(error));
    if (!sink.post_undecoded(std::move(undecoded->body))) return {};
  }
  return {};
}

void run_event_stream_thread(quelvarine::EngineClient client, std::shared_ptr<EventSink> sink) {
  while (true) {
    // A run's error is not reported: the next run, a second later, is the answer to it.
    (void)read_engine_events(client, *sink);
    if (!sink->is_open()) return;
    std::this_thread::sleep_for(kPauseBetweenRuns);
    if (!sink->is_open()) return;
  }
}

}  // namespace app
