// The engine configuration written as the JSON value the application receives: the realistic
// configuration read and written back, the top-level keys, and each section's key order, absent
// keys, number forms, choices, tags and open records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "json/src/json.h"
#include "quelvarine/src/gen/api/config.h"
#include "quelvarine/tests/support/record_outcome.h"
#include "quelvarine/tests/support/test_env.h"

namespace quelvarine {
namespace {

using namespace test_support;

// Returned as text because the test reads it twice, once as a `Config` and once as plain JSON to
// build the expected value.
std::string fixture() {
  return qvtest::read_file(std::filesystem::path(QV_SOURCE_DIR) / "quelvarine" / "tests" / "data" /
                           "config_full.json");
}

// Gives write access to the value at a JSON pointer, so that an expected value can be edited in
// place. The pointer must name something that exists in `v`.
json::Value& member_at(json::Value& v, std::string_view pointer) {
  const json::Value* found = v.pointer(pointer);
  EXPECT_NE(found, nullptr) << pointer;
  // `pointer()` hands out a pointer to const, but `v` itself came in as non-const, so casting the
  // const away and writing through the result is allowed.
  return const_cast<json::Value&>(*found);
}

// The value with every object's keys in name order, to compare contents whatever the order.
json::Value keys_sorted(json::Value v) {
  // Elements are sorted inside but stay in their places, because the order of an array is part of
  // its content. `{"b":[{"d":1,"c":2}],"a":3}` becomes `{"a":3,"b":[{"c":2,"d":1}]}`.
  if (v.is_array())
    for (json::Value& e : v.as_array()) e = keys_sorted(std::move(e));
  if (v.is_object()) {
    // Works on the object's own entry list by reference, so the sort below changes `v` itself,
    // which was passed by value and leaves the caller's copy alone.
    auto& entries = v.as_object().entries();
    for (json::Member& m : entries) m.value = keys_sorted(std::move(m.value));
    std::sort(entries.begin(), entries.end(),
              [](const json::Member& a, const json::Member& b) { return a.key < b.key; });
    // The sort moved entries without the object's knowledge, so its key index has to be built anew
    // to match the new positions.
    v.as_object().rebuild_index();
  }
  return v;
}

// Keeps the order in which the object stores its keys, so comparing two results compares order as
// well as names.
std::vector<std::string> top_level_keys(const json::Value& v) {
  std::vector<std::string> keys;
  for (const json::Member& m : v.as_object()) keys.push_back(m.key);
  return keys;
}

// Writes the record through both writers and returns the value writer's text. Every row of the
// tables below comes through here, so each one also checks that the two writers agree.
std::string written_config(const Config& config) {
  auto value = write_config_to_value(config);
  // An error is returned as text so that it fails the caller's comparison and shows its message
  // there, with no separate check in each test.
  if (!value) return "error: " + value.error().to_string();
  // Compared as text, so a difference in key order or in a number's form, such as 2 against 2.0,
  // is caught too.
  EXPECT_EQ(json::write(*value), records::write_text(config))
      << "the value and text writers disagree";
  return json::write(*value);
}

// A configuration text read as Config and written back, compact.
std::string rewritten(std::string_view text) {
  // A refused input takes the same path as a refused write: the row fails showing the reader's
  // message in place of the JSON.
  auto config = read_config_from_text(text);
  if (!config) return "error: " + config.error().to_string();
  return written_config(*config);
}

// Views only, with nothing copied; the rows are built from string literals, which outlive them.
struct Row {
  std::string_view text;
  std::string_view expected;
};

// A failing row does not stop the others, and the input is printed with it to tell which row it
// was.
void expect_rows(std::initializer_list<Row> rows) {
  for (const Row& r : rows) EXPECT_EQ(rewritten(r.text), r.expected) << r.text;
}

// Builds the expected value from the file itself, applying by hand the few changes that reading
// and writing make, and then compares the whole. A setting added to the file is therefore covered
// without a new line here, unless it is one the writer changes.
TEST(RecordConfigWrite, TheRealisticConfigurationComesBackAsRead) {
  std::string text = fixture();
  auto config = read_config_from_text(text);
  ASSERT_TRUE(config) << config.error().to_string();
  auto value = write_config_to_value(*config);
  ASSERT_TRUE(value);

  // What the writer changes: a key outside the table is gone, a hook given by position comes
  // back as an object of its kind, and numbers of float settings take the float form.
  json::Value expected = parsed(text);
  // `Config` drops unknown keys at the top level, unlike agents and provider options, which carry
  // theirs along in `extra`.
  expected.as_object().erase("someFutureKey");
  // The array form is accepted when reading but not kept: the writer names each field, puts the
  // type first, and gives the timeout as a float.
  member_at(expected, "/hooks/Stop/0/hooks/3") =
      parsed(R"({"type":"command","command":"notify-send done","timeout":1.0})");
  // These settings are declared as floats but stand in the file as whole numbers. A float setting
  // given with a fraction needs no entry, since its form does not change. When a whole number is
  // added to the file for a float setting, its pointer belongs in this list.
  for (std::string_view pointer : {
           "/hooks/PreToolUse/0/hooks/0/timeout",
           "/hooks/Stop/0/hooks/1/maxTurns",
           "/agent/build/temperature",
           "/provider/standin/models/scripted/cost/input",
           "/provider/standin/models/scripted/cost/output",
           "/provider/standin/models/scripted/cost/context_over_200k/input",
           "/provider/standin/models/scripted/limit/context",
           "/provider/standin/models/scripted/limit/output",
           "/compaction/auto/compactionThreshold",
           "/compaction/auto/tailPreserveTurns",
           "/compaction/auto/summaryMaxTokens",
           "/compaction/auto/rehydrateFileCount",
           "/compaction/micro/maxToolResultTokens",
           "/compaction/micro/hotTailCount",
           "/compaction/micro/coldStorageBudgetTokens",
           "/compaction/micro/pruneEligibleMinTokens",
           "/compaction/micro/coldPreviewTokens",
           "/experimental/chatMaxRetries",
           "/experimental/telemetrySampleRate",
       }) {
    json::Value& n = member_at(expected, pointer);
    // Guards the list itself: an entry whose number in the file is no longer an unsigned integer
    // stops the test and names the pointer.
    ASSERT_TRUE(n.is_u64()) << pointer;
    // Same number, other form: a 5 in the file is now expected as 5.0. Without this the text
    // comparison below would fail on each of these settings.
    n = json::Value::f64(n.to_f64());
  }
  // Keys come in table order (the fixture's top level already is); nothing else changes.
  EXPECT_EQ(top_level_keys(*value), top_level_keys(expected));
  // Sorting both sides leaves out the order of nested keys, which the tables in the later tests
  // pin down section by section. Values, number forms and array order still have to match.
  EXPECT_EQ(json::write(keys_sorted(*value)), json::write(keys_sorted(expected)));

  // Integers stay integers, also inside values copied whole.
  for (std::string_view pointer :
       {"/server/port", "/mcp/files/timeout", "/provider/standin/options/timeout",
        "/provider/standin/options/retries", "/memory/team/limit", "/agent/build/steps",
        "/experimental/max_images"})
    EXPECT_TRUE(value->pointer(pointer)->is_u64()) << pointer;

  // Written and read again, the configuration is the same.
  auto again = records::read_value<Config>(*value);
  // This read starts from the JSON value directly, without going through text.
  ASSERT_TRUE(again) << again.error().to_string();
  // Record equality holds although the JSON differed from the file, because what changed was only
  // the form, or a key the record never held.
  EXPECT_EQ(*again, *config);
}

TEST(RecordConfigWrite, TopLevelKeys) {
  // Output follows the table, whatever the input order: `tools` before `model` comes back as
  // `model` before `tools`. Empty objects and arrays are present values and are written, while
  // absent settings leave no key at all. `tool_search` takes a switch or a number, so false stays
  // false and 2 becomes 2.0.
  expect_rows({
      {"{}", "{}"},
      {R"({"tools":{"bash":true},"model":"a/b"})", R"({"model":"a/b","tools":{"bash":true}})"},
      {R"({"sandbox":false,"plugin":[],"env":{},"command":{}})",
       R"({"sandbox":false,"command":{},"plugin":[],"env":{}})"},
      {R"({"logLevel":"TRACE","share":"auto","sandboxBackend":"jail"})",
       R"({"logLevel":"TRACE","sandboxBackend":"jail","share":"auto"})"},
      {R"({"logLevel":"WARN"})", R"({"logLevel":"WARN"})"},
      {R"({"tool_search":false})", R"({"tool_search":false})"},
      {R"({"tool_search":2})", R"({"tool_search":2.0})"},
      {R"({"autoupdate":"notify"})", R"({"autoupdate":"notify"})"},
      {R"({"autoupdate":true})", R"({"autoupdate":true})"},
      {R"({"permissions":{"allow":[]},"permission":"allow"})",
       R"({"permission":"allow","permissions":{"allow":[]}})"},
      {R"({"$schema":"s","worktree":{},"username":"ana","small_model":"x"})",
       R"({"$schema":"s","small_model":"x","username":"ana","worktree":{}})"},
  });

  Config config;
  // Set in code because JSON text has no way to spell infinity.
  config.tool_search = ConfigToolSearch(std::numeric_limits<double>::infinity());
  // The key is still written, with null as its value. Reading that back gives an absent setting,
  // so such a value does not survive a round trip.
  EXPECT_EQ(written_config(config), R"({"tool_search":null})");
}

TEST(RecordConfigWrite, AgentsCommandsAndPermissions) {
  expect_rows({
      // Modes write build first, agents plan first; further agents follow the declared ones.
      {R"({"mode":{"plan":{},"build":{}},"agent":{"zeta":{},"build":{},"plan":{}}})",
       R"({"mode":{"build":{},"plan":{}},"agent":{"plan":{},"build":{},"zeta":{}}})"},
      {R"({"agent":{"a":{"x":1,"y":[true]}}})", R"({"agent":{"a":{"x":1,"y":[true]}}})"},
      {R"({"agent":{"a":{"future":"on","model":"m","options":{"k":1}}}})",
       R"({"agent":{"a":{"model":"m","options":{"k":1},"future":"on"}}})"},
      {R"({"agent":{"a":{"permission":"deny","mode":"helper","steps":-2,"temperature":0.5}}})",
       R"({"agent":{"a":{"temperature":0.5,"mode":"helper","steps":-2,"permission":"deny"}}})"},
      {R"({"permission":{"mine":"ask","todowrite":"deny","bash":{"git *":"allow"},"__originalKeys":["bash"]}})",
       R"({"permission":{"__originalKeys":["bash"],"bash":{"git *":"allow"},"todowrite":"deny","mine":"ask"}})"},
      {R"({"permission":{"lsp":{},"edit":"never"}})",
       R"({"permission":{"edit":"never","lsp":{}}})"},
      {R"({"permissions":{"defaultMode":"yolo","ask":["x"]}})",
       R"({"permissions":{"ask":["x"],"defaultMode":"yolo"}})"},
      {R"({"command":{"c":{"aliases":["k"],"allowed-tools":"bash","template":""}}})",
       R"({"command":{"c":{"template":"","allowed-tools":"bash","aliases":["k"]}}})"},
      {R"({"command":{"c":{"template":"t","allowed-tools":["read"],"argument-hint":"<p>"}}})",
       R"({"command":{"c":{"template":"t","allowed-tools":["read"],"argument-hint":"<p>"}}})"},
  });

  // A further key named like a declared one is written once, with the declared field's value.
  AgentConfig agent;
  agent.model = "declared";
  // Reading cannot produce this state, since a `model` key in the text fills the declared field;
  // only code that builds the record can.
  agent.extra.set("model", json::Value("further"));
  Config config;
  // `emplace()` creates the optional agent section and returns a reference to it, so the entry can
  // be added in the same statement.
  config.agent.emplace().extra.set("a", agent);
  EXPECT_EQ(json::write(*write_config_to_value(config)), R"({"agent":{"a":{"model":"declared"}}})");
}

TEST(RecordConfigWrite, Providers) {
  // The type of a number depends on where it stands. Under `cost` and `limit` a 1 becomes 1.0, but
  // under `options` the undeclared `z` and the `timeout` stay integers, and `timeout` may also be
  // false. `apiKey` is declared and moves to the front, while `z` and `a` keep their given order
  // behind it. A model's `temperature` is a boolean, unlike the agent's number of the same name.
  expect_rows({
      {R"({"provider":{"p":{}}})", R"({"provider":{"p":{}}})"},
      {R"({"provider":{"p":{"options":{"z":1,"apiKey":"k","a":[2]},"npm":"n","api":"u"}}})",
       R"({"provider":{"p":{"api":"u","npm":"n","options":{"apiKey":"k","z":1,"a":[2]}}}})"},
      {R"({"provider":{"p":{"options":{"timeout":-1}},"q":{"options":{"timeout":30000}},"r":{"options":{"timeout":false}}}})",
       R"({"provider":{"p":{"options":{"timeout":-1}},"q":{"options":{"timeout":30000}},"r":{"options":{"timeout":false}}}})"},
      {R"({"provider":{"p":{"models":{"m":{"cost":{"output":1,"input":3},"limit":{"output":2,"context":1}}}}}})",
       R"({"provider":{"p":{"models":{"m":{"cost":{"input":3.0,"output":1.0},"limit":{"context":1.0,"output":2.0}}}}}})"},
      {R"({"provider":{"p":{"models":{"m":{"modalities":{"output":["text"],"input":[]},"status":"gone","temperature":false}}}}})",
       R"({"provider":{"p":{"models":{"m":{"temperature":false,"modalities":{"input":[],"output":["text"]},"status":"gone"}}}}})"},
      {R"({"provider":{"p":{"models":{"m":{"interleaved":true}}}}})",
       R"({"provider":{"p":{"models":{"m":{"interleaved":true}}}}})"},
      {R"({"provider":{"p":{"models":{"m":{"interleaved":{"field":"reasoning_details"}}}}}})",
       R"({"provider":{"p":{"models":{"m":{"interleaved":{"field":"reasoning_details"}}}}}})"},
      {R"({"provider":{"p":{"models":{"m":{"reasoning_options":[{"levels":[1],"type":"effort"}],"variants":{"v":{"x":1}},"reasoning":true}}}}})",
       R"({"provider":{"p":{"models":{"m":{"reasoning":true,"reasoning_options":[{"type":"effort","levels":[1]}],"variants":{"v":{"x":1}}}}}}})"},
  });
}

TEST(RecordConfigWrite, McpHooksFormattersAndLanguageServers) {
  // The `type` key is written first for servers and hooks of a known kind.
  // `{"type":"local","enabled":false}` has no command, so it reads as a plain toggle and comes
  // back without its type. A hook given without a type is taken as a command and stays without
  // one. The `webhook` hook is of no known kind and is returned untouched, so `n` still precedes
  // `type`. Server timeouts stay integers, while a hook's 2 becomes 2.0.
  expect_rows({
      {R"({"mcp":{"a":{"command":["x"],"type":"local"}}})",
       R"({"mcp":{"a":{"type":"local","command":["x"]}}})"},
      {R"({"mcp":{"a":{"type":"local","timeout":5000,"enabled":true,"environment":{"K":"v"},"command":[]}}})",
       R"({"mcp":{"a":{"type":"local","command":[],"environment":{"K":"v"},"enabled":true,"timeout":5000}}})"},
      {R"({"mcp":{"a":{"enabled":false}}})", R"({"mcp":{"a":{"enabled":false}}})"},
      {R"({"mcp":{"a":{"type":"local","enabled":false}}})", R"({"mcp":{"a":{"enabled":false}}})"},
      {R"({"mcp":{"a":{"timeout":-5,"oauth":false,"url":"u","type":"remote"}}})",
       R"({"mcp":{"a":{"type":"remote","url":"u","oauth":false,"timeout":-5}}})"},
      {R"({"mcp":{"a":{"type":"remote","url":"u","oauth":{"clientId":"c"},"headers":{},"enabled":true}}})",
       R"({"mcp":{"a":{"type":"remote","url":"u","enabled":true,"headers":{},"oauth":{"clientId":"c"}}}})"},
      {R"({"hooks":{"E":[{"hooks":[]}]}})", R"({"hooks":{"E":[{"hooks":[]}]}})"},
      {R"({"hooks":{"E":[{"hooks":[{"timeout":2,"command":"c"},{"command":"d","type":"command"}],"matcher":"m"}]}})",
       R"({"hooks":{"E":[{"matcher":"m","hooks":[{"command":"c","timeout":2.0},{"type":"command","command":"d"}]}]}})"},
      {R"({"hooks":{"E":[{"hooks":[{"type":"prompt"},{"type":"agent","maxTurns":5,"prompt":"p"}]}]}})",
       R"({"hooks":{"E":[{"hooks":[{"type":"prompt"},{"type":"agent","prompt":"p","maxTurns":5.0}]}]}})"},
      {R"({"hooks":{"E":[{"hooks":[{"method":"PATCH","url":"u","type":"http"}]}]}})",
       R"({"hooks":{"E":[{"hooks":[{"type":"http","url":"u","method":"PATCH"}]}]}})"},
      {R"({"hooks":{"E":[{"hooks":[{"n":1,"type":"webhook"}]}]}})",
       R"({"hooks":{"E":[{"hooks":[{"n":1,"type":"webhook"}]}]}})"},
      {R"({"formatter":false,"lsp":true})", R"({"formatter":false,"lsp":true})"},
      {R"({"formatter":{},"lsp":{}})", R"({"formatter":{},"lsp":{}})"},
      {R"({"formatter":{"f":{"extensions":[".c"],"disabled":false}}})",
       R"({"formatter":{"f":{"disabled":false,"extensions":[".c"]}}})"},
      {R"({"lsp":{"a":{"disabled":true},"b":{"initialization":{"x":1},"env":{"E":"1"},"command":["c"]}}})",
       R"({"lsp":{"a":{"disabled":true},"b":{"command":["c"],"env":{"E":"1"},"initialization":{"x":1}}}})"},
  });
}

TEST(RecordConfigWrite, ExperimentalSettings) {
  // Integers and floats sit side by side here: `mcp_timeout` 3 stays 3 while `chatMaxRetries` 3
  // becomes 3.0, and `maxDelayMs` stays 1. Empty strings, lists and objects are written out, so an
  // empty `token` is not confused with a missing one.
  expect_rows({
      {R"({"experimental":{}})", R"({"experimental":{}})"},
      {R"({"experimental":{"max_images":4}})", R"({"experimental":{"max_images":4}})"},
      {R"({"experimental":{"mcp_timeout":3,"chatMaxRetries":3}})",
       R"({"experimental":{"chatMaxRetries":3.0,"mcp_timeout":3}})"},
      {R"({"experimental":{"telemetrySinks":[]}})", R"({"experimental":{"telemetrySinks":[]}})"},
      {R"({"experimental":{"telemetrySinks":[{"endpoint":"e"},{"sampleRate":1,"access":"root","endpoint":"f"}]}})",
       R"({"experimental":{"telemetrySinks":[{"endpoint":"e"},{"endpoint":"f","access":"root","sampleRate":1.0}]}})"},
      {R"({"experimental":{"channel":{"unreachable":"degrade","telegram":{"chatID":"","token":""}}}})",
       R"({"experimental":{"channel":{"telegram":{"token":"","chatID":""},"unreachable":"degrade"}}})"},
      {R"({"experimental":{"channel":{"unreachable":"queue"}}})",
       R"({"experimental":{"channel":{"unreachable":"queue"}}})"},
      {R"({"experimental":{"hook":{"session_completed":[{"command":["n"]}],"file_edited":{"*":[]}}}})",
       R"({"experimental":{"hook":{"file_edited":{"*":[]},"session_completed":[{"command":["n"]}]}}})"},
      {R"({"experimental":{"skillEvolve":{"dream":{},"mixedWeight":1,"gateMetric":"odd"}}})",
       R"({"experimental":{"skillEvolve":{"gateMetric":"odd","mixedWeight":1.0,"dream":{}}}})"},
      {R"({"experimental":{"promptSuggestion":{"variant":"user_intent"},"persistentRetry":{"maxDelayMs":1}}})",
       R"({"experimental":{"promptSuggestion":{"variant":"user_intent"},"persistentRetry":{"maxDelayMs":1}}})"},
  });

  Config config;
  // NaN, like infinity, has no JSON spelling and can only come from code.
  config.experimental.emplace().telemetry_sample_rate = std::nan("");
  // Shows that the null rule also holds for a float inside a nested section, in both writers.
  EXPECT_EQ(written_config(config), R"({"experimental":{"telemetrySampleRate":null}})");
}

TEST(RecordConfigWrite, SmallSettings) {
  // Zero and false are values, not absence: port 0 and `enabled` false are both written. Records
  // are put in table order, but maps keep the order given, so origin `b` stays ahead of `a` while
  // `confirm` moves ahead of `fallback`.
  expect_rows({
      {R"({"server":{"port":0}})", R"({"server":{"port":0}})"},
      {R"({"server":{"hostname":"h"}})", R"({"server":{"hostname":"h"}})"},
      {R"({"compaction":{"auto":{"rehydrateFileCount":5,"enabled":false}}})",
       R"({"compaction":{"auto":{"enabled":false,"rehydrateFileCount":5.0}}})"},
      {R"({"compaction":{}})", R"({"compaction":{}})"},
      {R"({"cache":{"ttl":"1h"}})", R"({"cache":{"ttl":"1h"}})"},
      {R"({"cache":{"ttl":"1d"}})", R"({"cache":{"ttl":"1d"}})"},
      {R"({"browser":{"origins":{"b":{"uploads":"deny"},"a":{}},"fallback":"headless","confirm":"preapproved"}})",
       R"({"browser":{"origins":{"b":{"uploads":"deny"},"a":{}},"confirm":"preapproved","fallback":"headless"}})"},
      {R"({"browser":{"default_origin":{"review":"always"}}})",
       R"({"browser":{"default_origin":{"review":"always"}}})"},
      {R"({"memory":{"team":{},"model":"m"},"verification":{"threshold":-1}})",
       R"({"verification":{"threshold":-1},"memory":{"model":"m","team":{}}})"},
      {R"({"watcher":{"ignore":[]},"enterprise":{}})",
       R"({"watcher":{"ignore":[]},"enterprise":{}})"},
  });
}

// A record built in code may hold a declared field's name in its extra map: each key is written
// once, the declared field's value when it has one, by both writers.
TEST(RecordConfigWrite, AnExtraKeyNamedLikeADeclaredFieldIsWrittenOnce) {
  AgentConfig agent;
  agent.model = "declared";
  // Clashes with a declared field that has a value, so this entry must be left out of the output.
  agent.extra.set("model", json::Value("extra"));
  agent.extra.set("k", json::Value(1));
  // Also a declared name, but the field itself is unset, so the extra value is written. It keeps
  // its place among the extras, after `k`, and does not move to where the table would put `steps`.
  agent.extra.set("steps", json::Value(4));
  EXPECT_EQ(records::write_text(agent), R"({"model":"declared","k":1,"steps":4})");
  // The same record through the value writer; a rule changed in one writer has to be changed in
  // the other.
  EXPECT_EQ(written(agent), R"({"model":"declared","k":1,"steps":4})");

  ConfigAgent agents;
  // Set but empty, which still counts as having a value: `plan` is written as `{}` and the `other`
  // model given below under the same name does not appear.
  agents.plan = AgentConfig{};
  agents.extra.set("plan", AgentConfig{.model = "other"});
  // An empty agent among the extras is written as well, because its entry exists.
  agents.extra.set("x", AgentConfig{});
  EXPECT_EQ(records::write_text(agents), R"({"plan":{},"x":{}})");
  EXPECT_EQ(written(agents), R"({"plan":{},"x":{}})");
}

}  // namespace
}  // namespace quelvarine
