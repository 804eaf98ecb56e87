// The MCP records beside permissions and questions: server statuses chosen by "status" (never
// failing on shape), their records alone in both forms, and the on/off toggle of the
// configuration.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>

#include "json/src/json.h"
#include "quelvarine/src/gen/api/mcp_status.h"
#include "quelvarine/src/gen/api/mcp_toggle.h"
#include "quelvarine/tests/support/record_outcome.h"

namespace quelvarine {
namespace {

using namespace test_support;

// Each text is read along two paths, straight from text and through a parsed json::Value. Both
// must pick the same alternative, compare equal and write the same output, so a change to one
// reader has to be matched in the other.
TEST(RecordMcp, ServerStatuses) {
  struct Status {
    std::string_view text;
    std::size_t index;         // the variant read
    std::string_view written;  // written back tag first; Other unchanged
  };
  // Taken from the variant's size, so it stays on the last alternative when statuses are added
  // before it. The literal indexes 0 to 6 in the table do not follow such a change.
  constexpr std::size_t kOther = std::variant_size_v<McpServerStatus::variant> - 1;
  // A known status whose own field is absent or of the wrong type lands in Other with its text
  // kept. With "error":"boom" a failed status has index 2 and is rewritten tag first, while
  // {"status":"failed"} alone gives kOther. Known statuses drop extra keys such as "x", and the
  // match is case-sensitive, so "Connected" is Other.
  const Status cases[] = {
      {R"({"status":"connected","x":1})", 0, R"({"status":"connected"})"},
      {R"({"status":"disabled"})", 1, R"({"status":"disabled"})"},
      {R"({"error":"boom","status":"failed"})", 2, R"({"status":"failed","error":"boom"})"},
      {R"({"status":"failed"})", kOther, R"({"status":"failed"})"},
      {R"({"status":"failed","error":5})", kOther, R"({"status":"failed","error":5})"},
      {R"({"status":"needs_auth"})", 3, R"({"status":"needs_auth"})"},
      {R"({"status":"needs_approval"})", 4, R"({"status":"needs_approval"})"},
      {R"({"status":"needs_client_registration","error":"e"})", 5,
       R"({"status":"needs_client_registration","error":"e"})"},
      {R"({"status":"pending","attempt":2})", 6, R"({"status":"pending","attempt":2.0})"},
      {R"({"status":"pending","attempt":null})", kOther, R"({"status":"pending","attempt":null})"},
      {R"({"status":"Connected"})", kOther, R"({"status":"Connected"})"},
      {R"(["connected"])", kOther, R"(["connected"])"},
      {R"("connected")", kOther, R"("connected")"},
      {"null", kOther, "null"},
  };
  for (const Status& c : cases) {
    auto text = records::read_text<McpServerStatus>(c.text);
    ASSERT_TRUE(text) << c.text;
    EXPECT_EQ(text->index(), c.index) << c.text;
    EXPECT_EQ(records::write_text(*text), c.written) << c.text;
    // The parse result is dereferenced unchecked, so each text in the table must be valid JSON
    // even when its shape is wrong.
    auto value = records::read_value<McpServerStatus>(*json::parse(c.text));
    ASSERT_TRUE(value) << c.text;
    EXPECT_EQ(*value, *text) << c.text;
    EXPECT_EQ(json::write(records::write_value(*value)), c.written) << c.text;
  }
  // Index 8 is the pending row with attempt 2; a row inserted above it shifts the index, and
  // std::get throws if another alternative is held.
  EXPECT_EQ(std::get<McpStatusPending>(*records::read_text<McpServerStatus>(cases[8].text)).attempt,
            2.0);
  // The answer of the server list: a map from server name to status.
  using Statuses = McpServerStatusMap;
  // One malformed entry does not spoil the map: "web" lacks its error and becomes Other, while
  // "fs" is still read as connected.
  auto map =
      records::read_text<Statuses>(R"({"fs":{"status":"connected"},"web":{"status":"failed"}})");
  ASSERT_TRUE(map);
  ASSERT_EQ(map->size(), 2u);
  EXPECT_TRUE(std::holds_alternative<McpStatusConnected>(*map->find("fs")));
  EXPECT_TRUE(std::holds_alternative<Other>(*map->find("web")));
  // The tolerance belongs to the statuses and not to the map around them, so an array here is an
  // error.
  EXPECT_EQ(records::read_value<Statuses>(*json::parse("[]")).error().to_string(),
            "invalid type: sequence, expected a map");
}

// Read alone, these records are strict where the variant fell back to Other: a missing error or a
// null attempt is now a failure. The records do not know the tag either, so "status" is skipped as
// an unknown key on reading and is absent from the output.
TEST(RecordMcp, StatusRecordsAlone) {
  EXPECT_EQ(from_value<McpStatusFailed>(R"(["boom"])"), R"({"error":"boom"})");
  EXPECT_EQ(from_value<McpStatusFailed>(R"(["a","b"])"),
            "error: invalid length 2, expected fewer elements in array");
  EXPECT_EQ(from_value<McpStatusFailed>(R"({"status":"failed"})"), "error: missing field `error`");
  EXPECT_EQ(from_value<McpStatusPending>("[3]"), R"({"attempt":3.0})");
  // Too few elements give the count found and the count the struct takes; too many give the other
  // wording, as in the next check.
  EXPECT_EQ(from_value<McpStatusPending>("[]"),
            "error: invalid length 0, expected struct McpStatusPending with 1 element");
  EXPECT_EQ(from_value<McpStatusPending>("[1,2]"),
            "error: invalid length 2, expected fewer elements in array");
  EXPECT_EQ(from_value<McpStatusPending>(R"({"attempt":null})"),
            "error: invalid type: null, expected f64");
  // The record has no fields, so an object with unrelated keys passes and writes back as {}, yet a
  // number is still refused.
  EXPECT_EQ(from_value<McpStatusConnected>(R"({"anything":[1]})"), "{}");
  EXPECT_EQ(from_value<McpStatusConnected>("5"),
            "error: invalid type: integer `5`, expected struct McpStatusConnected");
}

TEST(RecordMcp, Toggle) {
  EXPECT_EQ(from_text<McpToggle>(R"({"enabled":false})"), R"({"enabled":false})");
  EXPECT_EQ(from_text<McpToggle>(R"({"type":"local","enabled":true})"), R"({"enabled":true})");
  // Errors from text end in a position. Here {"enabled": takes 11 columns and "no" four more, so
  // column 15 is the closing quote.
  EXPECT_EQ(from_text<McpToggle>(R"({"enabled":"no"})"),
            "error: invalid type: string \"no\", expected a boolean at line 1 column 15");
  EXPECT_EQ(from_text<McpToggle>("{}"), "error: missing field `enabled` at line 1 column 2");
  EXPECT_EQ(from_text<McpToggle>("[]"),
            "error: invalid length 0, expected struct McpToggle with 1 element at line 1 column 2");
  // The buffered reader has its own wording for a surplus element, "expected 1 element in
  // sequence", where from_value says "expected fewer elements in array".
  auto buffered = records::read_buffered<McpToggle>(*json::parse("[true,1]"));
  EXPECT_EQ(buffered.error().to_string(), "invalid length 2, expected 1 element in sequence");
  EXPECT_TRUE(records::read_buffered<McpToggle>(*json::parse(R"({"enabled":true})"))->enabled);
}

}  // namespace
}  // namespace quelvarine
