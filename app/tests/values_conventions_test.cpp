// build: optimised
// How engine records become JSON values: the string and tag helpers, the three shapes of the
// event JSON, number forms before and after the event thread's normalisation, and objects that
// keep a key's first place.
#include <gtest/gtest.h>

#include <cmath>

#include "app/src/values/record_writers.h"
#include "app/src/values/value_writer.h"
#include "app/tests/support/values_support.h"
#include "quelvarine/src/gen/api/event.h"
#include "quelvarine/src/gen/api/todo.h"

namespace {

using namespace values_test;
namespace q = quelvarine;

// The inputs cover an empty string, one that needs escapes and a named std::string, and each is
// compared as JSON text, so the quotes around the value are part of what is checked.
TEST(ValueConventions, StringsAndTypeTags) {
  EXPECT_EQ(json::write(app::json_value_from_str("")), R"("")");
  EXPECT_EQ(json::write(app::json_value_from_string(std::string())), R"("")");
  // The argument holds a real quote and a real newline, four characters in all. The raw literal
  // spells each as a backslash pair, so the expected text has eight characters with its outer
  // quotes.
  EXPECT_EQ(json::write(app::json_value_from_str("a\"b\n")), R"("a\"b\n")");
  const std::string owned = "kept";
  EXPECT_EQ(json::write(app::json_value_from_string(owned)), R"("kept")");
  // Passing a named string must leave the caller's copy intact, so the helper may not move out of
  // an lvalue.
  EXPECT_EQ(owned, "kept");
  EXPECT_EQ(json::write(app::write_type_tag_to_value("server.reset")),
            R"({"type":"server.reset"})");
}

TEST(ValueConventions, OptionalFieldsKeepDeclarationOrder) {
  q::Todo todo{.content = "c", .status = "s", .priority = "p", .id = "i"};
  EXPECT_EQ(text_of(app::write_todo_to_value(todo)),
            R"({"content":"c","status":"s","priority":"p","id":"i"})");
  // The field is set last but is written second, between content and status, because the place
  // comes from the record and not from the order of assignment. Before this line the key is
  // absent, not null.
  todo.active_form = "a";
  EXPECT_EQ(text_of(app::write_todo_to_value(todo)),
            R"({"content":"c","activeForm":"a","status":"s","priority":"p","id":"i"})");
  // A record with nothing set gives an empty object rather than null.
  EXPECT_EQ(text_of(app::write_event_vcs_branch_updated_properties_to_value({})), "{}");
}

TEST(ValueConventions, EventsAreTypeAndPropertiesTheResetATagAndTheUnknownAsRead) {
  // Each case pairs the text read with the text expected. In server.reset the properties are
  // dropped even though the input has x, while server.connected keeps its empty object. A count of
  // 2 becomes 2.0 because it passes through a typed record, but n in the unknown event stays 1,
  // and its extra key z survives.
  const Case cases[] = {
      {R"({"properties":{"sessionID":"s"},"type":"session.idle"})",
       R"({"type":"session.idle","properties":{"sessionID":"s"}})"},
      {R"({"type":"server.connected","properties":{}})",
       R"({"type":"server.connected","properties":{}})"},
      {R"({"type":"server.reset","properties":{"x":1}})", R"({"type":"server.reset"})"},
      {R"({"type":"flag.refreshed","properties":{"source":"s","count":2}})",
       R"({"type":"flag.refreshed","properties":{"source":"s","count":2.0}})"},
      // An event of a type not known, or whose properties do not read, stays as it came.
      {R"({"type":"brand.new","properties":{"n":1,"a":[-1,0.5]},"z":null})",
       R"({"type":"brand.new","properties":{"n":1,"a":[-1,0.5]},"z":null})"},
      {R"({"type":"session.idle","properties":{"sessionID":1}})",
       R"({"type":"session.idle","properties":{"sessionID":1}})"},
  };
  expect_written<q::Event>(cases, app::write_event_to_value);
}

TEST(ValueConventions, TheEventJsonHasWholeNumbersAsIntegers) {
  // The count of 2 stays 2 here, where write_event_to_value gives 2.0. Fractions such as 12.5 are
  // left alone. The value 9007199254740994 is 2 to the 53rd plus 2, which a double holds exactly,
  // yet it keeps its .0, so very large whole numbers are not turned into integers.
  const Case cases[] = {
      {R"({"type":"flag.refreshed","properties":{"source":"s","count":2}})",
       R"({"type":"flag.refreshed","properties":{"source":"s","count":2}})"},
      {R"({"type":"session.status","properties":{"sessionID":"s","status":{"type":"retry","attempt":1,"message":"m","next":-3}}})",
       R"({"type":"session.status","properties":{"sessionID":"s","status":{"type":"retry","attempt":1,"message":"m","next":-3}}})"},
      {R"({"type":"session.status","properties":{"sessionID":"s","status":{"type":"retry","attempt":12.5,"message":"m","next":9007199254740994}}})",
       R"({"type":"session.status","properties":{"sessionID":"s","status":{"type":"retry","attempt":12.5,"message":"m","next":9007199254740994.0}}})"},
  };
  expect_written<q::Event>(cases, app::event_json);
}

TEST(ValueConventions, NumbersKeepTheirForm) {
  q::EventFlagRefreshedProperties flag{.source = "s", .count = 3};
  EXPECT_EQ(text_of(app::write_event_flag_refreshed_properties_to_value(flag)),
            R"({"source":"s","count":3.0})");
  // JSON has no spelling for NaN or the infinities, so they become null and the key stays in
  // place.
  for (double odd : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
    flag.count = odd;
    EXPECT_EQ(text_of(app::write_event_flag_refreshed_properties_to_value(flag)),
              R"({"source":"s","count":null})");
  }
  flag.count = -0.5;
  EXPECT_EQ(text_of(app::write_event_flag_refreshed_properties_to_value(flag)),
            R"({"source":"s","count":-0.5})");
}

// Whether every object in the value was made with room for exactly its keys.
bool objects_sized_exactly(const json::Value& v) {
  // An array's own capacity is not checked. It is walked only to reach the objects inside it.
  if (v.is_array()) {
    for (const json::Value& e : v.as_array())
      if (!objects_sized_exactly(e)) return false;
  }
  if (!v.is_object()) return true;
  // Capacity cannot be below size, so a difference means spare room: three keys in storage for
  // four would fail.
  if (v.as_object().entries().capacity() != v.as_object().size()) return false;
  for (const json::Member& m : v.as_object())
    if (!objects_sized_exactly(m.value)) return false;
  return true;
}

TEST(ValueConventions, ObjectsAreMadeWithRoomForExactlyTheirKeys) {
  // The texts nest objects in objects and in an array. Each must read as its own type, since an
  // event that does not is kept as it came and would not go through the property writers.
  const std::string events[] = {
      R"({"type":"message.part.updated","properties":{"delta":"x","part":{"type":"tool","id":"p","sessionID":"s","messageID":"m",
          "callID":"c","tool":"t","state":{"status":"completed","input":{"a":1},"output":"o","title":"T","metadata":{},
          "time":{"start":1,"end":2},"attachments":[{"type":"file","id":"a","sessionID":"s","messageID":"m","mime":"x","url":"u"}]}}}})",
      R"({"type":"message.part.updated","properties":{"part":{"type":"file","id":"a","sessionID":"s","messageID":"m","mime":"x","url":"u",
          "source":{"type":"file","path":"p","text":{"value":"v","start":0,"end":1}}}}})",
      R"({"type":"message.updated","properties":{"info":{"role":"assistant","id":"m","sessionID":"s","time":{"created":1},
          "error":{"name":"APIError","data":{"message":"m","isRetryable":true}},"parentID":"u","modelID":"x","providerID":"p",
          "mode":"b","agent":"b","path":{"cwd":"/","root":"/"},"cost":0,"tokens":{"input":0,"output":0,"reasoning":0,"cache":{"read":0,"write":0}}}}})",
      R"({"type":"session.status","properties":{"sessionID":"s","status":{"type":"idle"}}})",
      R"({"type":"server.reset"})",
  };
  for (const auto& text : events) {
    auto value = app::event_json(record_from<q::Event>(text));
    // The value is dereferenced next, so an empty result has to end the test here.
    ASSERT_TRUE(value.has_value());
    EXPECT_TRUE(objects_sized_exactly(*value)) << text;
  }
}

TEST(ValueConventions, AKeyPutAgainKeepsItsFirstPlace) {
  json::Object o;
  o.set("a", json::Value(1));
  o.set("b", json::Value(2));
  // The second set replaces the value where it stands, even with another kind, so a stays ahead of
  // b and the object still has two keys.
  o.set("a", json::Value("x"));
  EXPECT_EQ(json::write(json::Value(std::move(o))), R"({"a":"x","b":2})");
}

}  // namespace
