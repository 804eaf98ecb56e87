// Engine parts, and messages given as JSON values, as transcript records.
#include <atomic>

#include "quelvarine/src/blocking/transcript/data_url.h"
#include "quelvarine/src/blocking/transcript/part_fields.h"
#include "quelvarine/src/blocking/transcript/transcript.h"

namespace quelvarine {

namespace {

std::uint64_t next_picture_id() {
  // Relaxed order is enough: the number only has to be unique, and no other data is published
  // through the counter. Counting from 1 keeps issued numbers apart from the default 0 of a
  // Picture.
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// The member `key` of an object (none of anything else, or of none): a step of a JSON pointer
// whose tokens are plain names, without parsing one for each field of each part.
const json::Value* member(const json::Value* value, std::string_view key) {
  return value ? value->find(key) : nullptr;
}

std::optional<double> number_of(const json::Value* found) {
  if (!found || !found->is_number()) return std::nullopt;
  return found->to_f64();
}

std::optional<std::string> string_of(const json::Value* found) {
  if (!found || !found->is_string()) return std::nullopt;
  return found->as_string();
}

// Takes a value of whatever kind, unlike number_of and string_of, which give none on a kind
// mismatch.
std::optional<json::Value> copy_of(const json::Value* found) {
  if (!found) return std::nullopt;
  return *found;
}

}  // namespace

// Each call takes a new number, so two pictures made from the same bytes still compare unequal.
PictureHandle make_picture(std::string mime, std::string bytes) {
  return std::make_shared<const Picture>(
      Picture{std::move(mime), std::move(bytes), next_picture_id()});
}

PictureHandle decode_data_url_image(std::string_view mime, std::string_view url) {
  // The `mime` argument decides, not the type written in the URL's header, and it is checked first
  // so that other files are not decoded for nothing.
  if (!image_format_for_mime(mime)) return nullptr;
  auto bytes = decode_data_url(url);
  if (!bytes) return nullptr;
  return make_picture(std::string(mime), std::move(*bytes));
}

std::string string_field(const json::Value& value, std::string_view key) {
  const json::Value* found = value.find(key);
  return found && found->is_string() ? found->as_string() : std::string();
}

namespace transcript {

// The text reader in transcript_text.cpp fills the same PartFields by its own key tables, so a
// member added here has to be added there too for both ways to give equal parts.
PartFields part_fields_from_value(const json::Value& part) {
  PartFields f;
  // The empty fields have no type, which make_part turns into no part.
  if (!part.is_object()) return f;
  f.type = string_of(part.find("type"));
  if (const json::Value* synthetic = part.find("synthetic"))
    f.synthetic = synthetic->is_bool() && synthetic->as_bool();
  f.id = string_field(part, "id");
  f.text = string_field(part, "text");
  f.tool = string_field(part, "tool");
  f.mime = string_field(part, "mime");
  f.url = string_field(part, "url");
  f.filename = string_field(part, "filename");
  f.call_id = string_field(part, "callID");
  const json::Value* time = part.find("time");
  f.start = number_of(member(time, "start"));
  f.end = number_of(member(time, "end"));
  ToolStateFields& s = f.state;
  const json::Value* state = part.find("state");
  s.status = string_of(member(state, "status")).value_or("");
  s.title = string_of(member(state, "title")).value_or("");
  // Output and error stay optional, because make_part has to tell an empty output from an absent
  // one.
  s.output = string_of(member(state, "output"));
  s.error = string_of(member(state, "error"));
  s.start = number_of(member(member(state, "time"), "start"));
  // An element lacking either string still adds a pair with "" in its place; make_part later drops
  // those that yield no picture.
  if (const json::Value* list = member(state, "attachments"); list && list->is_array())
    for (const json::Value& item : list->as_array())
      s.attachments.emplace_back(string_field(item, "mime"), string_field(item, "url"));
  s.input = copy_of(member(state, "input"));
  s.metadata = copy_of(member(state, "metadata"));
  return f;
}

std::optional<TranscriptPart> make_part(PartFields&& f) {
  if (!f.type || f.synthetic) return std::nullopt;
  // Refers into `f`, which stays valid because the branches below move other members and leave
  // f.type alone.
  const std::string& type = *f.type;
  if (type == "text") return TextPart{std::move(f.text)};
  if (type == "reasoning") return ReasoningPart{std::move(f.text), f.start, f.end};
  if (type == "tool") {
    ToolStateFields& s = f.state;
    ToolPart tool;
    tool.start = s.start;
    tool.tool = std::move(f.tool);
    tool.call_id = std::move(f.call_id);
    tool.status = std::move(s.status);
    tool.title = std::move(s.title);
    // Presence decides, not content: an output of "" beside an error "x" gives "", and the error
    // is used only when there is no output.
    tool.output = s.output ? std::move(*s.output) : s.error ? std::move(*s.error) : std::string();
    // Attachments that do not decode to a picture are skipped, so this list can be shorter than
    // the engine's and its indexes need not match.
    for (const auto& [mime, url] : s.attachments)
      if (auto picture = decode_data_url_image(mime, url))
        tool.attachments.push_back(std::move(picture));
    tool.input = std::move(s.input);
    tool.metadata = std::move(s.metadata);
    return tool;
  }
  if (type == "file") {
    FilePart file;
    // Has to come before the moves below, which take the mime and url it reads.
    file.picture = decode_data_url_image(f.mime, f.url);
    file.mime = std::move(f.mime);
    file.filename = std::move(f.filename);
    file.url = std::move(f.url);
    return file;
  }
  if (type == "step-start" || type == "step-finish") return std::nullopt;
  // A type with no branch above is kept by its name instead of being dropped.
  return OtherPart{type};
}

}  // namespace transcript

std::optional<TranscriptPart> part_from_json(const json::Value& part) {
  return transcript::make_part(transcript::part_fields_from_value(part));
}

void append_transcript_messages(const json::Array& messages, std::vector<TranscriptMessage>& out) {
  out.reserve(out.size() + messages.size());
  for (const json::Value& element : messages) {
    const json::Value* info = element.find("info");
    if (!info) info = &element;
    // The reference holds for the whole iteration, since `out` grows only at this line. An element
    // of the wrong kind still gets its message, with empty fields.
    TranscriptMessage& message = out.emplace_back();
    message.id = string_field(*info, "id");
    message.role = string_field(*info, "role");
    const json::Value* times = info->find("time");
    message.time = number_of(member(times, "created")).value_or(0);
    message.completed = number_of(member(times, "completed")).value_or(0);
    if (const json::Value* error = info->find("error"))
      message.stopped = string_field(*error, "name") == "MessageAbortedError";
    const json::Value* parts = element.find("parts");
    // The message is already in `out`, so one without a parts array stays there with no parts.
    if (!parts || !parts->is_array()) continue;
    for (const json::Value& part : parts->as_array()) {
      auto made = part_from_json(part);
      if (!made) continue;
      // The id is pushed only once the part is made, which keeps part_ids and parts in step: a
      // step-start "a" followed by a text "b" leaves one part and the ids {"b"}.
      message.part_ids.push_back(string_field(part, "id"));
      message.parts.push_back(std::move(*made));
    }
  }
}

}  // namespace quelvarine
