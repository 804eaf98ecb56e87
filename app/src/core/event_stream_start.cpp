#include "app/src/core/event_stream_start.h"

#include "app/src/core/streamed_events.h"
#include "app/src/engine/event_json.h"

#include <pthread.h>

#include <thread>

namespace app {

bool AppMessageEventSink::post_event(quelvarine::StreamEvent&& event) {
  // The UI thread reads the decoded event, and writes its JSON where its handlers need one.
  if (auto full = poster_.add(std::move(event))) return sender_.send(std::move(*full));
  return sender_.is_open();
}

bool AppMessageEventSink::post_read_event() {
  if (auto full = poster_.add_slot()) return sender_.send(std::move(*full));
  return sender_.is_open();
}

bool AppMessageEventSink::post_undecoded(std::string body) {
  auto candidate = undecoded_event_json(body);
  if (!candidate) return true;  // not an event: dropped, the stream goes on
  flush();
  return sender_.send(message::Event{std::move(*candidate)});
}

void AppMessageEventSink::stream_refused(std::string error) {
  flush();
  send_app_message(sender_, message::EventStreamFailed{std::move(error)});
}

void AppMessageEventSink::resume_lost() {
  flush();
  send_app_message(sender_, message::EventStreamGap{});
}

void AppMessageEventSink::flush() {
  while (auto batch = poster_.take_batch()) send_app_message(sender_, std::move(*batch));
}

std::shared_ptr<EngineClientFeed> start_engine_event_stream(quelvarine::EngineClient client,
                                                            AppMessageSender sender) {
  auto sink = std::make_shared<AppMessageEventSink>(std::move(sender));
  auto feed = std::make_shared<EngineClientFeed>(std::move(client));
  std::thread([feed, sink = std::move(sink)]() mutable {
    pthread_setname_np(pthread_self(), "engine-events");
    run_event_stream_thread(std::move(feed), std::move(sink));
  }).detach();
  // The application's handle: once its last copy goes, the thread's stream ends at once, rather
  // than when the engine next sends something.
  return std::shared_ptr<EngineClientFeed>(feed.get(),
                                           [feed](EngineClientFeed*) mutable { feed->close(); });
}

}  // namespace app
