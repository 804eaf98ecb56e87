// The MCP server entries of the configuration: local and remote servers with their OAuth
// settings, the switch, the order in which an entry's shapes are tried, and the texts of the
// fields that fail.
#include <gtest/gtest.h>

#include <string>

#include "quelvarine/src/gen/api/mcp_config.h"
#include "quelvarine/tests/support/record_outcome.h"

namespace quelvarine {
namespace {

using namespace test_support;

// Feeds small JSON entries to the record readers and compares the record as written back, or the
// error text, with a literal. The tests climb from the local and remote server records to
// McpEntry, the union that holds one of those servers or a bare switch. A table row pairs a reader
// with its input and its outcome; from_value gives an error without a position, while from_text
// adds line and column. The tests share no state, so they can run in any order.
TEST(RecordMcpConfig, LocalServers) {
  // An array is read by position as command, environment, enabled, timeout. One element is enough
  // because the last three are optional, while [] stops at length 0. A null in an optional field
  // counts as absent and is left out when written. The timeout is an i64: 9223372036854775808 is
  // one past its maximum, so it is an invalid value and not an invalid type, and 1e3 counts as
  // floating point although it is whole.
  const ReadCase cases[] = {
      {from_value<McpLocalConfig>, R"({"type":"local","command":["mcp-files","--root"]})",
       R"({"command":["mcp-files","--root"]})"},
      {from_value<McpLocalConfig>, R"([["mcp-files"]])", R"({"command":["mcp-files"]})"},
      {from_value<McpLocalConfig>, R"([[],{"K":"v"},false,-5])",
       R"({"command":[],"environment":{"K":"v"},"enabled":false,"timeout":-5})"},
      {from_value<McpLocalConfig>,
       R"({"command":[],"environment":null,"enabled":null,"timeout":null})", R"({"command":[]})"},
      {from_value<McpLocalConfig>, R"({"command":[],"timeout":30000})",
       R"({"command":[],"timeout":30000})"},
      {from_value<McpLocalConfig>, R"({"command":"mcp-files"})",
       R"(error: invalid type: string "mcp-files", expected a sequence)"},
      {from_value<McpLocalConfig>, R"({"command":[1]})",
       "error: invalid type: integer `1`, expected a string"},
      {from_value<McpLocalConfig>, R"({"type":"local"})", "error: missing field `command`"},
      {from_value<McpLocalConfig>, R"({"command":[],"environment":{"K":1}})",
       "error: invalid type: integer `1`, expected a string"},
      {from_value<McpLocalConfig>, R"({"command":[],"environment":["K"]})",
       "error: invalid type: sequence, expected a map"},
      {from_value<McpLocalConfig>, R"([[],["K"]])",
       "error: invalid type: sequence, expected a map"},
      {from_value<McpLocalConfig>, R"({"command":[],"enabled":"yes"})",
       R"(error: invalid type: string "yes", expected a boolean)"},
      {from_value<McpLocalConfig>, R"({"command":[],"timeout":1.5})",
       "error: invalid type: floating point `1.5`, expected i64"},
      {from_value<McpLocalConfig>, R"({"command":[],"timeout":9223372036854775808})",
       "error: invalid value: integer `9223372036854775808`, expected i64"},
      {from_value<McpLocalConfig>, "[]",
       "error: invalid length 0, expected struct McpLocalConfig with 4 elements"},
      {from_text<McpLocalConfig>, R"({"command":[],"timeout":1e3})",
       "error: invalid type: floating point `1000.0`, expected i64 at line 1 column 27"},
  };
  // The rows share one assertion, so the input is streamed to tell which of them failed. EXPECT_EQ
  // lets the rows after a failure still run.
  for (const ReadCase& c : cases) EXPECT_EQ(c.read(c.text), c.expected) << c.text;
}

TEST(RecordMcpConfig, RemoteServersAndTheirOAuth) {
  // The positions are url, enabled, headers, oauth, timeout, but oauth is itself a union of a
  // boolean and a record. A null oauth is absent before that union is tried. When neither shape
  // fits, the inner cause is lost: a scope of 1 reports that no variant matched, not that a string
  // was expected.
  const ReadCase cases[] = {
      {from_value<McpRemoteConfig>, R"({"url":"https://tracker.example/mcp"})",
       R"({"url":"https://tracker.example/mcp"})"},
      {from_value<McpRemoteConfig>, R"({"url":"u","oauth":true})", R"({"url":"u","oauth":true})"},
      {from_value<McpRemoteConfig>, R"({"url":"u","oauth":{"scope":"read"}})",
       R"({"url":"u","oauth":{"scope":"read"}})"},
      {from_value<McpRemoteConfig>,
       R"({"timeout":5,"oauth":{"clientSecret":"s","clientId":"c"},"headers":{"A":"b"},"url":"u"})",
       R"({"url":"u","headers":{"A":"b"},"oauth":{"clientId":"c","clientSecret":"s"},"timeout":5})"},
      {from_value<McpRemoteConfig>, R"(["u",null,{"A":"b"},["c"],null])",
       R"({"url":"u","headers":{"A":"b"},"oauth":{"clientId":"c"}})"},
      {from_value<McpRemoteConfig>, R"({"url":"u","oauth":null})", R"({"url":"u"})"},
      {from_value<McpRemoteConfig>, R"({"url":"u","oauth":"yes"})",
       "error: data did not match any variant of untagged enum McpRemoteConfigOauth"},
      {from_value<McpRemoteConfig>, R"({"url":"u","oauth":{"scope":1}})",
       "error: data did not match any variant of untagged enum McpRemoteConfigOauth"},
      {from_value<McpRemoteConfig>, R"({"url":"u","headers":{"A":null}})",
       "error: invalid type: null, expected a string"},
      {from_value<McpRemoteConfig>, R"({"headers":{}})", "error: missing field `url`"},
      {from_value<McpRemoteConfig>, "[]",
       "error: invalid length 0, expected struct McpRemoteConfig with 5 elements"},
      {from_value<McpOAuthConfig>, "{}", "{}"},
      {from_value<McpOAuthConfig>, R"(["c","s","r"])",
       R"({"clientId":"c","clientSecret":"s","scope":"r"})"},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(c.read(c.text), c.expected) << c.text;
}

TEST(RecordMcpConfig, AnEntryTriesAServerThenTheSwitch) {
  // The fallback drops what the switch does not know: a remote entry with url 5 and enabled true
  // comes back as the switch alone, without an error. Only when the switch fails too, as for
  // "stdio" without enabled, does the generic union text appear. Broken syntax is not hidden by
  // the union: in the trailing characters row, column 31 is the stray x.
  const ReadCase cases[] = {
      {from_value<McpEntry>, R"({"command":["x"],"type":"local"})",
       R"({"type":"local","command":["x"]})"},
      {from_value<McpEntry>, R"({"type":"remote","url":"u","enabled":true})",
       R"({"type":"remote","url":"u","enabled":true})"},
      // A server that does not read is tried as the switch.
      {from_value<McpEntry>, R"({"type":"local","enabled":false})", R"({"enabled":false})"},
      {from_value<McpEntry>, R"({"type":"remote","enabled":true,"url":5})", R"({"enabled":true})"},
      {from_value<McpEntry>, R"({"enabled":true})", R"({"enabled":true})"},
      {from_value<McpEntry>, "[false]", R"({"enabled":false})"},
      {from_value<McpEntry>, R"({"type":"stdio","command":["x"]})",
       "error: data did not match any variant of untagged enum McpEntry"},
      {from_value<McpEntry>, R"({"type":"local","command":"x"})",
       "error: data did not match any variant of untagged enum McpEntry"},
      {from_value<McpEntry>, "true",
       "error: data did not match any variant of untagged enum McpEntry"},
      {from_text<McpEntry>, R"({"type":"remote","url":"u","oauth":false})",
       R"({"type":"remote","url":"u","oauth":false})"},
      {from_text<McpEntry>, R"({"type":"local","command":[]} x)",
       "error: trailing characters at line 1 column 31"},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(c.read(c.text), c.expected) << c.text;

  // The server's tag is what the writer puts first; the switch has none.
  McpEntry local = McpServerConfig(McpLocalConfig{.command = {"x"}, .timeout = 5000});
  // The tag comes from the union's writer, since a McpLocalConfig written by itself carries no
  // type. The environment and enabled fields stay unset here and so leave no keys.
  EXPECT_EQ(written(local), R"({"type":"local","command":["x"],"timeout":5000})");
  // False is a set value, not an absent one, so the key must appear.
  EXPECT_EQ(written(McpEntry(McpToggle{.enabled = false})), R"({"enabled":false})");
}

}  // namespace
}  // namespace quelvarine
