// The sections of the engine configuration, each read through Config from text as GET /config
// gives them: the main shapes, the choices between shapes, and the failures with their texts.
// Each row is a configuration text and what it reads as, written back (absent fields left out),
// or "error: " and the message.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>

#include "quelvarine/src/gen/api/config.h"
#include "quelvarine/tests/support/record_outcome.h"

namespace quelvarine {
namespace {

using test_support::Case;

// The configuration read from text, written back, or the error's message without its place.
std::string read(std::string_view text) {
  auto config = read_config_from_text(text);
  return config ? records::write_text(*config) : "error: " + config.error().message;
}

void expect_rows(std::initializer_list<Case> rows) {
  for (const Case& c : rows) EXPECT_EQ(read(c.text), c.expected) << c.text;
}

std::string untagged(std::string_view name) {
  return "error: data did not match any variant of untagged enum " + std::string(name);
}

TEST(RecordConfigSections, Choices) {
  expect_rows({
      {R"({"logLevel":"WARN"})", R"({"logLevel":"WARN"})"},
      {R"({"logLevel":"verbose"})", R"({"logLevel":"verbose"})"},
      {R"({"logLevel":{"ERROR":null}})", R"({"logLevel":"ERROR"})"},
      {R"({"logLevel":{"ERROR":1}})", untagged("LogLevel")},
      {R"({"sandboxBackend":"none"})", R"({"sandboxBackend":"none"})"},
      {R"({"share":"Auto"})", R"({"share":"Auto"})"},
      {R"({"share":true})", untagged("ConfigShare")},
      {R"({"autoupdate":true})", R"({"autoupdate":true})"},
      {R"({"autoupdate":"notify"})", R"({"autoupdate":"notify"})"},
      {R"({"autoupdate":1})", untagged("ConfigAutoupdate")},
      {R"({"tool_search":3})", R"({"tool_search":3.0})"},
      {R"({"tool_search":false})", R"({"tool_search":false})"},
      {R"({"tool_search":"yes"})", untagged("ConfigToolSearch")},
  });
  auto config = read_config_from_text(R"({"sandboxBackend":"none","logLevel":"verbose"})");
  ASSERT_TRUE(config);
  EXPECT_TRUE(*config->sandbox_backend == ConfigSandboxBackendKnown::None);
  EXPECT_FALSE(config->log_level->is_known());
}

TEST(RecordConfigSections, ServerWatcherWorktreeCacheCompaction) {
  expect_rows({
      {R"({"server":{"port":4096}})", R"({"server":{"port":4096}})"},
      {R"({"server":{"port":4096.0}})",
       "error: invalid type: floating point `4096.0`, expected i64"},
      {R"({"server":{"port":9223372036854775808}})",
       "error: invalid value: integer `9223372036854775808`, expected i64"},
      {R"({"server":["h"]})", "error: invalid type: string \"h\", expected i64"},
      {R"({"compaction":[{"enabled":true}]})", R"({"compaction":{"auto":{"enabled":true}}})"},
      {R"({"compaction":{"auto":{"compactionThresholdPct":0.8,"compactionThreshold":100000}}})",
       R"({"compaction":{"auto":{"compactionThresholdPct":0.8,"compactionThreshold":100000.0}}})"},
      {R"({"cache":{"ttl":"5m"}})", R"({"cache":{"ttl":"5m"}})"},
      {R"({"cache":{"ttl":"10m"}})", R"({"cache":{"ttl":"10m"}})"},
      {R"({"cache":{"ttl":300}})", untagged("ConfigCacheTtl")},
      {R"({"watcher":{"poll":{"x":[1]},"ignore":["a"]}})", R"({"watcher":{"ignore":["a"]}})"},
      {R"({"watcher":{"ignore":["a",null]}})", "error: invalid type: null, expected a string"},
      {R"({"worktree":[["a"],["b"],["c"]]})", "error: trailing characters"},
      {R"({"worktree":[["a"]]})", R"({"worktree":{"sparsePaths":["a"]}})"},
  });
}

TEST(RecordConfigSections, VerificationMemoryEnterprise) {
  expect_rows({
      {R"({"verification":[true]})", R"({"verification":{"enabled":true}})"},
      {R"({"verification":[true,5,"explore"]})",
       R"({"verification":{"enabled":true,"threshold":5,"agent":"explore"}})"},
      {R"({"verification":[true,5,"explore",1]})", "error: trailing characters"},
      {R"({"verification":{"threshold":0.5}})",
       "error: invalid type: floating point `0.5`, expected i64"},
      {R"({"verification":{"threshold":-2}})", R"({"verification":{"threshold":-2}})"},
      {R"({"enterprise":["u",1]})", "error: trailing characters"},
      {R"({"memory":[true,false,true,false,"m",{"b":1,"a":[2]}]})",
       R"({"memory":{"enabled":true,"extraction":false,"consolidation":true,"recall":false,"model":"m","team":{"b":1,"a":[2]}}})"},
      {R"({"memory":{"enabled":null,"enabled":true}})", "error: duplicate field `enabled`"},
      {R"({"memory":{"Enabled":true}})", R"({"memory":{}})"},
      {R"({"memory":{"team":[]}})", "error: invalid type: sequence, expected a map"},
      {R"({"memory":[]})", R"({"memory":{}})"},
  });
}

TEST(RecordConfigSections, Permission) {
  expect_rows({
      {R"({"permission":"allow"})", R"({"permission":"allow"})"},
      {R"({"permission":"sometimes"})", R"({"permission":"sometimes"})"},
      {R"({"permission":{"bash":{"git *":"allow","*":"ask"},"edit":"deny","mytool":"allow"}})",
       R"({"permission":{"edit":"deny","bash":{"git *":"allow","*":"ask"},"mytool":"allow"}})"},
      {R"({"permission":{}})", R"({"permission":{}})"},
      {R"({"permission":{"webfetch":{"*":"allow"}}})", untagged("PermissionConfig")},
      {R"({"permission":{"bash":5}})", untagged("PermissionConfig")},
      {R"({"permission":{"edit":"ask","edit":"deny"}})", untagged("PermissionConfig")},
      {R"({"permission":{"x":"ask","y":"deny","x":"allow"}})",
       R"({"permission":{"x":"allow","y":"deny"}})"},
      {R"({"permission":["allow"]})", untagged("PermissionConfig")},
      {R"({"permission":{"Read":"allow","x":"ask","x":{"*":"deny"}}})",
       R"({"permission":{"Read":"allow","x":{"*":"deny"}}})"},
      {R"({"permission":{"bash":{"a":"deny","b":"ask","a":"allow"}}})",
       R"({"permission":{"bash":{"a":"allow","b":"ask"}}})"},
      {R"({"permission":{"lsp":null}})", R"({"permission":{}})"},
      {R"({"permission":{"x":null}})", untagged("PermissionConfig")},
      {R"({"permission":{"workspaceRoot":1}})", untagged("PermissionConfig")},
      {R"({"permission":{"read":"ask","__originalKeys":["bash","read"]}})",
       R"({"permission":{"__originalKeys":["bash","read"],"read":"ask"}})"},
      {R"({"permission":true})", untagged("PermissionConfig")},
      {R"({"permissions":{"defaultMode":"acceptEdits"}})",
       R"({"permissions":{"defaultMode":"acceptEdits"}})"},
      {R"({"permissions":{"defaultMode":"yolo"}})", R"({"permissions":{"defaultMode":"yolo"}})"},
      {R"({"permissions":{"defaultMode":3}})", untagged("PermissionModeConfig")},
      {R"({"permissions":[["a"],["d"],["q"]]})",
       R"({"permissions":{"allow":["a"],"deny":["d"],"ask":["q"]}})"},
      {R"({"permissions":{"disableBypassPermissionsMode":true}})",
       "error: invalid type: boolean `true`, expected a string"},
      {R"({"permission":"deny","permissions":{"allow":[]}})",
       R"({"permission":"deny","permissions":{"allow":[]}})"},
  });
  auto config =
      read_config_from_text(R"({"permission":{"bash":{"git *":"allow"},"mytool":"allow"}})");
  ASSERT_TRUE(config);
  const auto& object = std::get<PermissionConfigObject>(*config->permission);
  EXPECT_TRUE(std::holds_alternative<records::Map<PermissionActionConfig>>(*object.bash));
  ASSERT_EQ(object.extra.size(), 1u);
  EXPECT_EQ(object.extra.entries[0].first, "mytool");
}

TEST(RecordConfigSections, CommandsAndHooks) {
  expect_rows({
      {R"({"command":{"c":{"template":"t"}}})", R"({"command":{"c":{"template":"t"}}})"},
      {R"({"command":{"c":{"description":"d"}}})", "error: missing field `template`"},
      {R"({"command":{"c":[]}})",
       "error: invalid length 0, expected struct ConfigCommandValue with 9 elements"},
      {R"({"command":{"c":null}})",
       "error: invalid type: null, expected struct ConfigCommandValue"},
      {R"({"command":{"c":{"template":"t","allowedTools":["x"],"argumentHint":"h"}}})",
       R"({"command":{"c":{"template":"t"}}})"},
      {R"({"command":{"c":{"template":"t","allowed-tools":"Bash"}}})",
       R"({"command":{"c":{"template":"t","allowed-tools":"Bash"}}})"},
      {R"({"command":{"c":{"template":"t","allowed-tools":["a","b"]}}})",
       R"({"command":{"c":{"template":"t","allowed-tools":["a","b"]}}})"},
      {R"({"command":{"c":{"template":"t","allowed-tools":3}}})",
       untagged("ConfigCommandValueAllowedTools")},
      {R"({"command":{"c":{"template":null}}})", "error: invalid type: null, expected a string"},
      // Hooks: a command without "type", by position, or with a null "type"; the other kinds by
      // "type"; an unknown kind kept whole.
      {R"({"hooks":{"Stop":[{"hooks":[{"command":"ls"}]}]}})",
       R"({"hooks":{"Stop":[{"hooks":[{"command":"ls"}]}]}})"},
      {R"({"hooks":{"Stop":[{"hooks":[{"type":null,"command":"ls"}]}]}})",
       R"({"hooks":{"Stop":[{"hooks":[{"command":"ls"}]}]}})"},
      {R"({"hooks":{"Stop":[{"hooks":[["command","ls",2]]}]}})",
       R"({"hooks":{"Stop":[{"hooks":[{"type":"command","command":"ls","timeout":2.0}]}]}})"},
      // A command given by position with another kind's name is written back by position, so it
      // reads again as the command it is.
      {R"({"hooks":{"Stop":[{"hooks":[["commank","ls",2]]}]}})",
       R"({"hooks":{"Stop":[{"hooks":[["commank","ls",2.0]]}]}})"},
      {R"({"hooks":{"Stop":[{"hooks":[["http","ls"]]}]}})",
       R"({"hooks":{"Stop":[{"hooks":[["http","ls"]]}]}})"},
      {R"({"hooks":{"Stop":[{"hooks":[["commank","ls",2.0]]}]}})",
       R"({"hooks":{"Stop":[{"hooks":[["commank","ls",2.0]]}]}})"},
      {R"({"hooks":{"Stop":[{"hooks":[["command"]]}]}})",
       "error: invalid length 1, expected struct ConfigHooksValueItemHookCommand with 3 elements"},
      {R"({"hooks":{"Stop":[{"hooks":[[null,"ls",1,2]]}]}})",
       "error: invalid length 4, expected 3 elements in sequence"},
      {R"({"hooks":{"Stop":[{"hooks":[{"type":"http","url":"u","method":"PATCH"}]}]}})",
       R"({"hooks":{"Stop":[{"hooks":[{"type":"http","url":"u","method":"PATCH"}]}]}})"},
      {R"({"hooks":{"Stop":[{"hooks":[{"type":"http","method":"POST"}]}]}})",
       "error: missing field `url`"},
      {R"({"hooks":{"Stop":[{"hooks":[{"type":"prompt","prompt":"p","timeout":1}]}]}})",
       R"({"hooks":{"Stop":[{"hooks":[{"type":"prompt","prompt":"p","timeout":1.0}]}]}})"},
      {R"({"hooks":{"Stop":[{"hooks":[{"type":"agent","agent":"a","maxTurns":3}]}]}})",
       R"({"hooks":{"Stop":[{"hooks":[{"type":"agent","agent":"a","maxTurns":3.0}]}]}})"},
      {R"({"hooks":{"Stop":[{"hooks":[{"type":"webhook","x":1,"x":2}]}]}})",
       R"({"hooks":{"Stop":[{"hooks":[{"type":"webhook","x":2}]}]}})"},
      {R"({"hooks":{"Stop":[{"hooks":[{"type":7,"command":"ls"}]}]}})",
       "error: invalid type: integer `7`, expected a string"},
      {R"({"hooks":{"Stop":[{"hooks":[{"type":"command"}]}]}})", "error: missing field `command`"},
      {R"({"hooks":{"Stop":[{"hooks":["echo"]}]}})",
       "error: invalid type: string \"echo\", expected struct ConfigHooksValueItemHookCommand"},
      {R"({"hooks":{"Stop":[{"hooks":[]}]}})", R"({"hooks":{"Stop":[{"hooks":[]}]}})"},
      {R"({"hooks":{"Stop":[["m"]]}})",
       "error: invalid length 1, expected struct ConfigHooksValueItem with 2 elements"},
      {R"({"hooks":{"Stop":[null]}})",
       "error: invalid type: null, expected struct ConfigHooksValueItem"},
      {R"({"hooks":{"Stop":[{"hooks":null}]}})", "error: invalid type: null, expected a sequence"},
  });
}

// Read from a value (a configuration the application already holds), a hook that does not read
// as its kind is kept whole, as every tagged union keeps what it does not know.
TEST(RecordConfigSections, HookValueReaderKeepsWhatDoesNotRead) {
  for (std::string_view text :
       {R"({"type":7,"command":"ls"})", R"({"type":"http"})", R"("echo")"}) {
    auto hook = records::read_value<ConfigHooksValueItemHook>(test_support::parsed(text));
    ASSERT_TRUE(hook) << text;
    EXPECT_TRUE(std::holds_alternative<Other>(*hook)) << text;
    EXPECT_EQ(records::write_text(*hook), text);
  }
  auto command =
      records::read_value<ConfigHooksValueItemHook>(test_support::parsed(R"({"command":"ls"})"));
  ASSERT_TRUE(command);
  EXPECT_TRUE(std::holds_alternative<ConfigHooksValueItemHookCommand>(*command));
}

TEST(RecordConfigSections, McpEntries) {
  expect_rows({
      {R"({"mcp":{"a":{"type":"local","command":["x","y"]}}})",
       R"({"mcp":{"a":{"type":"local","command":["x","y"]}}})"},
      {R"({"mcp":{"a":{"type":"local"}}})", untagged("McpEntry")},
      {R"({"mcp":{"a":{"enabled":false}}})", R"({"mcp":{"a":{"enabled":false}}})"},
      {R"({"mcp":{"a":{"type":"sse","enabled":true}}})", R"({"mcp":{"a":{"enabled":true}}})"},
      {R"({"mcp":{"a":{"type":"remote","url":"u","oauth":false}}})",
       R"({"mcp":{"a":{"type":"remote","url":"u","oauth":false}}})"},
      {R"({"mcp":{"a":{"type":"remote","url":"u","oauth":{"clientId":"c"}}}})",
       R"({"mcp":{"a":{"type":"remote","url":"u","oauth":{"clientId":"c"}}}})"},
      {R"({"mcp":{"a":{"type":"local","command":["x"],"timeout":2.5}}})", untagged("McpEntry")},
      {R"({"mcp":{"a":{"type":"remote","url":"u","oauth":"yes"}}})", untagged("McpEntry")},
  });
  auto config = read_config_from_text(
      R"({"mcp":{"a":{"type":"remote","url":"u","oauth":{"clientId":"c"}}}})");
  ASSERT_TRUE(config);
  const auto& server = std::get<McpServerConfig>(*config->mcp->find("a"));
  const auto& oauth = std::get<McpOAuthConfig>(*std::get<McpRemoteConfig>(server).oauth);
  EXPECT_FALSE(oauth.client_secret);
  EXPECT_FALSE(oauth.scope);
}

TEST(RecordConfigSections, FormatterAndLsp) {
  expect_rows({
      {R"({"formatter":false})", R"({"formatter":false})"},
      {R"({"formatter":{}})", R"({"formatter":{}})"},
      {R"({"formatter":{"p":{}}})", R"({"formatter":{"p":{}}})"},
      {R"({"formatter":{"p":{"env":{"A":"1"}}}})", R"({"formatter":{"p":{}}})"},
      {R"({"formatter":"on"})", untagged("ConfigFormatter")},
      {R"({"lsp":{"c":{"disabled":true}}})", R"({"lsp":{"c":{"disabled":true}}})"},
      {R"({"lsp":{"c":{"command":["x"],"disabled":true}}})",
       R"({"lsp":{"c":{"command":["x"],"disabled":true}}})"},
      {R"({"lsp":{"c":{}}})", untagged("ConfigLsp")},
      {R"({"lsp":"on"})", untagged("ConfigLsp")},
      {R"({"lsp":{"c":{"command":[],"initialization":{"b":{"y":1,"x":[true,null]},"a":"s"}}}})",
       R"({"lsp":{"c":{"command":[],"initialization":{"b":{"y":1,"x":[true,null]},"a":"s"}}}})"},
  });
  auto config = read_config_from_text(
      R"({"lsp":{"a":{"disabled":true},"b":{"command":["x"],"disabled":true}}})");
  ASSERT_TRUE(config);
  const auto& servers = std::get<records::Map<ConfigLspObjectValue>>(*config->lsp);
  EXPECT_TRUE(std::holds_alternative<ConfigLspObjectValueObject>(*servers.find("a")));
  EXPECT_TRUE(std::holds_alternative<ConfigLspObjectValueObject2>(*servers.find("b")));
}

TEST(RecordConfigSections, Browser) {
  expect_rows({
      {R"({"browser":{}})", R"({"browser":{}})"},
      {R"({"browser":{"confirm":"preapproved"}})", R"({"browser":{"confirm":"preapproved"}})"},
      {R"({"browser":{"approval":"Always"}})", R"({"browser":{"approval":"Always"}})"},
      {R"({"browser":{"default_origin":{"uploads":"deny","review":"never"}}})",
       R"({"browser":{"default_origin":{"uploads":"deny","review":"never"}}})"},
      {R"({"browser":{"origins":{"b":{"access":"allow"},"a":{}}}})",
       R"({"browser":{"origins":{"b":{"access":"allow"},"a":{}}}})"},
      {R"({"browser":{"fallback":true}})", untagged("ConfigBrowserFallback")},
      {R"({"browser":{"default_origin":["allow","ask","deny","ask","auto"]}})",
       R"({"browser":{"default_origin":{"access":"allow","downloads":"ask","uploads":"deny","devtools":"ask","review":"auto"}}})"},
      {R"({"browser":{"origins":{"a":null}}})",
       "error: invalid type: null, expected struct ConfigBrowserOriginsValue"},
  });
}

TEST(RecordConfigSections, Experimental) {
  expect_rows({
      {R"({"experimental":{}})", R"({"experimental":{}})"},
      {R"({"experimental":{"mcp_timeout":30000}})", R"({"experimental":{"mcp_timeout":30000}})"},
      {R"({"experimental":{"mcp_timeout":30000.5}})",
       "error: invalid type: floating point `30000.5`, expected i64"},
      {R"({"experimental":{"telemetrySampleRate":1}})",
       R"({"experimental":{"telemetrySampleRate":1.0}})"},
      {R"({"experimental":{"channel":{"telegram":{"token":"t"}}}})",
       "error: missing field `chatID`"},
      {R"({"experimental":{"channel":{"telegram":["t"]}}})",
       "error: invalid length 1, expected struct ConfigExperimentalChannelTelegram with 2 "
       "elements"},
      {R"({"experimental":{"telemetrySinks":[{"endpoint":"e"}]}})",
       R"({"experimental":{"telemetrySinks":[{"endpoint":"e"}]}})"},
      {R"({"experimental":{"telemetrySinks":[{"mode":"json"}]}})",
       "error: missing field `endpoint`"},
      {R"({"experimental":{"skillEvolve":{"gateMetric":"weighted"}}})",
       R"({"experimental":{"skillEvolve":{"gateMetric":"weighted"}}})"},
      {R"({"experimental":{"hook":{"file_edited":{"b":[{"command":["x"]}],"a":[]}}}})",
       R"({"experimental":{"hook":{"file_edited":{"b":[{"command":["x"]}],"a":[]}}}})"},
      {R"({"experimental":{"hook":{"file_edited":{"a":[],"a":[{"command":[]}]}}}})",
       R"({"experimental":{"hook":{"file_edited":{"a":[{"command":[]}]}}}})"},
      {R"({"experimental":{"hook":{"session_completed":[{}]}}})", "error: missing field `command`"},
      {R"({"experimental":{"hook":{"session_completed":[[]]}}})",
       "error: invalid length 0, expected struct ConfigExperimentalHookFileEditedValueItem with 2 "
       "elements"},
      {R"({"experimental":{"hook":{"session_completed":[{"command":null}]}}})",
       "error: invalid type: null, expected a sequence"},
      {R"({"experimental":{"hook":{"session_completed":[{"command":[],"environment":{"A":1}}]}}})",
       "error: invalid type: integer `1`, expected a string"},
      {R"({"experimental":{"persistentRetry":[true,500]}})",
       R"({"experimental":{"persistentRetry":{"enabled":true,"maxWaitMs":500}}})"},
      {R"({"experimental":{"persistentRetry":[true,500,1,2]}})", "error: trailing characters"},
      {R"({"experimental":{"persistentRetry":{"maxDelayMs":1.5}}})",
       "error: invalid type: floating point `1.5`, expected i64"},
      {R"({"experimental":{"promptSuggestion":{"variant":"stated_intent"}}})",
       R"({"experimental":{"promptSuggestion":{"variant":"stated_intent"}}})"},
      {R"({"experimental":{"promptSuggestion":{"variant":true}}})",
       untagged("EventSessionPromptSuggestionPropertiesVariant")},
  });
}

TEST(RecordConfigSections, Agents) {
  expect_rows({
      {R"({"agent":{}})", R"({"agent":{}})"},
      {R"({"agent":[]})", "error: invalid type: sequence, expected struct ConfigAgent"},
      {R"({"mode":[]})", "error: invalid type: sequence, expected struct ConfigMode"},
      {R"({"agent":{"build":[]}})", "error: invalid type: sequence, expected struct AgentConfig"},
      {R"({"agent":{"build":{"model":null,"model":"m"}}})", "error: duplicate field `model`"},
      {R"({"agent":{"build":{"a":1,"topP":0.5,"temperature":1}}})",
       R"({"agent":{"build":{"temperature":1.0,"a":1,"topP":0.5}}})"},
      {R"({"agent":{"build":{"steps":1.5}}})",
       "error: invalid type: floating point `1.5`, expected i64"},
      {R"({"agent":{"build":{"steps":-3,"maxSteps":9}}})",
       R"({"agent":{"build":{"steps":-3,"maxSteps":9}}})"},
      {R"({"agent":{"build":{"mode":"primary"}}})", R"({"agent":{"build":{"mode":"primary"}}})"},
      {R"({"agent":{"build":{"mode":5}}})", untagged("AgentConfigMode")},
      {R"({"agent":{"build":{"permission":5}}})", untagged("PermissionConfig")},
      {R"({"agent":{"build":{"hidden":null,"hidden":true}}})", "error: duplicate field `hidden`"},
      {R"({"agent":{"build":{"tools":{"a":"yes"}}}})",
       "error: invalid type: string \"yes\", expected a boolean"},
      {R"({"agent":{"c":{"Model":null,"max_steps":1}}})",
       R"({"agent":{"c":{"Model":null,"max_steps":1}}})"},
      {R"({"agent":{"general":null}})", R"({"agent":{}})"},
      {R"({"agent":{"x":null}})", "error: invalid type: null, expected struct AgentConfig"},
      {R"({"agent":{"a":{"color":"1"},"b":{},"a":{"color":"2"}}})",
       R"({"agent":{"a":{"color":"2"},"b":{}}})"},
      // Values under unnamed keys are read after the closing brace, in the order of their keys:
      // a bad named field is reported before them wherever it stands.
      {R"({"mode":{"x":1,"build":2}})",
       "error: invalid type: integer `2`, expected struct AgentConfig"},
      {R"({"mode":{"x":1,"y":true}})",
       "error: invalid type: integer `1`, expected struct AgentConfig"},
      {R"({"agent":{"b":{"steps":"x"},"a":[],"plan":{"hidden":1}}})",
       "error: invalid type: integer `1`, expected a boolean"},
      {R"({"agent":{"b":{"steps":"x"},"a":[]}})",
       "error: invalid type: string \"x\", expected i64"},
      {R"({"agent":{"a":5,"b":{},"a":{}}})",
       "error: invalid type: integer `5`, expected struct AgentConfig"},
      {R"({"agent":{"build":{"m\u006fde":"all"}}})", R"({"agent":{"build":{"mode":"all"}}})"},
      {R"({"agent":{"plan":{"permission":{"edit":"deny"}}}})",
       R"({"agent":{"plan":{"permission":{"edit":"deny"}}}})"},
  });
}

TEST(RecordConfigSections, Providers) {
  expect_rows({
      {R"({"provider":{"p":{}}})", R"({"provider":{"p":{}}})"},
      {R"({"provider":{"p":[]}})", R"({"provider":{"p":{}}})"},
      {R"({"provider":{"p":[null,null,null,"id"]}})", R"({"provider":{"p":{"id":"id"}}})"},
      {R"({"provider":{"p":["a","n",["E"]]}})",
       R"({"provider":{"p":{"api":"a","name":"n","env":["E"]}}})"},
      {R"({"provider":{"p":[null,null,null,null,null,null,null,null,null,null]}})",
       "error: trailing characters"},
      {R"({"provider":{"p":null}})", "error: invalid type: null, expected struct ProviderConfig"},
      {R"({"provider":{"p":{"env":"X"}}})",
       "error: invalid type: string \"X\", expected a sequence"},
      {R"({"provider":{"p":{"npm":"a","npm":"b"}}})", "error: duplicate field `npm`"},
      {R"({"provider":{"p":{"API":"x","apiKey":"k"}}})", R"({"provider":{"p":{}}})"},
      {R"({"provider":{"p":{"models":{"a":{"name":"1"},"b":{},"a":{"name":"2"}}}}})",
       R"({"provider":{"p":{"models":{"a":{"name":"2"},"b":{}}}}})"},
      {R"({"provider":{"p":{"models":{"a":null}}}})",
       "error: invalid type: null, expected struct ProviderConfigModelsValue"},
      {R"({"provider":{"p":{"options":[]}}})",
       "error: invalid type: sequence, expected struct ProviderConfigOptions"},
      {R"({"provider":{"p":{"options":{"baseURL":"u","region":"r","retries":3,"region":"s","baseUrl":"x"}}}})",
       R"({"provider":{"p":{"options":{"baseURL":"u","region":"s","retries":3,"baseUrl":"x"}}}})"},
      {R"({"provider":{"p":{"options":{"setCacheKey":null,"setCacheKey":true}}}})",
       "error: duplicate field `setCacheKey`"},
      {R"({"provider":{"p":{"options":{"timeout":300000}}}})",
       R"({"provider":{"p":{"options":{"timeout":300000}}}})"},
      {R"({"provider":{"p":{"options":{"timeout":-1}}}})",
       R"({"provider":{"p":{"options":{"timeout":-1}}}})"},
      {R"({"provider":{"p":{"options":{"timeout":false}}}})",
       R"({"provider":{"p":{"options":{"timeout":false}}}})"},
      {R"({"provider":{"p":{"options":{"timeout":null}}}})",
       R"({"provider":{"p":{"options":{}}}})"},
      {R"({"provider":{"p":{"options":{"timeout":1e3}}}})",
       untagged("ProviderConfigOptionsTimeout")},
      {R"({"provider":{"p":{"options":{"timeout":9223372036854775808}}}})",
       untagged("ProviderConfigOptionsTimeout")},
      {R"({"provider":{"p":{"options":{"timeout":"30s"}}}})",
       untagged("ProviderConfigOptionsTimeout")},
  });
}

TEST(RecordConfigSections, ProviderModels) {
  auto model = [](std::string_view fields) {
    return R"({"provider":{"p":{"models":{"m":)" + std::string(fields) + "}}}}";
  };
  expect_rows({
      {model("[]"), model("{}")},
      {model(R"({"temperature":0.7})"),
       "error: invalid type: floating point `0.7`, expected a boolean"},
      {model(R"({"temperature":true})"), model(R"({"temperature":true})")},
      {model(R"({"status":"beta"})"), model(R"({"status":"beta"})")},
      {model(R"({"status":"preview"})"), model(R"({"status":"preview"})")},
      {model(R"({"status":{"deprecated":null}})"), model(R"({"status":"deprecated"})")},
      {model(R"({"status":1})"), untagged("ProviderConfigModelsValueStatus")},
      {model(R"({"interleaved":false})"), model(R"({"interleaved":false})")},
      {model(R"({"interleaved":{"field":"reasoning_details","x":1}})"),
       model(R"({"interleaved":{"field":"reasoning_details"}})")},
      {model(R"({"interleaved":{"field":"other"}})"),
       model(R"({"interleaved":{"field":"other"}})")},
      {model(R"({"interleaved":["reasoning_content"]})"),
       model(R"({"interleaved":{"field":"reasoning_content"}})")},
      {model(R"({"interleaved":{}})"), untagged("ProviderConfigModelsValueInterleaved")},
      {model(R"({"interleaved":{"field":"a","field":"b"}})"),
       untagged("ProviderConfigModelsValueInterleaved")},
      {model(R"({"interleaved":["a","b"]})"), untagged("ProviderConfigModelsValueInterleaved")},
      {model(R"({"interleaved":"x"})"), untagged("ProviderConfigModelsValueInterleaved")},
      {model(R"({"modalities":{"input":["text"]}})"), "error: missing field `output`"},
      {model(R"({"modalities":{"input":["text","3d"],"output":[]}})"),
       model(R"({"modalities":{"input":["text","3d"],"output":[]}})")},
      {model(R"({"modalities":{"input":[null],"output":[]}})"),
       untagged("ProviderConfigModelsValueModalitiesInputItem")},
      {model(R"({"provider":{}})"), "error: missing field `npm`"},
      {model(R"({"provider":["n"]})"), model(R"({"provider":{"npm":"n"}})")},
      {model(R"({"provider":["n","m"]})"), "error: trailing characters"},
      {model(R"({"headers":{"a":null}})"), "error: invalid type: null, expected a string"},
      {model(R"({"options":{"a":null}})"), model(R"({"options":{"a":null}})")},
      {model(R"({"reasoning_options":[{"levels":[1]}]})"), "error: missing field `type`"},
      {model(R"({"reasoning_options":[{"type":"t","x":{"b":1,"a":2}}]})"),
       model(R"({"reasoning_options":[{"type":"t","x":{"b":1,"a":2}}]})")},
      {model(R"({"variants":{"v":{}}})"), model(R"({"variants":{"v":{}}})")},
      {model(R"({"variants":{"v":{"disabled":"yes"}}})"),
       "error: invalid type: string \"yes\", expected a boolean"},
      {model(R"({"limit":{"context":200000,"output":8192}})"),
       model(R"({"limit":{"context":200000.0,"output":8192.0}})")},
      {model(R"({"limit":null})"), model("{}")},
      {model(R"({"cost":[3,15]})"), model(R"({"cost":{"input":3.0,"output":15.0}})")},
  });
}

}  // namespace
}  // namespace quelvarine
