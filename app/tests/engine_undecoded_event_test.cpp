// Data the decoder could not read as a known event, read by the application itself.
#include "app/src/engine/event_json.h"

#include "json/src/writer.h"

#include <gtest/gtest.h>

namespace {

TEST(UndecodedEventJson, UnwrapsTheEnvelopeAndKeepsOnlyObjectsWithAType) {
  // The expected text is compared with what json::write prints, so member order and number
  // spelling count too: 3.0 must not come back as 3, and b stays ahead of a. The nullopt cases are
  // a payload that is a string, objects without a type, an array and text that does not parse.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {R"({"directory":"/p","payload":{"type":"session.status","properties":{"count":3.0}}})",
       R"({"type":"session.status","properties":{"count":3.0}})"},
      {R"({"type":"x.y","b":1,"a":2.5})", R"({"type":"x.y","b":1,"a":2.5})"},
      {R"({"directory":"/p","payload":"text"})", std::nullopt},
      {R"({"payload":{"properties":{}}})", std::nullopt},
      {R"({"no":"type"})", std::nullopt},
      {R"([1,2])", std::nullopt},
      {"{not json", std::nullopt},
  };
  for (const auto& [body, expected] : cases) {
    const auto event = app::undecoded_event_json(body);
    ASSERT_EQ(event.has_value(), expected.has_value()) << body;
    if (event) { EXPECT_EQ(json::write(*event), *expected) << body; }
  }
}

}  // namespace
