// The engine configuration as a whole: a realistic configuration with every section read from
// text (and through the stand-in engine's GET /config), the 51 keys in their order, both forms of
// the record, and the failures of the record itself with their places.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <variant>

#include "json/src/json.h"
#include "quelvarine/src/gen/api/codec.h"
#include "quelvarine/src/gen/api/config.h"
#include "quelvarine/src/gen/api/field_names.h"
#include "quelvarine/src/server/server_options.h"
#include "quelvarine/src/server/start_server.h"
#include "quelvarine/tests/support/record_outcome.h"
#include "quelvarine/tests/support/standin.h"
#include "quelvarine/tests/support/test_env.h"

namespace quelvarine {
namespace {

using namespace test_support;

// Returns the file byte for byte. If it cannot be opened the result is an empty string, which the
// configuration reader refuses with its EOF error, so a wrong path shows up as a read failure.
std::string fixture() {
  std::ifstream in(std::filesystem::path(QV_SOURCE_DIR) / "quelvarine" / "tests" / "data" /
                   "config_full.json");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The null pointer is never dereferenced: its type alone picks the `record_table` overload for T,
// so no record has to be built to look at its keys.
template <class T>
std::vector<std::string_view> keys_of() {
  std::vector<std::string_view> keys;
  for (const records::FieldInfo& f : record_table(static_cast<const T*>(nullptr)).fields)
    keys.push_back(f.key);
  return keys;
}

// Copies the span into a vector because std::span has no operator==. Both sides of the comparisons
// below then have one type, and gtest prints the keys when they differ.
std::vector<std::string_view> listed(std::span<const std::string_view> keys) {
  return {keys.begin(), keys.end()};
}

// Vector equality covers length and order, so a key added, removed or moved in a record's table
// without the same change in its key list fails here. Order matters because a record can also be
// read from an array, by position.
TEST(RecordConfig, KeysInTheirOrder) {
  EXPECT_EQ(keys_of<Config>(), listed(kConfigKeys));
  EXPECT_EQ(keys_of<AgentConfig>(), listed(kAgentConfigKeys));
  EXPECT_EQ(keys_of<ConfigAgent>(), listed(kConfigAgentKeys));
  EXPECT_EQ(keys_of<ConfigBrowser>(), listed(kConfigBrowserKeys));
  EXPECT_EQ(keys_of<ConfigCommandValue>(), listed(kConfigCommandValueKeys));
  EXPECT_EQ(keys_of<ConfigExperimental>(), listed(kConfigExperimentalKeys));
  EXPECT_EQ(keys_of<ConfigExperimentalSkillEvolve>(), listed(kConfigExperimentalSkillEvolveKeys));
  EXPECT_EQ(keys_of<ConfigHooksValueItemHookAgent>(), listed(kConfigHooksValueItemHookAgentKeys));
  EXPECT_EQ(keys_of<McpRemoteConfig>(), listed(kMcpRemoteConfigKeys));
  EXPECT_EQ(keys_of<ProviderConfig>(), listed(kProviderConfigKeys));
  EXPECT_EQ(keys_of<ProviderConfigOptions>(), listed(kProviderConfigOptionsKeys));
  EXPECT_EQ(keys_of<ProviderConfigModelsValue>(), listed(kProviderConfigModelsValueKeys));
}

TEST(RecordConfig, ReadsARealisticConfiguration) {
  const std::string text = fixture();
  auto config = read_config_from_text(text);
  // Stops the test on a read error, as everything below dereferences the result.
  ASSERT_TRUE(config) << config.error().to_string();
  // Every one of the 51 keys is given, and each reads.
  EXPECT_EQ(json::parse(records::write_text(*config))->as_object().size(), 51u);
  EXPECT_TRUE(*config->log_level == LogLevelKnown::Info);
  EXPECT_EQ(config->server->port, 4096);
  // `std::get` throws when the variant holds another alternative, so these lines check which form
  // was chosen as well as its value.
  EXPECT_EQ(std::get<std::string>(*config->autoupdate), "notify");
  EXPECT_EQ(std::get<double>(*config->tool_search), 0.75);

  const auto& review = *config->command->find("review");
  EXPECT_EQ(std::get<std::vector<std::string>>(*review.allowed_tools).size(), 2u);
  const auto& stop = config->hooks->find("Stop")->at(0).hooks;
  // Must stop here on a wrong count, since the next lines index up to 3.
  ASSERT_EQ(stop.size(), 4u);
  EXPECT_TRUE(std::holds_alternative<ConfigHooksValueItemHookPrompt>(stop[0]));
  EXPECT_TRUE(std::holds_alternative<ConfigHooksValueItemHookAgent>(stop[1]));
  // A hook whose type is none of the known kinds does not fail the read; it is held as `Other`.
  EXPECT_TRUE(std::holds_alternative<Other>(stop[2]));
  // This hook is given in the file as an array, by position, and still ends up as the command
  // kind.
  EXPECT_EQ(std::get<ConfigHooksValueItemHookCommand>(stop[3]).command, "notify-send done");
  EXPECT_TRUE(std::holds_alternative<ConfigHooksValueItemHookHttp>(
      config->hooks->find("PreToolUse")->at(0).hooks[1]));

  // Agents: the named ones in their fields, the others and unknown keys in `extra`.
  EXPECT_EQ(config->agent->build->steps, 40);
  EXPECT_EQ(config->agent->build->temperature, 1.0);
  // One entry only: `build` went to its declared field and must not appear here a second time.
  ASSERT_EQ(config->agent->extra.size(), 1u);
  const AgentConfig& writer = *config->agent->extra.find("docs-writer");
  // `topP` is not a declared agent key, so it stays a plain JSON value instead of filling a typed
  // field.
  EXPECT_EQ(*writer.extra.find("topP"), json::Value(0.5));
  EXPECT_TRUE(config->mode->extra.find("review"));

  const ProviderConfig& standin = *config->provider->find("standin");
  EXPECT_EQ(std::get<std::int64_t>(*standin.options->timeout), 300000);
  ASSERT_EQ(standin.options->extra.size(), 2u);
  // Extra keys keep the order of the text, which is why index 1 can be relied on, and the 3 stays
  // an integer. The outer parentheses keep the macro from splitting its arguments at the comma in
  // the template list.
  EXPECT_EQ(standin.options->extra.entries[1],
            (std::pair<std::string, json::Value>("retries", json::Value(std::int64_t{3}))));
  const ProviderConfigModelsValue& scripted = *standin.models->find("scripted");
  EXPECT_EQ(scripted.limit->context, 200000.0);
  EXPECT_EQ(scripted.cost->context_over_200k->output, 22.5);
  EXPECT_TRUE(scripted.modalities->input[2] ==
              ProviderConfigModelsValueModalitiesInputItemKnown::Pdf);
  // A status word outside the known set is accepted and kept, not refused.
  EXPECT_FALSE(config->provider->find("local")->models->find("small")->status->is_known());

  ASSERT_EQ(config->mcp->size(), 4u);
  // Two choices are nested here: first a server or a bare toggle, then, for a server, local or
  // remote.
  EXPECT_TRUE(std::holds_alternative<McpLocalConfig>(
      std::get<McpServerConfig>(*config->mcp->find("files"))));
  EXPECT_TRUE(std::holds_alternative<McpToggle>(*config->mcp->find("legacy")));
  const auto& permission = std::get<PermissionConfigObject>(*config->permission);
  EXPECT_EQ(std::get<records::Map<PermissionActionConfig>>(*permission.bash).size(), 3u);
  EXPECT_TRUE(permission.extra.find("mytool"));
  EXPECT_EQ(config->experimental->hook->file_edited->size(), 2u);
  EXPECT_EQ(config->browser->origins->entries[0].first, "http://127.0.0.1:3000");

  // Written back and read again, it is the same configuration.
  EXPECT_EQ(*read_config_from_text(records::write_text(*config)), *config);
}

TEST(RecordConfig, ReadThroughTheStandinEngine) {
  // Gives the engine a home of its own. Declared before the server, so it is destroyed after it.
  qvtest::TempDir home;
  ServerOptions options;
  options.bin = qvtest::standin_binary();
  options.env.emplace_back("QUELVARINE_HOME", home.path().string());
  const std::string text = fixture();
  // The option takes the raw JSON value, not a `Config`, so the engine is handed the text's
  // content before any record has dropped or reshaped a key.
  options.config = *json::parse(text);
  auto server = start_server(options);
  ASSERT_TRUE(server) << server.error().to_string();
  qvtest::HttpReply reply = qvtest::http("GET", server->url() + "/config", server->token());
  ASSERT_EQ(reply.status, 200) << reply.body;
  auto answered = read_config_from_text(reply.body);
  ASSERT_TRUE(answered) << answered.error().to_string();
  // Compares records, not text, so key order and number spelling in the reply do not matter.
  EXPECT_EQ(*answered, *read_config_from_text(text));
}

TEST(RecordConfig, BothFormsOfTheRecord) {
  // Keys are matched by exact case, and null counts as absent. In `[null,"DEBUG"]` the first
  // position is empty and the second fills `logLevel`. Inside a map such as `env` a repeated key
  // takes the last value but keeps its first place: A=1, B=2, A=3 gives A=3, B=2. A repeated field
  // of the record itself is an error, tested below.
  const Case cases[] = {
      {"{}", "{}"},
      {"[]", "{}"},
      {R"({"Model":"x"})", "{}"},
      {R"({"permission":"ask","permissions":{"ask":["x"]}})",
       R"({"permission":"ask","permissions":{"ask":["x"]}})"},
      {R"([null,"DEBUG"])", R"({"logLevel":"DEBUG"})"},
      {R"({"plugin":null})", "{}"},
      {R"({"env":{"A":"1","B":"2","A":"3"}})", R"({"env":{"A":"3","B":"2"}})"},
      {R"({"x":{"a":[1,{"b":[]}]},"model":"m"})", R"({"model":"m"})"},
      {" \n{\"model\":\"m\"} \n", R"({"model":"m"})"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_back<Config>(c.text), c.expected) << c.text;
  // Room for 51 four-letter words and 50 commas: 51 * 5 - 1 = 254 blanks between the brackets.
  std::string full = "[" + std::string(51 * 5 - 1, ' ') + "]";
  // Word i starts at 1 + 5i, so the first fills 1 to 4 and the last 251 to 254, just before the
  // bracket at 255.
  for (std::size_t i = 0; i < 51; ++i) full.replace(1 + i * 5, 4, "null");
  // Commas go to 5, 10, up to 250, the gaps between the words.
  for (std::size_t i = 1; i < 51; ++i) full[i * 5] = ',';
  EXPECT_EQ(read_back<Config>(full), "{}");
}

TEST(RecordConfig, FailuresWithTheirPlaces) {
  // One element more than the record has keys. The reader takes 51 and then meets a comma where
  // the array should close, hence `trailing characters` and not a complaint about length.
  std::string fifty_two = "[";
  for (int i = 0; i < 52; ++i) fifty_two += i ? ",null" : "null";
  fifty_two += "]";
  // Each row holds the text, the message and the piece of the text that marks the place. A null
  // first value still counts as a use of the field, so the second `logLevel` is a duplicate. Null
  // stands for absent only as a field's own value; as an element of `plugin` or a value in `tools`
  // it is a type error.
  const Failure cases[] = {
      {R"({"logLevel":null,"logLevel":"INFO"})", "duplicate field `logLevel`", R"("logLevel")"},
      {fifty_two, "trailing characters", ",n"},
      {R"("config")", "invalid type: string \"config\", expected struct Config", R"("config")"},
      {"5", "invalid type: integer `5`, expected struct Config", "5"},
      {R"({"plugin":["a",null]})", "invalid type: null, expected a string", "null"},
      {R"({"tools":{"a":null}})", "invalid type: null, expected a boolean", "null"},
      {"{} {}", "trailing characters", "{} {"},
      {"", "EOF while parsing a value", ""},
      // An unnamed agent is read after the closing brace, so its error stands there.
      {R"({"agent":{"x":null}})", "invalid type: null, expected struct AgentConfig", "null}"},
      {R"({"hooks":{"Stop":[{"hooks":[{"type":"http"}]}]}})", "missing field `url`", R"("http"}])"},
      {R"({"server":{"port":1.5}})", "invalid type: floating point `1.5`, expected i64", "1.5"},
  };
  // A failed read comes back from `read_back` as a string too, so failures are compared just like
  // results.
  for (const Failure& c : cases) EXPECT_EQ(read_back<Config>(c.text), c.expected()) << c.text;
}

}  // namespace
}  // namespace quelvarine
