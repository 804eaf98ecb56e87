#pragma once
// An engine event as the stream decoded it, in the message that carries it to the UI thread, and
// the poster that makes those messages on the stream's thread.
#include "app/src/messages/app_message.h"
#include "app/src/model/transcript.h"
#include "quelvarine/src/events/decode_event.h"

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace app::message {

// What an Event message carries of the stream's decoded event; and, once handled, the part of the
// transcript its part replaced, to be freed with the event on the stream's thread, which made it.
struct DecodedEvent {
  quelvarine::StreamEvent stream;
  std::optional<TranscriptPart> replaced;
};
// What an EventBatch message carries: its events, in the order the stream read them, and
// whether the stream had read more events after them when it posted them (it is working through
// a flood, and the batch that ends it says false).
struct DecodedEvents {
  std::vector<DecodedEvent> events;
  bool more_read = false;
};

}  // namespace app::message

namespace app {

// Makes the messages of one stream thread's decoded events, and frees on that thread what is left
// of those the UI thread is done with. Freed where it was handled, each event's memory went back
// to the stream thread's heap under its lock while that thread took new memory from it, and both
// threads waited on that lock. Each message's event sits in a box the poster keeps: once the UI
// thread has let go of a box (the poster holds its only handle), the next event is moved into it,
// and what the last one left there is freed on the stream thread. Nothing is locked, and no box or
// handle is made for an event while the UI thread keeps up.
class DecodedEventPoster {
 public:
  DecodedEventPoster();
  ~DecodedEventPoster();
  DecodedEventPoster(const DecodedEventPoster&) = delete;
  DecodedEventPoster& operator=(const DecodedEventPoster&) = delete;

  // The event's message, in the oldest box the UI thread is done with, or in a new one.
  message::Event message(quelvarine::StreamEvent event);

  // The events of one batch, kept in the same way: each is added to the batch being made, in the
  // oldest batch's box the UI thread is done with (what its events left freed here), and the
  // batch goes out once it holds `kBatchMost` events and another was read after them (saying
  // more was read), or when taken (saying none was).
  static constexpr std::size_t kBatchMost = 64;
  // The full batch before the event, once the event was added after one, else none.
  std::optional<message::EventBatch> add(quelvarine::StreamEvent&& event);
  // The same without a move: the event the stream reads next is read straight into the next
  // place of the batch being made (what an earlier batch left there is freed as it is read
  // over), and `add_slot` adds what it holds. A place not added is read over next time.
  quelvarine::StreamEvent& next_slot();
  std::optional<message::EventBatch> add_slot();
  // The batch made so far; none when it holds no event. Called until it answers none: a full
  // batch waiting goes first.
  std::optional<message::EventBatch> take_batch();

 private:
  // The batch being made, as a message, once it holds an event.
  std::optional<message::EventBatch> batch_made();

  // The boxes handed out, oldest first.
  std::deque<std::shared_ptr<message::DecodedEvent>> handed_;
  std::deque<std::shared_ptr<message::DecodedEvents>> handed_batches_;
  // The batch being made: its first `made_` events are its own, the rest what an earlier batch
  // in the same box left.
  std::shared_ptr<message::DecodedEvents> making_;
  std::size_t made_ = 0;
  // A full batch, waiting to learn whether more events follow it.
  std::optional<message::EventBatch> full_;
};
// The event's JSON as the handlers read it: the one it came as, or its decoded event's JSON (none
// when the writer fails).
std::optional<json::Value> event_message_json(const message::Event& m);
// The JSON of each event a message of the stream carries (an Event or an EventBatch), in their
// order; none for a message of another kind, or an event the writer fails on.
std::vector<json::Value> stream_message_json(const AppMessage& m);
}  // namespace app
