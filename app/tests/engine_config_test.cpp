// The configuration text and extra environment the engine is started with.
#include "app/src/engine/engine_starter_config.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

namespace {

// Pins what the engine is given at its start: the configuration text, the browser entry merged
// into it, and the variables added to its environment. The results are compared as exact text, so
// key order and spacing count. The endpoint and its expected entry are shared by the rows of the
// first test.
const app::BrowserEndpoint kEndpoint{"ws://127.0.0.1:4242/devtools/browser/abc", "abc"};
const std::string kEntry =
    R"("builtin_browser":{"type":"remote","url":"ws://127.0.0.1:4242/devtools/browser/abc","headers":{"Authorization":"Bearer abc"},"oauth":false,"timeout":10000})";

// The entry is replaced where it stands, so "z" still follows it, and added last otherwise. A
// configuration that isn't a JSON object gives way to a new one, but an "mcp" that is null or a
// list is left as it is.
TEST(AddBuiltinBrowserMcp, AddsOrReplacesTheEntryUnderMcp) {
  struct Case {
    std::string config;
    std::string expected;
  };
  const Case cases[] = {
      {"{}", R"({"mcp":{)" + kEntry + "}}"},
      {"  {\"logLevel\": \"INFO\",\n \"mcp\": {\"a\": {\"type\": \"local\"}}}",
       R"({"logLevel":"INFO","mcp":{"a":{"type":"local"},)" + kEntry + "}}"},
      {R"({"mcp":{"builtin_browser":1,"z":2}})", R"({"mcp":{)" + kEntry + R"(,"z":2}})"},
      {"[1, 2]", R"({"mcp":{)" + kEntry + "}}"},
      {"not json", R"({"mcp":{)" + kEntry + "}}"},
      {"", R"({"mcp":{)" + kEntry + "}}"},
      {R"({"mcp": null, "b": [1, 2]})", R"({"mcp":null,"b":[1,2]})"},
      {R"({"mcp":["x"]})", R"({"mcp":["x"]})"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(app::add_builtin_browser_mcp(c.config, kEndpoint), c.expected) << c.config;
}

// Only the encoding is checked, not the JSON: the byte 0xff gives "{}", while an empty value stays
// empty.
TEST(EngineConfigText, IsTheVariableWhenItIsValidUtf8) {
  struct Case {
    std::optional<std::string> value;
    std::string expected;
  };
  const Case cases[] = {
      {std::nullopt, "{}"},
      {"{\"logLevel\": \"DEBUG\"}", "{\"logLevel\": \"DEBUG\"}"},
      {"not json is passed on", "not json is passed on"},
      {"{\"a\": \"\xff\"}", "{}"},
      {"", ""},
  };
  for (const auto& c : cases) {
    qvtest::ScopedEnv env{{"KVO_SERVER_CONFIG", c.value}};
    EXPECT_EQ(app::engine_config_text(), c.expected) << c.value.value_or("(unset)");
  }
}

// A variable that is set counts whatever its value, even when empty, and then nothing is added.
TEST(EngineExtraEnv, DisablesTheContextEngineOnlyWhenTheApplicationDoesNotSayOtherwise) {
  using Env = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    std::optional<std::string> value;
    Env expected;
  };
  const Case cases[] = {
      {std::nullopt, {{"QUELVARINE_DISABLE_CONTEXT_ENGINE", "1"}}},
      {"0", {}},
      {"", {}},
      {"1", {}},
  };
  for (const auto& c : cases) {
    qvtest::ScopedEnv env{{"QUELVARINE_DISABLE_CONTEXT_ENGINE", c.value}};
    EXPECT_EQ(app::engine_extra_env(), c.expected) << c.value.value_or("(unset)");
  }
}

}  // namespace
