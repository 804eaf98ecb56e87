#pragma once
// The application's record of a session's transcript: each message with the parts it shows, read
// from the engine's messages ({info, parts} each). Reading never fails: what a part or message
// lacks is left empty, and a part that shows nothing (a synthetic part, a step marker) is dropped.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "json/src/value.h"

namespace quelvarine {

// A picture carried inline by a part, as its decoded bytes. `id` is unique in the process, so a
// picture cache can key on it.
struct Picture {
  std::string mime;
  std::vector<std::uint8_t> bytes;
  std::uint64_t id = 0;
  friend bool operator==(const Picture&, const Picture&) = default;
};

struct TranscriptText {
  std::string text;
  friend bool operator==(const TranscriptText&, const TranscriptText&) = default;
};

struct TranscriptReasoning {
  std::string text;
  std::optional<double> start;  // ms since the Unix epoch
  std::optional<double> end;
  friend bool operator==(const TranscriptReasoning&, const TranscriptReasoning&) = default;
};

struct TranscriptTool {
  std::optional<double> start;
  std::string tool;
  std::string status;
  std::string title;
  std::string output;  // the error text when there is no output
  std::vector<Picture> attachments;
  std::optional<json::Value> input;
  std::optional<json::Value> metadata;
  friend bool operator==(const TranscriptTool&, const TranscriptTool&) = default;
};

struct TranscriptFile {
  std::optional<Picture> picture;  // when the URL is a data URL of a picture
  std::string mime;
  std::string filename;
  std::string url;
  friend bool operator==(const TranscriptFile&, const TranscriptFile&) = default;
};

// Any other kind of part, by its "type".
struct TranscriptOther {
  std::string kind;
  friend bool operator==(const TranscriptOther&, const TranscriptOther&) = default;
};

using TranscriptPart = std::variant<TranscriptText, TranscriptReasoning, TranscriptTool,
                                    TranscriptFile, TranscriptOther>;

struct TranscriptMessage {
  std::string id;
  std::string role;
  std::vector<std::string> part_ids;  // the engine's id of each of `parts`, in the same order
  std::vector<TranscriptPart> parts;
  double time = 0;  // "/time/created" of the message, ms since the Unix epoch; 0 when unknown
  friend bool operator==(const TranscriptMessage&, const TranscriptMessage&) = default;
};

// The member `key` when `value` is an object and the member a string, else "".
std::string string_field(const json::Value& value, std::string_view key);

// The part an engine part shows, or none.
std::optional<TranscriptPart> part_from_json(const json::Value& part);

// One message per element of `messages`, in order, appended to `out`.
void append_transcript_messages(const json::Array& messages, std::vector<TranscriptMessage>& out);

}  // namespace quelvarine
