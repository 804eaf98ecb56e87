#include "app/src/engine/event_intake.h"

#include "app/src/engine/engine_reach.h"

#include "quelvarine/src/events/client_event_stream.h"

#include <chrono>

namespace app {

namespace {

constexpr std::chrono::seconds kPauseBetweenRuns{1};

}  // namespace

quelvarine::EventStreamOptions engine_event_stream_options(
    std::optional<std::string> last_event_id) {
  quelvarine::EventStreamOptions options;
  options.last_event_id = std::move(last_event_id);
  options.max_retries = std::nullopt;
  options.initial_delay = std::chrono::seconds(3);
  options.max_delay = std::chrono::seconds(30);
  options.idle_timeout = std::chrono::seconds(45);
  options.max_elapsed = std::chrono::seconds(600);
  // Whatever broke the stream, the engine starter asks the engine's address: one that refuses
  // connections is taken for an engine gone.
  options.on_error = std::make_shared<std::function<void(const quelvarine::StreamFailure&)>>(
      [](const quelvarine::StreamFailure&) { raise_engine_alarm(); });
  return options;
}

std::expected<void, quelvarine::ClientError> read_engine_events(
    const quelvarine::EngineClient& client, EventSink& sink, EventResume* resume,
    std::shared_ptr<platform::WakeFlag> stop) {
  const std::optional<std::string> resume_from = resume ? resume->last_event_id : std::nullopt;
  auto options = engine_event_stream_options(resume_from);
  // With the application gone the run ends, rather than reconnecting for as long as the
  // process lives and, at its exit, racing the libraries' own clean-up.
  // A replaced engine ends it too, so that the next run goes to the new one.
  options.stop = std::move(stop);
  auto stream = quelvarine::open_global_event_stream<quelvarine::StreamEvent>(
      client, std::move(options), quelvarine::decode_event_into);
  // The engine answers a resumed stream first with the id it resumes from; another id means the
  // events after ours are gone.
  bool first = true;
  using Stream = decltype(stream);
  struct KeepLastId {
    EventResume* resume;
    const Stream& read;
    ~KeepLastId() {
      if (!resume) return;
      if (auto id = read.last_event_id()) resume->last_event_id = std::move(id);
    }
  } keep{resume, stream};
  struct FlushAtEnd {
    EventSink& sink;
    ~FlushAtEnd() { sink.flush(); }
  } flush_at_end{sink};
  const std::function<void()> before_wait = [&] { sink.flush(); };
  const auto slot = [&]() -> quelvarine::StreamEvent& { return sink.read_slot(); };
  while (auto item = stream.next_into(slot, before_wait)) {
    if (std::holds_alternative<Stream::Read>(*item)) {
      if (first && resume_from && stream.last_event_id() != resume_from) sink.resume_lost();
      first = false;
      if (!sink.post_read_event()) return {};
      continue;
    }
    auto& error = std::get<quelvarine::ClientError>(*item);
    auto* undecoded = error.as<quelvarine::ClientError::Decode>();
    if (!undecoded) return std::unexpected(std::move(error));
    if (!sink.post_undecoded(std::move(undecoded->body))) return {};
  }
  return {};
}

void run_event_stream_thread(std::shared_ptr<EngineClientFeed> feed,
                             std::shared_ptr<EventSink> sink) {
  EventResume resume;
  while (true) {
    auto [client, generation, stop] = feed->current();
    // Any other error is answered by the next run, a second later.
    auto run = read_engine_events(client, *sink, &resume, stop);
    if (!sink->is_open() || feed->closed()) return;
    // A refusal from an engine already replaced (another process on its old port, say) is no
    // refusal of the new one.
    if (!run && run.error().as<quelvarine::ClientError::StreamRejected>() &&
        feed->close_at(generation)) {
      sink->stream_refused(run.error().to_string());
      return;
    }
    // An engine gone from its address is asked nothing more: the next run is the engine's that
    // replaces it. A replaced engine is read at once; a closed feed ends the pause too.
    const bool ended = !run && run.error().held_back();
    (void)stop->wait_for(ended ? std::nullopt
                               : std::optional<std::chrono::nanoseconds>(kPauseBetweenRuns));
    if (!sink->is_open() || feed->closed()) return;
  }
}

void run_event_stream_thread(quelvarine::EngineClient client, std::shared_ptr<EventSink> sink) {
  run_event_stream_thread(std::make_shared<EngineClientFeed>(std::move(client)), std::move(sink));
}

}  // namespace app
