#pragma once
// Starting the event-stream thread, which posts every engine event to the UI thread as
// AppMessage::Event.
#include "app/src/core/streamed_events.h"
#include "app/src/engine/event_intake.h"
#include "app/src/messages/app_message.h"

#include "quelvarine/src/client/engine_client.h"

#include <memory>

namespace app {

// Turns what the intake reads into application messages.
class AppMessageEventSink final : public EventSink {
 public:
  explicit AppMessageEventSink(AppMessageSender sender) : sender_(std::move(sender)) {}
  bool post_event(quelvarine::StreamEvent&& event) override;
  // The event is read straight into its place in the batch being made.
  quelvarine::StreamEvent& read_slot() override { return poster_.next_slot(); }
  bool post_read_event() override;
  bool post_undecoded(std::string body) override;
  bool is_open() const override { return sender_.is_open(); }
  void stream_refused(std::string error) override;
  void resume_lost() override;
  // The events read so far go to the UI thread as one message; until then, and until a batch is
  // full, they wait here: the stream posts a batch before it waits for the engine.
  void flush() override;

 private:
  AppMessageSender sender_;
  DecodedEventPoster poster_;
};

// Starts the thread; it is never joined and ends once the UI's receiver or the answered handle
// is gone (the handle's last copy ends the stream at once). Replacing the client in the answered
// feed moves the thread to another engine.
[[nodiscard]] std::shared_ptr<EngineClientFeed> start_engine_event_stream(
    quelvarine::EngineClient client, AppMessageSender sender);

}  // namespace app
