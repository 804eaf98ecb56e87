// build: optimised
#include "app/src/messages/decoded_event.h"

#include "app/src/values/value_writer.h"

#include <atomic>
#include <utility>

namespace app {

namespace {

// The boxes the poster keeps at most: a message kept for long (or never handled) holds back no
// more than these and what their events left.
constexpr std::size_t kMostKept = 1024;
constexpr std::size_t kMostKeptBatches = kMostKept / DecodedEventPoster::kBatchMost;

// Whether the UI thread is done with the box: the poster's is its last handle. The acquire fence
// pairs with the release of the handle the UI thread let go, so what that thread did to the event
// happened before the box is used again here.
template <class Box>
bool let_go(const std::shared_ptr<Box>& box) {
  if (box.use_count() != 1) return false;
  std::atomic_thread_fence(std::memory_order_acquire);
  return true;
}

}  // namespace

DecodedEventPoster::DecodedEventPoster() = default;
DecodedEventPoster::~DecodedEventPoster() = default;

message::Event DecodedEventPoster::message(quelvarine::StreamEvent event) {
  std::shared_ptr<message::DecodedEvent> box;
  if (!handed_.empty() && let_go(handed_.front())) {
    box = std::move(handed_.front());
    handed_.pop_front();
    box->stream = std::move(event);
    box->replaced.reset();
  } else {
    // A box still held is forgotten here, and freed by the last handle that lets it go.
    if (handed_.size() >= kMostKept) handed_.pop_front();
    box = std::make_shared<message::DecodedEvent>(std::move(event));
  }
  handed_.push_back(box);
  return message::Event{json::Value(), std::move(box)};
}

std::optional<message::EventBatch> DecodedEventPoster::add(quelvarine::StreamEvent&& event) {
  next_slot() = std::move(event);
  return add_slot();
}

quelvarine::StreamEvent& DecodedEventPoster::next_slot() {
  if (!making_) {
    if (!handed_batches_.empty() && let_go(handed_batches_.front())) {
      making_ = std::move(handed_batches_.front());
      handed_batches_.pop_front();
    } else {
      // A box still held is forgotten here, and freed by the last handle that lets it go.
      if (handed_batches_.size() >= kMostKeptBatches) handed_batches_.pop_front();
      making_ = std::make_shared<message::DecodedEvents>();
      making_->events.reserve(kBatchMost);
    }
    made_ = 0;
  }
  std::vector<message::DecodedEvent>& events = making_->events;
  if (made_ == events.size()) events.emplace_back();
  message::DecodedEvent& slot = events[made_];
  slot.replaced.reset();
  return slot.stream;
}

std::optional<message::EventBatch> DecodedEventPoster::add_slot() {
  ++made_;
  std::optional<message::EventBatch> out = std::exchange(full_, std::nullopt);
  if (out) out->decoded->more_read = true;
  if (made_ == kBatchMost) full_ = batch_made();
  return out;
}

std::optional<message::EventBatch> DecodedEventPoster::take_batch() {
  // A full batch waiting goes before any event made since, which only one read after it can be.
  if (full_) return std::exchange(full_, std::nullopt);
  return batch_made();
}

std::optional<message::EventBatch> DecodedEventPoster::batch_made() {
  if (!making_ || made_ == 0) return std::nullopt;
  std::vector<message::DecodedEvent>& events = making_->events;
  // What an earlier batch left past this one's events is freed here, not on the UI thread.
  events.erase(events.begin() + static_cast<std::ptrdiff_t>(made_), events.end());
  made_ = 0;
  making_->more_read = false;
  handed_batches_.push_back(making_);
  return message::EventBatch{std::move(making_)};
}

std::optional<json::Value> event_message_json(const message::Event& m) {
  if (!m.decoded) return m.event;
  auto written = event_json(m.decoded->stream.event);
  if (!written) return std::nullopt;
  return std::move(*written);
}

std::vector<json::Value> stream_message_json(const AppMessage& m) {
  std::vector<json::Value> out;
  if (const auto* event = get_if<message::Event>(&m)) {
    if (auto json = event_message_json(*event)) out.push_back(std::move(*json));
  } else if (const auto* batch = get_if<message::EventBatch>(&m); batch && batch->decoded) {
    for (const auto& decoded : batch->decoded->events)
      if (auto json = event_json(decoded.stream.event)) out.push_back(std::move(*json));
  }
  return out;
}

}  // namespace app
