// The engine's configuration gains the `builtin_browser` entry naming the DevTools endpoint;
// a configuration it cannot extend still starts the engine, and standard error says why the
// browser is missing.
#include "app/src/engine/engine_starter_config.h"

#include <gtest/gtest.h>

namespace {

TEST(BuiltinBrowserEntry, FallBacksSayWhatTheyDidInOneLine) {
  const app::BrowserEndpoint endpoint{"ws://127.0.0.1:9/devtools/browser/ab", "ab"};
  const std::string entry =
      R"({"mcp":{"builtin_browser":{"type":"remote","url":"ws://127.0.0.1:9/devtools/browser/ab","headers":{"Authorization":"Bearer ab"},"oauth":false,"timeout":10000}}})";
  struct Case {
    std::string config, result, said;
  };
  const Case cases[] = {
      {"{}", entry, ""},
      {"[1]", entry, "the engine configuration is not a JSON object: starting from an empty one\n"},
      {"not json", entry,
       "the engine configuration is not a JSON object: starting from an empty one\n"},
      {R"({"mcp": null})", R"({"mcp":null})",
       "the engine configuration's \"mcp\" is not an object: the built-in browser is left out\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::add_builtin_browser_mcp(c.config, endpoint), c.result) << c.config;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said) << c.config;
  }
}

}  // namespace
