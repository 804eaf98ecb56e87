#pragma once
// A session's messages as an answer gave them, read into the model's records: the transcript's
// messages and the message records. A loader reads them on its own thread, so that applying an
// answer on the UI thread only moves them into place.
#include "app/src/model/transcript.h"
#include "json/src/value.h"
#include "quelvarine/src/blocking/records/message_info.h"

#include <cstddef>
#include <vector>

namespace app {

struct ReadMessages {
  ReadMessages() = default;
  // Reads an array of engine messages ({info, parts}); any other value is no answer. Not
  // explicit: wherever an answer is handed on as JSON it is read there, as it always was.
  ReadMessages(const json::Value& messages);  // NOLINT(google-explicit-constructor)

  // Room left after the messages read: the lists are kept for as long as the transcript shows
  // the session, and the messages of the turns that follow go in without moving the rest.
  static constexpr std::size_t kRoom = 64;
  // Fits both lists to their length and that room, and tells whether each stands in id order.
  void leave_room();

  bool answered = false;  // whether the answer was an array of messages
  std::vector<TranscriptMessage> messages;
  std::vector<quelvarine::blocking::MessageInfo> infos;
  // Whether the ids of each list were seen ascending (by `leave_room`; else not known).
  bool messages_in_order = false;
  bool infos_in_order = false;
};

}  // namespace app
