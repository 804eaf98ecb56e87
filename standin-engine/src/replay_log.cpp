/*
 * Turns a text of event envelopes into a list ready to be replayed, then feeds it to the store and
 * the bus. `keep` does its parsing and pruning outside the lock and swaps the finished list in;
 * `play` takes that list out whole and works through it in batches, storing the records of a batch
 * before publishing its envelopes. The mutex covers only the hand-over, so neither holds it while
 * doing the long work.
 */
#include "standin-engine/src/replay_log.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <span>
#include <thread>
#include <utility>

namespace standin {

namespace {

// Published in batches, each under one lock of the bus, so that the stand-in keeps ahead of the
// streams it feeds, and never more than this many events behind in any stream's queue.
constexpr std::size_t kMostBehind = 1000;
// `keep` and `play` must cut batches at the same multiples of this size, since `keep` drops
// records on the strength of what goes out together.
constexpr std::size_t kBatch = 200;

}  // namespace

std::expected<std::size_t, std::string> ReplayLog::keep(std::string_view text) {
  std::vector<Event> events;
  for (std::size_t from = 0; from < text.size();) {
    // A last line without a newline runs to the end of the text; `from` then lands past the size
    // and ends the loop.
    const std::size_t end = std::min(text.find('\n', from), text.size());
    const std::string_view line = text.substr(from, end - from);
    from = end + 1;
    if (line.empty()) continue;
    Json envelope = Json::parse(line, nullptr, false);
    // Parsing without exceptions yields a discarded value on bad JSON, which is no object either.
    // Returning here leaves the log kept earlier in place.
    if (!envelope.is_object())
      return std::unexpected(fmt::format("line {} is no event envelope", events.size() + 1));
    Event event{std::string(line)};
    auto payload = envelope.find("payload");
    if (payload != envelope.end() && payload->is_object() && payload->contains("properties") &&
        (*payload)["properties"].is_object()) {
      const std::string type = payload->value("type", "");
      Json& properties = (*payload)["properties"];
      auto take = [&](Record kind, const char* key) {
        auto it = properties.find(key);
        if (it == properties.end() || !it->is_object()) return;
        event.kind = kind;
        event.record = std::move(*it);
      };
      if (type == "message.updated") take(Record::message, "info");
      if (type == "message.part.updated") take(Record::part, "part");
      if (type == "session.updated") take(Record::session, "info");
      if (type == "todo.updated") {
        auto todos = properties.find("todos");
        if (todos != properties.end() && todos->is_array()) {
          event.kind = Record::todos;
          event.session_id = properties.value("sessionID", "");
          event.record = std::move(*todos);
        }
      }
    }
    events.push_back(std::move(event));
  }
  // A record that a later event of the same batch puts again never shows before the batch goes
  // out: only the last one is kept.
  std::set<std::pair<Record, std::string>> later;
  for (std::size_t i = events.size(); i-- > 0;) {
    // Walking backwards, index 199 is the last of the first batch and 399 of the second, so the
    // set is emptied on entering each full batch. With 450 events, 449 down to 400 use the set
    // while it is still fresh.
    if (i % kBatch == kBatch - 1) later.clear();
    Event& event = events[i];
    if (event.kind == Record::none) continue;
    std::string key =
        event.kind == Record::todos ? event.session_id : event.record.value("id", std::string());
    if (event.kind == Record::part) key += "/" + event.record.value("messageID", std::string());
    if (!later.emplace(event.kind, std::move(key)).second) {
      // Only the store write is dropped; the envelope is still published in its place.
      event.kind = Record::none;
      event.record = Json();
    }
  }
  std::lock_guard lock(mutex_);
  kept_ = std::move(events);
  return kept_.size();
}

std::size_t ReplayLog::play(Store& store, EventBus& bus) {
  std::vector<Event> events;
  {
    std::lock_guard lock(mutex_);
    // The log is used up here: a second `play` without a new `keep` publishes nothing and returns
    // 0.
    events = std::exchange(kept_, {});
  }
  std::vector<std::string_view> batch;
  std::size_t published = 0;
  while (published < events.size()) {
    while (bus.backlog() > kMostBehind) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::size_t count = std::min(kBatch, events.size() - published);
    batch.clear();
    for (Event& event : std::span(events).subspan(published, count)) {
      switch (event.kind) {
        case Record::message: store.put_message(std::move(event.record), Keeping::in_memory); break;
        case Record::part: store.put_part(std::move(event.record), Keeping::in_memory); break;
        case Record::session: store.put_session(std::move(event.record), Keeping::in_memory); break;
        case Record::todos:
          store.put_todos(event.session_id, std::move(event.record), Keeping::in_memory);
          break;
        case Record::none: break;
      }
      batch.push_back(event.envelope);
    }
    const std::size_t went = bus.publish_envelopes(batch);
    published += went;
    // The bus took fewer than offered, so the replay stops. Going on would start inside this
    // batch, whose records have already been moved into the store.
    if (went < count) break;
  }
  return published;
}

}  // namespace standin
