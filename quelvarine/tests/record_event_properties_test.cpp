// Event records read on their own from values: the texts a caller sees when an event's
// properties do not match (the decoder turns these into Unknown).
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "json/src/json.h"
#include "quelvarine/src/gen/api/event.h"
#include "quelvarine/src/gen/api/wire.h"
#include "quelvarine/tests/support/record_outcome.h"

namespace quelvarine {
namespace {

using test_support::ReadCase;

// Every instantiation has the same signature, so `read` of any record type can sit in one table of
// cases. A record that reads comes back as its written JSON, and one that fails comes back as
// "error: " followed by the message.
template <class T>
std::string read(std::string_view text) {
  // The parse result is dereferenced without a check, so each case text must be valid JSON; the
  // errors listed below come from reading the record, not from parsing.
  return test_support::written_or_error(records::read_value<T>(*json::parse(text)));
}

TEST(RecordEventProperties, ReadFromValues) {
  // Records read from an object by key or from an array by position. In `[["init","s","","m"]]`
  // the outer array holds the event's one field, `properties`, and the inner one fills name,
  // sessionID, arguments and messageID in that order. Unlisted keys such as "x" are dropped. An
  // empty array is enough where no field is required, giving `{}`, but is a length error for
  // EventPtyDeletedProperties, which needs one element.
  const ReadCase cases[] = {
      {read<EventCommandExecuted>, R"({"type":"command.executed","properties":null,"x":1})",
       "error: invalid type: null, expected struct EventCommandExecutedProperties"},
      {read<EventCommandExecuted>, R"({"type":"command.executed"})",
       "error: missing field `properties`"},
      {read<EventCommandExecuted>, R"([["init","s","","m"]])",
       R"({"properties":{"name":"init","sessionID":"s","arguments":"","messageID":"m"}})"},
      {read<EventSessionPromptSuggestionProperties>,
       R"({"sessionID":"s","suggestion":"go","variant":null})",
       "error: data did not match any variant of untagged enum "
       "EventSessionPromptSuggestionPropertiesVariant"},
      {read<EventSessionPromptSuggestionProperties>,
       R"({"sessionID":"s","suggestion":"go","variant":"hunch"})",
       R"({"sessionID":"s","suggestion":"go","variant":"hunch"})"},
      {read<EventSessionToolSummaryProperties>, R"(["s","sum"])",
       R"({"sessionID":"s","summary":"sum"})"},
      {read<EventSessionToolSummaryProperties>, R"({"sessionID":"s"})",
       "error: missing field `summary`"},
      {read<EventPtyExitedProperties>, R"({"id":"t","exitCode":1})",
       R"({"id":"t","exitCode":1.0})"},
      {read<EventLspUpdatedProperties>, R"({"a":1})", "{}"},
      {read<EventLspUpdatedProperties>, "[]", "{}"},
      {read<EventLspUpdatedProperties>, "[1]",
       "error: invalid length 1, expected fewer elements in array"},
      {read<EventLspUpdatedProperties>, "null",
       "error: invalid type: null, expected struct EventLspUpdatedProperties"},
      {read<EventSessionErrorProperties>, "[]", "{}"},
      {read<EventSessionErrorProperties>, R"(["s",null,1])",
       "error: invalid length 3, expected fewer elements in array"},
      {read<EventMessagePartUpdatedProperties>, R"([{"type":"x"},5])",
       "error: invalid type: integer `5`, expected a string"},
      {read<EventMcpStatusChangedProperties>, R"({"status":[]})",
       "error: invalid type: sequence, expected a map"},
      {read<EventPtyDeletedProperties>, "[]",
       "error: invalid length 0, expected struct EventPtyDeletedProperties with 1 element"},
      {read<Wire>, R"({"payload":{"type":"a"}})", R"({"payload":{"type":"a"}})"},
  };
  // The case text is printed on a mismatch, since the loop alone would not show which row failed.
  for (const ReadCase& c : cases) EXPECT_EQ(c.read(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace quelvarine
