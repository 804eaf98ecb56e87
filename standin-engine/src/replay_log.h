#pragma once
// A log of events that a benchmark has the stand-in emit again through its event streams. The log
// is read when it is handed over, each event's records parsed then, so that playing it costs the
// stand-in little more than the streams' own writing: the replay measures the client, not the
// stand-in's parser.
#include "standin-engine/src/event_bus.h"
#include "standin-engine/src/json.h"
#include "standin-engine/src/store.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

class ReplayLog {
 public:
  // Reads a log of envelopes {directory, payload}, one a line as the event log keeps them, in
  // place of the one kept; how many events it holds, or what is wrong with it (a sentence).
  std::expected<std::size_t, std::string> keep(std::string_view text);
  // Emits the log kept, each event with a new id, as fast as the open streams take them (no
  // stream is let fall so far behind that it would be closed), and lets it go. The records an
  // event tells of (a message, a part, a session, a todo list) are kept in the store's memory
  // before it goes out, as a turn keeps them, so that a client that reads what it heard of finds
  // it. How many events went out.
  std::size_t play(Store& store, EventBus& bus);

 private:
  enum class Record : std::uint8_t { none, message, part, session, todos };
  struct Event {
    std::string envelope;
    Record kind = Record::none;
    Json record;             // what the store keeps of it
    std::string session_id;  // of a todo list
  };
  std::mutex mutex_;
  std::vector<Event> kept_;  // guarded by mutex_
};

}  // namespace standin
