#pragma once
// A session's messages read from the engine's answer text straight into transcript records, in
// one pass, with the results of reading the text as a JSON value and then as transcript records.
#include <expected>
#include <string_view>
#include <vector>

#include "json/src/error.h"
#include "quelvarine/src/blocking/records/message_info.h"
#include "quelvarine/src/blocking/transcript/transcript.h"

namespace quelvarine {

struct TranscriptRead {
  std::vector<TranscriptMessage> messages;
  // With `MessageInfos::read`, the record of each message that has one, in order: its `info`, or
  // the message itself without one; a message whose record does not read has none here.
  std::vector<blocking::MessageInfo> infos;
  // The JSON values kept from tool parts (input, metadata) had whole numbers written as floating
  // point, which were made integers; callers that must keep the engine's form read again.
  bool normalized = false;
  // A message's record did not read from the text as it stands (a repeated key, a value of the
  // wrong kind); read from the JSON value of the answer, it may.
  bool unread_info = false;
  bool list = false;  // the text held an array
};

enum class MessageInfos : bool { skipped, read };

// A text that is not one JSON value fails with the reader's error; a value that is not an array
// gives no messages.
std::expected<TranscriptRead, json::Error> read_transcript_messages_text(
    std::string_view text, MessageInfos infos = MessageInfos::skipped);

}  // namespace quelvarine
