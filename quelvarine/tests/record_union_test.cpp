// Tagged unions (never failing on shape, Other written back unchanged, tag first), untagged
// unions (members tried in order, only the union's message reported) and open enumerations.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "json/src/json.h"
#include "quelvarine/src/gen/api/codec.h"
#include "quelvarine/src/gen/api/config_choices.h"
#include "quelvarine/src/gen/api/config_code_tools.h"
#include "quelvarine/src/gen/api/config_command.h"
#include "quelvarine/src/gen/api/enum_match.h"
#include "quelvarine/src/gen/api/enums.h"
#include "quelvarine/src/gen/api/mcp_config.h"
#include "quelvarine/src/gen/api/model.h"
#include "quelvarine/src/gen/api/part.h"
#include "quelvarine/src/gen/api/provider_config_options.h"
#include "quelvarine/src/gen/api/session_status.h"
#include "quelvarine/tests/support/record_outcome.h"

namespace quelvarine {
namespace {

using test_support::Case;
using test_support::read_back;

// A tagged union whose default variant takes arrays and objects without a string tag and is
// written without a tag (the shape of the hook union).
struct HookCommand {
  // Holds the tag as ordinary data. When the input has no "type" it stays empty, and the hook is
  // then written without one.
  std::optional<std::string> type;
  // Required, so `{}` cannot be read as this variant and falls to `Other`.
  std::string command;
};
// The field order is also the array order, so `["command","ls"]` fills type first and command
// second.
QV_RECORD(HookCommand, field<&HookCommand::type>("type"), field<&HookCommand::command>("command"));
struct HookPrompt {
  std::string prompt;
};
// The record has no field for the tag; "type" on output comes from the union's table.
QV_RECORD(HookPrompt, field<&HookPrompt::prompt>("prompt"));
// The inherited constructors let a hook be built from one of its alternatives. `Other` holds input
// that neither record can read.
struct Hook : std::variant<HookCommand, HookPrompt, Other> {
  using variant::variant;
};
// Ties each tag value to an alternative and names "command" as the one tried when there is no
// string tag. The default still has to read: `{"type":7,"command":"ls"}` is tried as
// `HookCommand`, fails because type is an optional string, and ends as `Other`.
QV_TAGGED_UNION_TABLE(Hook, make_tagged_table<Hook>("Hook", "type", variant<HookCommand>("command"),
                                                    variant<HookPrompt>("prompt"))
                                .with_default("command"));

constexpr std::string_view kText =
    R"({"type":"text","id":"p","sessionID":"s","messageID":"m","text":"hi"})";

TEST(RecordUnion, TaggedPartsNeverFailOnShape) {
  // The flag says whether the text should read as a `TextPart`. The second row lacks text, and the
  // third fails on the capital letter in its tag.
  const std::pair<std::string_view, bool> cases[] = {
      {kText, true},
      {R"({"id":"p","sessionID":"s","messageID":"m","type":"text"})", false},
      {R"({"type":"Text","id":"p","sessionID":"s","messageID":"m","text":"hi"})", false},
      {R"({"type":5})", false},
      {R"({"id":"p"})", false},
      {R"("text")", false},
      {"5", false},
      {"[]", false},
      {"null", false},
  };
  for (auto [text, is_text] : cases) {
    auto part = records::read_text<Part>(text);
    ASSERT_TRUE(part) << text;
    EXPECT_EQ(std::holds_alternative<TextPart>(*part), is_text) << text;
    if (!is_text) {
      EXPECT_EQ(records::write_text(*part), text);  // Other written back unchanged
    }
    // Reading from text and reading from a parsed value are separate entry points, and both must
    // settle on the same alternative.
    auto from_value = records::read_value<Part>(*json::parse(text));
    ASSERT_TRUE(from_value);
    EXPECT_EQ(from_value->index(), part->index());
  }
}

TEST(RecordUnion, KnownVariantsAreWrittenTagFirst) {
  // The unknown key "foo" is dropped, and the tag moves from last place to first. That marks a
  // typed read, since `Other` would have kept both as they were.
  EXPECT_EQ(
      read_back<Part>(
          R"({"id":"p","foo":[1],"sessionID":"s","messageID":"m","text":"hi","type":"text"})"),
      R"({"type":"text","id":"p","sessionID":"s","messageID":"m","text":"hi"})");
  auto part = records::read_text<Part>(kText);
  EXPECT_EQ(json::write(records::write_value(*part)), kText);
  // `Other` absorbs JSON of the wrong shape, not broken JSON. The text ends after the colon at
  // column 22, where a value must follow.
  EXPECT_EQ(read_back<Part>(R"({"type":"text","text":)"),
            "error: EOF while parsing a value at line 1 column 22");
  // An unknown tag affects its own element only; the list around it still reads.
  EXPECT_EQ(
      read_back<std::vector<Part>>(std::string("[") + std::string(kText) + R"(,{"type":"x"}])"),
      std::string("[") + std::string(kText) + R"(,{"type":"x"}])");
}

// From text a union reads the variant its tag names straight from the text; whatever that does
// not settle must come out as reading the whole value would have it.
TEST(RecordUnion, TextReadsAgreeWithTheWholeValue) {
  const Case cases[] = {
      // The later of two tags names the variant, the later of two ids is kept.
      {R"({"type":"reasoning","id":"p","sessionID":"s","messageID":"m","text":"hi","type":"text"})",
       R"({"type":"text","id":"p","sessionID":"s","messageID":"m","text":"hi"})"},
      {R"({"id":"p","type":"text","id":"q","sessionID":"s","messageID":"m","text":"hi"})",
       R"({"type":"text","id":"q","sessionID":"s","messageID":"m","text":"hi"})"},
      // A tag after the fields, and a nested union whose state does not read kept whole.
      {R"({"id":"p","sessionID":"s","messageID":"m","type":"tool","callID":"c","tool":"bash","state":{"input":{},"status":"running","time":{"start":1}}})",
       R"({"type":"tool","id":"p","sessionID":"s","messageID":"m","callID":"c","tool":"bash","state":{"status":"running","input":{},"time":{"start":1.0}}})"},
      {R"({"id":"p","sessionID":"s","messageID":"m","type":"tool","callID":"c","tool":"bash","state":{"status":"running","input":{}}})",
       R"({"type":"tool","id":"p","sessionID":"s","messageID":"m","callID":"c","tool":"bash","state":{"status":"running","input":{}}})"},
      {R"({"type":"text","id":"p","sessionID":"s","messageID":"m","text":5})",
       R"({"type":"text","id":"p","sessionID":"s","messageID":"m","text":5})"},
      {R"({"typ\u0065":"text","id":"p","sessionID":"s","messageID":"m","text":"a\u00e9"})",
       "{\"type\":\"text\",\"id\":\"p\",\"sessionID\":\"s\",\"messageID\":\"m\",\"text\":"
       "\"a\xc3\xa9\"}"},
      // Text that is no JSON fails where the whole value would.
      {R"({"type":"text","id":"p",})", "error: trailing comma at line 1 column 25"},
      {R"({"id":"p","sessionID":"s","messageID":"m","text":"hi","type":"text","x":[1,}])",
       "error: expected value at line 1 column 76"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_back<Part>(c.text), c.expected) << c.text;
    // The second route parses everything first and then reads the value. A parse error gets the
    // same "error: " prefix, which lets both routes share one expected string, position included.
    auto whole = json::parse(c.text);
    EXPECT_EQ(whole ? test_support::written_or_error(records::read_value<Part>(*whole))
                    : "error: " + whole.error().to_string(),
              c.expected)
        << c.text;
  }
}

TEST(RecordUnion, BareVariants) {
  // Idle and busy carry nothing beyond the tag, so "extra" is dropped. A retry without its fields
  // cannot be read and is kept whole.
  const Case cases[] = {
      {R"({"type":"idle","extra":1})", R"({"type":"idle"})"},
      {R"({"type":"busy"})", R"({"type":"busy"})"},
      {R"({"type":"retry","attempt":1,"message":"m","next":2})",
       R"({"type":"retry","attempt":1.0,"message":"m","next":2.0})"},
      {R"({"type":"retry"})", R"({"type":"retry"})"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_back<SessionStatus>(c.text), c.expected) << c.text;
  // The written text is `{"type":"retry"}` whether or not the variant was read, so the alternative
  // has to be checked by itself.
  EXPECT_TRUE(
      std::holds_alternative<Other>(*records::read_text<SessionStatus>(R"({"type":"retry"})")));
}

TEST(RecordUnion, DefaultVariant) {
  // Several rows come out unchanged whether they were read as a command or kept as `Other`, so the
  // two checks after the loop look at the alternative directly. The array row does tell them
  // apart: it is written back as an object.
  const Case cases[] = {
      {R"({"command":"ls"})", R"({"command":"ls"})"},
      {R"({"type":"command","command":"ls"})", R"({"type":"command","command":"ls"})"},
      {R"(["command","ls"])", R"({"type":"command","command":"ls"})"},
      {R"({"type":7,"command":"ls"})", R"({"type":7,"command":"ls"})"},
      {R"({"type":"prompt","prompt":"p"})", R"({"type":"prompt","prompt":"p"})"},
      {R"({"type":"other","command":"ls"})", R"({"type":"other","command":"ls"})"},
      {R"({})", R"({})"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_back<Hook>(c.text), c.expected) << c.text;
  EXPECT_TRUE(
      std::holds_alternative<Other>(*records::read_text<Hook>(R"({"type":7,"command":"ls"})")));
  EXPECT_TRUE(
      std::holds_alternative<HookCommand>(*records::read_text<Hook>(R"({"command":"ls"})")));
}

TEST(RecordUnion, UntaggedMembersAreTriedInOrder) {
  // The integer member takes the number, so it is written without the ".0" that an f64 would add.
  EXPECT_EQ(read_back<ProviderConfigOptionsTimeout>("300000"), "300000");
  EXPECT_EQ(read_back<ProviderConfigOptionsTimeout>("false"), "false");
  // 1.5 is no integer, and 18446744073709551615 is above the signed 64-bit maximum of
  // 9223372036854775807. The column equals the text's length because the whole value is read
  // before the members are tried.
  for (std::string_view bad : {"1.5", "18446744073709551615", R"("x")"})
    EXPECT_EQ(read_back<ProviderConfigOptionsTimeout>(bad),
              "error: data did not match any variant of untagged enum ProviderConfigOptionsTimeout "
              "at line 1 column " +
                  std::to_string(bad.size()));
  EXPECT_EQ(read_back<ConfigToolSearch>("true"), "true");
  // The numeric member here is an f64, so 5 becomes 5.0.
  EXPECT_EQ(read_back<ConfigToolSearch>("5"), "5.0");
  EXPECT_EQ(
      read_back<ConfigToolSearch>(R"("x")"),
      "error: data did not match any variant of untagged enum ConfigToolSearch at line 1 column 3");
  EXPECT_EQ(read_back<ConfigCommandValueAllowedTools>(R"("read")"), R"("read")");
  EXPECT_EQ(read_back<ConfigCommandValueAllowedTools>(R"(["read","edit"])"), R"(["read","edit"])");
  // The list member fails on the 2, but its own message is discarded and the union's is reported.
  EXPECT_EQ(records::read_text<ConfigCommandValueAllowedTools>(R"(["read",2])").error().message,
            "data did not match any variant of untagged enum ConfigCommandValueAllowedTools");
  EXPECT_EQ(
      read_back<ConfigLsp>(R"({"a":{"disabled":true},"b":{"command":["x"],"disabled":true}})"),
      R"({"a":{"disabled":true},"b":{"command":["x"],"disabled":true}})");
  // Both texts carry "disabled", so that key does not settle the member; "command" makes the
  // difference between this check and the next.
  EXPECT_TRUE(std::holds_alternative<ConfigLspObjectValueObject>(
      *records::read_text<ConfigLspObjectValue>(R"({"disabled":true})")));
  EXPECT_TRUE(std::holds_alternative<ConfigLspObjectValueObject2>(
      *records::read_text<ConfigLspObjectValue>(R"({"command":["x"],"disabled":true})")));
  EXPECT_EQ(records::read_text<ConfigLspObjectValue>("{}").error().message,
            "data did not match any variant of untagged enum ConfigLspObjectValue");
  // The failure lies in the entry under "a", but the message names the outermost union,
  // `ConfigLsp`, and not the entry's own.
  EXPECT_EQ(records::read_text<ConfigLsp>(R"({"a":{}})").error().message,
            "data did not match any variant of untagged enum ConfigLsp");
  EXPECT_EQ(records::read_text<ConfigLsp>("[]").error().message,
            "data did not match any variant of untagged enum ConfigLsp");
  // The buffered value keeps a repeated key: a record member sees it as a duplicate, a map
  // member keeps the first place with the later value.
  EXPECT_EQ(records::read_text<ConfigLspObjectValue>(R"({"disabled":true,"disabled":false})")
                .error()
                .message,
            "data did not match any variant of untagged enum ConfigLspObjectValue");
  // A bare false is no valid entry, so "b" sinks the whole map. The text is 56 characters long,
  // which gives the column.
  EXPECT_EQ(read_back<ConfigLsp>(R"({"a":{"disabled":true},"b":false,"a":{"disabled":false}})"),
            "error: data did not match any variant of untagged enum ConfigLsp at line 1 column 56");
  // The repeated "a" keeps its place before "b" and takes the later value, false.
  EXPECT_EQ(read_back<ConfigLsp>(
                R"({"a":{"disabled":true},"b":{"disabled":true},"a":{"disabled":false}})"),
            R"({"a":{"disabled":false},"b":{"disabled":true}})");
  EXPECT_EQ(read_back<ModelCapabilitiesInterleaved>(R"({"field":"reasoning_content"})"),
            R"({"field":"reasoning_content"})");
  EXPECT_EQ(records::read_text<ModelCapabilitiesInterleaved>("{}").error().message,
            "data did not match any variant of untagged enum ModelCapabilitiesInterleaved");
}

// The tagged union inside `McpEntry` has no `Other`, so a failed read is a real error and the next
// member gets its turn. A remote entry without a url fails there and is then read by the member
// that needs only "enabled", which drops "type" on writing. With neither url nor enabled, nothing
// matches.
TEST(RecordUnion, TaggedMemberWithoutCatchAll) {
  const Case cases[] = {
      {R"({"enabled":true,"command":["x"],"type":"local"})",
       R"({"type":"local","command":["x"],"enabled":true})"},
      {R"({"type":"remote","url":"u"})", R"({"type":"remote","url":"u"})"},
      {R"({"type":"remote","enabled":false})", R"({"enabled":false})"},
      {R"({"type":"other","enabled":true})", R"({"enabled":true})"},
      {R"({"type":"remote"})",
       "error: data did not match any variant of untagged enum McpEntry at line 1 column 17"},
      {R"(["x"])",
       "error: data did not match any variant of untagged enum McpEntry at line 1 column 5"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_back<McpEntry>(c.text), c.expected) << c.text;
  // Read directly, the tagged union reports its own message listing the accepted tags; inside
  // `McpEntry` that message is replaced by the untagged one.
  EXPECT_EQ(records::read_value<McpServerConfig>(*json::parse(R"({"type":"x"})")).error().message,
            "expected `type` to be one of local, remote");
}

TEST(RecordUnion, OpenEnums) {
  // Any string is accepted, even an empty one, and an unknown name is written back as it came. An
  // object with one known name and null also counts as that name and is written as a plain string,
  // while true in place of null is refused.
  const Case cases[] = {
      {R"("DEBUG")", R"("DEBUG")"},
      {R"("debug")", R"("debug")"},
      {R"("")", R"("")"},
      {R"("\u0055" )", R"("U")"},
      {R"({"INFO":null})", R"("INFO")"},
      {"5", "error: data did not match any variant of untagged enum LogLevel at line 1 column 1"},
      {"true",
       "error: data did not match any variant of untagged enum LogLevel at line 1 column 4"},
      {"[]", "error: data did not match any variant of untagged enum LogLevel at line 1 column 2"},
      {R"({"INFO":true})",
       "error: data did not match any variant of untagged enum LogLevel at line 1 column 13"},
      {"null",
       "error: data did not match any variant of untagged enum LogLevel at line 1 column 4"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_back<LogLevel>(c.text), c.expected) << c.text;
  EXPECT_TRUE(records::read_text<LogLevel>(R"("DEB\u0055G")")->is_known());
  // Two enumerations can share a theme and still differ in their names: "dontAsk" is unknown to
  // `PermissionModeConfig` but known to `PermissionMode` in the next check.
  EXPECT_FALSE(records::read_text<PermissionModeConfig>(R"("dontAsk")")->is_known());
  EXPECT_TRUE(*records::read_text<PermissionMode>(R"("dontAsk")") == PermissionModeKnown::DontAsk);
  EXPECT_FALSE(records::read_text<ProviderConfigModelsValueStatus>(R"("active")")->is_known());
  // A known name forced through `other` writes the same text as the known value, so reading it
  // back yields the known value; the distinction does not survive a round trip.
  EXPECT_EQ(records::write_text(LogLevel::other("DEBUG")), R"("DEBUG")");
  EXPECT_TRUE(
      records::read_text<LogLevel>(records::write_text(LogLevel::other("DEBUG")))->is_known());
  // The names of this enumeration are strings, so `True` is written as "true" in quotes and not as
  // a JSON boolean.
  EXPECT_EQ(records::write_text(FindFileDirs(FindFileDirsKnown::True)), R"("true")");
}

TEST(RecordUnion, ClosedEnumsRecogniseNamesAndSingleKeyObjects) {
  using records::Unrecognised;
  struct Recognised {
    std::string_view text;
    int index;
    Unrecognised reason;
  };
  // The argument's type selects the table; its value plays no part in these checks.
  const records::EnumTable access = enum_table(ConfigBrowserDefaultOriginAccessKnown{});
  const records::EnumTable action = enum_table(PermissionActionKnown{});
  const records::EnumTable config = enum_table(PermissionActionConfigKnown{});
  // The same name has index 1 in one table and 0 in the other, so an index means something only
  // together with the table it came from.
  EXPECT_EQ(records::recognise(config, *json::parse(R"({"allow":null})")).index, 1);
  EXPECT_EQ(records::recognise(access, *json::parse(R"({"allow":null})")).index, 0);
  // The order of the checks shows in the reasons: `{"x":true}` is wrong in both name and value and
  // reports the name, and two known keys fail on the key count. Names are not trimmed, so " allow"
  // is unknown.
  const Recognised cases[] = {
      {R"("allow")", 0, Unrecognised::None},
      {R"(" allow")", -1, Unrecognised::NoSuchName},
      {R"({"allow":null})", 0, Unrecognised::None},
      {R"({"allow":true})", -1, Unrecognised::NotAUnit},
      {R"({"allow":null,"deny":null})", -1, Unrecognised::NotASingleKey},
      {"{}", -1, Unrecognised::NotASingleKey},
      {R"({"x":true})", -1, Unrecognised::NoSuchName},
      {"0", -1, Unrecognised::WrongKind},
      {"null", -1, Unrecognised::WrongKind},
  };
  for (const Recognised& c : cases) {
    records::Recognition r = records::recognise(action, *json::parse(c.text));
    EXPECT_EQ(r.index, c.index) << c.text;
    EXPECT_EQ(r.reason, c.reason) << c.text;
  }
  // The names are listed as "one of" when there are three, and joined by "or" when there are two,
  // as in the cache table below.
  const Case messages[] = {
      {R"({"allow":true})", "invalid type: boolean `true`, expected unit"},
      {"{}", "invalid value: map, expected map with a single key"},
      {"0", "invalid type: integer `0`, expected string or map"},
      {R"("x")", "unknown variant `x`, expected one of `allow`, `deny`, `ask`"},
  };
  for (const Case& c : messages) {
    // The value is kept in a variable because the message is built from both it and the
    // recognition made from it.
    json::Value v = *json::parse(c.text);
    EXPECT_EQ(records::unrecognised_message(action, v, records::recognise(action, v)), c.expected)
        << c.text;
  }
  const records::EnumTable ttl = enum_table(ConfigCacheTtlKnown{});
  EXPECT_EQ(records::match_variant(ttl, "5m").value(), 0);
  EXPECT_EQ(records::match_variant(ttl, "1h").value(), 1);
  EXPECT_EQ(records::match_variant(ttl, "5M").error().message,
            "unknown variant `5M`, expected `5m` or `1h`");
  // The byte 0xFF is not valid UTF-8, so the message shows U+FFFD, encoded as EF BF BD, in its
  // place and stays valid text.
  EXPECT_EQ(records::match_variant(ttl, "\xff").error().message,
            "unknown variant `\xEF\xBF\xBD`, expected `5m` or `1h`");
}

}  // namespace
}  // namespace quelvarine
