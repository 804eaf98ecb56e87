// build: optimised
#include "quelvarine/src/events/decode_event.h"

#include "base/src/immortal.h"
#include "json/src/reader.h"
#include "quelvarine/src/gen/api/codec.h"
#include "quelvarine/src/gen/api/wire.h"

namespace quelvarine {

namespace {

constexpr std::string_view kHeartbeat = "server.heartbeat";

// The envelope with its payload read as the event itself, straight from the text.
struct WireEvent {
  std::optional<std::string> directory;
  Event payload;
};
QV_DECLARE_RECORD(WireEvent);
QV_RECORD(WireEvent, field<&WireEvent::directory>("directory"),
          field<&WireEvent::payload>("payload"));

// The event name a heartbeat check looks at: an object's own "type" when it has one (never then
// the payload's), else the payload's "type".
bool is_heartbeat(const json::Value& v) {
  const json::Value* type = v.find("type");
  if (!type) type = v.pointer("/payload/type");
  return type && type->is_string() && type->as_string() == kHeartbeat;
}

// A heartbeat's name is in its text as it is, unless an escape spells it: text with neither can
// be read in one pass.
bool may_be_heartbeat(std::string_view data) {
  return data.find("heartbeat") != std::string_view::npos ||
         data.find("\\u") != std::string_view::npos;
}

// The whole value first, then the heartbeat check, the envelope and the event: the rules every
// text follows, and the one road for the texts the one pass does not read.
std::expected<std::optional<StreamEvent>, json::Error> decode_through_value(std::string_view data) {
  json::Value value = TRY(json::parse(data));
  if (is_heartbeat(value)) return std::optional<StreamEvent>();
  Wire wire = TRY(records::take_value<Wire>(std::move(value)));
  // The event union never fails: what does not read as a listed event is kept as Unknown.
  Event event = TRY(records::take_value<Event>(std::move(wire.payload)));
  return std::optional<StreamEvent>(
      StreamEvent{std::move(event), std::move(wire.directory).value_or(std::string())});
}

// The envelope read straight into a stream event, as WireEvent reads it: a folder that is null
// or missing is none (an empty folder), the payload is the event.
records::Result read_folder_text(json::Reader& r, void* dst) {
  auto& folder = *static_cast<std::string*>(dst);
  if (TRY(r.take_null())) {
    folder.clear();
    return {};
  }
  return records::codec_of<std::string>().from_text(r, dst);
}

records::Result read_folder_value(json::Value& v, void* dst, records::ReadMode mode) {
  if (v.is_null()) {
    static_cast<std::string*>(dst)->clear();
    return {};
  }
  return records::codec_of<std::string>().from_value(v, dst, mode);
}

const records::Codec& folder_codec() {
  static const records::Codec codec{
      &read_folder_text,
      &read_folder_value,
      records::codec_of<std::string>().to_text,
      records::codec_of<std::string>().to_value,
      [](const void* src) { return !static_cast<const std::string*>(src)->empty(); },
  };
  return codec;
}

const records::RecordTable& envelope_table() {
  static const base::Immortal<records::RecordTable> table{records::build_table(
      "WireEvent",
      {
          records::FieldInfo{
              "directory",
              [](void* e) -> void* { return &static_cast<StreamEvent*>(e)->directory; },
              [](const void* e) -> const void* {
                return &static_cast<const StreamEvent*>(e)->directory;
              },
              &folder_codec(), records::Presence::Optional},
          records::FieldInfo{"payload",
                             [](void* e) -> void* { return &static_cast<StreamEvent*>(e)->event; },
                             [](const void* e) -> const void* {
                               return &static_cast<const StreamEvent*>(e)->event;
                             },
                             &records::api_codec<Event>(), records::Presence::Required},
      })};
  return table.get();
}

const records::Codec& envelope_codec() {
  static const records::Codec codec{
      [](json::Reader& r, void* dst) {
        return records::read_record_text(envelope_table(), r, dst);
      },
      [](json::Value& v, void* dst, records::ReadMode mode) {
        return records::read_record_value(envelope_table(), v, dst, mode);
      },
      [](std::string& out, const void* src) {
        records::write_record_text(envelope_table(), src, out);
      },
      [](const void* src) { return records::write_record_value(envelope_table(), src); },
  };
  return codec;
}

}  // namespace

std::expected<bool, json::Error> decode_event_into(std::string_view data, StreamEvent& out) {
  if (!may_be_heartbeat(data)) {
    // A missing folder leaves the field as it was; the event is made anew whatever it held.
    out.directory.clear();
    if (records::read_text_into(envelope_codec(), data, &out)) return true;
  }
  auto decoded = TRY(decode_through_value(data));
  if (!decoded) return false;
  out = std::move(*decoded);
  return true;
}

std::expected<std::optional<StreamEvent>, json::Error> decode_event(std::string_view data) {
  // The envelope read straight from the text gives what the value road gives whenever it reads;
  // a text it refuses (a repeated key, a fault) takes the value road for that road's answer.
  if (!may_be_heartbeat(data)) {
    if (auto read = records::read_text<WireEvent>(data))
      return std::optional<StreamEvent>(StreamEvent{
          std::move(read->payload), std::move(read->directory).value_or(std::string())});
  }
  return decode_through_value(data);
}

}  // namespace quelvarine
