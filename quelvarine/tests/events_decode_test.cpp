// build: optimised
// The event decoder reads most texts in one pass; whatever the text, it must answer what the
// whole-value road answers: the same event, folder, skip or error text.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "json/src/json.h"
#include "quelvarine/src/events/decode_event.h"
#include "quelvarine/src/gen/api/wire.h"

namespace quelvarine {
namespace {

// The rules as they read on a whole value: parse, the heartbeat check, the envelope, the event.
std::string by_value(std::string_view data) {
  auto value = json::parse(data);
  if (!value) return "error: " + value.error().to_string();
  // A type at the top level wins, and the payload's is looked at when there is none. So a text
  // with session.idle on top and a heartbeat in its payload is not skipped here but goes on to the
  // envelope.
  const json::Value* type = value->find("type");
  if (!type) type = value->pointer("/payload/type");
  // A type that is not a string is no heartbeat; it falls through to the readers below, which
  // decide what becomes of it.
  if (type && type->is_string() && type->as_string() == "server.heartbeat") return "skipped";
  // `type` points into the value moved from here, so it must not be used after this line.
  auto wire = records::take_value<Wire>(std::move(*value));
  if (!wire) return "error: " + wire.error().to_string();
  auto event = records::take_value<Event>(std::move(wire->payload));
  if (!event) return "error: " + event.error().to_string();
  // Name, written event and folder form one string for comparing. An absent or null folder counts
  // as empty, so the string then ends in a bare @.
  return std::string(event_name(*event)) + " " + records::write_text(*event) + "@" +
         wire->directory.value_or("");
}

// Spells the outcome exactly as by_value does, so the two can be compared as text. The result has
// two layers: a failed outer one is an error, an empty inner one a skipped event.
std::string decoded(std::string_view data) {
  auto r = decode_event(data);
  if (!r) return "error: " + r.error().to_string();
  if (!*r) return "skipped";
  return std::string(event_name((*r)->event)) + " " + records::write_text((*r)->event) + "@" +
         (*r)->directory;
}

TEST(EventDecode, TheOnePassAnswersWhatTheWholeValueAnswers) {
  const std::string idle = R"({"type":"session.idle","properties":{"sessionID":"s"}})";
  const std::string texts[] = {
      R"({"directory":"/w","payload":)" + idle + "}",
      R"({"payload":)" + idle + "}",
      R"({"directory":null,"payload":)" + idle + R"(,"extra":[1,{"a":2}]})",
      R"({"directory":"/a","directory":"/b","payload":)" + idle + "}",
      R"({"payload":{"type":"x"},"payload":)" + idle + "}",
      R"({"type":"session.idle","payload":)" + idle + "}",
      R"({"type":"session.idle","payload":{"type":"server.heartbeat"}})",
      R"({"directory":"/w","payload":{"type":"server.\u0068eartbeat","properties":{}}})",
      R"({"directory":"/w","payload":{"type":"session.idle","properties":{"sessionID":"\u0073"}}})",
      R"(["/w",)" + idle + "]",
      R"(["/w",{"type":"server.heartbeat"}])",
      R"({"directory":"/w","payload":{"type":"session.idle","properties":{}}})",
      R"({"payload":{"type":"session.status","properties":{"sessionID":"t","status":{"type":"busy"}}}})",
      R"({"directory":"/v","payload":{"type":"message.part.updated","properties":{"part":{"id":"p","sessionID":"s","messageID":"m","type":"text","text":"long enough to be on the heap","time":{"start":1}},"delta":"d"}}})",
      R"({"payload":{"type":"message.part.updated","properties":{"part":{"id":"q","sessionID":"s","messageID":"m","type":"text","text":""}}}})",
      R"({"directory":"/w","payload":{"type":"no.such.event","properties":{}}})",
      R"({"directory":"/w","payload":[1,2]})",
      R"({"directory":5,"payload":)" + idle + "}",
      R"({"directory":"/w"})",
      R"({"directory":"/w","payload":)" + idle + "} x",
      R"({"directory":"/w","payload":)" + idle,
      R"(["/w"])",
      "5",
      "",
  };
  // Neither side is held to a fixed answer; what is checked is that they agree, down to the error
  // text.
  for (const std::string& text : texts) EXPECT_EQ(decoded(text), by_value(text)) << text;
  // Read into an event that held another, nothing of that one stays: not its folder, its kind,
  // nor any field of its record.
  for (const std::string& before : texts)
    for (const std::string& text : texts) {
      // Every text is read over every other and itself, 24 by 24 or 576 pairs. When `before` gives
      // an error or a skip, `kept` stays as constructed.
      StreamEvent kept;
      if (auto r = decode_event(before); r && *r) kept = std::move(**r);
      // Example: a part update with delta "d" followed by one without a delta; a delta left behind
      // would show in the written text. `kept` is looked at when an event was read, not after an
      // error or a skip.
      auto read = decode_event_into(text, kept);
      const std::string got = !read    ? "error: " + read.error().to_string()
                              : !*read ? "skipped"
                                       : std::string(event_name(kept.event)) + " " +
                                             records::write_text(kept.event) + "@" + kept.directory;
      EXPECT_EQ(got, by_value(text)) << text << " read over " << before;
    }
}

}  // namespace
}  // namespace quelvarine
