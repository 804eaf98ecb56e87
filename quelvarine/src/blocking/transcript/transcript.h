#pragma once
// The application's record of a session's transcript: each message with the parts it shows, read
// from the engine's messages ({info, parts} each). Reading never fails: what a part or message
// lacks is left empty, and a part that shows nothing (a synthetic part, a step marker) is dropped.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "json/src/value.h"

namespace quelvarine {

// A picture carried inline by a part, as its decoded bytes; shared, so that a view may keep it
// while the part is replaced. `number` is unique in the process, so a picture cache can key on it.
struct Picture {
  std::string mime;
  std::string bytes;
  std::uint64_t number = 0;
  friend bool operator==(const Picture&, const Picture&) = default;
};
using PictureHandle = std::shared_ptr<const Picture>;

// The kinds of transcript part, in their own namespace beside the engine's part records.
namespace transcript {

struct TextPart {
  std::string text;
  friend bool operator==(const TextPart&, const TextPart&) = default;
};

struct ReasoningPart {
  std::string text;
  std::optional<double> start;  // ms since the Unix epoch
  std::optional<double> end;
  friend bool operator==(const ReasoningPart&, const ReasoningPart&) = default;
};

struct ToolPart {
  std::optional<double> start;
  std::string tool;
  std::string call_id;  // the engine's id of the call, which a permission request names
  std::string status;
  std::string title;
  std::string output;  // the error text when there is no output
  std::vector<PictureHandle> attachments;
  std::optional<json::Value> input;
  std::optional<json::Value> metadata;
  friend bool operator==(const ToolPart&, const ToolPart&) = default;
};

struct FilePart {
  PictureHandle picture;  // when the URL is a data URL of a picture
  std::string mime;
  std::string filename;
  std::string url;
  friend bool operator==(const FilePart&, const FilePart&) = default;
};

// Any other kind of part, by its "type".
struct OtherPart {
  std::string kind;
  friend bool operator==(const OtherPart&, const OtherPart&) = default;
};

}  // namespace transcript

using TranscriptPart =
    std::variant<transcript::TextPart, transcript::ReasoningPart, transcript::ToolPart,
                 transcript::FilePart, transcript::OtherPart>;

struct TranscriptMessage {
  std::string id;
  std::string role;
  std::vector<TranscriptPart> parts;
  std::vector<std::string> part_ids;  // the engine's id of each of `parts`, in the same order
  double time = 0;       // "/time/created" of the message, ms since the Unix epoch; 0 when unknown
  bool stopped = false;  // an answer its turn's stop ended ("MessageAbortedError")
  // "/time/completed": when the engine finished writing the answer; 0 while it writes it.
  double completed = 0;
  friend bool operator==(const TranscriptMessage&, const TranscriptMessage&) = default;
};

// A picture of these bytes with the next id of the process.
PictureHandle make_picture(std::string mime, std::string bytes);

// A picture from a data URL when `mime` names a picture format; null otherwise.
PictureHandle decode_data_url_image(std::string_view mime, std::string_view url);

// The member `key` when `value` is an object and the member a string, else "".
std::string string_field(const json::Value& value, std::string_view key);

// The part an engine part shows, or none.
std::optional<TranscriptPart> part_from_json(const json::Value& part);

// One message per element of `messages`, in order, appended to `out`.
void append_transcript_messages(const json::Array& messages, std::vector<TranscriptMessage>& out);

}  // namespace quelvarine
